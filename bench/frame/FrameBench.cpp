// What a user feels: whole frames of the app's map at 1080 x 1920 over the baked Taipei tiles
// (levels 12 to 16, the app's settings: zoom offset 0.2, smoothing on), in a StageWidget shown on
// the Qt platform (offscreen unless QT_QPA_PLATFORM says otherwise).
//
// One frame is what the UI thread does for it: the input event posted to the widget dispatched
// into the stage, one frame of the scheduler (timers, the enter-frame round: the navigation step,
// the map's step, the layer update), and the repaint with the copy into the window's backing store.
// The tile images that frame asked for are read and decoded on the event loop between frames,
// outside the measure (their time is printed apart). Frames are on virtual time (16.7 ms each),
// so every run makes the same frames.
//
// Scenarios: a drag with touch-like fractional pointer positions, the same drag at whole pixels,
// flings in eight directions, 20 wheel zooms in a row, tiles fading in after a jump, and, for
// scale, the window alone: one bitmap dragged over an empty stage, which shows what Qt's own
// machinery (the event, the update request, the painter, the flush) costs a frame. Printed per
// scenario: wall time of the frame (p50 / p95 / max, ms), the process's CPU time in it (p50 /
// p95: Qt spreads big fills over its thread pool, so on a busy machine wall time also waits for
// other processes), paint time and the share of the window repainted, frames over 16 ms, and
// allocations per frame (every malloc-family call of the process; p50, mean and max).
//
// Heavier loads: the drag at a fractional level (15.6, tiles scaled x1.52) beside the same drag at
// 15; the 20 zooms over 4 and 8 tile layers of the same folder; a drawing layer of 10 000 and
// 100 000 filled polygons zoomed out three levels until all are in view, its redraw timed from the
// refresh to the new image (wall time; the drawing runs on the worker pool) beside raw QPainter
// drawing the same polygons with the same pen and brush into an image of the same size.
//
// --tiles DIR takes another tile folder; --frames N scales the drags (default 600); --only NAME
// runs the scenarios whose name starts with NAME; --help.
#include <malloc.h>
#include <time.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vqmap/controls/MapNavigation.hpp"
#include "vqmap/core/Coord.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/DataProvider.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/layers/DrawingLayer.hpp"
#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"
#include "vqmap/layers/tiles/TileLayer.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/host/StageWidget.hpp"
#include "vqmap/platform/time/VirtualScheduler.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/space/GlobalParams.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/InitObject.hpp"
#include "vqmap/workers/Throttler.hpp"

// ---- allocation counting: every malloc-family call of the process ----

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {
std::atomic<std::uint64_t> allocations{0};
}

extern "C" {
void* malloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    *out = __libc_memalign(alignment, size);
    return *out ? 0 : 12;  // ENOMEM
}
void free(void* pointer) { __libc_free(pointer); }
}

namespace vqmap {
namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr double kFrameMs = 1000.0 / 60;
constexpr double kSlowMs = 16;

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the whole process (every thread), ms.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A StageWidget that times its paint events (render and copy into the backing store).
class TimedStageWidget : public StageWidget {
public:
    using StageWidget::StageWidget;
    double paintMs = 0;
    int paints = 0;
    double paintedShare = 0;  // of the window, summed over the frame's paint events

protected:
    void paintEvent(QPaintEvent* event) override {
        const auto start = Clock::now();
        StageWidget::paintEvent(event);
        paintMs += msSince(start);
        ++paints;
        double pixels = 0;
        for (const QRect& r : event->region()) pixels += static_cast<double>(r.width()) * r.height();
        paintedShare += pixels / (static_cast<double>(width()) * height());
    }
};

struct Figures {
    std::vector<double> frameMs;
    std::vector<double> cpuMs;
    std::vector<double> paintMs;  // frames that painted
    std::vector<double> painted;  // share of the window those frames repainted
    std::vector<double> allocs;
    double loadMs = 0;     // reading and decoding between frames
    double redrawMs = -1;  // drawing layers: the last refresh to its new image (wall), if any
    double rawMs = -1;     // raw QPainter drawing the same polygons
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

void print(const char* name, const Figures& f) {
    const auto slow = std::count_if(f.frameMs.begin(), f.frameMs.end(), [](double ms) { return ms > kSlowMs; });
    std::printf(
        "%-18s %5zu frames | frame p50 %5.2f p95 %5.2f max %5.2f ms | cpu p50 %5.2f p95 %5.2f ms | paint p50 %5.2f"
        " p95 %5.2f max %5.2f ms, %3.0f%% of the window | >16ms %3td | allocs/frame p50 %4.0f mean %6.1f max %5.0f |"
        " loads %6.1f ms\n",
        name, f.frameMs.size(), percentile(f.frameMs, 0.5), percentile(f.frameMs, 0.95), percentile(f.frameMs, 1),
        percentile(f.cpuMs, 0.5), percentile(f.cpuMs, 0.95), percentile(f.paintMs, 0.5), percentile(f.paintMs, 0.95),
        percentile(f.paintMs, 1), 100 * mean(f.painted), slow, percentile(f.allocs, 0.5), mean(f.allocs),
        percentile(f.allocs, 1), f.loadMs);
    if (f.redrawMs >= 0) {
        std::printf("%-18s redraw: new image %.1f ms after the refresh, raw QPainter %.1f ms, ratio %.2fx\n", name,
                    f.redrawMs, f.rawMs, f.rawMs > 0 ? f.redrawMs / f.rawMs : 0.0);
    }
    std::fflush(stdout);
}

constexpr double kFillAlpha = 0.6;
constexpr std::uint32_t kPolygonColour = 0x206EC7;

// count hexagons of 3 to 12 pixels at the level the box fits, spread over the box (map units).
class Polygons : public DataProvider {
public:
    Polygons(std::size_t count, const Extent& box, double unitsPerPixel)
        : count_(count), box_(box), unitsPerPixel_(unitsPerPixel) {}

