// What a paint pass leaves out, seen from outside: which nodes paint, and that the picture is the
// one QPainter makes when it is given every node, lower ones included.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/ColorTransform.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/PaintContext.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"
#include "vqmap/platform/display/qt/QtConvert.hpp"

namespace vqmap {
namespace {

constexpr int kWidth = 64, kHeight = 48;

// A bitmap that counts the times its content is painted.
class CountingBitmap : public Bitmap {
public:
    using Bitmap::Bitmap;
    void paintContent(PaintContext& context, bool forceSmoothing) const override {
        ++paints;
        part = context.parted ? QRect(QPoint(context.partLeft, context.partTop),
                                      QPoint(context.partRight - 1, context.partBottom - 1))
                              : QRect();
        Bitmap::paintContent(context, forceSmoothing);
    }
    bool paintContentTransformed(PaintContext& context, const ColorTransform& colour,
                                 bool forceSmoothing) const override {
        ++paints;
        return Bitmap::paintContentTransformed(context, colour, forceSmoothing);
    }
    mutable int paints = 0;
    mutable QRect part;  // the device pixels the last paint was asked for, null when all of them
};

// A vector shape that counts its paints.
class CountingShape : public DisplayNode {
public:
    void paintContent(PaintContext& context, bool forceSmoothing) const override {
        ++paints;
        DisplayNode::paintContent(context, forceSmoothing);
    }
    mutable int paints = 0;
};

// Diagonal stripes, so that a shift or a blur shows; with a transparent corner when not opaque.
std::shared_ptr<BitmapData> stripes(int width, int height, unsigned seed, bool opaque = true) {
    QImage image(width, height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, ((x + y) / 3) % 2 ? qRgb(40 + 9 * seed, 200, 90) : qRgb(230, 30 * seed, 150));
    if (!opaque) image.setPixel(0, 0, 0);
    return BitmapImage::adopt(image);
}

struct Placed {
    double x, y;
    int width, height;
    double scale = 1;
    double rotation = 0;
    double alpha = 1;
    bool opaque = true;
    bool visible = true;
    bool tinted = false;
};

std::shared_ptr<CountingBitmap> place(Stage& stage, const Placed& p, unsigned seed) {
    auto bitmap = stage.addChild(std::make_shared<CountingBitmap>(stripes(p.width, p.height, seed, p.opaque), true));
    bitmap->setPosition(p.x, p.y);
    bitmap->setScale(p.scale, p.scale);
    bitmap->setRotation(p.rotation);
    bitmap->setAlpha(p.alpha);
    bitmap->setVisible(p.visible);
    if (p.tinted) bitmap->setColorTransform(ColorTransform(0.5, 1, 1, 1));
    return bitmap;
}

// Every visible node of the stage painted, bottom first, each under its own transform and alpha,
// by its own content painting with nothing left out.
QImage everythingPainted(const Stage& stage) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintContext context(painter);
    for (std::size_t i = 0; i < stage.numChildren(); ++i) {
        const DisplayNode& node = *stage.getChildAt(i);
        if (!node.isVisible()) continue;
        painter.setTransform(qt::toQt(node.getMatrix()));
        painter.setOpacity(node.getAlpha());
        if (node.getColorTransform().isAlphaOnly()) {
            node.paintContent(context, false);
        } else {
            node.paintContentTransformed(context, node.getColorTransform(), false);
        }
    }
    return image;
}

QImage rendered(const Stage& stage) {
    return BitmapImage::of(*stage.renderToBitmap()).convertToFormat(QImage::Format_RGB32);
}

struct Case {
    const char* name;
    Placed lower;
    std::vector<Placed> upper;
    bool lowerPainted;
};

TEST(PaintCuller, LeavesOutOnlyWhatOpaqueFullyFadedInBitmapsCoverExactly) {
    const Placed lower{20, 14, 20, 20};
    const Case cases[] = {
        {"covered by one opaque bitmap", lower, {{16, 8, 32, 32}}, false},
        {"covered where the cover is drawn, on whole pixels", {20.3, 14.2, 20, 20}, {{15.6, 8.4, 32, 32}}, false},
        {"covered by two abutting bitmaps", lower, {{16, 8, 12, 32}, {28, 8, 20, 32}}, false},
        {"covered by a bitmap scaled up, less its edge pixels", lower, {{10, 4, 24, 24, 1.5}}, false},
        {"under a bitmap still fading in", lower, {{16, 8, 32, 32, 1, 0, 0.75}}, true},
        {"under a bitmap with a transparent pixel", lower, {{16, 8, 32, 32, 1, 0, 1, false}}, true},
        {"half under a bitmap", lower, {{30, 8, 32, 32}}, true},
        {"one pixel beyond the cover", {20, 14, 20, 20}, {{16, 8, 32, 25}}, true},
        {"under a hidden bitmap", lower, {{16, 8, 32, 32, 1, 0, 1, true, false}}, true},
        {"under a turned bitmap", lower, {{26, 4, 40, 40, 1, 10}}, true},
        {"under a colour-transformed bitmap", lower, {{16, 8, 32, 32, 1, 0, 1, true, true, true}}, true},
        {"outside the stage", {70, 10, 20, 20}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(kWidth, kHeight);
        auto bottom = place(stage, c.lower, 1);
        std::vector<std::shared_ptr<CountingBitmap>> tops;
        unsigned seed = 2;
        for (const Placed& p : c.upper) tops.push_back(place(stage, p, seed++));
        const QImage picture = rendered(stage);
        EXPECT_EQ(bottom->paints, c.lowerPainted ? 1 : 0);
        for (const auto& top : tops) EXPECT_EQ(top->paints, top->isVisible() ? 1 : 0);
        EXPECT_TRUE(picture == everythingPainted(stage)) << "the picture is the one of every node painted";
    }
}

// The tiles of a zoomed grid abut at fractional places, where their antialiased edges let a
// little of what is under them through: only bitmaps are left out there, not the map's own
// background, which shows in those seams as it does under a single grid.
TEST(PaintCuller, AbuttingScaledBitmapsHideBitmapsButNotShapesUnderTheirSeams) {
    Stage stage(kWidth, kHeight);
    auto shape = stage.addChild(std::make_shared<CountingShape>());
    shape->graphics().beginFill(0x2040A0);
    shape->graphics().drawRect(0, 0, kWidth, kHeight);
    shape->graphics().endFill();
    auto older = place(stage, {18, 10, 24, 24}, 1);
    const double scale = 1.37;
    auto left = place(stage, {3.3, 2.1, 20, 40, scale}, 2);
    auto right = place(stage, {3.3 + 20 * scale, 2.1, 20, 40, scale}, 3);
    rendered(stage);
    EXPECT_EQ(older->paints, 0) << "the older bitmap lies wholly under the two";
    EXPECT_EQ(shape->paints, 1) << "the seam lets the shape through";
    EXPECT_EQ(left->paints + right->paints, 2);
}

// While a grid zooms its tiles are drawn with crisp edges: no seam, so they cover exactly what
// lies under them, shapes included, and the picture is the one of everything painted.
TEST(PaintCuller, AbuttingCrispScaledBitmapsCoverEverythingUnderThemExactly) {
    for (bool smooth : {true, false}) {
        SCOPED_TRACE(smooth ? "filtered" : "nearest");
        Stage stage(kWidth, kHeight);
        auto shape = stage.addChild(std::make_shared<CountingShape>());
        shape->graphics().beginFill(0x2040A0);
        shape->graphics().drawRect(10, 8, 40, 30);
        shape->graphics().endFill();
        auto older = place(stage, {18, 10, 24, 24}, 1);
        const double scale = 1.37;
        auto left = place(stage, {3.3, 2.1, 20, 40, scale}, 2);
        auto right = place(stage, {3.3 + 20 * scale, 2.1, 20, 40, scale}, 3);
        for (const auto& tile : {left, right}) {
            tile->setCrispEdges(true);
            tile->setSmoothing(smooth);
        }
        const QImage picture = rendered(stage);
        EXPECT_EQ(older->paints, 0);
        EXPECT_EQ(shape->paints, 0);
        EXPECT_TRUE(picture == everythingPainted(stage));
    }
}

// After a zoom the stacked base maps' old grids are stretched over the same cells: only the top
// one is drawn. Crisp, it fills exactly the pixels the lower ones would, outer edges included;
// filtered, the background shows at its blended outer edge, as in the seams between tiles.
TEST(PaintCuller, ScaledBitmapHidesTheSameOneUnderItUpToItsEdges) {
    struct Row {
        const char* name;
        double x;
        bool crisp;
    };
    const Row rows[] = {
        {"crisp, edges below the pixel centres", 3.3, true},
        {"crisp, edges above the pixel centres", 3.6, true},
        {"crisp, from a whole pixel", 4.0, true},
        {"filtered, at a fraction", 3.3, false},
        {"filtered, from a whole pixel", 4.0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Stage stage(kWidth, kHeight);
        std::vector<std::shared_ptr<CountingBitmap>> layers;
        for (unsigned seed = 1; seed <= 2; ++seed) {
            layers.push_back(place(stage, {row.x, 2.6, 20, 20, 1.37}, seed));
            layers.back()->setCrispEdges(row.crisp);
        }
        const QImage picture = rendered(stage);
        EXPECT_EQ(layers[0]->paints, 0);
        EXPECT_EQ(layers[1]->paints, 1);
        if (row.crisp) {
            EXPECT_TRUE(picture == everythingPainted(stage));
        }
    }
}

// Under a translation a bitmap is drawn on whole pixels: a band along its edge that an opaque one
// above hides from side to side is not drawn.
TEST(PaintCuller, ABitmapPartlyUnderAnOpaqueOnePaintsOnlyTheBandItShows) {
    struct Row {
        const char* name;
        Placed lower, upper;
        QRect part;  // device pixels asked for; null: all of them
    };
    const Row rows[] = {
        {"its left part covered", {20, 14, 20, 20}, {10, 10, 20, 30}, QRect(30, 14, 10, 20)},
        {"its right part covered", {20, 14, 20, 20}, {32, 10, 20, 30}, QRect(20, 14, 12, 20)},
        {"its bottom covered", {20, 14, 20, 20}, {16, 24, 32, 20}, QRect(20, 14, 20, 10)},
        {"drawn at a fraction, on whole pixels", {20.3, 14.4, 20, 20}, {9.6, 10, 20, 30}, QRect(30, 14, 10, 20)},
        {"a band across its middle", {20, 14, 20, 20}, {25, 10, 5, 30}, QRect()},
        {"its corner covered", {20, 14, 20, 20}, {10, 10, 20, 10}, QRect()},
        {"scaled", {20, 14, 20, 20, 1.25}, {10, 10, 20, 40}, QRect()},
        {"under a translucent bitmap", {20, 14, 20, 20}, {10, 10, 20, 30, 1, 0, 1, false}, QRect()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Stage stage(kWidth, kHeight);
        auto lower = place(stage, row.lower, 1);
        place(stage, row.upper, 2);
        const QImage picture = rendered(stage);
        EXPECT_EQ(lower->paints, 1);
        EXPECT_EQ(lower->part, row.part);
        EXPECT_TRUE(picture == everythingPainted(stage));
    }
}

TEST(PaintCuller, PaintsOnlyWhatReachesTheAreaRepainted) {
    Stage stage(kWidth, kHeight);
    auto left = place(stage, {0, 0, 20, 48}, 1);
    auto right = place(stage, {40, 0, 24, 48}, 2);
    auto spot = place(stage, {44, 10, 8, 8}, 3);
    auto target = stage.renderToBitmap();
    left->paints = right->paints = spot->paints = 0;
    spot->setAlpha(0.5);
    stage.renderArea(*target, Rect{44, 10, 8, 8});
    EXPECT_EQ(left->paints, 0);
    EXPECT_EQ(right->paints, 1) << "it shows through the fading spot";
    EXPECT_EQ(spot->paints, 1);
    EXPECT_TRUE(BitmapImage::of(*target).convertToFormat(QImage::Format_RGB32) == rendered(stage))
        << "the area's pixels are those of a whole repaint, and nothing else had changed";
}

// A stage whose lower bitmap sits two groups deep under an opaque cover; the extents a pass keeps
// on the groups must follow every change under them, or the changed bitmap is left out.
struct Nested {
    Nested() {
        stage.addChild(outer);
        outer->addChild(inner);
        inner->addChild(lower);
        lower->setPosition(20, 14);
        stage.addChild(cover);
        cover->setPosition(16, 8);
        stage.addChild(away);
        away->setPosition(200, 0);
        away->addChild(leaf);
    }
    Stage stage{kWidth, kHeight};
    std::shared_ptr<DisplayNode> outer = std::make_shared<DisplayNode>();
    std::shared_ptr<DisplayNode> inner = std::make_shared<DisplayNode>();
    std::shared_ptr<CountingBitmap> lower = std::make_shared<CountingBitmap>(stripes(20, 20, 1), true);
    std::shared_ptr<Bitmap> cover = std::make_shared<Bitmap>(stripes(32, 32, 2), true);
    std::shared_ptr<DisplayNode> away = std::make_shared<DisplayNode>();  // off the stage's pixels
    std::shared_ptr<DisplayNode> leaf = std::make_shared<DisplayNode>();
};

TEST(PaintCuller, ExtentsKeptFromAnEarlierPassFollowChangesUnderThem) {
    struct Row {
        const char* name;
        std::function<void(Nested&)> before;  // the state the first pass measures
        std::function<void(Nested&)> change;  // after it: the lower bitmap shows
    };
    const Row rows[] = {
        {"moved out from under the cover", nullptr, [](Nested& n) { n.lower->setPosition(40, 20); }},
        {"its group moved out", nullptr, [](Nested& n) { n.inner->setPosition(-20, 0); }},
        {"shown", [](Nested& n) { n.lower->setVisible(false); },
         [](Nested& n) {
             n.lower->setPosition(40, 20);
             n.lower->setVisible(true);
         }},
        {"faded in", [](Nested& n) { n.lower->setAlpha(0); },
         [](Nested& n) {
             n.lower->setAlpha(1);
             n.lower->setPosition(0, 0);
         }},
        {"moved into the stage from beyond it", [](Nested& n) { n.lower->setPosition(100, 14); },
         [](Nested& n) { n.lower->setPosition(44, 14); }},
        {"taken to a group off the stage, which then moved in", [](Nested& n) { n.leaf->addChild(n.lower); },
         [](Nested& n) { n.away->setPosition(30, 10); }},
        {"given to a leaf off the stage, which then moved in", nullptr,
         [](Nested& n) {
             n.leaf->addChild(n.lower);
             n.away->setPosition(30, 10);
         }},
        {"its group's clip widened",
         [](Nested& n) {
             n.inner->setClipRect(Rect{0, 0, 30, 30});
         },
         [](Nested& n) {
             n.lower->setPosition(40, 20);
             n.inner->setClipRect(Rect{0, 0, 64, 48});
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Nested warm;
        if (row.before) row.before(warm);
        rendered(warm.stage);
        row.change(warm);
        warm.lower->paints = 0;
        const QImage picture = rendered(warm.stage);
        EXPECT_EQ(warm.lower->paints, 1);
        Nested cold;  // the same state, never painted before
        if (row.before) row.before(cold);
        row.change(cold);
        EXPECT_TRUE(picture == rendered(cold.stage));
    }
}

}  // namespace
}  // namespace vqmap
