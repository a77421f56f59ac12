#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/MapFixture.hpp"
#include "vqmap/maps/Control.hpp"
#include "vqmap/maps/ControlManager.hpp"
#include "vqmap/platform/display/MouseEvent.hpp"
#include "vqmap/platform/display/NodeListeners.hpp"

namespace vqmap {
namespace {

class NamedControl : public Control {
public:
    // The log is kept by reference, so the test's vector must still exist when the control is
    // initialized.
    NamedControl(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

protected:
    // The spelling is that of the base class, and override would not compile with another. The
    // entry also records whether the map was already set at this point.
    void onIniitalize() override { log_.push_back(name_ + (map_ ? " with map" : " without map")); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// Listens on the stage, as the navigation controls do, and reads the map when it hears.
class StageListener : public Control {
public:
    int heard = 0;
    double centre = 0;

protected:
    void onIniitalize() override { listeners_.add(*map_->getStage(), EventType::MouseUp, this, &StageListener::onUp); }
    void onRemove() override { listeners_.removeAll(); }

private:
    void onUp(MouseEvent&) {
        ++heard;
        centre = map_->getCenterX();
    }
    NodeListeners listeners_;
};

using ControlHosting = test::MapFixture;

TEST_F(ControlHosting, ControlsAddedBeforeTheStageAreInitializedThereInChildOrder) {
    std::vector<std::string> log;
    map_->addControl(std::make_shared<NamedControl>("a", log));
    map_->addControl(std::make_shared<NamedControl>("b", log));
    EXPECT_TRUE(log.empty());
    putOnStage();
    EXPECT_EQ(log, (std::vector<std::string>{"a with map", "b with map"}));
    EXPECT_TRUE(map_->getControlManager().isAdded());
}

TEST_F(ControlHosting, ControlAddedLaterIsInitializedAtOnceAndOnTop) {
    std::vector<std::string> log;
    putOnStage();
    auto c = std::make_shared<NamedControl>("c", log);
    map_->addControl(c);
    EXPECT_EQ(log, std::vector<std::string>{"c with map"});
    EXPECT_EQ(c->getMap(), map_.get());
    const auto& canvas = *map_->getControlManager().getCanvas();
    // The last child is drawn on top.
    EXPECT_EQ(canvas.getChildAt(canvas.numChildren() - 1), c.get());
}

TEST_F(ControlHosting, ReturningToTheStageDoesNotInitializeAgainAndRemoveOnlyDetaches) {
    std::vector<std::string> log;
    auto a = std::make_shared<NamedControl>("a", log);
    map_->addControl(a);
    putOnStage();
    stage_->removeChild(map_.get());
    putOnStage();
    map_->removeControl(a);
    // A single entry shows that the second arrival on stage added nothing.
    EXPECT_EQ(log, std::vector<std::string>{"a with map"});
    EXPECT_EQ(a->getParent(), nullptr);
}

// The application may hold a control (and the stage) longer than the map: the control is released
// with the map, so it keeps no pointer to it and hears nothing more (the sanitizer build sees any
// read of the freed map).
TEST_F(ControlHosting, AControlHeldLongerThanTheMapIsReleasedWithIt) {
    auto held = std::make_shared<StageListener>();
    map_->addControl(held);
    putOnStage();
    stage_->handleMouseUp(10, 10, {});
    ASSERT_EQ(held->heard, 1);
    stage_->removeChild(map_.get());
    map_.reset();
    EXPECT_EQ(held->getMap(), nullptr);
    stage_->handleMouseUp(10, 10, {});
    EXPECT_EQ(held->heard, 1);
}

TEST_F(ControlHosting, CanvasLetsPointerInputReachTheControlsOnly) {
    const auto& canvas = *map_->getControlManager().getCanvas();
    EXPECT_FALSE(canvas.isMouseEnabled());
    EXPECT_TRUE(canvas.isMouseChildren());
}

}  // namespace
}  // namespace vqmap
