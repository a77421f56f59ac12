#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/datas/Symbol.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/geometries/LineString.hpp"
#include "vqmap/layers/FeatureLayer.hpp"
#include "vqmap/layers/FeaturePoints.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/SpriteBatch.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/time/VirtualScheduler.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap {
namespace {

// A 200 x 200 stage with the map's root at its centre, viewing (0, 0) at level 16, and a layer
// that batches its points, whose default symbol is a 10 x 10 opaque square centred on the point.
// Map positions are written in view pixels (x right, y down).
class FeatureLayerBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scheduler::setCurrent(&scheduler_);
        stage_->addChild(root_);
        root_->setPosition(100, 100);
        root_->setScreen(200, 200);
        root_->setCenter(Coord{0, 0}, 16);
        layer_ = makeLayer(0);
    }
    void TearDown() override { Scheduler::setCurrent(nullptr); }

    std::shared_ptr<FeatureLayer> makeLayer(double clusterRadius) {
        if (layer_) root_->remove(layer_);
        OptionRecord options{{"batchPoints", true}, {"clusterRadius", clusterRadius}};
        auto layer = root_->add(std::make_shared<FeatureLayer>("pins", &options));
        auto icon = std::make_shared<BitmapData>(10, 10, true, 0xFF00AA00);
        layer->setDefaultStyle(std::make_shared<Style>(std::make_shared<Symbol>(icon, true)));
        return layer;
    }
    Coord at(double px, double py) const {
        const double unitsPerPixel = space_->getCurrentPixelResolution();
        return Coord{space_->getCenterX() + px * unitsPerPixel, space_->getCenterY() - py * unitsPerPixel};
    }
    std::shared_ptr<Feature> pin(double px, double py) {
        return layer_->addFeature(std::make_shared<Feature>(std::make_shared<GeoPoint>(at(px, py))));
    }
    // What a mouse click at view pixel (px, py) reports: the feature's id or "cluster <count>".
    std::string clickAt(double px, double py) {
        std::string seen;
        layer_->onFeatureClick.add([&seen](const std::string& id, const std::shared_ptr<Feature>&) { seen = id; });
        layer_->onClusterClick.add([&seen](const ClusterTap& tap) { seen = "cluster " + std::to_string(tap.count); });
        stage_->handleMouseMove(100 + px, 100 + py);
        stage_->handleMouseDown(100 + px, 100 + py);
        stage_->handleMouseUp(100 + px, 100 + py);
        layer_->onFeatureClick.removeAll();
        layer_->onClusterClick.removeAll();
        return seen;
    }
    std::optional<ClusterTap> clusterAt(double px, double py) {
        std::optional<ClusterTap> seen;
        layer_->onClusterClick.add([&seen](const ClusterTap& tap) { seen = tap; });
        clickAt(px, py);
        return seen;
    }
    std::size_t drawn() const { return layer_->getPoints()->getBatch()->size(); }

    VirtualScheduler scheduler_;
    std::shared_ptr<Stage> stage_ = std::make_shared<Stage>(200, 200);
    std::shared_ptr<Space> space_ = std::make_shared<Space>(Settings::googleSettings());
    std::shared_ptr<LayerManager> root_ = std::make_shared<LayerManager>(space_);
    std::shared_ptr<FeatureLayer> layer_;
};

// The pins are at quarter pixels and the taps at half pixels, so no tap lies on an icon's edge.
TEST_F(FeatureLayerBatchTest, TapsFoundThroughTheIndexEqualABruteForceScan) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> place(-95, 95);
    struct Pin {
        double x, y;
        std::string id;
    };
    std::vector<Pin> pins;
    for (int i = 0; i < 300; ++i) {
        const double x = place(random) + 0.25, y = place(random) + 0.25;
        pins.push_back({x, y, pin(x, y)->getId()});
    }
    const struct {
        const char* name;
        double dx, dy;
    } pans[] = {{"in place", 0, 0}, {"panned", 37, -12}, {"panned past the margin", 160, 90}};
    double shiftX = 0, shiftY = 0;
    for (const auto& pan : pans) {
        SCOPED_TRACE(pan.name);
        root_->doMove(pan.dx, pan.dy);
        shiftX += pan.dx, shiftY += pan.dy;
        for (double ty = -99.5; ty < 100; ty += 7) {
            for (double tx = -99.5; tx < 100; tx += 7) {
                std::string expected;  // the last added pin whose icon covers the tap
                for (const Pin& p : pins) {
                    const double left = std::round(p.x + shiftX - 5), top = std::round(p.y + shiftY - 5);
                    if (tx >= left && tx < left + 10 && ty >= top && ty < top + 10) expected = p.id;
                }
                ASSERT_EQ(clickAt(tx, ty), expected) << tx << ", " << ty;
            }
        }
    }
}

