/*
 * Builds small trees of display nodes and checks how they place, order, announce and measure their
 * content. A point goes from a node to the stage through its own transform and then its parent's,
 * and globalToLocal undoes that chain. Adding a node to a parent takes it out of the former one,
 * and joining or leaving a stage is told to the subtree, parent before child. Bounds are measured
 * through the same transforms, in the space the caller names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "support/DisplayTestSupport.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Stage.hpp"

namespace vqmap {
namespace {

using test::nameOf;
using test::rectNode;

TEST(DisplayNode, ConvertsBetweenStageAndLocalCoordinatesThroughTheParentChain) {
    struct Row {
        const char* name;
        std::function<void(DisplayNode&)> parent;
        std::function<void(DisplayNode&)> child;
        Point local;
        Point stage;
    };
    // In the scale row, (1, 1) first moves by the child's position to (6, 6), and the parent then
    // scales it to (12, 18). The skew row works out as x = 2 - 0.5 * 4 + 5 = 5 and y = 0.5 * 4 + 5
    // = 7.
    const Row rows[] = {
        {"translation",
         [](DisplayNode& n) { n.setPosition(100, 50); },
         [](DisplayNode& n) { n.setPosition(10, 20); },
         {1, 2},
         {111, 72}},
        // Rotation is clockwise on screen (y down): the x axis turns into the y axis.
        {"rotation 90",
         [](DisplayNode& n) {
             n.setPosition(100, 100);
             n.setRotation(90);
         },
         [](DisplayNode&) {},
         {10, 0},
         {100, 110}},
        {"scale",
         [](DisplayNode& n) { n.setScale(2, 3); },
         [](DisplayNode& n) { n.setPosition(5, 5); },
         {1, 1},
         {12, 18}},
        // The child's own scale applies before its position, then the parent's rotation.
        {"scaled child in rotated parent",
         [](DisplayNode& n) {
             n.setPosition(100, 100);
             n.setRotation(90);
         },
         [](DisplayNode& n) {
             // The local point (1, 0) is scaled to (2, 0) and moved to (12, 0); the parent turns
             // that into (0, 12) and adds (100, 100).
             n.setPosition(10, 0);
             n.setScale(2, 2);
         },
         {1, 0},
         {100, 112}},
        {"rotation -45 with scale",
         [](DisplayNode& n) {
             n.setRotation(-45);
             // The factor cancels the 1/sqrt(2) in the sine and cosine of 45 degrees, so (1, 1)
             // lands on (2, 0).
             n.setScale(std::sqrt(2.0), std::sqrt(2.0));
         },
         [](DisplayNode&) {},
         {1, 1},
         {2, 0}},
        {"mirror",
         [](DisplayNode& n) {
             n.setPosition(50, 0);
             // A negative scale mirrors about the node's own origin, so x = 10 lands at 50 - 10 =
             // 40.
             n.setScaleX(-1);
         },
         [](DisplayNode&) {},
         {10, 3},
         {40, 3}},
        {"skew matrix",
         [](DisplayNode& n) { n.setMatrix(Matrix(1, 0, -0.5, 0.5, 5, 5)); },
         [](DisplayNode&) {},
         {2, 4},
         {5, 7}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Stage stage(200, 200);
        auto parent = stage.addChild(std::make_shared<DisplayNode>());
        auto child = parent->addChild(std::make_shared<DisplayNode>());
        row.parent(*parent);
        row.child(*child);
        const Point global = child->localToGlobal(row.local);
        EXPECT_NEAR(global.x, row.stage.x, 1e-9);
        EXPECT_NEAR(global.y, row.stage.y, 1e-9);
        // The way back starts from the expected stage point, not from the computed one, so an
        // error in localToGlobal cannot hide one here.
        const Point back = child->globalToLocal(row.stage);
        EXPECT_NEAR(back.x, row.local.x, 1e-9);
        EXPECT_NEAR(back.y, row.local.y, 1e-9);
    }
}

TEST(DisplayNode, ReadsScaleAndRotationBackFromAMatrixAndKeepsItsSkewWhenMoved) {
    DisplayNode node;
    Matrix m;
    // createBox takes the angle in radians, while getRotation answers in degrees: pi / 6 reads
    // back as 30.
    m.createBox(2, 3, std::numbers::pi / 6, 7, 8);
    node.setMatrix(m);
    EXPECT_NEAR(node.getScaleX(), 2, 1e-12);
    EXPECT_NEAR(node.getScaleY(), 3, 1e-12);
    EXPECT_NEAR(node.getRotation(), 30, 1e-12);
    EXPECT_EQ(node.getX(), 7);

    const Matrix skew(1, 0, -0.5, 0.5, 0, 0);
    node.setMatrix(skew);
    // Moving a node replaces just the translation of its matrix, so the skew in c survives and the
    // comparison can be exact.
    node.setX(4);
    EXPECT_EQ(node.getMatrix(), Matrix(1, 0, -0.5, 0.5, 4, 0));
    node.setRotation(0);  // rebuilt from scale and rotation: the skew is gone
    EXPECT_EQ(node.getMatrix().c, 0);
}

TEST(DisplayNode, KeepsChildrenInOrderAndRefusesCycles) {
    auto root = std::make_shared<DisplayNode>();
    auto a = root->addChild(rectNode("a", 0, 0, 1, 1));
    auto b = root->addChild(rectNode("b", 0, 0, 1, 1));
    // Inserting at index 0 pushes the existing children up, which turns "ab" into "cab".
    auto c = root->addChildAt(rectNode("c", 0, 0, 1, 1), 0);
    // Joins the children's names from index 0, the bottom, to the top, so one string shows the
    // whole order.
    auto order = [&] {
        std::string s;
        for (std::size_t i = 0; i < root->numChildren(); ++i) s += root->getChildAt(i)->getName();
        return s;
    };
    EXPECT_EQ(order(), "cab");
    // Adding a child its parent already holds moves it and makes no second entry, so the string
    // keeps three letters.
    root->addChild(c);  // an existing child goes to the top
    EXPECT_EQ(order(), "abc");
    EXPECT_TRUE(root->setChildIndex(c.get(), 0));
    EXPECT_EQ(order(), "cab");
    EXPECT_EQ(root->getChildByName("b"), b.get());
    EXPECT_EQ(root->getChildByName("zz"), nullptr);
    EXPECT_EQ(root->getChildIndex(a.get()), 1);

    // root already holds a, so accepting it would close a loop in the parent chain. A refused call
    // returns null and leaves the order as it was.
    EXPECT_EQ(a->addChild(root), nullptr) << "an ancestor cannot become a child";
    EXPECT_EQ(a->addChild(a), nullptr);
    // The root has three children here, so index 9 is out of range for both adding and removing.
    EXPECT_EQ(root->addChildAt(rectNode("d", 0, 0, 1, 1), 9), nullptr);
    EXPECT_EQ(root->removeChildAt(9), nullptr);

    auto other = std::make_shared<DisplayNode>();
    other->addChild(b);  // moving to another parent removes it here
    EXPECT_EQ(order(), "ca");
    EXPECT_EQ(b->getParent(), other.get());
    // b now belongs to other, and removing a node through a parent that doesn't hold it returns
    // null.
    EXPECT_EQ(root->removeChild(b.get()), nullptr);
    EXPECT_TRUE(root->contains(a.get()));
    EXPECT_FALSE(root->contains(b.get()));
}

TEST(DisplayNode, TellsSubtreesWhenTheyJoinAndLeaveTheStage) {
    Stage stage(10, 10);
    auto group = std::make_shared<DisplayNode>();
    group->setName("group");
    auto leaf = group->addChild(rectNode("leaf", 0, 0, 1, 1));
    std::vector<std::string> log;
    // The listeners capture node by value, since the loop variable changes with each pass, and log
    // by reference, so both write to the same list.
    for (auto* node : {group.get(), leaf.get()}) {
        node->addEventListener(EventType::AddedToStage, [&log, node](Event&) {
            log.push_back("+" + node->getName() + (node->getStage() ? "" : " (no stage)"));
        });
        node->addEventListener(EventType::RemovedFromStage, [&log, node](Event&) {
            log.push_back("-" + node->getName() + (node->getStage() ? "" : " (no stage)"));
        });
    }
    stage.addChild(group);
    EXPECT_EQ(leaf->getStage(), &stage);
    stage.removeChild(group.get());
    // getStage() turns null only after the removal events have run; a listener called later than
    // that would have logged "(no stage)".
    EXPECT_EQ(leaf->getStage(), nullptr);
    // Removal is announced while the nodes are still on stage.
    EXPECT_EQ(log, (std::vector<std::string>{"+group", "+leaf", "-group", "-leaf"}));
}

TEST(DisplayNode, MeasuresBoundsOfVisibleContentInAnySpace) {
    Stage stage(100, 100);
    auto parent = stage.addChild(std::make_shared<DisplayNode>());
    parent->setPosition(50, 50);
    auto child = parent->addChild(rectNode("r", 0, 0, 20, 10));
    child->setRotation(90);
    // Turned by 90 degrees, the corner (20, 0) goes to (0, 20) and (0, 10) to (-10, 0), so the 20
    // x 10 box becomes 10 wide and 20 high, starting at x = -10.
    const Rect inParent = child->getBounds(parent.get());
    EXPECT_NEAR(inParent.x, -10, 1e-9);
    EXPECT_NEAR(inParent.y, 0, 1e-9);
    EXPECT_NEAR(inParent.width, 10, 1e-9);
    EXPECT_NEAR(inParent.height, 20, 1e-9);
    // With a null target the bounds come out in stage coordinates: the parent's 50 plus -10 gives
    // 40.
    EXPECT_NEAR(parent->getBounds(nullptr).x, 40, 1e-9);
    // The width is taken in the parent's space, after the rotation, and so is 10 and not the 20 it
    // was drawn with.
    EXPECT_NEAR(child->getWidth(), 10, 1e-9);

    auto hidden = parent->addChild(rectNode("h", 0, 0, 500, 500));
    hidden->setVisible(false);
    EXPECT_NEAR(parent->getWidth(), 10, 1e-9) << "invisible children do not count";
}

}  // namespace
}  // namespace vqmap
