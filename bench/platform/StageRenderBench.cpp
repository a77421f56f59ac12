// Frame cost of the display list against raw QPainter on the same scene: a 1080×1920 stage with
// 40 map-tile bitmaps of 256×256 drawn at scale 1.3 with smoothing, and 200 small vector pins
// (a filled, outlined circle with a stem). Both sides paint into the same kind of target; the
// program prints both medians and their ratio (goal: display list ≤ 1.3 × raw).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vqmap/platform/Bitmap.hpp"
#include "vqmap/platform/BitmapData.hpp"
#include "vqmap/platform/BitmapImage.hpp"
#include "vqmap/platform/DisplayNode.hpp"
#include "vqmap/platform/Graphics.hpp"
#include "vqmap/platform/Stage.hpp"

namespace {

constexpr int kWidth = 1080, kHeight = 1920, kTiles = 40, kPins = 200, kTileSize = 256;
constexpr double kScale = 1.3;

QImage makeTile(int seed) {
    QImage image(kTileSize, kTileSize, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kTileSize; ++y)
        for (int x = 0; x < kTileSize; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed * 31) & 0xFF, (y * 5 + seed * 17) & 0xFF, ((x ^ y) + seed) & 0xFF));
    return image;
}

// Tile i's top-left corner: 4 columns of 270 px, 10 rows (slightly overlapping, as while zooming).
QPointF tileOrigin(int i) { return QPointF((i % 4) * 270.0 - 20, (i / 4) * 195.0 - 10); }
QPointF pinOrigin(int i) { return QPointF(30 + (i * 97) % 1020, 40 + (i * 151) % 1840); }

struct Scene {
    std::vector<QImage> tiles;
    vqmap::Stage stage{kWidth, kHeight};
    Scene() {
        auto tileLayer = stage.addChild(std::make_shared<vqmap::DisplayNode>());
        auto pinLayer = stage.addChild(std::make_shared<vqmap::DisplayNode>());
        for (int i = 0; i < kTiles; ++i) {
            tiles.push_back(makeTile(i));
            auto bitmap =
                tileLayer->addChild(std::make_shared<vqmap::Bitmap>(vqmap::BitmapImage::adopt(tiles.back()), true));
            bitmap->setPosition(tileOrigin(i).x(), tileOrigin(i).y());
            bitmap->setScale(kScale, kScale);
        }
        for (int i = 0; i < kPins; ++i) {
            auto pin = pinLayer->addChild(std::make_shared<vqmap::DisplayNode>());
            vqmap::Graphics& g = pin->graphics();
            g.lineStyle(2, 0xFFFFFF, 1);
            g.beginFill(0xD03030, 0.9);
            g.drawCircle(0, -14, 8);
            g.endFill();
            g.lineStyle(2, 0x303030, 1);
            g.moveTo(0, -6);
            g.lineTo(0, 0);
            pin->setPosition(pinOrigin(i).x(), pinOrigin(i).y());
        }
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void displayList(benchmark::State& state) {
    Scene& s = scene();
    vqmap::BitmapData target(kWidth, kHeight, false);
    for (auto _ : state) {
        s.stage.render(target);
        benchmark::DoNotOptimize(vqmap::BitmapImage::of(target).constBits());
    }
}

void rawQPainter(benchmark::State& state) {
    Scene& s = scene();
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    QPainterPath head, stem;
    head.addEllipse(QPointF(0, -14), 8, 8);
    stem.moveTo(0, -6);
    stem.lineTo(0, 0);
    QPen white(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen dark(QColor(0x30, 0x30, 0x30), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QColor red(0xD0, 0x30, 0x30);
    red.setAlphaF(0.9f);
    for (auto _ : state) {
        QPainter p(&target);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(target.rect(), Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < kTiles; ++i) {
            p.setTransform(QTransform::fromScale(kScale, kScale) *
                           QTransform::fromTranslate(tileOrigin(i).x(), tileOrigin(i).y()));
            p.drawImage(QPointF(0, 0), s.tiles[static_cast<std::size_t>(i)]);
        }
        for (int i = 0; i < kPins; ++i) {
            p.setTransform(QTransform::fromTranslate(pinOrigin(i).x(), pinOrigin(i).y()));
            p.setPen(Qt::NoPen);
            p.setBrush(red);
            p.drawPath(head);
            p.setPen(white);
            p.setBrush(Qt::NoBrush);
            p.drawPath(head);
            p.setPen(dark);
            p.drawPath(stem);
        }
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

BENCHMARK(displayList)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(rawQPainter)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// Keeps the median of each benchmark for the closing comparison.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median") medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto list = reporter.medians.find("displayList"), raw = reporter.medians.find("rawQPainter");
    if (list != reporter.medians.end() && raw != reporter.medians.end() && raw->second > 0)
        std::printf("median frame: display list %.3f ms, raw QPainter %.3f ms, ratio %.3f (goal <= 1.3)\n",
                    list->second, raw->second, list->second / raw->second);
    return 0;
}
