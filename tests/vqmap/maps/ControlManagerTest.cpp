#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vqmap/maps/Control.hpp"
#include "vqmap/maps/ControlManager.hpp"
#include "support/MapFixture.hpp"

namespace vqmap {
namespace {

class NamedControl : public Control {
public:
    NamedControl(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

protected:
    void onIniitalize() override { log_.push_back(name_ + (map ? " with map" : " without map")); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

using ControlHosting = test::MapFixture;

TEST_F(ControlHosting, ControlsAddedBeforeTheStageAreInitializedThereInChildOrder) {
    std::vector<std::string> log;
    map->addControl(std::make_shared<NamedControl>("a", log));
    map->addControl(std::make_shared<NamedControl>("b", log));
    EXPECT_TRUE(log.empty());
    putOnStage();
    EXPECT_EQ(log, (std::vector<std::string>{"a with map", "b with map"}));
    EXPECT_TRUE(map->getControlManager().isAdded());
}

TEST_F(ControlHosting, ControlAddedLaterIsInitializedAtOnceAndOnTop) {
    std::vector<std::string> log;
    putOnStage();
    auto c = std::make_shared<NamedControl>("c", log);
    map->addControl(c);
    EXPECT_EQ(log, std::vector<std::string>{"c with map"});
    EXPECT_EQ(c->getMap(), map.get());
    const auto& canvas = *map->getControlManager().getCanvas();
    EXPECT_EQ(canvas.getChildAt(canvas.numChildren() - 1), c.get());
}

TEST_F(ControlHosting, ReturningToTheStageDoesNotInitializeAgainAndRemoveOnlyDetaches) {
    std::vector<std::string> log;
    auto a = std::make_shared<NamedControl>("a", log);
    map->addControl(a);
    putOnStage();
    stage->removeChild(map.get());
    putOnStage();
    map->removeControl(a);
    EXPECT_EQ(log, std::vector<std::string>{"a with map"});
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(ControlHosting, CanvasLetsPointerInputReachTheControlsOnly) {
    const auto& canvas = *map->getControlManager().getCanvas();
    EXPECT_FALSE(canvas.isMouseEnabled());
    EXPECT_TRUE(canvas.isMouseChildren());
}

}  // namespace
}  // namespace vqmap