    std::shared_ptr<VQB> getVqb() override {
        auto vqb = VQB::create(VQBType::POLYGON);
        std::mt19937_64 random(11);
        std::uniform_real_distribution<double> x(box_.minX, box_.maxX), y(box_.minY, box_.maxY), r(1.5, 6);
        for (std::size_t i = 0; i < count_; ++i) {
            const double cx = x(random), cy = y(random), radius = r(random) * unitsPerPixel_;
            for (int k = 0; k <= 6; ++k) {  // closed: the first node again
                const double a = (k % 6) * std::numbers::pi / 3;
                vqb->addNewNode(cx + radius * std::cos(a), cy + radius * std::sin(a));
            }
            vqb->endPolyline();
            vqb->endPolygon();
            vqb->endGeometry();
        }
        return vqb;
    }
    std::vector<std::string> getFieldNames() const override { return {}; }
    Extent getExtent() const override { return box_; }
    std::shared_ptr<Attributes> getAttributeAt(std::int32_t) const override { return std::make_shared<Attributes>(); }

private:
    std::size_t count_;
    Extent box_;
    double unitsPerPixel_;
};

// Raw QPainter: the buffer's rings as polygons with the layer's pen (width 1, round) and brush,
// map units turned into pixels on the way, into a cleared image of the window's size. Best of 3, ms.
double rawPolygonsMs(const VQB& vqb, const Space& space) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const double scale = space.getCurrentPixelScale(), cx = space.getCenterX(), cy = space.getCenterY();
    std::vector<QPointF> points;
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(QColor::fromRgb(kPolygonColour));
        pen.setWidthF(1);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        QColor fill = QColor::fromRgb(kPolygonColour);
        fill.setAlpha(static_cast<int>(std::lround(kFillAlpha * 255)));
        painter.setBrush(fill);
        const auto& xs = vqb.srcXs.vector;
        const auto& ys = vqb.srcYs.vector;
        for (std::size_t ring = 0; ring < vqb.lines.vector.size(); ++ring) {
            const auto begin = ring == 0 ? 0 : static_cast<std::size_t>(vqb.lines.vector[ring - 1]);
            const auto end = static_cast<std::size_t>(vqb.lines.vector[ring]);
            points.clear();
            for (std::size_t i = begin; i < end; ++i) {
                points.emplace_back((xs[i] - cx) * scale + kWidth / 2.0, (cy - ys[i]) * scale + kHeight / 2.0);
            }
            painter.drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
        }
        painter.end();
        best = std::min(best, msSince(start));
    }
    return best;
}

// What a session holds beyond the base map.
struct Load {
    double level = 16;
    int tileLayers = 1;        // the base map and copies of it over the same folder
    std::size_t polygons = 0;  // a drawing layer of this many, fitting the view three levels out
};