TEST_F(FeatureLayerBatchTest, HoveringFromPinToPinLeavesOneAndEntersTheNext) {
    const auto a = pin(-20, 0), b = pin(-8, 0);  // icons -25..-15 and -13..-3: a gap between them
    std::vector<std::string> log;
    layer_->onFeatureEnter.add(
        [&log](const std::string& id, const std::shared_ptr<Feature>&) { log.push_back("enter " + id); });
    layer_->onFeatureLeave.add(
        [&log](const std::string& id, const std::shared_ptr<Feature>&) { log.push_back("leave " + id); });
    for (const double x : {-50.0, -20.0, -19.0, -14.0, -8.0, -14.5, 40.0}) stage_->handleMouseMove(100 + x, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"enter " + a->getId(), "leave " + a->getId(), "enter " + b->getId(),
                                             "leave " + b->getId()}));
    // A pin taken away under the pointer is left first.
    log.clear();
    stage_->handleMouseMove(92, 100);
    layer_->removeFeature(b);
    stage_->handleMouseMove(80, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"enter " + b->getId(), "leave " + b->getId(), "enter " + a->getId()}));
}

TEST_F(FeatureLayerBatchTest, AddingAndRemovingKeepOrderIdsAndTapsWithoutNodes) {
    const auto a = pin(-50, 0), b = pin(0, 0), c = pin(50, 0);
    const auto road = layer_->addFeature(std::make_shared<Feature>(
        std::make_shared<LineString>(TypedArray<double>::ofArray({at(-90, 80).x, at(90, 80).x}),
                                     TypedArray<double>::ofArray({at(-90, 80).y, at(90, 80).y}))));
    std::vector<std::string> removed;
    layer_->onFeatureRemove.add(
        [&removed](const std::string& id, const std::shared_ptr<Feature>&) { removed.push_back(id); });

    struct Row {
        const char* name;
        std::function<void()> change;
        std::vector<std::shared_ptr<Feature>> features;    // getFeatures afterwards
        std::vector<std::pair<double, std::string>> taps;  // view x on the row y = 0, and what it finds
    };
    const std::vector<Row> rows = {
        {"added", [] {}, {a, b, c, road}, {{-50, a->getId()}, {0, b->getId()}, {50, c->getId()}, {25, ""}}},
        {"one removed", [&] { layer_->removeFeatureById(b->getId()); }, {a, c, road}, {{0, ""}, {50, c->getId()}}},
        {"one moved",
         [&] { layer_->updateFeature(*a, std::make_shared<GeoPoint>(at(20, 0)), nullptr); },
         {a, c, road},
         {{-50, ""}, {20, a->getId()}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        EXPECT_EQ(layer_->getFeatures(), row.features);
        for (const auto& [x, id] : row.taps) EXPECT_EQ(clickAt(x, 0), id) << x;
    }
    // Pins are not nodes; the line is.
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(road->getParent(), layer_->getActiveCanvas().get());
    EXPECT_EQ(removed, std::vector<std::string>{b->getId()});
    // An id already held is refused, as for nodes.
    auto twin = std::make_shared<Feature>(std::make_shared<GeoPoint>(at(-70, 0)));
    twin->setId(c->getId());
    layer_->addFeature(twin);
    EXPECT_EQ(layer_->getFeatureById(c->getId()), c);
    EXPECT_EQ(clickAt(-70, 0), "");

    // Batching off: every feature a node again, in adding order.
    layer_->setPointBatching(false);
    EXPECT_EQ(layer_->getFeatures(), (std::vector<std::shared_ptr<Feature>>{a, c, road}));
    EXPECT_EQ(layer_->getActiveCanvas()->getChildAt(2), road.get());
    EXPECT_EQ(a->getParent(), layer_->getActiveCanvas().get());
    EXPECT_EQ(clickAt(20, 0), a->getId());
    layer_->setPointBatching(true);
    layer_->removeFeatures();
    EXPECT_EQ(removed, (std::vector<std::string>{b->getId(), a->getId(), c->getId(), road->getId()}));
    EXPECT_EQ(layer_->getActiveCanvas()->numChildren(), 1u);  // the batch alone
}

TEST_F(FeatureLayerBatchTest, OnlyPinsInTheViewAndItsMarginAreDrawnAndRemovalsShowAFrameLater) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> place(-2000, 2000);
    std::vector<Coord> places;
    for (int i = 0; i < 2000; ++i) {
        const double x = place(random), y = place(random);
        pin(x, y);
        places.push_back({x, y});
    }
    // The view (200 x 200) grown by three quarters of its size and the icon's reach on every side.
    auto inBox = [&](double shiftX, double shiftY) {
        std::size_t n = 0;
        for (const Coord& p : places)
            if (std::abs(p.x + shiftX) <= 255 && std::abs(p.y + shiftY) <= 255) ++n;
        return n;
    };
    EXPECT_EQ(drawn(), inBox(0, 0));  // new pins show at once
    EXPECT_LT(drawn(), places.size() / 10);
    root_->doMove(140, 0);  // within the margin: the same copies
    EXPECT_EQ(drawn(), inBox(0, 0));
    root_->doMove(20, 0);  // beyond it: drawn again about the new view
    EXPECT_EQ(drawn(), inBox(160, 0));
    const auto added = pin(0, 0);
    EXPECT_EQ(drawn(), inBox(160, 0) + 1);
    // A removal shows at the next frame, when the batch is filled again.
    layer_->removeFeature(added);
    EXPECT_EQ(drawn(), inBox(160, 0) + 1);
    scheduler_.advance(100);
    EXPECT_EQ(drawn(), inBox(160, 0));
}

// With no slot freed and taken again, a fill draws pins in slot order: later ones still on top,
// past the first 64 slots too.
TEST_F(FeatureLayerBatchTest, AFillDrawsLaterPinsOnTop) {
    for (int i = 0; i < 100; ++i) pin(-90 + i * 0.25, 90);
    auto styled = [&](double px, std::uint32_t argb) {
        auto feature = std::make_shared<Feature>(std::make_shared<GeoPoint>(at(px, 30)));
        feature->setStyle(
            std::make_shared<Style>(std::make_shared<Symbol>(std::make_shared<BitmapData>(10, 10, true, argb), true)));
        return layer_->addFeature(feature);
    };
    styled(30, 0xFFFF0000);
    styled(34, 0xFF0000FF);  // over the red one's right part
    root_->doMove(400, 0);   // away and back: two fills
    root_->doMove(-400, 0);
    stage_->renderToBitmap();
    scheduler_.advance(1);
    const auto out = stage_->renderToBitmap();
    EXPECT_EQ(out->getPixel32(128, 130), 0xFFFF0000u);
    EXPECT_EQ(out->getPixel32(132, 130), 0xFF0000FFu);
}

// During a pinch batched pins move about the zoom point and keep their size, pin and cluster
// batches alike; the end of the zoom draws them again about the new view.
TEST_F(FeatureLayerBatchTest, DuringAPinchPinsMoveAboutThePointAndKeepTheirSize) {
    for (const double radius : {0.0, 40.0}) {
        SCOPED_TRACE(radius > 0 ? "clustered" : "pins");
        layer_ = makeLayer(radius);
        pin(20, 10);
        pin(-60, -50);
        scheduler_.advance(100);         // drawn
        layer_->doZoom(Point{0, 0}, 2);  // about the view's centre, in layer pixels
        const auto out = [&] {
            stage_->renderToBitmap();
            scheduler_.advance(1);
            return stage_->renderToBitmap();
        }();
        // Twice as far from the centre, still 10 x 10: (40, 20) and (-120, -100), the second off the stage.
        EXPECT_EQ(out->getPixel32(100 + 40, 100 + 20), 0xFF00AA00u);
        EXPECT_EQ(out->getPixel32(100 + 44, 100 + 24), 0xFF00AA00u);
        EXPECT_EQ(out->getPixel32(100 + 46, 100 + 20), 0xFFFFFFFFu);
        EXPECT_EQ(out->getPixel32(100 + 20, 100 + 10), 0xFFFFFFFFu);
    }
}

// A fill draws later pins on top by adding order, not by the slots that removals free for reuse;
// past 2048 pins the order takes more than one pass of the sort.
TEST_F(FeatureLayerBatchTest, AFillKeepsAddingOrderOverReusedSlots) {
    std::vector<std::shared_ptr<Feature>> early;
    for (int i = 0; i < 3000; ++i) early.push_back(pin(-90 + (i % 60) * 0.25, 90));
    layer_->removeFeature(early[5]);
    layer_->removeFeature(early[7]);  // freed slots are taken last freed first: the later pin gets the lower slot
    auto styled = [&](std::uint32_t argb) {
        auto feature = std::make_shared<Feature>(std::make_shared<GeoPoint>(at(30, 30)));
        feature->setStyle(
            std::make_shared<Style>(std::make_shared<Symbol>(std::make_shared<BitmapData>(10, 10, true, argb), true)));
        return layer_->addFeature(feature);
    };
    styled(0xFFFF0000);
    const auto top = styled(0xFF0000FF);
    root_->doMove(400, 0);  // away and back: two fills
    root_->doMove(-400, 0);
    stage_->renderToBitmap();
    scheduler_.advance(1);
    EXPECT_EQ(stage_->renderToBitmap()->getPixel32(130, 130), 0xFF0000FFu);
    EXPECT_EQ(layer_->getFeatures().back(), top);
}

// Between redraws a pan only moves what is drawn, refills included: a symbol changed on the
// feature shows from the next redraw, and a feature left without a style is then not drawn.
TEST_F(FeatureLayerBatchTest, APanKeepsTheSymbolsDrawnAndARedrawTakesThemAgain) {
    auto styleOf = [](std::uint32_t argb) {
        return std::make_shared<Style>(
            std::make_shared<Symbol>(std::make_shared<BitmapData>(10, 10, true, argb), true));
    };
    auto pixel = [&] {
        stage_->renderToBitmap();
        scheduler_.advance(1);
        return stage_->renderToBitmap()->getPixel32(130, 130);
    };
    const auto feature = pin(30, 30);
    feature->setStyle(styleOf(0xFFFF0000));
    layer_->redraw();
    EXPECT_EQ(pixel(), 0xFFFF0000u);
    feature->setStyle(styleOf(0xFF0000FF));
    root_->doMove(400, 0);  // away and back: two refills
    root_->doMove(-400, 0);
    EXPECT_EQ(pixel(), 0xFFFF0000u);
    layer_->redraw();
    EXPECT_EQ(pixel(), 0xFF0000FFu);
    feature->setStyle(nullptr);
    layer_->redraw();
    EXPECT_EQ(pixel(), 0xFFFFFFFFu);
    EXPECT_EQ(clickAt(30, 30), "");
}

TEST_F(FeatureLayerBatchTest, ATappedClusterShowsItSplitAtItsSplitLevel) {
    root_->setCenter(Coord{0, 0}, 10);
    layer_ = makeLayer(40);
    for (const Coord& p : std::vector<Coord>{{-6, -6}, {6, -6}, {0, 0}, {-6, 6}, {6, 6}, {1, 5}}) pin(p.x, p.y);
    const auto lone = pin(-80, 60);
    layer_->redraw();
    EXPECT_EQ(drawn(), 2u);
    EXPECT_EQ(clickAt(-80, 60), lone->getId());

    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        root_->setCenter(Coord{0, 0}, 10);
        layer_->redraw();
        stage_->setSupportsTouchEvents(touch);
        std::optional<ClusterTap> tap;
        layer_->onClusterClick.add([&tap](const ClusterTap& t) { tap = t; });
        if (touch) {
            stage_->handleTouchBegin(1, 103, 100);
            stage_->handleTouchEnd(1, 103, 100);
        } else {
            clickAt(3, 0);
        }
        layer_->onClusterClick.removeAll();
        ASSERT_TRUE(tap);
        EXPECT_EQ(tap->count, 6u);
        EXPECT_EQ(tap->level, 10);
        EXPECT_GT(tap->splitLevel, 10);
        EXPECT_TRUE(tap->members.empty());
        // At the split level the six are no longer one mark.
        root_->setCenter(tap->center, tap->splitLevel);
        layer_->redraw();
        const std::string there = clickAt(0, 0);
        EXPECT_NE(there, "cluster 6");
        std::size_t marks = 0;
        for (double y = -60; y <= 60; y += 2)
            for (double x = -60; x <= 60; x += 2) marks += clickAt(x, y).empty() ? 0 : 1;
        EXPECT_GT(marks, 0u);
        EXPECT_GE(drawn(), 2u);
    }
}

