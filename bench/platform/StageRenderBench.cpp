// Frame cost of the display list against raw QPainter on the same scene: a 1080×1920 stage with
// 40 map-tile bitmaps of 256×256 drawn at scale 1.3 with smoothing, and 200 small vector pins
// (a filled, outlined circle with a stem). Both sides paint into the same kind of target, and
// run interleaved (A B B A A B ...) so that a change of machine load falls on both alike; after
// the run the two pictures are compared pixel for pixel. Printed: each side's median and p95 per
// frame, their ratio (goal: display list ≤ 1.3 × raw) and whether the pixels are the same.
//
// The display list makes the same QPainter calls as the raw side plus its own walk of the tree
// (and may leave out what would not show), so a ratio below 1 is noise of the machine, not a
// display list faster than the painter under it.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"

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

void paintRaw(const Scene& s, QImage& target) {
    static const auto paths = [] {
        QPainterPath head, stem;
        head.addEllipse(QPointF(0, -14), 8, 8);
        stem.moveTo(0, -6);
        stem.lineTo(0, 0);
        return std::make_pair(head, stem);
    }();
    const QPen white(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen dark(QColor(0x30, 0x30, 0x30), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QColor red(0xD0, 0x30, 0x30);
    red.setAlphaF(0.9f);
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
        p.drawPath(paths.first);
        p.setPen(white);
        p.setBrush(Qt::NoBrush);
        p.drawPath(paths.first);
        p.setPen(dark);
        p.drawPath(paths.second);
    }
}

struct Sides {
    std::vector<double> listMs;
    std::vector<double> rawMs;
    long differing = -1;  // pixels that differ between the two pictures
    int largest = 0;      // largest difference in a channel
};

Sides& sides() {
    static Sides all;
    return all;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

// The manual time is the display list's; the raw side's frames are kept for the comparison.
void interleaved(benchmark::State& state) {
    Scene& s = scene();
    vqmap::BitmapData listTarget(kWidth, kHeight, false);
    QImage rawTarget(kWidth, kHeight, QImage::Format_RGB32);
    Sides& out = sides();
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    int round = 0;
    for (auto _ : state) {
        double list = 0, raw = 0;
        const auto runList = [&] {
            const auto start = Clock::now();
            s.stage.render(listTarget);
            benchmark::DoNotOptimize(vqmap::BitmapImage::of(listTarget).constBits());
            list = ms(start);
        };
        const auto runRaw = [&] {
            const auto start = Clock::now();
            paintRaw(s, rawTarget);
            benchmark::DoNotOptimize(rawTarget.constBits());
            raw = ms(start);
        };
        // A B, B A, A B, ...: neither side always runs on a cache the other warmed.
        if (round++ % 2 == 0) {
            runList();
            runRaw();
        } else {
            runRaw();
            runList();
        }
        out.listMs.push_back(list);
        out.rawMs.push_back(raw);
        state.SetIterationTime(list / 1000);
    }
    const QImage& picture = vqmap::BitmapImage::of(listTarget);
    out.differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QRgb a = picture.pixel(x, y), b = rawTarget.pixel(x, y);
            if (a == b) continue;
            ++out.differing;
            out.largest = std::max({out.largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
        }
    }
    state.counters["raw_ms"] = percentile(out.rawMs, 0.5);
    state.counters["same_pixels"] = out.differing == 0 ? 1 : 0;
}

BENCHMARK(interleaved)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Sides& out = sides();
    if (out.listMs.empty()) return 0;
    const double list = percentile(out.listMs, 0.5), raw = percentile(out.rawMs, 0.5);
    std::printf("interleaved frames: display list median %.3f p95 %.3f ms, raw QPainter median %.3f p95 %.3f ms\n",
                list, percentile(out.listMs, 0.95), raw, percentile(out.rawMs, 0.95));
    std::printf("ratio %.3f (goal <= 1.3; below 1 is noise: the display list makes the raw side's calls and more)\n",
                raw > 0 ? list / raw : 0.0);
    if (out.differing == 0) {
        std::printf("pixels: the same on both sides\n");
    } else {
        std::printf("pixels: %ld differ, by up to %d in a channel\n", out.differing, out.largest);
    }
    return 0;
}
