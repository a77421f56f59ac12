/*
 * Checks the facade's own behaviour as a caller sees it: the layer stack it builds, setting and
 * reading the view, pins, layer styles, the bitmap, and listeners. Most tests act through HxMap
 * and then read the layers, features or styles underneath, often comparing object identity to tell
 * a changed object from a replaced one. Tests that need a drawn map or pointer input put it on the
 * stage first. GlobalParams and DebugSignal are shared by the whole program rather than owned by a
 * facade, so the tests that touch them also check what is left there afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FacadeFixture.hpp"
#include "support/DisplayTestSupport.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/datas/Symbol.hpp"
#include "vqmap/geometries/GeoPoint.hpp"
#include "vqmap/geometries/LinearRing.hpp"
#include "vqmap/geometries/Polygon.hpp"
#include "vqmap/layers/FeaturePoints.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/maps/CommandManager.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/SpriteBatch.hpp"
#include "vqmap/space/GlobalParams.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/DebugSignal.hpp"

namespace vqmap {
namespace {

using test::FacadeFixture;
using test::nearColour;
using test::solidIcon;

// Names come out in child order, lowest first, so an equality check covers the stacking as well as
// the set of layers.
std::vector<std::string> childNames(const DisplayNode& node) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < node.numChildren(); ++i) names.push_back(node.getChildAt(i)->getName());
    return names;
}

Coord pointOf(const Feature& feature) {
    const auto* point = dynamic_cast<const GeoPoint*>(feature.getGeometry().get());
    // A feature whose geometry is not a point gives NaN, and NaN fails every EXPECT_NEAR, so a
    // wrong geometry type shows up as a failed test and not as a crash.
    return point ? Coord{point->centerX, point->centerY} : Coord{NAN, NAN};
}

class Facade : public FacadeFixture {};

TEST_F(Facade, BuildsTheLayerStackUnderTheMapAsItsOnlyChild) {
    // Stops the test here if there is no child, since the next line reads child 0.
    ASSERT_EQ(hx_->numChildren(), 1u);
    EXPECT_EQ(hx_->getChildAt(0), &hx_->getMap());
    EXPECT_EQ(childNames(hx_->getMap().getRootLayer()), (std::vector<std::string>{"__raster__", "__vector__"}));
    EXPECT_EQ(childNames(hx_->getVectorLayers()), (std::vector<std::string>{"__remark__", "__select__", "__scrawl__"}));
    EXPECT_EQ(hx_->getRasterLayers().numChildren(), 0u);
}

TEST_F(Facade, SetCenterClampsTheLevelAndFiresOneRedrawWithoutMoveOrZoom) {
    int redraws = 0;
    int moves = 0;
    hx_->addMapRedrawListener(ListenerKey(this, 1), [&] { ++redraws; });
    hx_->addMapMoveListener(ListenerKey(this, 2), [&](double, double, bool, bool) { ++moves; });
    // Zooms are counted in the same variable as moves, so the single check for 0 covers both
    // signals.
    hx_->addMapZoomListener(ListenerKey(this, 3), [&](Point, double, bool, bool) { ++moves; });
    // Level 99 is above the map's highest level, 16, and is brought down to it rather than
    // refused; the call still counts as one redraw.
    hx_->setCenter(121.5, 25.0, 99);
    EXPECT_EQ(hx_->getCurrentLevel(), 16);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(moves, 0);
}

TEST_F(Facade, SetCenterInTheMapsOwnCodeStillLandsOnThePoint) {
    // The point is given in the code the map itself uses, in metres. The fractions .25 and .75
    // would expose rounding to whole units on the way in.
    hx_->setCenter(13530000.25, 2880000.75, 14, "EPSG:900913");
    EXPECT_NEAR(hx_->getCenterX(), 13530000.25, 1e-6);
    EXPECT_NEAR(hx_->getCenterY(), 2880000.75, 1e-6);
    EXPECT_EQ(hx_->getCurrentLevel(), 14);
}

TEST_F(Facade, ARemarkIdInUseKeepsTheFirstPinUntilItIsRemoved) {
    auto red = solidIcon(20, 30, 0xFFFF0000);
    auto blue = solidIcon(20, 30, 0xFF0000FF);
    hx_->addRemark("A", kTaipeiX, kTaipeiY, red, "EPSG:900913");
    const auto first = hx_->getRemarkLayer().getFeatureById("A");
    // The second call differs in both place and image, so the checks below can show that neither
    // of them reached the existing pin.
    hx_->addRemark("A", kTaipeiX + 500, kTaipeiY, blue, "EPSG:900913");
    ASSERT_EQ(hx_->getRemarkLayer().getFeatures().size(), 1u);
    EXPECT_EQ(hx_->getRemarkLayer().getFeatureById("A"), first);
    EXPECT_NEAR(pointOf(*first).x, kTaipeiX, 1e-6);
    EXPECT_EQ(first->getStyle()->symbol->getBmd()->getPixel32(0, 0), 0xFFFF0000u);

    // Removing the pin frees its id, and the next add makes a new feature. The variable first
    // still holds the old one, so its memory cannot be reused and the inequality below is a real
    // test of identity.
    hx_->removeRemark("A");
    hx_->addRemark("A", kTaipeiX + 500, kTaipeiY, blue, "EPSG:900913");
    const auto second = hx_->getRemarkLayer().getFeatureById("A");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NEAR(pointOf(*second).x, kTaipeiX + 500, 1e-6);
}

// Pins given the same image share one style and one image copy, so the batch draws one image;
// an image whose pixels changed since, or another image, gets a style of its own.
TEST_F(Facade, RemarksWithTheSameIconShareOneStyleAndImage) {
    auto red = solidIcon(20, 30, 0xFFFF0000);
    const auto bmdOf = [this](const char* id) {
        return hx_->getRemarkLayer().getFeatureById(id)->getStyle()->symbol->getBmd();
    };
    hx_->addRemark("A", kTaipeiX, kTaipeiY, red, "EPSG:900913");
    hx_->addRemark("B", kTaipeiX + 100, kTaipeiY, red, "EPSG:900913");
    // Same size and colour but a separate bitmap object: C does not share with A, so equal pixels
    // alone are not enough for sharing.
    hx_->addRemark("C", kTaipeiX + 200, kTaipeiY, solidIcon(20, 30, 0xFFFF0000), "EPSG:900913");
    // Same bitmap object but different pixels: D must not share with A either, so the object alone
    // is not enough. A's copy has to stay red at this pixel while D's is green.
    red->setPixel32(0, 0, 0xFF00FF00);
    hx_->addRemark("D", kTaipeiX + 300, kTaipeiY, red, "EPSG:900913");
    const auto& layer = hx_->getRemarkLayer();
    EXPECT_EQ(layer.getFeatureById("A")->getStyle(), layer.getFeatureById("B")->getStyle());
    EXPECT_NE(bmdOf("C"), bmdOf("A"));
    EXPECT_NE(bmdOf("D"), bmdOf("A"));
    EXPECT_EQ(bmdOf("A")->getPixel32(0, 0), 0xFFFF0000u);  // the pins keep the pixels they were given
    EXPECT_EQ(bmdOf("D")->getPixel32(0, 0), 0xFF00FF00u);
    // C is now given the changed bitmap, which D already uses, so the update must pick up D's
    // style instead of making another.
    hx_->updateRemart("C", kTaipeiX + 200, kTaipeiY, red, "EPSG:900913");
    EXPECT_EQ(layer.getFeatureById("C")->getStyle(), layer.getFeatureById("D")->getStyle());
    // The batch is filled by drawing, so a redraw is needed before its images are counted. No pin
    // uses C's first image any more, yet it still counts, which makes three and not two.
    hx_->getRemarkLayer().redraw();
    // A and B one image, C's first and D's one each: the batch keeps images from fill to fill.
    EXPECT_EQ(layer.getPoints()->getBatch()->imageCount(), 3u);
}

TEST_F(Facade, ARemarkIsAPointWithEmptyAttributesAndAStyleOfOnlyTheIcon) {
    // This overload takes a path instead of a bitmap, so the symbol must carry a loader.
    hx_->addRemark("P", 121.5654, 25.033, std::string("/assets/locationPin_160.png"));
    const auto pin = hx_->getRemarkLayer().getFeatureById("P");
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->getId(), "P");
    EXPECT_TRUE(pin->getAttributes()->getKeys().empty());
    const Style& style = *pin->getStyle();
    EXPECT_NE(style.symbol, nullptr);
    EXPECT_NE(style.symbol->getLoader(), nullptr);  // the path is loaded as given
    EXPECT_EQ(style.lineColor, 0);
    EXPECT_EQ(style.lineWidth, 0);
    EXPECT_EQ(style.fillColor, 0);
    EXPECT_EQ(style.fillAlpha, 0);
}

TEST_F(Facade, UpdateRemartMovesTheExistingPinWithANewStyleAndNewEmptyAttributes) {
    hx_->addRemark("A", kTaipeiX, kTaipeiY, solidIcon(4, 4, 0xFFFF0000), "EPSG:900913");
    const auto pin = hx_->getRemarkLayer().getFeatureById("A");
    pin->getAttributes()->setValue("note", "kept?");
    // Holding the old style and attributes keeps their addresses taken, so the inequality checks
    // below cannot be fooled by a new object placed at the same address.
    const auto oldStyle = pin->getStyle();
    const auto oldAttributes = pin->getAttributes();
    hx_->updateRemart("A", kTaipeiX + 300, kTaipeiY - 200, solidIcon(4, 4, 0xFF00FF00), "EPSG:900913");
    // The feature stays the same object, so pointers a caller kept remain valid, but its
    // attributes are replaced: the value set under "note" is gone.
    EXPECT_EQ(hx_->getRemarkLayer().getFeatureById("A"), pin);
    EXPECT_NEAR(pointOf(*pin).x, kTaipeiX + 300, 1e-6);
    EXPECT_NEAR(pointOf(*pin).y, kTaipeiY - 200, 1e-6);
    EXPECT_NE(pin->getStyle(), oldStyle);
    EXPECT_NE(pin->getAttributes(), oldAttributes);
    EXPECT_FALSE(pin->getAttributes()->exists("note"));
}

TEST_F(Facade, UpdatingOrRemovingAnUnknownRemarkDoesNothing) {
    int created = 0;
    int removed = 0;
    hx_->addRemarkCreateListener(ListenerKey(this, 1), [&](const std::string&, const auto&) { ++created; });
    hx_->addRemarkRemoveListener(ListenerKey(this, 2), [&](const std::string&, const auto&) { ++removed; });
    // An update does not fall back to adding: the layer stays empty and neither signal fires.
    hx_->updateRemart("missing", 121.5, 25, solidIcon(4, 4, 0xFFFF0000));
    hx_->removeRemark("missing");
    EXPECT_TRUE(hx_->getRemarkLayer().getFeatures().empty());
    EXPECT_EQ(created, 0);
    EXPECT_EQ(removed, 0);
}

TEST_F(Facade, StylesBecomeTheLayersDefaultsAndClearingEmptiesTheLayers) {
    hx_->setSelectionStyle(0x112233, 3, 0x445566, 0.25);
    hx_->setScrawlStyle(0xAA0000, 2, 0x00BB00, 0.5);
    const Style& select = *hx_->getSelectLayer().getDefaultStyle();
    EXPECT_EQ(select.symbol, nullptr);
    EXPECT_EQ(select.lineColor, 0x112233);
    EXPECT_EQ(select.lineWidth, 3);
    EXPECT_EQ(select.fillColor, 0x445566);
    EXPECT_EQ(select.fillAlpha, 0.25);
    // The feature is added without a style and takes the scrawl layer's default, as the very same
    // object and not a copy.
    auto sketch = hx_->getScrawlLayer().addFeature(std::make_shared<Feature>(std::make_shared<GeoPoint>()));
    EXPECT_EQ(sketch->getStyle(), hx_->getScrawlLayer().getDefaultStyle());
    EXPECT_EQ(sketch->getStyle()->lineColor, 0xAA0000);

    hx_->getSelectLayer().addFeature(std::make_shared<Feature>(std::make_shared<GeoPoint>()));
    std::vector<std::string> removed;
    // The listener is on the scrawl layer alone, so clearing the selection layer, which also holds
    // a feature, adds nothing to the list. Clearing the scrawl layer must report its feature by
    // id.
    hx_->getScrawlLayer().onFeatureRemove.add([&](const std::string& id, const auto&) { removed.push_back(id); });
    hx_->clearSelectionLayer();
    hx_->clearScrawlLayer();
    EXPECT_TRUE(hx_->getSelectLayer().getFeatures().empty());
    EXPECT_TRUE(hx_->getScrawlLayer().getFeatures().empty());
    EXPECT_EQ(removed, std::vector<std::string>{sketch->getId()});
}

TEST_F(Facade, GlobalParamsAreSetTogether) {
    HxMap::setGlobalParams(0.5, true);
    EXPECT_EQ(GlobalParams::zoomOffset, 0.5);
    EXPECT_TRUE(GlobalParams::tileSmoothing);
    // These are static values that outlive the test, so it ends with 0 and false in place instead
    // of leaving 0.5 and true for whatever runs next.
    HxMap::setGlobalParams(0, false);
    EXPECT_EQ(GlobalParams::zoomOffset, 0);
    EXPECT_FALSE(GlobalParams::tileSmoothing);
}

TEST_F(Facade, ReadingTheViewGivesTheMapsAndTheSpacesValues) {
    const Map& map = hx_->getMap();
    EXPECT_EQ(hx_->getMinLevel(), 12);
    EXPECT_EQ(hx_->getMaxLevel(), 16);
    EXPECT_EQ(hx_->getSpanX(), 480);
    EXPECT_EQ(hx_->getSpanY(), 800);
    EXPECT_EQ(hx_->getSrsCode(), "EPSG:900913");
    EXPECT_EQ(hx_->getSrsUnit(), std::optional<std::string>("m"));
    EXPECT_EQ(hx_->getCurrentPixelResolution(), map.getSpace().getCurrentPixelResolution());
    EXPECT_EQ(hx_->getCurrentPaperScale(), map.getSpace().getCurrentPaperScale());
    // Half the span of 480 by 800 is (240, 400).
    const Point centre = hx_->getScreenCenter();
    EXPECT_EQ(centre.x, 240);
    EXPECT_EQ(centre.y, 400);
    // Ten pixels right of the centre is ten resolutions east of it, and turning that coordinate
    // back has to give the pixel (250, 400), so the two conversions are checked as inverses.
    const Coord c = hx_->inverse(centre.x + 10, centre.y);
    EXPECT_NEAR(c.x, hx_->getCenterX() + 10 * hx_->getCurrentPixelResolution(), 1e-6);
    const Point back = hx_->forward(c.x, c.y);
    EXPECT_NEAR(back.x, 250, 1e-9);
    EXPECT_NEAR(back.y, 400, 1e-9);
}

// A pin at the centre (red, standing on the point), a sketch square left of it (blue fill) and a
// mark on the command canvas (green): the facade's bitmap shows all three, the map's hides the mark.
TEST_F(Facade, BitmapShowsPinsSketchesAndTheCommandCanvas) {
    putOnStage();
    hx_->addRemark("A", hx_->getCenterX(), hx_->getCenterY(), solidIcon(20, 30, 0xFFFF0000), "EPSG:900913");
    hx_->setScrawlStyle(0x0000FF, 1, 0x0000FF, 1);
    const double r = hx_->getCurrentPixelResolution();
    const double x0 = hx_->getCenterX() - 200 * r;  // 40 to 140 pixels across, 350 to 450 down
    const double x1 = hx_->getCenterX() - 100 * r;
    const double y0 = hx_->getCenterY() - 50 * r;
    const double y1 = hx_->getCenterY() + 50 * r;
    // The first corner is repeated at the end to close the ring, hence five values for a square.
    // It reaches 50 pixels to both sides of the centre line, so the direction of the y axis does
    // not matter.
    auto ring = std::make_shared<LinearRing>(TypedArray<double>::ofArray({x0, x1, x1, x0, x0}),
                                             TypedArray<double>::ofArray({y0, y0, y1, y1, y0}));
    hx_->getScrawlLayer().addFeature(std::make_shared<Feature>(std::make_shared<Polygon>(ring)));
    // The mark is drawn straight onto the command manager's canvas, covering x 400 to 420 and y
    // 700 to 720; it belongs to no layer.
    Graphics& pen = hx_->getMap().getCommandManager().getCanvas()->graphics();
    pen.beginFill(0x00FF00, 1);
    pen.drawRect(400, 700, 20, 20);
    pen.endFill();

    const auto bitmap = hx_->getBitmapData();
    ASSERT_EQ(bitmap->getWidth(), 480);
    ASSERT_EQ(bitmap->getHeight(), 800);
    // The 20 by 30 icon stands on (240, 400), so it covers x 230 to 250 and y 370 to 400, and this
    // sample is its middle. The next two are the middles of the square and the mark, and (300,
    // 200) lies outside all three.
    EXPECT_TRUE(nearColour(bitmap->getPixel32(240, 385), 0xFFFF0000));  // pin
    EXPECT_TRUE(nearColour(bitmap->getPixel32(90, 400), 0xFF0000FF));   // sketch
    EXPECT_TRUE(nearColour(bitmap->getPixel32(410, 710), 0xFF00FF00));  // command canvas
    EXPECT_TRUE(nearColour(bitmap->getPixel32(300, 200), 0xFF99B3CC));  // background
    // The same pixel in the map's own bitmap is background, which shows that the command canvas is
    // added by the facade's version.
    EXPECT_TRUE(nearColour(hx_->getMap().getBitmapData()->getPixel32(410, 710), 0xFF99B3CC));
}

TEST_F(Facade, ATappedPinReportsItsIdToTheRemarkClickListeners) {
    putOnStage();
    hx_->addRemark("A", hx_->getCenterX(), hx_->getCenterY(), solidIcon(20, 30, 0xFFFF0000), "EPSG:900913");
    std::vector<std::string> clicked;
    hx_->addRemarkClickListener(ListenerKey(this, 1),
                                [&](const std::string& id, const auto&) { clicked.push_back(id); });
    // Inside the icon, 15 pixels above the point it stands on; the second click at (100, 100) must
    // add nothing to the list.
    stage_->handleMouseDown(240, 385);
    stage_->handleMouseUp(240, 385);
    stage_->handleMouseDown(100, 100);  // off the pin
    stage_->handleMouseUp(100, 100);
    EXPECT_EQ(clicked, std::vector<std::string>{"A"});
}

TEST_F(Facade, MapReadyListenersAreCalledOnceWhenTheMapFirstIsOnScreenAndAtOnceAfter) {
    int before = 0;
    int after = 0;
    hx_->addMapReadyListener([&] { ++before; });
    EXPECT_EQ(before, 0);
    putOnStage();
    // Leaving and re-entering the stage must not count as a first showing again. The fixture's own
    // pointer keeps the facade alive in between.
    stage_->removeChild(hx_.get());
    stage_->addChild(hx_);
    EXPECT_EQ(before, 1);
    // The map is already ready, so the listener runs inside this call, with no further frame or
    // stage change.
    hx_->addMapReadyListener([&] { ++after; });
    EXPECT_EQ(after, 1);
}

TEST_F(Facade, ObjectMemberListenersAreHeldOnceAndRemovedByTheSamePair) {
    struct Counter {
        int zooms = 0;
        int messages = 0;
        void onZoom(Point, double, bool, bool) { ++zooms; }
        void onMessage(const std::string&, const std::string&) { ++messages; }
    } counter;
    hx_->addMapZoomListener(&counter, &Counter::onZoom);
    // Object and member function together form the key, so adding the same pair again does not
    // give a second call: one zoom must count as 1, not 2.
    hx_->addMapZoomListener(&counter, &Counter::onZoom);
    hx_->addMessageListener(&counter, &Counter::onMessage);
    hx_->animateZoom(Point{240, 400}, 0.5, true, true);
    // Messages travel over the program-wide signal and not through the map, so this is sent
    // without touching the facade at all.
    DebugSignal::dispatchMessage("TileLayer", "x");
    EXPECT_EQ(counter.zooms, 1);
    EXPECT_EQ(counter.messages, 1);
    // Removal with the same pair returns true, and the second zoom and message must leave both
    // counts at 1. It also ends the listeners before counter goes out of scope.
    EXPECT_TRUE(hx_->removeMapZoomListener(&counter, &Counter::onZoom));
    EXPECT_TRUE(hx_->removeMessageListener(&counter, &Counter::onMessage));
    hx_->animateZoom(Point{240, 400}, -0.5, true, true);
    DebugSignal::dispatchMessage("TileLayer", "x");
    EXPECT_EQ(counter.zooms, 1);
    EXPECT_EQ(counter.messages, 1);
}

TEST_F(Facade, MessageListenersLeaveTheChannelWithTheFacade) {
    int messages = 0;
    hx_->addMessageListener(ListenerKey(this, 7), [&](const std::string&, const std::string&) { ++messages; });
    DebugSignal::dispatchMessage("TileLayer", "a");
    // Destroying the facade must take its message listeners off the signal, which lives on. A
    // listener left behind would still refer to the local counter after this test returns, so both
    // the count and the key are checked.
    hx_.reset();
    DebugSignal::dispatchMessage("TileLayer", "b");
    EXPECT_EQ(messages, 1);
    EXPECT_FALSE(DebugSignal::getInstance().onMessage.has(ListenerKey(this, 7)));
}

}  // namespace
}  // namespace vqmap
