// Redrawing a drawing layer with 100 000 segments in view (1024 x 768 pixels, one two-node line
// each, 1-pixel pen; the redraw's job run inline by the virtual scheduler's next turn, so the time
// is the whole drawing) against raw QPainter drawing the same lines with the same pen (width 1,
// round caps and joins, antialiased) into an image of the same size cleared the same way, map
// units turned into pixels on the way: once with a path per line, once with one path for all
// (the layer's renderer puts lines of one style into one path). Best of kRuns, turns taken; the
// pixels of the layer's image and of the raw one are compared at the end.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "BenchData.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/DataProvider.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/layers/DrawingLayer.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/time/VirtualScheduler.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap_bench {

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr std::size_t kSegments = 100000;
constexpr int kRuns = 7;
constexpr std::uint32_t kColour = 0x206EC7;

// 100 000 segments of 5 to 40 pixels, all inside the view of the map centred on (0, 0).
class Segments : public vqmap::DataProvider {
public:
    explicit Segments(double unitsPerPixel) : unitsPerPixel_(unitsPerPixel) {}

    std::shared_ptr<vqmap::VQB> getVqb() override {
        auto vqb = vqmap::VQB::create(vqmap::VQBType::POLYLINE);
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> x(-kWidth / 2 + 40, kWidth / 2 - 40),
            y(-kHeight / 2 + 40, kHeight / 2 - 40), d(-20, 20);
        for (std::size_t i = 0; i < kSegments; ++i) {
            const double px = x(random), py = y(random);
            vqb->addNewNode(px * unitsPerPixel_, py * unitsPerPixel_);
            vqb->addNewNode((px + d(random) + 5) * unitsPerPixel_, (py + d(random)) * unitsPerPixel_);
            vqb->endPolyline();
            vqb->endGeometry();
        }
        return vqb;
    }
    std::vector<std::string> getFieldNames() const override { return {}; }
    vqmap::Extent getExtent() const override { return vqmap::Extent{}; }
    std::shared_ptr<vqmap::Attributes> getAttributeAt(std::int32_t) const override {
        return std::make_shared<vqmap::Attributes>();
    }

private:
    double unitsPerPixel_;
};

struct Scene {
    vqmap::VirtualScheduler scheduler;
    std::shared_ptr<vqmap::Space> space = std::make_shared<vqmap::Space>(vqmap::Settings::googleSettings());
    std::shared_ptr<vqmap::LayerManager> root = std::make_shared<vqmap::LayerManager>(space);
    std::shared_ptr<vqmap::DrawingLayer> layer;
    std::shared_ptr<Segments> segments;

    Scene() {
        vqmap::Scheduler::setCurrent(&scheduler);
        root->setScreen(kWidth, kHeight);
        root->setCenter(vqmap::Coord{0, 0}, 14);
        vqmap::OptionRecord options{{"lineColor", static_cast<int>(kColour)}, {"lineWidth", 1}};
        layer = root->add(std::make_shared<vqmap::DrawingLayer>("segments", &options));
        segments = std::make_shared<Segments>(space->getCurrentPixelResolution());
        layer->addProvider(segments);
    }
    ~Scene() { vqmap::Scheduler::setCurrent(nullptr); }
    // The redraw and its image delivered.
    void redraw() {
        layer->redraw();
        scheduler.advance(1);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
};

Scene& scene() {
    static Scene s;
    return s;
}

// The platform's pen: Qt's, width 1, round caps and joins.
void drawRaw(QImage& image, const vqmap::VQB& vqb, double scale, bool onePath) {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(kWidth / 2.0, kHeight / 2.0);
    QPen pen(QColor(0x20, 0x6E, 0xC7));
    pen.setWidthF(1);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const auto& xs = vqb.srcXs.vector;
    const auto& ys = vqb.srcYs.vector;
    QPainterPath all;
    for (std::size_t line = 0; line < vqb.lines.vector.size(); ++line) {
        const auto begin = line == 0 ? 0 : static_cast<std::size_t>(vqb.lines.vector[line - 1]);
        const auto end = static_cast<std::size_t>(vqb.lines.vector[line]);
        QPainterPath one;
        QPainterPath& path = onePath ? all : one;
        path.moveTo(xs[begin] * scale, -ys[begin] * scale);
        for (std::size_t i = begin + 1; i < end; ++i) path.lineTo(xs[i] * scale, -ys[i] * scale);
        if (!onePath) painter.drawPath(path);
    }
    if (onePath) painter.drawPath(all);
}

// Pixels whose channels differ by more than 8 between the layer's image and the raw one.
std::size_t differingPixels(const vqmap::BitmapData& mine, const QImage& raw) {
    const QImage theirs = raw.convertToFormat(QImage::Format_ARGB32);  // not premultiplied, as getPixel32
    std::size_t count = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t a = mine.getPixel32(x, y), b = theirs.pixel(x, y);
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
                if (d > 8 || d < -8) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

template <typename F>
double seconds(F&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DrawingLayerRedraw(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) s.redraw();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kSegments));
}
BENCHMARK(BM_DrawingLayerRedraw)->Unit(benchmark::kMillisecond);

void BM_RawQPainter(benchmark::State& state) {
    Scene& s = scene();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const double scale = s.space->getCurrentPixelScale();
    for (auto _ : state) drawRaw(image, *s.segments->getBuffer(), scale, state.range(0) == 1);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kSegments));
}
BENCHMARK(BM_RawQPainter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);  // a path per line, one path

}  // namespace

void printRedrawTable() {
    Scene& s = scene();
    QImage perLine(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied), onePath = perLine;
    const double scale = s.space->getCurrentPixelScale();
    double mine = 1e30, theirs = 1e30, theirsOne = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        mine = std::min(mine, seconds([&] { s.redraw(); }));
        theirs = std::min(theirs, seconds([&] { drawRaw(perLine, *s.segments->getBuffer(), scale, false); }));
        theirsOne = std::min(theirsOne, seconds([&] { drawRaw(onePath, *s.segments->getBuffer(), scale, true); }));
    }
    std::printf("Redraw %zu segments in a %d x %d view; best of %d\n", kSegments, kWidth, kHeight, kRuns);
    std::printf("  vqmap DrawingLayer::redraw        %8.1f ms\n", mine * 1e3);
    std::printf("  raw QPainter, a path per line     %8.1f ms  ratio vqmap / raw %5.2fx (goal <= 1.2)\n", theirs * 1e3,
                mine / theirs);
    std::printf("  raw QPainter, one path for all    %8.1f ms  ratio vqmap / raw %5.2fx\n", theirsOne * 1e3,
                mine / theirsOne);
    std::printf("  pixels differing by more than 8 from the raw images: %zu and %zu of %d\n",
                differingPixels(*s.layer->getBitdata(), perLine), differingPixels(*s.layer->getBitdata(), onePath),
                kWidth * kHeight);
    std::fflush(stdout);
}

}  // namespace vqmap_bench
