// What a stage says changed, and that repainting only that gives the picture of a full repaint.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/DisplayTestSupport.hpp"
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"

namespace vqmap {
namespace {

// Whether the stage's dirty rectangles hold every pixel of `area`.
bool holds(const Stage& stage, const Rect& area) {
    // One rectangle has to contain the whole area: two that cover it only between them do not
    // count. The edges are inclusive, so for 30.5..50.5 a rectangle over 30..51 passes and one
    // starting at 31 fails.
    for (const Rect& r : stage.getDirtyRects())
        if (r.x <= area.x && r.y <= area.y && r.right() >= area.right() && r.bottom() >= area.bottom()) return true;
    return false;
}

// A stage with the tile as child 0 over 30.5..50.5 × 40..50, and the group as child 1, whose shape
// covers 60..68 × 10..18. The members are initialised in this order, so `stage` has to stay ahead
// of the nodes added to it, and `group` ahead of `shape`.
struct Fixture {
    Stage stage{100, 80};
    std::shared_ptr<Bitmap> tile = stage.addChild(std::make_shared<Bitmap>(std::make_shared<BitmapData>(20, 10)));
    std::shared_ptr<DisplayNode> group = stage.addChild(std::make_shared<DisplayNode>());
    std::shared_ptr<DisplayNode> shape = group->addChild(test::rectNode("shape", 0, 0, 8, 8));
    Fixture() {
        tile->setPosition(30.5, 40);
        group->setPosition(60, 10);
        // Building and placing the tree counts as change too; cleared here, so a test sees what
        // its own change dirties.
        stage.clearDirty();
    }
};

TEST(StageDirty, FadesAndArrivalsAreRepaintedWhereTheyAreMovesEverywhere) {
    // Nothing leaves the stage not dirty, There dirties some rectangles, Everywhere asks for a
    // full repaint; `there` is read for There rows alone.
    enum Kind { Nothing, There, Everywhere };
    const struct {
        const char* name;
        std::function<void(Fixture&)> change;
        Kind kind;
        Rect there;  // stage pixels that must be repainted
    } rows[] = {
        {"fade", [](Fixture& f) { f.tile->setAlpha(0.5); }, There, {30.5, 40, 20, 10}},
        {"hide", [](Fixture& f) { f.shape->setVisible(false); }, There, {60, 10, 8, 8}},
        {"a bigger bitmap",
         [](Fixture& f) { f.tile->setBitmapData(std::make_shared<BitmapData>(40, 30)); },
         There,
         {30.5, 40, 40, 30}},
        {"a smaller bitmap",
         [](Fixture& f) { f.tile->setBitmapData(std::make_shared<BitmapData>(4, 4)); },
         There,
         {30.5, 40, 20, 10}},
        {"a child comes",
         [](Fixture& f) { f.group->addChild(test::rectNode("new", 10, 10, 5, 5)); },
         There,
         {70, 20, 5, 5}},
        {"a child goes", [](Fixture& f) { f.group->removeChild(f.shape.get()); }, There, {60, 10, 8, 8}},
        {"raised above its siblings",
         [](Fixture& f) { f.stage.setChildIndex(f.tile.get(), 1); },
         There,
         {30.5, 40, 20, 10}},
        {"the same place again", [](Fixture& f) { f.tile->setPosition(30.5, 40); }, Nothing, {}},
        {"the same scale again", [](Fixture& f) { f.group->setScale(1, 1); }, Nothing, {}},
        {"the same alpha again", [](Fixture& f) { f.tile->setAlpha(1); }, Nothing, {}},
        {"a move", [](Fixture& f) { f.group->setX(61); }, Everywhere, {}},
        {"a zoom", [](Fixture& f) { f.group->setScale(1.5, 1.5); }, Everywhere, {}},
        {"a shape redrawn", [](Fixture& f) { f.shape->graphics().drawRect(0, 0, 2, 2); }, Everywhere, {}},
        {"a bitmap's pixels",
         [](Fixture& f) {
             // The write goes to the pixel data and not through the node, and although it touches
             // 2 × 2 pixels the whole stage is expected to become dirty.
             f.tile->getBitmapData()->fillRect(Rect{0, 0, 2, 2}, 0);
         },
         Everywhere,
         {}},
        {"off the stage", [](Fixture& f) { f.stage.removeChild(f.group.get())->setAlpha(0.2); }, There, {60, 10, 8, 8}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        ASSERT_FALSE(f.stage.isDirty());
        row.change(f);
        EXPECT_EQ(f.stage.isDirty(), row.kind != Nothing);
        EXPECT_EQ(f.stage.isDirtyEverywhere(), row.kind == Everywhere);
        // A lower bound: a larger rectangle passes too, while the check above rules out answering
        // with the whole stage.
        if (row.kind == There) {
            EXPECT_TRUE(holds(f.stage, row.there));
        }
        f.stage.clearDirty();
        EXPECT_FALSE(f.stage.isDirty());
    }
}

// Random changes of every kind to a small tree of bitmaps and shapes; after each, the picture
// kept by repainting only the dirty rectangles (or everything, when the stage says so) is the
// picture of a full repaint. A change the stage did not hear of, or placed wrongly, shows here.
TEST(StageDirty, RepaintingOnlyTheDirtyRectanglesKeepsThePictureOfAFullRepaint) {
    Stage stage(120, 90);
    // A fixed seed repeats the same steps on each run of a build, so a failing step number can be
    // found again. The distribution's algorithm is left to the standard library, so another one
    // may give other steps.
    std::mt19937 random(20240613);
    const auto colour = [&] { return 0xFF000000u | static_cast<uint32_t>(random()); };
    const auto coin = [&] { return random() % 2 == 0; };
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    std::vector<std::shared_ptr<DisplayNode>> nodes;
    auto top = stage.addChild(std::make_shared<DisplayNode>());
    auto group = stage.addChild(std::make_shared<DisplayNode>());
    group->setPosition(10.25, 5.5);
    const auto newNode = [&]() -> std::shared_ptr<DisplayNode> {
        if (coin()) {
            auto data = std::make_shared<BitmapData>(16 + int(random() % 16), 12, coin(), colour());
            auto bitmap = std::make_shared<Bitmap>(data, true);
            bitmap->setScale(random() % 3 ? 1.0 : 1.3, 1);
            return bitmap;
        }
        return test::rectNode("shape", 0, 0, uniform(4, 20), uniform(4, 20), colour() & 0xFFFFFF, uniform(0.3, 1));
    };
    // Four nodes go under each parent; `group` was added to the stage after `top`, so its nodes
    // are painted over those of `top`.
    for (int i = 0; i < 8; ++i) nodes.push_back((i % 2 ? group : top)->addChild(newNode()));
    for (auto& node : nodes) node->setPosition(uniform(-10, 100), uniform(-10, 80));
    auto kept = stage.renderToBitmap();
    stage.clearDirty();
    int partial = 0;

    for (int step = 0; step < 300; ++step) {
        auto& node = nodes[random() % nodes.size()];
        switch (random() % 8) {
            case 0:
                node->setAlpha(uniform(0, 1));
                break;
            case 1:
                node->setVisible(!node->isVisible());
                break;
            case 2:
                node->setPosition(uniform(-10, 100), uniform(-10, 80));
                break;
            case 3:
                if (auto* bitmap = dynamic_cast<Bitmap*>(node.get()))
                    bitmap->setBitmapData(
                        std::make_shared<BitmapData>(8 + int(random() % 30), 8 + int(random() % 30), coin(), colour()));
                break;
            case 4:
                (coin() ? group : top)->addChild(node);
                break;
            case 5:
                // A node taken out by case 6 stays in `nodes` without a parent until case 4 adds
                // it again, so the parent may be null.
                if (DisplayNode* parent = node->getParent()) parent->setChildIndex(node.get(), 0);
                break;
            case 6:
                if (DisplayNode* parent = node->getParent()) parent->removeChild(node.get());
                break;
            default:
                group->setAlpha(uniform(0.5, 1));
                break;
        }
        if (stage.isDirtyEverywhere()) {
            stage.render(*kept);
        } else {
            ++partial;
            // `kept` still holds the picture of the step before, so pixels outside the rectangles
            // are right only if the change did not reach them. With nothing dirty the loop does
            // nothing and the step still counts as partial.
            for (const Rect& r : stage.getDirtyRects()) stage.renderArea(*kept, r);
        }
        const QImage full = BitmapImage::of(*stage.renderToBitmap());
        // After the renders: drawing into a bitmap is a change to a bitmap, which dirties everything.
        stage.clearDirty();
        // Stops at the first difference, since a wrong pixel stays in `kept` and could fail later
        // steps as well.
        ASSERT_TRUE(BitmapImage::of(*kept) == full) << "after step " << step;
    }
    // A stage that called everything dirty each time would pass every comparison, so over 100 of
    // the 300 steps have to take the rectangle path.
    EXPECT_GT(partial, 100) << "most steps repainted only rectangles";
}

}  // namespace
}  // namespace vqmap
