#include "vqmap/platform/host/HeadlessRenderer.hpp"

#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"
#include "vqmap/platform/time/Scheduler.hpp"

namespace vqmap {

bool HeadlessRenderer::saveStagePng(const Stage& stage, const std::string& path, double ratio) {
    if (ratio == 0) ratio = stage.getDevicePixelRatio();
    if (stage.getStageWidth() <= 0 || stage.getStageHeight() <= 0 || !(ratio > 0)) return false;
    const auto bitmap = stage.renderToBitmap(ratio);
    QImage& image = BitmapImage::of(*bitmap);
    if (image.isNull()) return false;
    // Qt's 96 dpi, in dots per metre, times the ratio: viewers that read it show the picture at
    // the size the stage has on screen.
    const int dotsPerMetre = static_cast<int>(std::lround(ratio * 96 / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image.save(QString::fromStdString(path), "PNG");
}

bool HeadlessRenderer::saveWidgetPng(QWidget& widget, const std::string& path) {
    const QPixmap pixmap = widget.grab();
    return !pixmap.isNull() && pixmap.save(QString::fromStdString(path), "PNG");
}

bool HeadlessRenderer::runFrames(int frames, int timeoutMs) {
    if (frames <= 0) return true;
    int seen = 0;
    return runFramesUntil([&] { return ++seen >= frames; }, timeoutMs);
}

bool HeadlessRenderer::runFramesUntil(const std::function<bool()>& done, int timeoutMs) {
    bool finished = false;
    QEventLoop loop;
    Scheduler& scheduler = Scheduler::current();
    const ListenerKey key(&loop, 0);
    // Low priority: the stage's enter-frame round and the widgets' repaint requests come first.
    scheduler.onFrame.add(
        key,
        [&] {
            finished = done();
            if (finished) loop.quit();
        },
        0);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    scheduler.onFrame.remove(key);
    return finished;
}

}  // namespace vqmap
