/*
 * Runs the commands that add and remove features on a layer of a started map, then compares the
 * layer's contents and the create and remove events it fired. The fixture logs event ids in order
 * into two vectors, and the helper run() hands a command its input through the context that the
 * command manager's execute event exposes. Most cases go through that helper, which also proves
 * the command finished synchronously; the last one executes a command directly to see it fail.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandsFixture.hpp"
#include "vqmap/commands/feature/AddFeatures.hpp"
#include "vqmap/commands/feature/RemoveFeatures.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/maps/CommandManager.hpp"

namespace vqmap {
namespace {

using Features = std::vector<std::shared_ptr<Feature>>;

class FeatureCommandsTest : public test::CommandsFixture {
protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        startMercator(test::Input::Touch);
        layer_->onFeatureCreate.add([this](const std::string& id, const auto&) { created_.push_back(id); });
        layer_->onFeatureRemove.add([this](const std::string& id, const auto&) { removed_.push_back(id); });
    }
    // All pins share one coordinate, so the tests tell them apart by id or by pointer. The default
    // empty id is what makes the layer invent one.
    static std::shared_ptr<Feature> pin(const std::string& id = {}) {
        auto f = std::make_shared<Feature>(std::make_shared<GeoPoint>(Coord{kTaipeiX, kTaipeiY}));
        f->setId(id);
        return f;
    }
    // Runs the command on the map with the given features in its context; true when it ended
    // inside its own execute.
    bool run(const std::shared_ptr<Command>& command, Features features) {
        // The context is reachable only once the manager has the command, so the features go in
        // from its execute event. Listening once keeps this list out of a later run in the same
        // test; mutable lets the captured copy be moved from.
        map_->getCommandManager().onExecute.addOnce(
            ListenerKey(this, 1), [features](Command& c) mutable { c.getContext()->features = std::move(features); });
        map_->executeCommand(command);
        // No tick happens before this check, so a command that finished on a later frame would
        // yield false.
        return !command->isRunning() && map_->getCommandManager().getCommand() == nullptr;
    }

    std::vector<std::string> created_;
    std::vector<std::string> removed_;
};

TEST_F(FeatureCommandsTest, RemoveFeaturesEmptiesTheLayerOldestFirstInsideItsExecute) {
    layer_->addFeature(pin("a"));
    layer_->addFeature(pin("b"));
    bool succeeded = false;
    auto remove = std::make_shared<RemoveFeatures>(layer_);
    remove->onSuccess.add([&](Command&) { succeeded = true; });
    EXPECT_TRUE(run(remove, {}));
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(layer_->getFeatures().empty());
    EXPECT_EQ(removed_, (std::vector<std::string>{"a", "b"}));
}

TEST_F(FeatureCommandsTest, AddsTheFirstFeaturesUpToTheLimitKeepingEarlierOnesWithoutClear) {
    auto earlier = layer_->addFeature(pin("earlier"));
    Features five;
    for (int i = 0; i < 5; ++i) five.push_back(pin("f" + std::to_string(i)));
    // Drops the create event of "earlier", leaving only those the command causes.
    created_.clear();
    EXPECT_TRUE(run(std::make_shared<AddFeatures>(layer_, 3, false), five));
    // The limit counts features taken from the list, not the layer's total: 1 earlier + 3 added =
    // 4.
    EXPECT_EQ(layer_->getFeatures(), (Features{earlier, five[0], five[1], five[2]}));
    EXPECT_EQ(created_, (std::vector<std::string>{"f0", "f1", "f2"}));

    // Again: ids already on the layer are not added twice.
    EXPECT_TRUE(run(std::make_shared<AddFeatures>(layer_, 3, false), five));
    // Still 4, so f3 and f4 did not move up to replace the skipped duplicates f0 to f2.
    EXPECT_EQ(layer_->getFeatures().size(), 4u);
}

TEST_F(FeatureCommandsTest, DefaultAddClearsTheLayerAndAddsOneFeatureWithAMadeUpId) {
    layer_->addFeature(pin("old"));
    auto sketch = pin();
    EXPECT_TRUE(run(std::make_shared<AddFeatures>(layer_), {sketch, pin("second")}));
    EXPECT_EQ(layer_->getFeatures(), Features{sketch});
    // The id is written into the caller's own object, since the layer holds the same pointer.
    EXPECT_FALSE(sketch->getId().empty());
    EXPECT_EQ(removed_, std::vector<std::string>{"old"});
}

TEST_F(FeatureCommandsTest, LimitOfZeroOrBelowAndAnEmptyListOnlyClear) {
    // Each round must leave the layer empty, as the next one adds the id "kept" again.
    for (std::int32_t limit : {0, -1}) {
        layer_->addFeature(pin("kept"));
        EXPECT_TRUE(run(std::make_shared<AddFeatures>(layer_, limit), {pin("new")}));
        EXPECT_TRUE(layer_->getFeatures().empty()) << limit;
    }
    layer_->addFeature(pin("kept"));
    EXPECT_TRUE(run(std::make_shared<AddFeatures>(layer_), {}));
    EXPECT_TRUE(layer_->getFeatures().empty());
}

TEST_F(FeatureCommandsTest, AddWithoutAContextFails) {
    auto add = std::make_shared<AddFeatures>(layer_);
    bool failed = false;
    add->onError.add([&](Command&) { failed = true; });
    // Bypassing the manager leaves the command without a context; the failure arrives through
    // onError.
    add->execute();
    EXPECT_TRUE(failed);
    EXPECT_FALSE(add->isRunning());
}

}  // namespace
}  // namespace vqmap
