// Panning at 1080 x 1920 over the San Francisco fixture tiles at level 17 (their level 15 drawn
// two levels deeper): a VectorMapLayer whose cells are drawn from the tiles with the streets
// style, against the same view over raster tiles, the very pictures the renderer makes, baked
// into a PNG folder first. Frames on virtual time (16.7 ms, jobs inline); a frame is the pointer
// event, the scheduler's frame and the repaint. Printed: paint time p50 / p95 (the paint event:
// the stage rendered and copied to the window) and the whole frame's p95, for both, and the ratio;
// then wheel zooms over the vector tiles with and without labels, with the longest frame.
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <vector>

#include "vqmap/controls/MapNavigation.hpp"
#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"
#include "vqmap/layers/vector/VectorLabels.hpp"
#include "vqmap/layers/vector/VectorMapLayer.hpp"
#include "vqmap/layers/vector/VectorTileRenderer.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/host/StageWidget.hpp"
#include "vqmap/platform/time/VirtualScheduler.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/utils/InitObject.hpp"
#include "vqmap/vectorstyle/StyleReader.hpp"
#include "vqmap/vectortiles/MvtDecoder.hpp"
#include "vqmap/workers/Throttler.hpp"

namespace vqmap_bench {

using namespace vqmap;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kLevel = 17;
// About 16.67 ms of virtual time; a frame advances the scheduler by this much without waiting for
// it.
constexpr double kFrameMs = 1000.0 / 60;

std::filesystem::path fixtureTiles() { return std::filesystem::path(VQMAP_MVT_FIXTURES) / "real-world/sanfrancisco"; }

std::shared_ptr<const StyleDocument> streets() {
    std::ifstream in(std::filesystem::path(VQMAP_STYLES) / "streets.json", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return std::make_shared<const StyleDocument>(*StyleReader::read(text).document);
}

// The level-17 cells of the nine level-15 tiles as PNGs of a tile folder, drawn by the renderer.
std::filesystem::path bakeRaster(const std::shared_ptr<const StyleDocument>& style) {
    const auto folder = std::filesystem::temp_directory_path() / "vqmap-bench-vectormap";
    const VectorTileRenderer renderer(style);
    // Three columns by three rows of level-15 tiles.
    for (int x = 5237; x <= 5239; ++x) {
        for (int y = 12665; y <= 12667; ++y) {
            std::ifstream in(fixtureTiles() / ("15-" + std::to_string(x) + "-" + std::to_string(y) + ".mvt"),
                             std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            const MvtDecodeResult tile = MvtDecoder().decode(bytes);
            // Two levels deeper a tile splits into 4 x 4 cells, so the nine tiles give 144
            // pictures.
            for (std::uint32_t c = 0; c < 4; ++c) {
                for (std::uint32_t r = 0; r < 4; ++r) {
                    // The picture is 256 pixels wide and lies two levels below the tile, at column
                    // c and row r of its 4 x 4 cells.
                    const auto bitmap = renderer.draw(*tile.tile, VectorTileView{kLevel, 256, 1, 2, c, r});
                    QImage image(256, 256, QImage::Format_ARGB32);
                    for (int py = 0; py < 256; ++py)
                        for (int px = 0; px < 256; ++px) image.setPixel(px, py, bitmap->getPixel32(px, py));
                    // A cell's number is four times its tile's plus its place inside: tile 5238,
                    // 12666 with c = 1 and r = 2 is written to 17/20953/50666.png.
                    const auto dir = folder / std::to_string(kLevel) / std::to_string(x * 4 + static_cast<int>(c));
                    std::filesystem::create_directories(dir);
                    image.save(QString::fromStdString(
                        (dir / (std::to_string(y * 4 + static_cast<int>(r)) + ".png")).string()));
                }
            }
        }
    }
    return folder;
}

// Adds up the wall time of the base class's paint events. pan sets the sum to zero before each
// frame, so several paints in one frame count together and zero means that nothing was painted.
class TimedStageWidget : public StageWidget {
public:
    using StageWidget::StageWidget;
    double paintMs = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        const auto start = Clock::now();
        StageWidget::paintEvent(event);
        paintMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
};

// One entry per measured frame in frameMs, but paintMs leaves out frames without a paint, so the
// same index need not mean the same frame in both.
struct Figures {
    std::vector<double> paintMs;
    std::vector<double> frameMs;
};

// Nearest rank: of 10 values, p = 0.5 takes ceil(5) = the 5th and p = 0.95 takes ceil(9.5) = the
// 10th; p = 1 is the largest. p must be above 0. Works on a copy, so the caller's frame order is
// kept.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(std::ceil(p * double(values.size()))) - 1)];
}

enum class Gesture { Pan, Zoom };

// The map over one layer, centred on the nine tiles, settled; then a figure-of-eight drag, or
// wheel zooms in and out by one level every kZoomFrames frames.
constexpr int kZoomFrames = 40;
// Runs one gesture on a new map and window under its own virtual clock. The current scheduler is
// global, so runs must follow one another and not overlap.
Figures pan(const std::shared_ptr<TileLayer>& layer, int frames, Gesture gesture = Gesture::Pan) {
    VirtualScheduler scheduler;
    Throttler::reset();
    Scheduler::setCurrent(&scheduler);
    Figures figures;
    {
        // The inner block ends the window and the map while the virtual scheduler is still the
        // current one.
        TimedStageWidget widget;
        widget.resize(kWidth, kHeight);
        widget.show();
        widget.stage().setSize(kWidth, kHeight);
        const Settings& web = Settings::googleSettings();
        auto map = std::make_shared<Map>(Settings(web.bgcolor, web.tileSize, web.factor, web.srsCode, 12, 19, web.minX,
                                                  web.minY, web.maxX, web.maxY, web.maxResolution));
        map->setScreen(kWidth, kHeight);
        map->addLayer(layer);
        widget.stage().addChild(map);
        map->addControl(std::make_shared<MapNavigation>());
        // Longitude and latitude, turned in place into the map's own coordinates, which setCenter
        // is then given.
        Coord centre{-122.44812, 37.76637};
        ProjHx::transformCoord(ProjHx::WGS84, map->getSrsCode(), centre);
        map->setCenter(centre.x, centre.y, kLevel);
        // The input is posted before the clock starts; the time covers its delivery, the
        // scheduler's frame with the jobs it runs, and the repaint. The order matters: the
        // scheduler must see the new pointer position, and the repaint must show what the
        // scheduler did.
        const auto frame = [&](bool measured, const std::function<void()>& input) {
            widget.paintMs = 0;
            if (input) input();
            const auto start = Clock::now();
            QCoreApplication::sendPostedEvents(&widget);
            scheduler.advance(kFrameMs);
            // Delivers only the pending repaint requests, for any widget, so that the paint falls
            // inside the timed part.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            if (measured) {
                figures.frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                // A frame without a paint would add a zero and pull the percentiles down.
                if (widget.paintMs > 0) figures.paintMs.push_back(widget.paintMs);
            }
            // Whatever else is queued is handled outside the timed part.
            QCoreApplication::processEvents();
        };
        // Waits until both the map and the layer are at rest, for at most 600 frames, which is 10
        // seconds of virtual time. The 30 frames after it add half a second, also unmeasured.
        for (int i = 0; i < 600 && !(map->isAtRest() && layer->isSettled()); ++i) frame(false, {});
        for (int i = 0; i < 30; ++i) frame(false, {});
        // Qt reports no causing button for a move; the held ones go in buttons. For the same
        // reason a release passes no buttons, since the released one is no longer held.
        const auto post = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            // The event queue takes ownership of the event, so it must be made with new and is not
            // deleted here.
            QCoreApplication::postEvent(
                &widget, new QMouseEvent(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier));
        };
        // Swings 380 pixels across and 700 down around the view's middle (540, 960), so x stays
        // within 160 to 920 and y within 260 to 1660, inside the window. The periods differ (300
        // and 520 frames): at frame 75 x is at its far right, 920, while y is about 1511.
        const auto at = [](int i) {
            return QPointF(540 + 380 * std::sin(2 * std::numbers::pi * i / 300),
                           960 + 700 * std::sin(2 * std::numbers::pi * i / 520));
        };
        if (gesture == Gesture::Zoom) {
            const QPointF middle(kWidth / 2.0, kHeight / 2.0);
            for (int i = 0; i < frames; ++i) {
                // One notch in at frame 0, one out at 40, in again at 80, and so on; the frames
                // between only let the zoom run. The test for 80 comes first because its multiples
                // are also multiples of 40.
                const int steps = i % (2 * kZoomFrames) == 0 ? 1 : i % kZoomFrames == 0 ? -1 : 0;
                frame(true, [&] {
                    if (steps == 0) return;
                    // An angle of 120 is one notch of a common wheel in Qt's units; its sign gives
                    // the direction.
                    QCoreApplication::postEvent(
                        &widget, new QWheelEvent(middle, widget.mapToGlobal(middle), QPoint(), QPoint(0, 120 * steps),
                                                 Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
                });
            }
        } else {
            // The drag starts at at(0), the middle of the view. Press and release are measured
            // too, so a pan gives frames + 2 entries.
            frame(true, [&] { post(QEvent::MouseButtonPress, at(0), Qt::LeftButton); });
            for (int i = 1; i <= frames; ++i) frame(true, [&] { post(QEvent::MouseMove, at(i), Qt::LeftButton); });
            // Released where the last move ended, so the release itself adds no distance.
            frame(true, [&] { post(QEvent::MouseButtonRelease, at(frames), Qt::NoButton); });
        }
    }
    // The local scheduler is about to go out of scope, so it must stop being the current one
    // before the return.
    Throttler::reset();
    Scheduler::setCurrent(nullptr);
    return figures;
}

// The vector base map, with or without its labels.
std::shared_ptr<VectorMapLayer> vectorMap(const std::shared_ptr<const StyleDocument>& style, bool labels) {
    // The pattern matches the fixture names, such as 15-5238-12666.mvt.
    OptionRecord options{{"source", (fixtureTiles() / "{z}-{x}-{y}.mvt").string()},
                         {"basis", true},
                         {"labels", labels ? "true" : "false"}};
    return std::make_shared<VectorMapLayer>("V", &options, style);
}

// Each pan gets a newly made layer, so none starts with cells that an earlier one loaded. The
// raster pictures are baked once, before any timing.
void printPanTable(int frames) {
    const auto style = streets();
    const auto raster = bakeRaster(style);
    // Rounds of the three pans in turn, so a slower stretch of the machine meets all three; each
    // figure is the median over the rounds, each ratio the median of the rounds' ratios.
    constexpr int kRounds = 5;
    std::vector<Figures> vector, labelled, image;
    std::uint64_t composed = 0;
    for (int round = 0; round < kRounds; ++round) {
        vector.push_back(pan(vectorMap(style, false), frames));
        // Held in a variable because the count of composed pictures is read again after the pan.
        const auto withLabels = vectorMap(style, true);
        const std::uint64_t before = withLabels->getLabels().getPictures().getComposedCount();
        labelled.push_back(pan(withLabels, frames));
        // Assigned and not summed, so the printed count is that of the last round.
        composed = withLabels->getLabels().getPictures().getComposedCount() - before;
        image.push_back(pan(OpenStreetLocalLayer::overFolder("R", raster), frames));
    }
    // With five rounds this is index 2, the third smallest.
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    // The percentile is taken within each round and the median across rounds; the frames of
    // different rounds are never pooled.
    const auto figure = [&](const std::vector<Figures>& runs, double p, bool paint) {
        std::vector<double> values;
        for (const Figures& f : runs) values.push_back(percentile(paint ? f.paintMs : f.frameMs, p));
        return median(values);
    };
    // Pairs the rounds by index, so both lists must be equally long and filled in the same loop.
    // Round ratios of 1.1, 1.6, 1.2, 1.3 and 1.1 print as 1.2.
    const auto ratio = [&](const std::vector<Figures>& a, const std::vector<Figures>& b) {
        std::vector<double> values;
        for (std::size_t i = 0; i < a.size(); ++i)
            values.push_back(percentile(a[i].paintMs, 0.95) / percentile(b[i].paintMs, 0.95));
        return median(values);
    };
    std::printf("Panning %d frames at %d x %d, level %d over San Francisco (paint, ms; median of %d rounds):\n", frames,
                kWidth, kHeight, kLevel, kRounds);
    const auto row = [&](const char* name, const std::vector<Figures>& f) {
        std::printf("  %-22s paint p50 %6.2f p95 %6.2f | frame p95 %6.2f\n", name, figure(f, 0.5, true),
                    figure(f, 0.95, true), figure(f, 0.95, false));
    };
    row("vector tiles", vector);
    row("vector tiles, labels", labelled);
    row("raster tiles", image);
    std::printf(
        "  cell pictures drawn with their labels during one labelled pan: %llu (on the worker pool; inline\n"
        "  here, so in the frame's time but not in the paint's)\n",
        static_cast<unsigned long long>(composed));
    std::printf("  vector / raster paint p95 ratio %.2fx (goal <= 1.3x)\n", ratio(vector, image));
    // The pan without labels is the base here, so 1.10x means that labels add a tenth to the
    // paint's p95.
    std::printf("  labels / no labels paint p95 ratio %.2fx (goal <= 1.2x)\n", ratio(labelled, vector));

    // Zooms: the labels stretch with the cells' pictures; at each zoom's end the node holds them
    // until the new level's cells show theirs.
    std::vector<Figures> zoomed, zoomedLabelled;
    // 400 frames with a wheel notch every 40 make five zooms in and five out, so the map returns
    // to its starting level.
    for (int round = 0; round < kRounds; ++round) {
        zoomed.push_back(pan(vectorMap(style, false), 10 * kZoomFrames, Gesture::Zoom));
        zoomedLabelled.push_back(pan(vectorMap(style, true), 10 * kZoomFrames, Gesture::Zoom));
    }
    // Percentile 1 is a round's longest frame; the median over the rounds keeps a single stalled
    // round from setting the figure.
    const auto longest = [&](const std::vector<Figures>& runs) {
        std::vector<double> values;
        for (const Figures& f : runs) values.push_back(percentile(f.frameMs, 1));
        return median(values);
    };
    std::printf("Zooming in and out by a level 10 times, from level %d (ms; median of %d rounds):\n", kLevel, kRounds);
    const auto zoomRow = [&](const char* name, const std::vector<Figures>& f) {
        std::printf("  %-22s paint p50 %6.2f p95 %6.2f | frame p95 %6.2f max %6.2f\n", name, figure(f, 0.5, true),
                    figure(f, 0.95, true), figure(f, 0.95, false), longest(f));
    };
    zoomRow("vector tiles", zoomed);
    zoomRow("vector tiles, labels", zoomedLabelled);
    std::printf("  labels / no labels paint p95 ratio %.2fx\n", ratio(zoomedLabelled, zoomed));
}

}  // namespace vqmap_bench
