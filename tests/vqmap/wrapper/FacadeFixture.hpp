#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "support/VirtualTimeFixture.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace vqmap::test {

// The Web Mercator ladder of the shipped settings with the city's levels 12 to 16.
inline Settings taipeiSettings() {
    constexpr double kEdge = 20037508.3392;
    return Settings(0x99B3CC, 256, 2, "EPSG:900913", 12, 16, -kEdge, -kEdge, kEdge, kEdge, 156543.0339);
}

// Table rows name their test cases.
template <typename Row>
std::string rowName(const ::testing::TestParamInfo<Row>& row) {
    return row.param.name;
}

// An opaque icon of w x h pixels in one colour (0xAARRGGBB), known at once: no load to wait for.
inline std::shared_ptr<BitmapData> solidIcon(int w, int h, std::uint32_t argb) {
    return std::make_shared<BitmapData>(w, h, true, argb);
}

// A facade on the Taipei ladder, 480 x 800, centred near Taipei 101 at level 15, on virtual time
// with a frame every 20 ms; putOnStage puts it on a stage of the same size.
class FacadeFixture : public VirtualTimeFixture {
protected:
    static constexpr double kTaipeiX = 13527000;  // EPSG:900913 metres
    static constexpr double kTaipeiY = 2883000;

    void SetUp() override {
        VirtualTimeFixture::SetUp();
        scheduler_.setFrameRate(50);
        hx_ = std::make_shared<HxMap>(taipeiSettings());
        hx_->setScreen(480, 800);
        hx_->setCenter(kTaipeiX, kTaipeiY, 15, "EPSG:900913");
    }
    void TearDown() override {
        hx_.reset();
        stage_.reset();
        VirtualTimeFixture::TearDown();
    }

    void putOnStage(bool touch = false) {
        stage_->setSupportsTouchEvents(touch);
        stage_->addChild(hx_);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scheduler_.advance(20);
    }
    // Frames until the map's queue is empty and its layers refreshed (bounded).
    void settle() {
        for (int i = 0; i < 100 && !hx_->getMap().isAtRest(); ++i) frames(1);
    }

    // One finger on a touch screen. A tap waits long enough afterwards for the next tap not to
    // pair with it; a double tap is two quick taps on one spot (a tap, then the double tap).
    void tap(Point p) {
        stage_->handleTouchBegin(1, p.x, p.y);
        scheduler_.advance(50);
        stage_->handleTouchEnd(1, p.x, p.y);
        scheduler_.advance(1000);
    }
    void doubleTap(Point p) {
        for (int i = 0; i < 2; ++i) {
            stage_->handleTouchBegin(1, p.x, p.y);
            scheduler_.advance(50);
            stage_->handleTouchEnd(1, p.x, p.y);
            scheduler_.advance(50);
        }
    }
    // Press, a drag in four frames to `to`, release.
    void dragBox(Point from, Point to) {
        stage_->handleTouchBegin(1, from.x, from.y);
        frames(1);
        for (int i = 1; i <= 4; ++i) {
            stage_->handleTouchMove(1, from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
            frames(1);
        }
        stage_->handleTouchEnd(1, to.x, to.y);
    }
    // The work queue's turn: the next step of a command sequence starts here.
    void tick() { scheduler_.advance(100); }

    std::shared_ptr<Stage> stage_ = std::make_shared<Stage>(480, 800);
    std::shared_ptr<HxMap> hx_;
};

}  // namespace vqmap::test
