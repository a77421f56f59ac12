#include "SketchMeasure.hpp"

#include <algorithm>
#include <limits>
#include <memory>

#include "vqmap/commands/operation/MeasureArea.hpp"
#include "vqmap/commands/operation/MeasureDistance.hpp"
#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/time/VirtualScheduler.hpp"
#include "vqmap/wrapper/FxMap.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace vqmap_view {

namespace {

constexpr int kSide = 1000;         // stage pixels; the points are fitted into its middle
constexpr double kPressMs = 50;     // a press held this long is a tap
constexpr double kApartMs = 1000;   // taps this far apart are never taken for a double tap
constexpr double kFinishMs = 5000;  // virtual time the sequence may take to hand over and measure

// Runs the layout pass and the frames that follow a change (virtual time, 50 frames a second).
void frames(vqmap::VirtualScheduler& scheduler, int count) {
    for (int i = 0; i < count; ++i) scheduler.advance(20);
}

void tap(vqmap::Stage& stage, vqmap::VirtualScheduler& scheduler, vqmap::Point at) {
    stage.handleMouseDown(at.x, at.y);
    scheduler.advance(kPressMs);
    stage.handleMouseUp(at.x, at.y);
}

}  // namespace

double measureSketch(const vqmap::Settings& settings, const std::vector<vqmap::Coord>& lonLats, bool area, bool exact) {
    if (lonLats.empty()) return std::numeric_limits<double>::quiet_NaN();
    vqmap::VirtualScheduler scheduler;
    vqmap::Scheduler::setCurrent(&scheduler);

    vqmap::Stage stage(kSide, kSide);
    stage.setSupportsTouchEvents(false);
    auto view = std::make_shared<vqmap::FxMap>();
    view->initMap(settings);
    vqmap::HxMap& hx = *view->hxmap();
    hx.addMapOperation();
    view->setLayoutSize(kSide, kSide);
    stage.addChild(view);
    const auto [west, east] = std::minmax_element(
        lonLats.begin(), lonLats.end(), [](const vqmap::Coord& a, const vqmap::Coord& b) { return a.x < b.x; });
    const auto [south, north] = std::minmax_element(
        lonLats.begin(), lonLats.end(), [](const vqmap::Coord& a, const vqmap::Coord& b) { return a.y < b.y; });
    // A tenth of the box around it, so that no point falls on the stage's edge.
    const double marginX = (east->x - west->x) / 10;
    const double marginY = (north->y - south->y) / 10;
    view->setExtent(west->x - marginX, south->y - marginY, east->x + marginX, north->y + marginY);
    frames(scheduler, 5);

    std::shared_ptr<vqmap::AbstractMeasure> measure;
    if (area) {
        measure = std::make_shared<vqmap::MeasureArea>(hx.getScrawlLayerPtr(), false, exact);
    } else {
        measure = std::make_shared<vqmap::MeasureDistance>(hx.getScrawlLayerPtr());
    }
    hx.getMap().executeCommand(measure);
    frames(scheduler, 5);
    for (const vqmap::Coord& lonLat : lonLats) {
        const vqmap::Coord at = hx.fromWGS84Coord(lonLat.x, lonLat.y);
        const vqmap::Point pixel = hx.getMap().forward(at.x, at.y);
        tap(stage, scheduler, pixel);
        if (&lonLat != &lonLats.back()) scheduler.advance(kApartMs);
    }
    const vqmap::Coord last = hx.fromWGS84Coord(lonLats.back().x, lonLats.back().y);
    scheduler.advance(kPressMs);
    tap(stage, scheduler, hx.getMap().forward(last.x, last.y));
    for (double waited = 0; measure->isRunning() && waited < kFinishMs; waited += 20) scheduler.advance(20);

    const double value = measure->isRunning() || !measure->getContext() ? std::numeric_limits<double>::quiet_NaN()
                                                                        : measure->getContext()->measure;
    stage.removeChild(view.get());
    vqmap::Scheduler::setCurrent(nullptr);
    return value;
}

}  // namespace vqmap_view
