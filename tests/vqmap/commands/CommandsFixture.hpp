#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/VirtualTimeFixture.hpp"
#include "vqmap/controls/MapNavigation.hpp"
#include "vqmap/controls/MapOperation.hpp"
#include "vqmap/layers/FeatureLayer.hpp"
#include "vqmap/maps/Command.hpp"
#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/space/Settings.hpp"

namespace vqmap::test {

enum class Input { Touch, Mouse };

template <typename Row>
requires requires(const Row& row) { std::string(row.name); }
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

template <typename Row>
std::string rowName(const ::testing::TestParamInfo<Row>& row) {
    return row.param.name;
}

inline std::string inputName(const ::testing::TestParamInfo<Input>& row) {
    return row.param == Input::Touch ? "Finger" : "Mouse";
}

// A map on a 480 x 800 stage with the sketch layer "__scrawl__", the pointer operations control
// (taps) and, unless left out, the navigation control, fed through the stage as a touch screen or
// a mouse would; virtual time with a frame every 20 ms and the work queue's 100 ms ticks.
//
// The default map is Web Mercator over Taipei at level 15; metricMap is TWD97 zone 121 (or
// another code) at exactly 1 map unit per pixel, centred on (250000, 2650000).
class CommandsFixture : public VirtualTimeFixture {
public:
    static constexpr double kEdge = 20037508.3392;
    static constexpr double kTaipeiX = 13527000;
    static constexpr double kTaipeiY = 2883000;
    static constexpr double kMetricX = 250000;
    static constexpr double kMetricY = 2650000;

    static Settings mercator() {
        return Settings(0x99B3CC, 256, 2, "EPSG:900913", 12, 16, -kEdge, -kEdge, kEdge, kEdge, 156543.0339);
    }
    // Level 10 of a 1024 units-per-pixel ladder: 1 unit per pixel.
    static Settings metric(const std::string& code) {
        return Settings(0xFFFFFF, 256, 2, code, 0, 12, 0, 2350000, 500000, 2850000, 1024);
    }

    void SetUp() override {
        VirtualTimeFixture::SetUp();
        scheduler_.setFrameRate(50);
    }
    void TearDown() override {
        map_.reset();
        stage_.reset();
        VirtualTimeFixture::TearDown();
    }

    void start(Input device, const Settings& settings, Coord center, double level, bool withNavigation = true) {
        input = device;
        stage_->setSupportsTouchEvents(device == Input::Touch);
        map_ = std::make_shared<Map>(settings);
        map_->setScreen(480, 800);
        map_->setCenter(center.x, center.y, level);
        layer_ = map_->addLayer(std::make_shared<FeatureLayer>("__scrawl__"));
        if (withNavigation) map_->addControl(std::make_shared<MapNavigation>());
        map_->addControl(std::make_shared<MapOperation>());
        stage_->addChild(map_);
        // Past time 0, so the first tap has no earlier one to pair with.
        wait(1);
    }
    void startMercator(Input device, bool withNavigation = true) {
        start(device, mercator(), {kTaipeiX, kTaipeiY}, 15, withNavigation);
    }
    void startMetric(Input device, const std::string& code = "EPSG:3826") {
        start(device, metric(code), {kMetricX, kMetricY}, 10);
    }

    void wait(double seconds) { scheduler_.advance(seconds * 1000); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scheduler_.advance(20);
    }
    // Runs frames until the map is at rest (bounded).
    void settle() {
        for (int i = 0; i < 200 && !map_->isAtRest(); ++i) frames(1);
    }

    // One pointer: the finger with id 1 or the left button, by the device started.
    void press(Point p) {
        if (input == Input::Touch) {
            stage_->handleTouchBegin(1, p.x, p.y);
        } else {
            stage_->handleMouseDown(p.x, p.y);
        }
    }
    void drag(Point p) {
        if (input == Input::Touch) {
            stage_->handleTouchMove(1, p.x, p.y);
        } else {
            stage_->handleMouseMove(p.x, p.y);
        }
    }
    void release(Point p) {
        if (input == Input::Touch) {
            stage_->handleTouchEnd(1, p.x, p.y);
        } else {
            stage_->handleMouseUp(p.x, p.y);
        }
    }
    // A mouse move with no button down (the pointer over the map).
    void hover(Point p) { stage_->handleMouseMove(p.x, p.y); }

    // A single tap, then long enough for the next tap not to pair with it.
    void tap(Point p) {
        press(p);
        scheduler_.advance(50);
        release(p);
        wait(1);
    }
    // Two quick taps on one spot: the first is reported as a tap, the second as the double tap.
    void doubleTap(Point p) {
        press(p);
        scheduler_.advance(50);
        release(p);
        scheduler_.advance(50);
        press(p);
        scheduler_.advance(50);
        release(p);
    }
    // Press, a drag in `steps` frames to `to`, release.
    void dragBox(Point from, Point to, int steps = 4) {
        press(from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            drag({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            frames(1);
        }
        release(to);
    }
    // The work queue's turn: a step after the first starts here.
    void tick() { scheduler_.advance(100); }

    Coord at(Point p) const { return map_->inverse(p.x, p.y); }

    Input input = Input::Touch;
    std::shared_ptr<Stage> stage_ = std::make_shared<Stage>(480, 800);
    std::shared_ptr<Map> map_;
    std::shared_ptr<FeatureLayer> layer_;
};

}  // namespace vqmap::test