// The app's map screen: the city's levels over the tile folder, navigation, centred at level 16.
// Without a tile folder, the window alone: an empty stage with one full-screen bitmap.
class Session {
public:
    explicit Session(const std::filesystem::path* tiles, const Load& load = {}) {
        Throttler::reset();
        Scheduler::setCurrent(&scheduler_);
        scheduler_.setRunsJobsInline(false);  // drawing jobs on the worker pool, as in the app
        GlobalParams::zoomOffset = 0.2;
        GlobalParams::tileSmoothing = true;
        widget_ = std::make_unique<TimedStageWidget>();
        widget_->resize(kWidth, kHeight);
        widget_->show();
        Stage& stage = widget_->stage();
        stage.setSize(kWidth, kHeight);
        if (!tiles) {
            sheet_ = stage.addChild(
                std::make_shared<Bitmap>(std::make_shared<BitmapData>(kWidth, kHeight, false, 0xFF8090A0u)));
            settle();
            return;
        }
        const Settings& web = Settings::googleSettings();
        map_ = std::make_shared<Map>(Settings(web.bgcolor, web.tileSize, web.factor, web.srsCode, 12, 16, web.minX,
                                              web.minY, web.maxX, web.maxY, web.maxResolution));
        map_->setScreen(kWidth, kHeight);
        layer_ = map_->addLayer(OpenStreetLocalLayer::overFolder("OSML", *tiles));
        layers_.push_back(layer_);
        for (int i = 1; i < load.tileLayers; ++i) {
            layers_.push_back(map_->addLayer(OpenStreetLocalLayer::overFolder("OSML" + std::to_string(i), *tiles)));
        }
        stage.addChild(map_);
        navigation_ = std::make_shared<MapNavigation>();
        map_->addControl(navigation_);
        Coord centre{(121.436 + 121.645) / 2, (24.973 + 25.104) / 2};
        ProjHx::transformCoord(ProjHx::WGS84, map_->getSrsCode(), centre);
        if (load.polygons > 0) {
            map_->setCenter(centre.x, centre.y, load.level - 3);
            const Space& space = map_->getSpace();
            const Extent view = space.getViewport();
            const double inset = 0.05;
            const Extent box{view.minX + inset * (view.maxX - view.minX), view.minY + inset * (view.maxY - view.minY),
                             view.maxX - inset * (view.maxX - view.minX), view.maxY - inset * (view.maxY - view.minY)};
            OptionRecord options{{"lineColor", static_cast<int>(kPolygonColour)},
                                 {"lineWidth", 1},
                                 {"fillColor", static_cast<int>(kPolygonColour)},
                                 {"fillAlpha", kFillAlpha}};
            drawing_ = map_->addLayer(std::make_shared<DrawingLayer>("polygons", &options));
            drawing_->addProvider(std::make_shared<Polygons>(load.polygons, box, space.getCurrentPixelResolution()));
        }
        map_->setCenter(centre.x, centre.y, load.level);
        settle();
    }
    ~Session() {
        map_.reset();
        widget_.reset();
        Throttler::reset();
        Scheduler::setCurrent(nullptr);
    }

    // One frame; `input` posts the frame's events to the widget (may be empty). Making the
    // events is the platform's part and is not measured; dispatching them is.
    void frame(Figures& figures, const std::function<void(QWidget&)>& input) {
        widget_->paintMs = 0;
        widget_->paints = 0;
        widget_->paintedShare = 0;
        if (input) input(*widget_);
        const std::uint64_t allocsBefore = allocations.load();
        const double cpuBefore = processCpuMs();
        const auto start = Clock::now();
        if (input) QCoreApplication::sendPostedEvents(widget_.get());
        scheduler_.advance(kFrameMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        const double ms = msSince(start);
        const std::uint64_t allocs = allocations.load() - allocsBefore;
        figures.frameMs.push_back(ms);
        figures.cpuMs.push_back(processCpuMs() - cpuBefore);
        figures.allocs.push_back(static_cast<double>(allocs));
        if (widget_->paints > 0) {
            figures.paintMs.push_back(widget_->paintMs);
            figures.painted.push_back(widget_->paintedShare);
        }
        if (onFrameDone) onFrameDone();
        const auto loads = Clock::now();
        QCoreApplication::processEvents();
        figures.loadMs += msSince(loads);
    }

    // Called after each frame's work, before the events between frames (not measured).
    std::function<void()> onFrameDone;

    // Frames until the view is at rest and its tiles are in (bounded), not measured.
    void settle() {
        Figures ignored;
        for (int i = 0;
             i < 5000 && map_ && !(map_->isAtRest() && settled() && Throttler::getInstance().getLength() == 0); ++i)
            frame(ignored, {});
        for (int i = 0; i < 30; ++i) frame(ignored, {});
    }
    bool settled() const {
        for (const auto& layer : layers_) {
            if (!layer->isSettled()) return false;
        }
        return !drawing_ || drawing_->isSettled();
    }
    const std::shared_ptr<DrawingLayer>& drawing() const { return drawing_; }
    bool atRest() const { return map_ && map_->isAtRest(); }
    const Space& space() const { return map_->getSpace(); }

    // To the city's north-east, a few screens away, at level 16 (not measured).
    void jump() {
        Coord there{121.58, 25.07};
        ProjHx::transformCoord(ProjHx::WGS84, map_->getSrsCode(), there);
        map_->setCenter(there.x, there.y, 16);
    }
    bool gliding() const { return navigation_ && navigation_->getStatus() == TouchStatus::TouchStatusInertia; }
    // The window alone: the bitmap follows the pointer, as the map would.
    void follow(QPointF pointer) {
        if (sheet_) sheet_->setPosition(pointer.x() - kWidth / 2.0, pointer.y() - kHeight / 2.0);
    }

private:
    VirtualScheduler scheduler_;
    std::unique_ptr<TimedStageWidget> widget_;
    std::shared_ptr<Map> map_;
    std::shared_ptr<TileLayer> layer_;
    std::vector<std::shared_ptr<TileLayer>> layers_;
    std::shared_ptr<DrawingLayer> drawing_;
    std::shared_ptr<MapNavigation> navigation_;
    std::shared_ptr<Bitmap> sheet_;
};

void postMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QCoreApplication::postEvent(&widget,
                                new QMouseEvent(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier));
}

