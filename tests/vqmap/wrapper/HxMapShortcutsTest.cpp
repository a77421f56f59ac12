/*
 * Checks the calls on HxMap that create layers and controls, driving them through the facade and
 * reading the result from the map underneath. A table of rows runs every layer shortcut through
 * the same two tests: one for kind, place and options, one for a repeated id. Further layer tests
 * cover order, lookup and removal, which act on the raster group while the pins, sketches and grid
 * sit in the vector group. The control tests add a control, put the map on the stage, send touch
 * or mouse input, and compare what the control reports or where the view ends up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FacadeFixture.hpp"
#include "vqmap/controls/CoordTracker.hpp"
#include "vqmap/controls/FeatureTip.hpp"
#include "vqmap/controls/MapNavigation.hpp"
#include "vqmap/controls/MapOperation.hpp"
#include "vqmap/controls/ViewHistory.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/display/Tooltip.hpp"
#include "vqmap/layers/DrawingLayer.hpp"
#include "vqmap/layers/FeaturePoints.hpp"
#include "vqmap/layers/GridLayer.hpp"
#include "vqmap/layers/bing/BingAerialLayer.hpp"
#include "vqmap/layers/bing/BingHybridLayer.hpp"
#include "vqmap/layers/bing/BingRoadLayer.hpp"
#include "vqmap/layers/common/GeoWebCacheLayer.hpp"
#include "vqmap/layers/common/GeoforceLayer.hpp"
#include "vqmap/layers/common/OpenStreetLayer.hpp"
#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"
#include "vqmap/layers/common/TileCacheLayer.hpp"
#include "vqmap/layers/common/TmsLayer.hpp"
#include "vqmap/layers/google/GoogleAerialLayer.hpp"
#include "vqmap/layers/google/GoogleFusionLayer.hpp"
#include "vqmap/layers/google/GoogleRoadLayer.hpp"
#include "vqmap/layers/opengis/BlueMarbleLayer.hpp"
#include "vqmap/layers/opengis/Wms2Layer.hpp"
#include "vqmap/layers/opengis/WmsLayer.hpp"
#include "vqmap/layers/yahoo/YahooAerialLayer.hpp"
#include "vqmap/layers/yahoo/YahooRoadLayer.hpp"
#include "vqmap/maps/Control.hpp"
#include "vqmap/maps/ControlManager.hpp"
#include "vqmap/platform/display/TextField.hpp"
#include "vqmap/space/Cell.hpp"

namespace vqmap {
namespace {

using test::FacadeFixture;

// The rows that name an extension pass this address and the layer name below, and the tests look
// for both strings inside the tile address that comes out.
constexpr const char* kUrl = "http://tiles.example/base";
constexpr const char* kLayers = "roads";
// VQMAP_FIXTURES must be defined as a string literal by the build. The row that reads this path
// does so inside its lambda, when the test runs, so the string is already built by then.
const std::string kFixtures = std::string(VQMAP_FIXTURES) + "/datas/";

// Ids come out in child order, first entry lowest, so comparing the whole vector checks both
// membership and stacking.
std::vector<std::string> memberIds(const GroupLayer& group) {
    std::vector<std::string> ids;
    for (const auto& layer : group.getLayers()) ids.push_back(layer->getId());
    return ids;
}

// The extension at the end of the address the layer gives a cell.
std::string extensionOf(TileLayer& layer) {
    // The cell is filled by hand with a null first argument, so the address can be asked for
    // without the layer having loaded or laid out anything.
    Cell cell;
    cell.setValue(nullptr, 3, 5, 12, 0, 0);
    const std::string url = layer.getTileUrl(cell);
    // Takes what follows the last dot: an address ending in "5.png" gives "png", and one ending in
    // "5." gives an empty string. With no dot at all, rfind returns npos, npos + 1 wraps to 0, and
    // the whole address comes back, which matches no expected extension.
    return url.substr(url.rfind('.') + 1);
}

// One shortcut and what its layer must look like. The add function hides the differing signatures
// and returns the base type, so isKind is needed to recover which class was really made.
struct ShortcutRow {
    const char* name;
    std::function<std::shared_ptr<Layer>(HxMap&, const std::string&)> add;
    std::function<bool(const Layer*)> isKind;
    bool basis;
    const char* extension;  // the default the shortcut passes; null for sources without one
};

// GoogleTest finds this by argument lookup and prints the row's name in failure messages instead
// of dumping the bytes of the struct.
void PrintTo(const ShortcutRow& row, std::ostream* os) { *os << row.name; }

// A null layer gives false, and a class derived from T also counts as T. Each instantiation is a
// plain function, so it fits the isKind field directly.
template <typename T>
bool kindOf(const Layer* layer) {
    return dynamic_cast<const T*>(layer) != nullptr;
}

// Joins the facade fixture with the row parameter; each TEST_P on it runs once per row, with a
// fresh fixture each time.
class Shortcuts : public FacadeFixture, public ::testing::WithParamInterface<ShortcutRow> {};

TEST_P(Shortcuts, MakeTheirLayerOnTopOfTheRasterGroupWithTheirOptions) {
    const ShortcutRow& row = GetParam();
    // A layer is already in the group, so the order check means something: "L" has to come after
    // "below", not merely be present.
    hx_->addOpenStreetLayer("below");
    const auto layer = row.add(*hx_, "L");
    EXPECT_TRUE(row.isKind(layer.get()));
    EXPECT_EQ(layer->getParent(), &hx_->getRasterLayers());
    EXPECT_EQ(memberIds(hx_->getRasterLayers()), (std::vector<std::string>{"below", "L"}));
    EXPECT_EQ(layer->isBasis(), row.basis);
    if (row.extension) {
        // Rows with an extension must be tile layers; the reference cast throws std::bad_cast
        // otherwise, which fails the test. Rows with a null extension skip this block, as some of
        // them are not tile layers at all.
        auto& tiles = dynamic_cast<TileLayer&>(*layer);
        EXPECT_EQ(extensionOf(tiles), row.extension);
        Cell cell;
        cell.setValue(nullptr, 3, 5, 12, 0, 0);
        const std::string url = tiles.getTileUrl(cell);
        EXPECT_NE(url.find(kUrl), std::string::npos) << url;
        EXPECT_NE(url.find(kLayers), std::string::npos) << url;
    }
}

// The group keeps one layer per id: the second comes back off the map, and the first stays.
TEST_P(Shortcuts, ASecondLayerOfTheSameIdAddsNothing) {
    const ShortcutRow& row = GetParam();
    const auto first = row.add(*hx_, "L");
    // The refused call still returns a new layer object, not null and not the first one. A caller
    // can tell the refusal by the null parent.
    const auto second = row.add(*hx_, "L");
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(hx_->getLayerById("L"), first);
    EXPECT_EQ(hx_->getRasterLayers().numChildren(), 1u);
}

// A new shortcut needs just a row here to get both tests. The fields are name, call, expected
// class, basis flag and expected extension, in that order; rowName turns each row into the test's
// name suffix.
INSTANTIATE_TEST_SUITE_P(
    Rows, Shortcuts,
    ::testing::Values(
        ShortcutRow{"OpenStreetLocal",
                    [](HxMap& h, const std::string& id) { return h.addOpenStreetLocalLayer(id, kUrl, kLayers); },
                    kindOf<OpenStreetLocalLayer>, false, "jpg"},
        ShortcutRow{"OpenStreet", [](HxMap& h, const std::string& id) { return h.addOpenStreetLayer(id); },
                    kindOf<OpenStreetLayer>, false, nullptr},
        ShortcutRow{"GoogleRoad", [](HxMap& h, const std::string& id) { return h.addGoogleRoadLayer(id); },
                    kindOf<GoogleRoadLayer>, true, nullptr},
        ShortcutRow{"GoogleAerial", [](HxMap& h, const std::string& id) { return h.addGoogleAerialLayer(id); },
                    kindOf<GoogleAerialLayer>, true, nullptr},
        ShortcutRow{"BingRoad", [](HxMap& h, const std::string& id) { return h.addBingRoadLayer(id, "k"); },
                    kindOf<BingRoadLayer>, true, nullptr},
        ShortcutRow{"BingAerial", [](HxMap& h, const std::string& id) { return h.addBingAerialLayer(id, "k"); },
                    kindOf<BingAerialLayer>, true, nullptr},
        ShortcutRow{"BingHybrid", [](HxMap& h, const std::string& id) { return h.addBingHybridLayer(id, "k"); },
                    kindOf<BingHybridLayer>, true, nullptr},
        ShortcutRow{"YahooRoad", [](HxMap& h, const std::string& id) { return h.addYahooRoadLayer(id); },
                    kindOf<YahooRoadLayer>, true, nullptr},
        ShortcutRow{"YahooAerial", [](HxMap& h, const std::string& id) { return h.addYahooAerialLayer(id); },
                    kindOf<YahooAerialLayer>, true, nullptr},
        // The layer's own default would be "jpg": the shortcut's "png" wins.
        ShortcutRow{"Tms", [](HxMap& h, const std::string& id) { return h.addTmsLayer(id, kUrl, kLayers); },
                    kindOf<TmsLayer>, false, "png"},
        // The layer's own default would be "jpeg".
        ShortcutRow{"TileCache", [](HxMap& h, const std::string& id) { return h.addTileCacheLayer(id, kUrl, kLayers); },
                    kindOf<TileCacheLayer>, false, "png"},
        ShortcutRow{"GeoWebCache",
                    [](HxMap& h, const std::string& id) { return h.addGeoWebCacheLayer(id, kUrl, kLayers); },
                    kindOf<GeoWebCacheLayer>, false, "png"},
        ShortcutRow{"Geoforce", [](HxMap& h, const std::string& id) { return h.addGeoforceLayer(id, kUrl, kLayers); },
                    kindOf<GeoforceLayer>, false, "jpg"},
        // Service and data layers; their options are checked in HxMapDataLayersTest.
        ShortcutRow{"BlueMarble", [](HxMap& h, const std::string& id) { return h.addBlueMarbleLayer(id); },
                    kindOf<BlueMarbleLayer>, true, nullptr},
        ShortcutRow{"GoogleFusion",
                    [](HxMap& h, const std::string& id) { return h.addGoogleFusionLayer(id, "table_1"); },
                    kindOf<GoogleFusionLayer>, false, nullptr},
        ShortcutRow{"Wms", [](HxMap& h, const std::string& id) { return h.addWmsLayer(id, kUrl, kLayers); },
                    kindOf<WmsLayer>, false, nullptr},
        ShortcutRow{"Wms2", [](HxMap& h, const std::string& id) { return h.addWms2Layer(id, kUrl, kLayers); },
                    kindOf<Wms2Layer>, false, nullptr},
        ShortcutRow{"Shp", [](HxMap& h, const std::string& id) { return h.addShpLayer(id, kFixtures + "places.shp"); },
                    kindOf<DrawingLayer>, false, nullptr},
        ShortcutRow{"Kml",
                    [](HxMap& h, const std::string& id) {
                        // The KML document itself is passed as text, with a single point in it,
                        // whereas the Shp row passes a file path.
                        return h.addKmlLayer(id, "<kml><Placemark><Point><coordinates>121.5,25</coordinates>"
                                                 "</Point></Placemark></kml>");
                    },
                    kindOf<DrawingLayer>, false, nullptr}),
    test::rowName<ShortcutRow>);

class FacadeLayers : public FacadeFixture {};

TEST_F(FacadeLayers, AGivenExtensionIsPassedAndAnEmptyOneStaysEmpty) {
    EXPECT_EQ(extensionOf(*hx_->addOpenStreetLocalLayer("OSML", "tiles", "osm", "png")), "png");
    // An empty extension is a given value, not a request for the default "png": the address then
    // ends in its dot, and the helper returns the empty string after it. Were that dot missing,
    // the last one would be in "tiles.example" and the comparison would fail.
    EXPECT_EQ(extensionOf(*hx_->addTmsLayer("T", kUrl, kLayers, "")), "");
}

TEST_F(FacadeLayers, ARefusedBingLayerAsksForNoMetadata) {
    // Both calls use the same id, so the second layer is refused by the group. The accepted one is
    // waiting for its metadata, while the refused one is already in its final state and does not
    // wait.
    const auto first = hx_->addBingRoadLayer("B", "k");
    const auto second = hx_->addBingRoadLayer("B", "k");
    EXPECT_EQ(first->getMetadataState(), BingLayer::MetadataState::Asking);
    EXPECT_EQ(second->getMetadataState(), BingLayer::MetadataState::GaveUp);
}

TEST_F(FacadeLayers, OrderRemovalAndLookupWorkOnTheRasterGroupOnly) {
    hx_->addOpenStreetLocalLayer("OSML", "tiles", "osm", "png");
    hx_->addOpenStreetLayer("A");
    // A layer made by the caller joins the same group, on top, just as those from the shortcuts
    // do.
    auto own = hx_->addLayer(std::make_shared<GridLayer>("mine", nullptr));
    EXPECT_EQ(memberIds(hx_->getRasterLayers()), (std::vector<std::string>{"OSML", "A", "mine"}));
    EXPECT_EQ(own->getParent(), &hx_->getRasterLayers());

    // Index 0 is the bottom: OSML, A, mine becomes mine, OSML, A, with the others keeping their
    // relative order. An unknown id then changes nothing.
    hx_->setLayerOrderById("mine", 0);
    EXPECT_EQ(memberIds(hx_->getRasterLayers()), (std::vector<std::string>{"mine", "OSML", "A"}));
    hx_->setLayerOrderById("absent", 0);
    EXPECT_EQ(memberIds(hx_->getRasterLayers()), (std::vector<std::string>{"mine", "OSML", "A"}));

    // The remark layer lives in the vector group, and "__raster__" names the group itself rather
    // than a member, so lookup finds neither.
    EXPECT_EQ(hx_->getLayerById("__remark__"), nullptr);
    EXPECT_EQ(hx_->getLayerById("__raster__"), nullptr);
    // Removal works by id and by pointer. From mine, OSML, A the first call takes A, the unknown
    // id is ignored, and the last call takes mine, which leaves OSML.
    hx_->removeLayerById("A");
    hx_->removeLayerById("absent");
    hx_->removeLayer(own);
    EXPECT_EQ(memberIds(hx_->getRasterLayers()), (std::vector<std::string>{"OSML"}));
}

TEST_F(FacadeLayers, RemovingALayerOutsideTheRasterGroupLeavesItAlone) {
    // A pin is added first so the end of the test can show that the layer kept its contents as
    // well as its parent.
    hx_->addRemark("A", 121.5, 25.05, {});
    // removeLayer takes a shared pointer but the getter gives a reference, so the owning pointer
    // is recovered from the layer itself.
    auto remarks = std::static_pointer_cast<Layer>(hx_->getRemarkLayer().shared_from_this());
    hx_->removeLayer(remarks);
    hx_->removeLayerById("__remark__");
    EXPECT_EQ(remarks->getParent(), &hx_->getVectorLayers());
    EXPECT_NE(hx_->getRemarkLayer().getFeatureById("A"), nullptr);
}

TEST_F(FacadeLayers, TheGridGoesAboveTheSketchesOutsideTheRasterGroup) {
    const auto grid = hx_->addGridLayer();
    EXPECT_EQ(grid->getId(), "GRID");
    EXPECT_EQ(memberIds(hx_->getVectorLayers()),
              (std::vector<std::string>{"__remark__", "__select__", "__scrawl__", "GRID"}));
    // The grid is a child of the vector group, so the id lookup, which searches the raster group,
    // does not find it.
    EXPECT_EQ(hx_->getLayerById("GRID"), nullptr);
    // A second grid gets the same id "GRID" and is refused like any repeated id: it comes back
    // without a parent, and the group stays at four children.
    const auto again = hx_->addGridLayer();
    EXPECT_EQ(again->getParent(), nullptr);
    EXPECT_EQ(hx_->getVectorLayers().numChildren(), 4u);
}

class FacadeControls : public FacadeFixture {
protected:
    // A one-finger drag of 100 pixels to the right, one frame at each end.
    void drag() {
        stage_->handleTouchBegin(1, 200, 400);
        frames(1);
        stage_->handleTouchMove(1, 300, 400);
        frames(1);
        stage_->handleTouchEnd(1, 300, 400);
        // Callers read the centre as soon as this returns, so the motion has to be finished here.
        settle();
    }
};

TEST_F(FacadeControls, NavigationPansTheMapUnderAFinger) {
    hx_->addMapNavigation();
    putOnStage(true);
    const double x0 = hx_->getCenterX();
    drag();
    // Dragging the content right moves the centre west by at least 100 pixels' worth of map units.
    // It is an upper bound, not an equality, so any further glide after the release is accepted.
    EXPECT_LT(hx_->getCenterX(), x0 - 100 * hx_->getCurrentPixelResolution() + 1e-6);
}

// Forwarded to the map: the control leaves the manager, and once its last holder lets go it no
// longer hears the stage.
TEST_F(FacadeControls, RemoveControlTakesTheControlOffTheMap) {
    auto navigation = hx_->addMapNavigation();
    putOnStage(true);
    hx_->removeControl(navigation);
    EXPECT_EQ(navigation->getParent(), nullptr);
    EXPECT_EQ(hx_->getMap().getControlManager().getCanvas()->numChildren(), 0u);
    // This local pointer is itself a holder, so it has to be dropped before the drag. The centre
    // is then compared exactly, since nothing may move it at all.
    navigation.reset();
    const double x0 = hx_->getCenterX();
    drag();
    EXPECT_EQ(hx_->getCenterX(), x0);
}

TEST_F(FacadeControls, OperationReportsATapWithTheMapCoordinateUnderIt) {
    const auto operation = hx_->addMapOperation();
    putOnStage(true);
    std::vector<Coord> taps;
    hx_->addMapTapListener(ListenerKey(this, 1), [&](Point, Coord c) { taps.push_back(c); });
    scheduler_.advance(1000);
    // Press and release are at the same point, 100 apart on the scheduler's clock, which makes a
    // tap and not a drag. The point is 10 pixels right of and 20 above the screen centre at (240,
    // 400), so a report of the centre would not pass.
    stage_->handleTouchBegin(1, 250, 380);
    scheduler_.advance(100);
    stage_->handleTouchEnd(1, 250, 380);
    ASSERT_EQ(taps.size(), 1u);
    const Coord expected = hx_->inverse(250, 380);
    EXPECT_NEAR(taps[0].x, expected.x, 1e-6);
    EXPECT_NEAR(taps[0].y, expected.y, 1e-6);
    EXPECT_EQ(operation->getMap(), &hx_->getMap());
}

TEST_F(FacadeControls, AddControlInitializesAGivenControlOnceTheMapIsOnScreen) {
    auto control = std::make_shared<Control>();
    EXPECT_EQ(hx_->addControl(control), control);
    // Before the map is on the stage the control is accepted and returned but has no map yet;
    // putOnStage is what gives it one.
    EXPECT_EQ(control->getMap(), nullptr);
    putOnStage();
    EXPECT_EQ(control->getMap(), &hx_->getMap());
}

// The auxiliary controls come on the map by one call each and work there.
TEST_F(FacadeControls, CoordTrackerReportsThePointerOverTheMap) {
    const auto tracker = hx_->addCoordTracker();
    putOnStage();
    std::vector<Coord> seen;
    tracker->onTracked.add(ListenerKey(this, 2), [&](Point, Coord c) { seen.push_back(c); });
    stage_->handleMouseMove(340, 400);
    frames(2);
    // One mouse move followed by two frames must give exactly two reports, so a change in how
    // often the tracker fires shows up here.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen.back().x, hx_->inverse(340, 400).x, 1e-6);
    EXPECT_EQ(tracker->getMap(), &hx_->getMap());
}

TEST_F(FacadeControls, ViewHistoryStepsBackThroughADrag) {
    const auto history = hx_->addViewHistory();
    putOnStage(true);
    hx_->addMapNavigation();
    const double x0 = hx_->getCenterX();
    drag();
    // The drag must have been recorded as a step, or there is nothing to undo and the checks below
    // would say nothing about the history.
    ASSERT_TRUE(history->canUndo());
    history->undo();
    settle();
    // The map's animated move may fall short by up to a pixel.
    EXPECT_NEAR(hx_->getCenterX(), x0, hx_->getCurrentPixelResolution() + 1e-6);
    EXPECT_TRUE(history->canRedo());
}

TEST_F(FacadeControls, RemarkTipShowsThePinTitleUnderThePointer) {
    const auto tip = hx_->addRemarkTip();
    hx_->addRemark("A", kTaipeiX, kTaipeiY, test::solidIcon(20, 30, 0xFFFF0000), "EPSG:900913");
    hx_->getRemarkLayer().getFeatureById("A")->setTitle("Taipei 101");
    putOnStage();
    settle();
    bool shown = false;
    // Walks the pointer down the pin's column from y 370 to 430 and stops at the first place the
    // tip shows. Steps of 5 cannot jump over an icon 30 pixels high, and the test does not depend
    // on where exactly the icon stands.
    for (int dy = -30; dy <= 30 && !shown; dy += 5) {
        stage_->handleMouseMove(240, 400 + dy);
        shown = tip->getTip()->isVisible();
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(tip->getTip()->getLabel()->getText(), "Taipei 101");
}

TEST_F(FacadeControls, ATappedPinClusterZoomsToWhereItsPinsPart) {
    // With a radius of 40 pixels, the outer pins are within reach of the middle one at level 15
    // (31 pixels) and out of reach at level 16 (63 pixels), hence the expected split level of 16.
    hx_->addRemarkCluster(40);
    // Five pins 150 m apart around the centre (31 pixels at level 15, 63 at 16), one pin 2 km off.
    const double offsets[][2] = {{0, 0}, {150, 0}, {-150, 0}, {0, 150}, {0, -150}};
    int n = 0;
    for (const auto& o : offsets)
        hx_->addRemark("P" + std::to_string(n++), kTaipeiX + o[0], kTaipeiY + o[1], test::solidIcon(8, 8, 0xFFFF0000),
                       "EPSG:900913");
    // This pin must stay out of the cluster: 2 km is about 419 pixels at level 15 and still about
    // 52 at level 12, beyond the radius of 40. The count of 5 below depends on it.
    hx_->addRemark("far", kTaipeiX + 2000, kTaipeiY, test::solidIcon(8, 8, 0xFFFF0000), "EPSG:900913");
    putOnStage();
    settle();
    frames(1);  // the clusters are drawn at the next frame
    std::vector<ClusterTap> taps;
    hx_->addRemarkClusterListener(ListenerKey::unique(&taps, 1), [&taps](const ClusterTap& t) { taps.push_back(t); });
    stage_->handleMouseMove(240, 400);
    stage_->handleMouseDown(240, 400);
    stage_->handleMouseUp(240, 400);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].count, 5u);
    ASSERT_EQ(taps[0].splitLevel, 16);
    // The tap starts the zoom; it has to finish, and one more frame has to draw the pins afresh,
    // before the level and the single pin can be checked.
    settle();
    frames(1);
    EXPECT_NEAR(hx_->getCurrentLevel(), taps[0].splitLevel, 1e-9);
    // There the middle pin is a pin of its own (its icon stands on the point).
    std::vector<std::string> clicked;
    hx_->addRemarkClickListener(
        ListenerKey::unique(&clicked, 1),
        [&clicked](const std::string& id, const std::shared_ptr<Feature>&) { clicked.push_back(id); });
    // The 8 by 8 icon stands on (240, 400) and so covers y 392 to 400; 396 is its middle.
    stage_->handleMouseDown(240, 396);
    stage_->handleMouseUp(240, 396);
    EXPECT_EQ(clicked, std::vector<std::string>{"P0"});

    hx_->removeRemarkCluster();
    EXPECT_EQ(hx_->getRemarkLayer().getClusterRadius(), 0);
    // Turning clustering off sets the radius to 0 but leaves the listener registered, so removing
    // it by an equal key still returns true.
    EXPECT_TRUE(hx_->removeRemarkClusterListener(ListenerKey::unique(&taps, 1)));
}

}  // namespace
}  // namespace vqmap