TEST_F(FeatureLayerBatchTest, AFewPinsAddedToTenThousandClusteredOnesUpdateTheClustersInPlace) {
    root_->setCenter(Coord{0, 0}, 10);
    layer_ = makeLayer(40);
    // Pins on a ring 300 to 3000 pixels out at level 10, and a group of six at the centre.
    std::mt19937 random(8);
    std::uniform_real_distribution<double> angle(0, 2 * std::acos(-1.0)), distance(300, 3000);
    auto ring = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const double a = angle(random), d = distance(random);
            pin(d * std::cos(a), d * std::sin(a));
        }
    };
    ring(10000);
    std::vector<std::shared_ptr<Feature>> group;
    for (const Coord& p : std::vector<Coord>{{-6, -6}, {6, -6}, {0, 0}, {-6, 6}, {6, 6}, {1, 5}})
        group.push_back(pin(p.x, p.y));
    layer_->redraw();
    const FeaturePoints& points = *layer_->getPoints();
    const std::size_t builds = points.clusterBuilds();
    EXPECT_EQ(builds, 1u);
    const auto added = pin(-3, 2);
    scheduler_.advance(100);
    EXPECT_EQ(points.clusterBuilds(), builds);
    const auto tap = clusterAt(3, 0);
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->count, 7u);
    ASSERT_GT(tap->splitLevel, 10);
    // At the split level the seven are no longer one mark.
    root_->setCenter(tap->center, tap->splitLevel);
    layer_->redraw();
    EXPECT_NE(clickAt(0, 0), "cluster 7");
    EXPECT_GE(drawn(), 2u);

    root_->setCenter(Coord{0, 0}, 10);
    layer_->removeFeature(added);
    scheduler_.advance(100);
    EXPECT_EQ(clusterAt(3, 0)->count, 6u);
    // Before the next frame: one moved off, one added and moved, one added and taken off again.
    auto move = [this](Feature& feature, double px, double py) {
        layer_->updateFeature(feature, std::make_shared<GeoPoint>(at(px, py)), std::make_shared<Attributes>());
    };
    move(*group[0], -80, 60);
    move(*pin(2, 2), 3, -3);
    layer_->removeFeature(pin(-2, -2));
    scheduler_.advance(100);
    EXPECT_EQ(clusterAt(3, 0)->count, 6u);
    EXPECT_EQ(clickAt(-80, 60), group[0]->getId());
    EXPECT_EQ(points.clusterBuilds(), builds);
    // More than a tenth of the pins at once: built anew, once.
    ring(1500);
    scheduler_.advance(100);
    EXPECT_EQ(points.clusterBuilds(), builds + 1);
    EXPECT_EQ(clusterAt(3, 0)->count, 6u);
}