void postWheel(QWidget& widget, QPointF at, int steps) {
    QCoreApplication::postEvent(&widget, new QWheelEvent(at, widget.mapToGlobal(at), QPoint(), QPoint(0, 120 * steps),
                                                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
}

// A drag along a slow figure of eight around the centre, about 8 pixels a frame.
Figures drag(Session& session, int frames, bool wholePixels) {
    Figures figures;
    const auto at = [wholePixels](int i) {
        const double t = i;
        QPointF p(540 + 380 * std::sin(2 * std::numbers::pi * t / 300),
                  960 + 700 * std::sin(2 * std::numbers::pi * t / 520));
        return wholePixels ? QPointF(std::round(p.x()), std::round(p.y())) : p;
    };
    session.frame(figures, [&](QWidget& w) { postMouse(w, QEvent::MouseButtonPress, at(0), Qt::LeftButton); });
    for (int i = 1; i <= frames; ++i) {
        session.follow(at(i));
        session.frame(figures, [&](QWidget& w) { postMouse(w, QEvent::MouseMove, at(i), Qt::LeftButton); });
    }
    // Held still before the release, so nothing glides on.
    for (int i = 0; i < 3; ++i) session.frame(figures, {});
    session.frame(figures, [&](QWidget& w) { postMouse(w, QEvent::MouseButtonRelease, at(frames), Qt::NoButton); });
    return figures;
}

// Eight flings: a quick 60-pixel-a-frame stroke, then the glide until it stops, and a frame more.
Figures flings(Session& session) {
    Figures figures;
    for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4;
        const QPointF step(60 * std::cos(a), 60 * std::sin(a));
        QPointF p = QPointF(540, 960) - step * 3;
        session.frame(figures, [&](QWidget& w) { postMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton); });
        for (int i = 0; i < 6; ++i) {
            p += step;
            session.frame(figures, [&](QWidget& w) { postMouse(w, QEvent::MouseMove, p, Qt::LeftButton); });
        }
        session.frame(figures, [&](QWidget& w) { postMouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton); });
        for (int i = 0; i < 100 && session.gliding(); ++i) session.frame(figures, {});
        session.frame(figures, {});
    }
    return figures;
}

// 20 wheel zooms in a row, 1.2 s apart (a 4-frame zoom, then the new level's tiles loading and
// fading in while the older grids wait out their 5 s): four levels out and back in, twice, then
// out and in by two.
Figures zooms(Session& session) {
    Figures figures;
    const int steps[20] = {-1, -1, -1, -1, 1, 1, 1, 1, -1, -1, -1, -1, 1, 1, 1, 1, -1, -1, 1, 1};
    for (int k = 0; k < 20; ++k) {
        const QPointF at(540 + 160 * std::cos(k * 1.3), 960 + 240 * std::sin(k * 1.7));
        session.frame(figures, [&](QWidget& w) { postWheel(w, at, steps[k]); });
        for (int i = 0; i < 71; ++i) session.frame(figures, {});
    }
    return figures;
}

