/*
 * Runs a FeatureLayer inside a real stage, map root and space, and checks ids, signals, placement,
 * zooming and presses. SetUp joins these objects, and the helpers turn view pixels into map
 * coordinates, so that a test states positions in pixels and compares them with stage points.
 * Signals are logged through record into local vectors of Seen, which are then compared in order.
 * Touch and mouse input enters through the stage's handle functions, so finding the pressed
 * feature and passing the event on to the layer are part of what the press tests cover.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/datas/Symbol.hpp"
#include "vqmap/geometries/Envelope.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/geometries/LineString.hpp"
#include "vqmap/layers/FeatureLayer.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {
namespace {

// What one signal carried.
struct Seen {
    std::string id;
    // A plain address that owns nothing: two entries are equal only if they name the same Feature
    // object, not one with equal contents.
    const Feature* feature;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// The listener keeps a reference to the log, so the log must outlive every later emission of the
// signal. Entries are appended in the order of emission, which the ordering tests rely on.
void record(FeatureSignal& signal, std::vector<Seen>& log) {
    signal.add([&log](const std::string& id, const std::shared_ptr<Feature>& f) { log.push_back({id, f.get()}); });
}

// A 200 x 200 stage with the map's root at its centre, viewing (0, 0) at level 16, and the layer
// "__select__" in the tree. Map positions are written in view pixels (x right, y down).
class FeatureLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage_->addChild(root_);
        // Puts view pixel (0, 0) at stage point (100, 100); the tests add 100 to a view pixel to
        // get the stage point they expect.
        root_->setPosition(100, 100);
        root_->setScreen(200, 200);
        root_->setCenter(Coord{0, 0}, 16);
        root_->add(layer_);
    }

    // Reads the space's centre and resolution at the time of the call, so the same pixel gives
    // another coordinate after a move. The y term is subtracted because pixels count downwards
    // while map y grows upwards.
    Coord at(double px, double py) const {
        const double unitsPerPixel = space_->getCurrentPixelResolution();
        return Coord{space_->getCenterX() + px * unitsPerPixel, space_->getCenterY() - py * unitsPerPixel};
    }
    // An 8 x 8 pixel box centred on view pixel (px, py).
    std::shared_ptr<Feature> box(double px = 0, double py = 0) const {
        // The first corner passed is the upper left one on screen, and it becomes the feature's
        // base point: box(-30, 20) starts at view pixel (-34, 16).
        return std::make_shared<Feature>(std::make_shared<Envelope>(at(px - 4, py - 4), at(px + 4, py + 4)));
    }
    std::shared_ptr<Feature> point(double px, double py) const {
        return std::make_shared<Feature>(std::make_shared<GeoPoint>(at(px, py)));
    }
    std::shared_ptr<Feature> line(double x1, double y1, double x2, double y2) const {
        const Coord a = at(x1, y1), b = at(x2, y2);
        return std::make_shared<Feature>(std::make_shared<LineString>(TypedArray<double>::ofArray({a.x, b.x}),
                                                                      TypedArray<double>::ofArray({a.y, b.y})));
    }
    // Takes the feature's own origin through the transforms of all its parents, so canvas shift,
    // layer and root position are included.
    static Point onStage(const Feature& feature) { return feature.localToGlobal(Point{0, 0}); }

    std::shared_ptr<Stage> stage_ = std::make_shared<Stage>(200, 200);
    // Must stay declared before root_, whose initializer uses it; members are initialized in the
    // order of declaration.
    std::shared_ptr<Space> space_ = std::make_shared<Space>(Settings::googleSettings());
    std::shared_ptr<LayerManager> root_ = std::make_shared<LayerManager>(space_);
    std::shared_ptr<FeatureLayer> layer_ = std::make_shared<FeatureLayer>("__select__");
};

TEST_F(FeatureLayerTest, FeaturesWithoutIdGetTheLayerNameAndACounter) {
    std::vector<Seen> created;
    record(layer_->onFeatureCreate, created);
    const auto first = layer_->addFeature(box());
    const auto second = layer_->addFeature(box(20, 0));
    const auto named = std::make_shared<Feature>();
    named->setId("Locate");
    layer_->addFeature(named);

    EXPECT_EQ(created, (std::vector<Seen>{
                           {"__select__0", first.get()}, {"__select__1", second.get()}, {"Locate", named.get()}}));
    // Only generated ids use up a number: "Locate" brought its own, so three features leave the
    // counter at 2.
    EXPECT_EQ(layer_->getFeatureCounter(), 2);
    EXPECT_EQ(layer_->getFeatureById("__select__1"), second);
    EXPECT_EQ(second->getName(), "__select__1");
    EXPECT_EQ(layer_->getFeatureById("nothing"), nullptr);
    EXPECT_EQ(layer_->getFeatures(), (std::vector<std::shared_ptr<Feature>>{first, second, named}));
}

TEST_F(FeatureLayerTest, AFeatureWhoseIdIsAlreadyThereIsReturnedButNotAdded) {
    auto original = std::make_shared<Feature>();
    original->setId("pin");
    layer_->addFeature(original);
    std::vector<Seen> created;
    // Attached after the first add, so the log stays empty unless one of the two repeated adds is
    // announced.
    record(layer_->onFeatureCreate, created);

    auto twin = std::make_shared<Feature>();
    twin->setId("pin");
    // addFeature hands back its argument even when it refuses it, so the return value does not
    // tell whether the feature was added. The missing parent and the unchanged size do.
    EXPECT_EQ(layer_->addFeature(twin), twin);
    EXPECT_EQ(layer_->addFeature(original), original);
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(twin->getParent(), nullptr);
    EXPECT_EQ(layer_->getFeatures().size(), 1u);
}

TEST_F(FeatureLayerTest, IdAndTitleFieldsApplyAfterTheCreateSignal) {
    OptionRecord options{{"idField", "code"}, {"titleField", "name"}};
    auto fields = root_->add(std::make_shared<FeatureLayer>("__scrawl__", &options));
    std::vector<Seen> created;
    record(fields->onFeatureCreate, created);
    auto attributes = std::make_shared<Attributes>();
    attributes->setValue("code", 42);
    attributes->setValue("name", "Taipei 101");
    auto feature = std::make_shared<Feature>(std::make_shared<GeoPoint>(at(0, 0)), attributes);
    fields->addFeature(feature);

    // The signal still carries the generated id, while the feature ends up as "42". A listener
    // that stores the id from the signal therefore holds one that the id field replaces right
    // afterwards.
    EXPECT_EQ(created, (std::vector<Seen>{{"__scrawl__0", feature.get()}}));
    EXPECT_EQ(feature->getId(), "42");
    EXPECT_EQ(feature->getTitle(), "Taipei 101");
    EXPECT_EQ(fields->getFeatureById("42"), feature);
}

TEST_F(FeatureLayerTest, ConstructionReadsLayerThenFieldThenStyleOptions) {
    OptionRecord options{{"minLevel", 12},        {"idField", "ID"},  {"titleField", "TITLE"},
                         {"lineColor", 0xFF0000}, {"fillAlpha", 0.2}, {"center", "yes"}};
    FeatureLayer styled("__remark__", &options);
    EXPECT_EQ(styled.getMinLevel(), 12);
    EXPECT_EQ(styled.getIdField(), "ID");
    EXPECT_EQ(styled.getTitleField(), "TITLE");
    EXPECT_EQ(styled.getDefaultStyle()->lineColor, 0xFF0000);
    EXPECT_EQ(styled.getDefaultStyle()->fillAlpha, 0.2);
    EXPECT_TRUE(styled.getDefaultStyle()->symbol->isCentered());
    // Each reader takes the keys it understands out of the record, so an empty record proves that
    // all six options found a reader.
    EXPECT_TRUE(options.empty());

    // A feature without style gets the default one; one with a style keeps it.
    auto plain = layer_->addFeature(box());
    auto own = std::make_shared<Feature>(std::make_shared<GeoPoint>(at(0, 0)));
    auto style = std::make_shared<Style>();
    own->setStyle(style);
    layer_->addFeature(own);
    EXPECT_EQ(plain->getStyle(), layer_->getDefaultStyle());
    EXPECT_EQ(own->getStyle(), style);
}

TEST_F(FeatureLayerTest, RemovingAnnouncesEachFeatureOldestFirst) {
    const auto a = layer_->addFeature(box());
    const auto b = layer_->addFeature(box());
    const auto c = layer_->addFeature(box());
    std::vector<Seen> removed;
    record(layer_->onFeatureRemove, removed);

    // An unknown id and a feature that is not on the layer are both ignored without a signal.
    layer_->removeFeatureById("nothing");
    layer_->removeFeature(std::make_shared<Feature>());  // not on this layer
    EXPECT_TRUE(removed.empty());

    layer_->removeFeatures();
    EXPECT_EQ(removed,
              (std::vector<Seen>{{"__select__0", a.get()}, {"__select__1", b.get()}, {"__select__2", c.get()}}));
    EXPECT_TRUE(layer_->getFeatures().empty());
    layer_->removeFeature(a);  // already gone
    EXPECT_EQ(removed.size(), 3u);
}

TEST_F(FeatureLayerTest, FeaturesArePlacedAtTheirBasePointLessTheCanvasShift) {
    const auto first = layer_->addFeature(box(-30, 20));
    EXPECT_NEAR(onStage(*first).x, 100 - 34, 1e-6);  // the box's start corner, its base point
    EXPECT_NEAR(onStage(*first).y, 100 + 16, 1e-6);

    // The canvas shifts by 30 instead of each feature being placed again: -34 + 30 gives -4.
    root_->doMove(30, 0);  // the drawing moves right; the view centre is now 30 pixels further west
    EXPECT_NEAR(onStage(*first).x, 100 - 4, 1e-6);
    EXPECT_EQ(layer_->getActiveCanvas()->getX(), 30);
    // Added while the canvas is already shifted. To appear at stage x 100 it has to sit at -30 on
    // the canvas; without subtracting the shift it would show at 130.
    const auto later = layer_->addFeature(point(0, 0));  // the new view centre
    EXPECT_NEAR(onStage(*later).x, 100, 1e-6);
    EXPECT_NEAR(onStage(*later).y, 100, 1e-6);

    layer_->updateFeature(*later, std::make_shared<GeoPoint>(at(10, 10)), nullptr);
    EXPECT_NEAR(onStage(*later).x, 110, 1e-6);
    EXPECT_NEAR(onStage(*later).y, 110, 1e-6);
}

TEST_F(FeatureLayerTest, FeaturesAddedBeforeTheLayerJoinsAMapAreDrawnWhenItDoes) {
    auto early = std::make_shared<FeatureLayer>("__remark__");
    // The box can be built without the layer being on a map because the helpers use the fixture's
    // space, not the layer's. Only the drawing has to wait.
    const auto feature = early->addFeature(box(20, 0));
    EXPECT_TRUE(feature->getCanvas()->graphics().isEmpty());
    root_->add(early);
    EXPECT_FALSE(feature->getCanvas()->graphics().isEmpty());
    EXPECT_NEAR(onStage(*feature).x, 116, 1e-6);
}

TEST_F(FeatureLayerTest, PinchesScaleLinesButOnlyMovePointsUntilTheZoomStops) {
    const auto road = layer_->addFeature(line(10, 0, 30, 0));
    const auto pin = layer_->addFeature(point(40, 0));
    // Move and zoom are called on the layer itself, not on the root, so the space keeps its centre
    // and level. That is why stopZoom below brings both features back to where they began.
    layer_->doMove(30, 0);
    // About layer point (50, 0), which is canvas point (20, 0).
    layer_->doZoom(Point{50, 0}, 2);
    // Positions stretch about canvas x 20: the road's base goes to 20 + (10 - 20) * 2 = 0 and the
    // pin to 20 + (40 - 20) * 2 = 60. The road is also scaled, the pin keeps its size.
    EXPECT_NEAR(road->getX(), 0, 1e-6);
    EXPECT_EQ(road->getScaleX(), 2);
    EXPECT_NEAR(pin->getX(), 60, 1e-6);
    EXPECT_EQ(pin->getScaleX(), 1);
    EXPECT_EQ(pin->getScaleY(), 1);

    layer_->stopZoom();
    // Ending the zoom clears the canvas shift and the scale, and features are placed afresh at
    // their base points, 10 and 40.
    EXPECT_EQ(layer_->getActiveCanvas()->getX(), 0);
    EXPECT_EQ(road->getScaleX(), 1);
    EXPECT_EQ(road->getScaleY(), 1);
    EXPECT_NEAR(road->getX(), 10, 1e-6);
    EXPECT_NEAR(pin->getX(), 40, 1e-6);
}

// A touch press on the feature, moves, and the release where the last move ended.
struct TouchRow {
    const char* name;
    // Each offset is measured from the press, not from the previous move, so {0, 0} means back at
    // the start.
    std::vector<Point> moves;  // offsets from the press, in pixels
    int clicks;
};

TEST_F(FeatureLayerTest, ATouchPressCountsAsAClickUntilTheFingerMovesMoreThanTenPixels) {
    // The limit is the straight distance from the press, and exactly 10 still counts: (6, 8) is 10
    // away, (8, 8) about 11.3 although neither axis exceeds 10. Once exceeded, the press is lost
    // for good, even if the finger returns. The box reaches only 4 pixels from its centre, so the
    // ten pixel rows also show that the release need not hit the feature.
    const std::vector<TouchRow> rows = {
        {"no move", {}, 1},
        {"ten pixels, released off the feature", {{10, 0}}, 1},
        {"eleven pixels", {{11, 0}}, 0},
        {"ten on a diagonal", {{6, 8}}, 1},
        {"eleven on a diagonal", {{8, 8}}, 0},
        {"back after going too far", {{11, 0}, {0, 0}}, 0},
    };
    stage_->setSupportsTouchEvents(true);
    const auto target = layer_->addFeature(box());
    for (const TouchRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Seen> clicks;
        record(layer_->onFeatureClick, clicks);
        Point last{0, 0};
        stage_->handleTouchBegin(1, 100, 100);
        EXPECT_EQ(layer_->getCurrentFeature(), target);
        for (const Point& move : row.moves) {
            stage_->handleTouchMove(1, 100 + move.x, 100 + move.y);
            last = move;
        }
        stage_->handleTouchEnd(1, 100 + last.x, 100 + last.y);
        EXPECT_EQ(clicks.size(), static_cast<std::size_t>(row.clicks));
        if (!clicks.empty()) {
            EXPECT_EQ(clicks[0], (Seen{"__select__0", target.get()}));
        }
        EXPECT_EQ(layer_->getCurrentFeature(), nullptr);
        // The listener refers to this round's clicks, which ends with the loop body, so it has to
        // go before the next press.
        layer_->onFeatureClick.removeAll();
    }
}

TEST_F(FeatureLayerTest, ATouchPressOffTheFeaturesFollowsNothing) {
    stage_->setSupportsTouchEvents(true);
    layer_->addFeature(box());
    std::vector<Seen> clicks;
    record(layer_->onFeatureClick, clicks);
    stage_->handleTouchBegin(1, 150, 150);
    EXPECT_EQ(layer_->getCurrentFeature(), nullptr);
    // Sliding onto the box and releasing there makes no click, since only the feature under the
    // initial press is followed.
    stage_->handleTouchMove(1, 100, 100);
    stage_->handleTouchEnd(1, 100, 100);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FeatureLayerTest, WithAMouseAClickOnAFeatureCountsAndHoveringEntersAndLeaves) {
    const auto target = layer_->addFeature(box());
    std::vector<Seen> clicks, entered, left;
    record(layer_->onFeatureClick, clicks);
    record(layer_->onFeatureEnter, entered);
    record(layer_->onFeatureLeave, left);

    stage_->handleMouseMove(100, 100);
    stage_->handleMouseDown(100, 100);
    stage_->handleMouseUp(100, 100);
    // Leaving needs a move off the box; the earlier move onto it is what enters.
    stage_->handleMouseMove(150, 150);
    const std::vector<Seen> once{{"__select__0", target.get()}};
    EXPECT_EQ(clicks, once);
    EXPECT_EQ(entered, once);
    EXPECT_EQ(left, once);

    // Pressed on the feature, released elsewhere: no click.
    stage_->handleMouseDown(100, 100);
    stage_->handleMouseUp(150, 150);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(FeatureLayerTest, AFollowedPressEndsWhenTheLayerIsRemoved) {
    stage_->setSupportsTouchEvents(true);
    layer_->addFeature(box());
    std::vector<Seen> clicks;
    record(layer_->onFeatureClick, clicks);
    stage_->handleTouchBegin(1, 100, 100);
    // Fatal on purpose: without a followed press the checks after the removal would pass without
    // proving anything.
    ASSERT_NE(layer_->getCurrentFeature(), nullptr);
    root_->remove(layer_);
    EXPECT_EQ(layer_->getCurrentFeature(), nullptr);
    // The layer listens on the stage for the release while it follows a press. Removal has to take
    // that listener off too, or the later touch end would still reach a layer that has left the
    // tree.
    EXPECT_FALSE(stage_->hasEventListener(EventType::MouseUp));
    stage_->handleTouchEnd(1, 100, 100);
    EXPECT_TRUE(clicks.empty());
}

}  // namespace
}  // namespace vqmap
