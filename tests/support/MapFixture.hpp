/*
 * Gives a test a map that runs on virtual time and keeps a record of what it does. Layer calls
 * collect as strings in RecordingLayer, while move and zoom signals collect in two vectors. A test
 * advances the scheduler with frames() or settle(), then inspects those records. The map joins the
 * stage only when putOnStage() is called.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/Layer.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/space/Settings.hpp"

namespace vqmap::test {

// Records the calls the layer root makes on a layer.
class RecordingLayer : public Layer {
public:
    explicit RecordingLayer(std::string id) : Layer(std::move(id), nullptr) {}

    // The overrides only log, in order of arrival; the base class versions don't run.
    void startMove() override { calls.push_back("startMove"); }
    void stopMove() override { calls.push_back("stopMove"); }
    void startZoom() override { calls.push_back("startZoom"); }
    void stopZoom() override { calls.push_back("stopZoom"); }
    void refresh() override { calls.push_back("refresh"); }

    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }

    std::vector<std::string> calls;
};

struct MoveSignal {
    double dx, dy;
    bool first, last;
};
struct ZoomSignal {
    double delta;
    bool first, last;
};

// A Web Mercator map of levels 12 to 16 on a 480 x 800 stage, centred on Taipei at level 15, on
// virtual time with one frame every 20 ms.
class MapFixture : public VirtualTimeFixture {
protected:
    static constexpr double kEdge = 20037508.3392;
    static constexpr double kTaipeiX = 13527000;
    static constexpr double kTaipeiY = 2883000;

    void SetUp() override {
        // Must come first, so the map is built with the virtual scheduler already current.
        VirtualTimeFixture::SetUp();
        scheduler_.setFrameRate(50);
        // The last value is units per pixel at level 0: 2 * kEdge / 256 = 156543.0339, halved per
        // level, so about 4.78 at level 15.
        map_ = std::make_shared<Map>(
            Settings(0x99B3CC, 256, 2, "EPSG:900913", 12, 16, -kEdge, -kEdge, kEdge, kEdge, 156543.0339));
        map_->setScreen(480, 800);
        map_->setCenter(kTaipeiX, kTaipeiY, 15);
        layer_ = map_->addLayer(std::make_shared<RecordingLayer>("recorder"));
        // Added after setCenter, so the initial positioning is not recorded.
        map_->onMove.add([this](double dx, double dy, bool first, bool last) {
            moves_.push_back({dx, dy, first, last});
        });
        map_->onZoom.add([this](Point, double delta, bool first, bool last) {
            zooms_.push_back({delta, first, last});
        });
    }
    void TearDown() override {
        // Map and stage are let go while the virtual scheduler is still current.
        map_.reset();
        stage_.reset();
        VirtualTimeFixture::TearDown();
    }

    void putOnStage() { stage_->addChild(map_); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scheduler_.advance(20);
    }
    // Runs frames until the queue is empty and the layers were refreshed (bounded).
    void settle() {
        // Gives up silently after 100 frames, 2000 ms of virtual time.
        for (int i = 0; i < 100 && (!map_->getAnimateActions().empty() || map_->isMapDirty()); ++i) frames(1);
    }

    std::shared_ptr<Stage> stage_ = std::make_shared<Stage>(480, 800);
    std::shared_ptr<Map> map_;
    std::shared_ptr<RecordingLayer> layer_;
    std::vector<MoveSignal> moves_;
    std::vector<ZoomSignal> zooms_;
};

}  // namespace vqmap::test