TEST_F(FeatureLayerBatchTest, PinsThatNeverPartListTheirMembersAndTheStyleSetsTheCircle) {
    root_->setCenter(Coord{0, 0}, 10);
    layer_ = makeLayer(40);
    const auto a = pin(0, 0), b = pin(0, 0), c = pin(0, 0);
    layer_->redraw();
    auto tap = clusterAt(0, 0);
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->splitLevel, -1);
    EXPECT_EQ(tap->members, (std::vector<std::shared_ptr<Feature>>{a, b, c}));

    // The default circle of three is 14 pixels across its radius; a style may make it 30.
    EXPECT_FALSE(clusterAt(25, 0));
    ClusterStyle style;
    style.radii = {{2, 10}, {3, 30}};
    style.label = [](std::uint32_t count) { return count > 2 ? std::string("many") : std::to_string(count); };
    layer_->setClusterStyle(style);
    scheduler_.advance(100);
    EXPECT_TRUE(clusterAt(25, 0));
    // Adding a pin far off: the three stay one cluster.
    pin(90, 90);
    scheduler_.advance(100);
    EXPECT_EQ(drawn(), 2u);
    EXPECT_EQ(clusterAt(0, 0)->count, 3u);
    // Before the next frame one of the three goes and a new pin takes its slot: a tap lists the two left.
    layer_->removeFeature(b);
    pin(-90, -90);
    EXPECT_EQ(clusterAt(0, 0)->members, (std::vector<std::shared_ptr<Feature>>{a, c}));
}

}  // namespace
}  // namespace vqmap

namespace vqmap {

// On a large screen the fill's margin shrinks so that the pins it draws stay within what the batch
// keeps a picture of, rather than painting every copy every frame.
TEST_F(FeatureLayerBatchTest, OnALargeScreenTheFillStaysWithinWhatTheBatchComposes) {
    root_->setScreen(2000, 2000);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> place(-4000, 4000);
    for (int i = 0; i < 4000; ++i) pin(place(random), place(random));
    layer_->redraw();
    const Rect box = layer_->getPoints()->getBatch()->contentBounds();
    EXPECT_GT(box.width, 2000 * 1.5);  // still a margin round the view
    EXPECT_LE(box.width * box.height, SpriteBatch::kMaxComposedPixels);
}

}  // namespace vqmap