// Three wheel zooms out at the centre, 1.2 s apart, then frames until the drawing layer's last
// redraw has arrived and faded in. The last redraw is timed in wall time, from the frame that
// asked for it to its arrival, beside raw QPainter drawing the same polygons.
Figures drawingZoomOut(Session& session) {
    Figures figures;
    const DrawingLayer& layer = *session.drawing();
    // Each redraw from the frame that asked for it to its image's arrival, seen within a fraction
    // of a ms: the frames go at the display's pace, the events handled as they come between them.
    bool drawing = false;
    Clock::time_point asked;
    const auto watch = [&] {
        if (layer.isDrawing() && !drawing) asked = Clock::now();
        if (!layer.isDrawing() && drawing) figures.redrawMs = msSince(asked);
        drawing = layer.isDrawing();
    };
    session.onFrameDone = watch;
    const auto paced = [&](const std::function<void(QWidget&)>& input) {
        const auto start = Clock::now();
        session.frame(figures, input);
        while (msSince(start) < kFrameMs) {
            QCoreApplication::processEvents();
            watch();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    for (int k = 0; k < 3; ++k) {
        paced([&](QWidget& w) { postWheel(w, QPointF(540, 960), -1); });
        for (int i = 0; i < 71; ++i) paced({});
    }
    for (int i = 0; i < 600 && !(session.atRest() && layer.isSettled()); ++i) paced({});
    session.onFrameDone = nullptr;
    figures.rawMs = rawPolygonsMs(*layer.getProviders()[0]->getBuffer(), session.space());
    return figures;
}

// A jump to another part of the city: the new tiles load centre first and fade in, over nothing.
// Only the fading tiles change from frame to frame.
Figures fades(Session& session) {
    Figures figures;
    session.jump();
    for (int i = 0; i < 120; ++i) session.frame(figures, {});
    return figures;
}

void usage() {
    std::printf(
        "bench_frame [--tiles DIR] [--frames N] [--only NAME]\n"
        "Times whole frames of the app's map at %d x %d over a tile folder (default: the baked Taipei tiles).\n"
        "  --tiles DIR   another z/x/y tile folder with level 16\n"
        "  --frames N    frames of each drag (default 600)\n"
        "  --only NAME   only the scenarios whose name starts with NAME (e.g. \"pan\", \"polygons\")\n"
        "Per scenario: frame, CPU and paint time (p50 / p95 / max, ms), frames over 16 ms, allocations per frame;\n"
        "for drawing layers also the time from the refresh to the new image beside raw QPainter.\n",
        kWidth, kHeight);
}

int run(int argc, char** argv) {
    std::filesystem::path tiles = VQMAP_DEFAULT_TILES_DIR;
    int frames = 600;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const bool value = i + 1 < argc;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage();
            return 0;
        } else if (std::strcmp(argv[i], "--tiles") == 0 && value) {
            tiles = argv[++i];
        } else if (std::strcmp(argv[i], "--frames") == 0 && value) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--only") == 0 && value) {
            only = argv[++i];
        } else {
            std::fprintf(stderr, "bench_frame: unknown argument %s\n", argv[i]);
            usage();
            return 2;
        }
    }
    if (!std::filesystem::is_directory(tiles / "16")) {
        std::fprintf(stderr, "no tile folder at %s (build the target vqmap-default-tiles, or pass --tiles)\n",
                     tiles.c_str());
        return 1;
    }
    std::printf("frames of a %d x %d map over %s\n", kWidth, kHeight, tiles.c_str());
    const auto scenario = [&](const char* name, const Load& load, const std::function<Figures(Session&)>& body) {
        if (!only.empty() && std::string_view(name).substr(0, only.size()) != only) return;
        Session session(&tiles, load);
        print(name, body(session));
    };
    scenario("pan fractional", {}, [&](Session& s) { return drag(s, frames, false); });
    scenario("pan whole-pixel", {}, [&](Session& s) { return drag(s, frames, true); });
    scenario("pan at 15", {15}, [&](Session& s) { return drag(s, frames, true); });
    scenario("pan at 15.6", {15.6}, [&](Session& s) { return drag(s, frames, true); });
    scenario("fling", {}, flings);
    scenario("20 zooms", {}, zooms);
    scenario("20 zooms 4 layers", {16, 4}, zooms);
    scenario("20 zooms 8 layers", {16, 8}, zooms);
    scenario("tiles fading in", {}, fades);
    scenario("polygons 10000", {16, 1, 10000}, drawingZoomOut);
    scenario("polygons 100000", {16, 1, 100000}, drawingZoomOut);
    if (only.empty() || std::string_view("window alone").substr(0, only.size()) == only) {
        Session session(nullptr);
        print("window alone", drag(session, frames, true));
    }
    return 0;
}

}  // namespace
}  // namespace vqmap

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return vqmap::run(argc, argv);
}
