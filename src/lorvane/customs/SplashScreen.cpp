/*
 * Shows an image for a minimum time and holds back a callback until then. The timer's tick and
 * whenDone both call finish(), and whichever comes later runs the callback and closes the image.
 */
#include "lorvane/customs/SplashScreen.hpp"

#include <QGuiApplication>
#include <QPixmap>
#include <QSplashScreen>
#include <utility>

#include "vqmap/platform/time/Scheduler.hpp"

namespace lorvane {

SplashScreen::SplashScreen(const std::filesystem::path& image) {
    QPixmap pixmap(QString::fromStdU16String(image.u16string()));
    if (!pixmap.isNull()) {
        splash_ = std::make_unique<QSplashScreen>(pixmap);
        splash_->show();
        QGuiApplication::processEvents();  // painted before the window is built
    }
    timer_ = vqmap::Scheduler::current().createTimer(kMinimumMs, 1);
    timer_->onTimer.add(vqmap::ListenerKey(this, 0), [this] {
        elapsed_ = true;
        finish();
    });
    timer_->start();
}

SplashScreen::~SplashScreen() = default;

void SplashScreen::whenDone(std::function<void()> open) {
    open_ = std::move(open);
    finish();
}

bool SplashScreen::isShowing() const { return splash_ && splash_->isVisible(); }

void SplashScreen::finish() {
    if (!elapsed_ || !open_ || over_) return;
    over_ = true;
    // open_ is emptied and over_ set before the call, so a nested finish() returns early; the
    // image closes only after the callback has returned.
    std::exchange(open_, nullptr)();
    if (splash_) splash_->close();
}

}  // namespace lorvane
