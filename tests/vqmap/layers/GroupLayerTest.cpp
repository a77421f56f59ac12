/*
 * Checks how a GroupLayer keeps its child layers: stacking order, ids, removal, lookup through
 * nested groups and passing calls on. The fixture holds one group with the layers a, b and c, and
 * the recording helpers write into a single shared log, so a test can compare the exact sequence
 * of events and calls as text. Each test changes the group, then compares the log, the id and
 * order pairs from idsOf, or the layers' own counters. The log is emptied after setup, so it holds
 * only what the test caused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingLayer.hpp"
#include "vqmap/layers/GroupLayer.hpp"

namespace vqmap {
namespace {

using test::ListeningGroup;
using test::RecordingLayer;

// Each child becomes id@order, so one comparison covers both the child sequence and the order
// number stored in each layer. A group that moved a child without renumbering would show up as,
// say, "c@2" in first place.
std::vector<std::string> idsOf(const GroupLayer& group) {
    std::vector<std::string> ids;
    for (const auto& layer : group.getLayers()) ids.push_back(layer->getId() + "@" + std::to_string(layer->getOrder()));
    return ids;
}

class GroupLayerTest : public ::testing::Test {
protected:
    GroupLayerTest() : group_(std::make_shared<ListeningGroup>("group", &log_)) {
        for (const char* id : {"a", "b", "c"})
            layers_.push_back(group_->add(std::make_shared<RecordingLayer>(id, nullptr, &log_)));
        // The three adds above are heard by the group and logged, so the log is emptied to let
        // tests compare it as a whole.
        log_.clear();
    }

    // Declared before the group and the layers because they are given its address: members are
    // built in this order and destroyed in reverse.
    std::vector<std::string> log_;
    std::shared_ptr<ListeningGroup> group_;
    std::vector<std::shared_ptr<RecordingLayer>> layers_;
};

TEST_F(GroupLayerTest, AddStacksOnTopAndRenumbers) {
    EXPECT_EQ(idsOf(*group_), (std::vector<std::string>{"a@0", "b@1", "c@2"}));
    EXPECT_EQ(group_->getChildAt(2), layers_[2].get());
}

TEST_F(GroupLayerTest, AddRaisesTheEventOnceTheLayerIsAttached) {
    // This layer gets no log of its own, so the only line expected is the one the group writes on
    // hearing the event.
    group_->add(std::make_shared<RecordingLayer>("d"));
    EXPECT_EQ(log_, (std::vector<std::string>{"group heard vqmapBeforeLayerAdded from d attached"}));
}

TEST_F(GroupLayerTest, AddOfADuplicateIdReturnsTheNewLayerUnattached) {
    auto duplicate = std::make_shared<RecordingLayer>("b");
    EXPECT_EQ(group_->add(duplicate), duplicate);
    // The caller gets its own object back even though it was refused; the missing parent is what
    // tells the two outcomes apart.
    EXPECT_EQ(duplicate->getParent(), nullptr);
    EXPECT_EQ(group_->getLayerById("b"), layers_[1]);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(group_->numChildren(), 3u);
}

TEST_F(GroupLayerTest, RemoveRaisesWhileAttachedThenDestroysThenDetaches) {
    // The fixture's own pointer keeps the layer alive after the group lets go, so its parent and
    // counter can still be read.
    group_->remove(layers_[1]);
    EXPECT_EQ(log_, (std::vector<std::string>{"group heard vqmapAfterLayerRemoved from b attached", "b.destroy"}));
    EXPECT_EQ(layers_[1]->getParent(), nullptr);
    EXPECT_EQ(layers_[1]->destroyCount, 1);
    EXPECT_EQ(idsOf(*group_), (std::vector<std::string>{"a@0", "c@1"}));
}

TEST_F(GroupLayerTest, RemoveOfALayerOfAnotherGroupDestroysItInPlace) {
    GroupLayer other("other");
    // The group asked to remove is not the parent: destroy runs, yet the layer keeps its parent
    // and its place there.
    other.remove(layers_[0]);
    EXPECT_EQ(layers_[0]->destroyCount, 1);
    EXPECT_EQ(layers_[0]->getParent(), group_.get());
    EXPECT_EQ(idsOf(*group_), (std::vector<std::string>{"a@0", "b@1", "c@2"}));
}

TEST_F(GroupLayerTest, RemoveByIdIgnoresUnknownIds) {
    group_->removeLayerById("zzz");
    EXPECT_EQ(group_->numChildren(), 3u);
    group_->removeLayerById("c");
    EXPECT_EQ(idsOf(*group_), (std::vector<std::string>{"a@0", "b@1"}));
    EXPECT_EQ(layers_[2]->destroyCount, 1);
}

TEST_F(GroupLayerTest, SetLayerOrderMovesAndClampsOutOfRangeIndexes) {
    struct Row {
        const char* name;
        const char* id;
        std::int32_t index;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {"to the bottom", "c", 0, {"c@0", "a@1", "b@2"}},
        {"to the middle", "a", 1, {"b@0", "a@1", "c@2"}},
        {"to the top", "a", 2, {"b@0", "c@1", "a@2"}},
        {"negative goes to the bottom", "b", -5, {"b@0", "a@1", "c@2"}},
        {"past the end goes to the top", "a", 99, {"b@0", "c@1", "a@2"}},
        {"unknown id does nothing", "zzz", 0, {"a@0", "b@1", "c@2"}},
    };
    for (const Row& row : rows) {
        // Puts the order back to a, b, c before each row, so rows don't depend on each other.
        // Placing a at 0, then b at 1, then c at 2 works from any arrangement, as each step
        // settles one more position from the bottom.
        for (std::int32_t i = 0; i < 3; ++i) group_->setLayerOrder(layers_[static_cast<std::size_t>(i)], i);
        // The index is the position after the move: a sent to 1 leaves b and c closed up, then
        // lands between them, giving b, a, c.
        group_->setLayerOrderById(row.id, row.index);
        EXPECT_EQ(idsOf(*group_), row.expected) << row.name;
    }
}

TEST_F(GroupLayerTest, SetLayerOrderLeavesALayerOfAnotherGroupAlone) {
    GroupLayer other("other");
    other.setLayerOrder(layers_[0], 0);
    EXPECT_EQ(layers_[0]->getParent(), group_.get());
    EXPECT_EQ(other.numChildren(), 0u);
}

TEST_F(GroupLayerTest, GetLayerByIdSearchesGroupsOnlyWhenAsked) {
    auto level1 = group_->add(std::make_shared<GroupLayer>("level1"));
    auto level2 = level1->add(std::make_shared<GroupLayer>("level2"));
    auto deep = level2->add(std::make_shared<RecordingLayer>("deep"));
    auto shadow = group_->add(std::make_shared<GroupLayer>("later"));
    // A second "deep" is accepted because it goes into a different group; the duplicate check
    // shown above concerns one group's children.
    shadow->add(std::make_shared<RecordingLayer>("deep"));

    EXPECT_EQ(group_->getLayerById("deep"), nullptr);
    EXPECT_EQ(group_->getLayerById("deep", true), deep) << "the first group in child order wins";
    EXPECT_EQ(group_->getLayerById("level2", true), level2);
    EXPECT_EQ(group_->getLayerById("missing", true), nullptr);
}

TEST_F(GroupLayerTest, PassesCallsToEveryChildBottomFirst) {
    group_->doMove(3, 4);
    group_->refresh();
    CellList cells{std::make_shared<Cell>()};
    group_->createCells(cells);
    EXPECT_EQ(log_, (std::vector<std::string>{"a.doMove", "b.doMove", "c.doMove", "a.refresh", "b.refresh", "c.refresh",
                                              "a.createCells", "b.createCells", "c.createCells"}));
    EXPECT_EQ(layers_[2]->moved, (std::pair<double, double>{3, 4}));
}

TEST_F(GroupLayerTest, RemovingAGroupDoesNotDestroyItsChildren) {
    GroupLayer parent("parent");
    parent.add(group_);
    parent.remove(group_);
    // Destroying the removed group must not reach its layers, so a group can be taken out with its
    // content intact.
    for (const auto& layer : layers_) EXPECT_EQ(layer->destroyCount, 0);
    EXPECT_EQ(group_->numChildren(), 3u);
}

TEST_F(GroupLayerTest, LetsPointerInputThroughToChildrenOnly) {
    EXPECT_FALSE(group_->isMouseEnabled());
    EXPECT_TRUE(group_->isMouseChildren());
}

}  // namespace
}  // namespace vqmap
