/*
 * Drives LayerCollection against a real HxMap and checks that the catalogue's entries and the
 * map's layers stay in step. Each test builds entries, hands them to make(), then flips their
 * selected or active state and reads back the order numbers, the layer ids or the messages. The
 * fixture puts a base map in first, so catalogue layers are expected above index 0. Service hosts
 * are process-wide state, which the fixture replaces before the map is made and restores
 * afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppFolders.hpp"
#include "BaseMap.hpp"
#include "lorvane/datas/LayerCollection.hpp"
#include "lorvane/datas/LayerData.hpp"
#include "lorvane/utils/AppUtils.hpp"
#include "support/TempFolder.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/DrawingLayer.hpp"
#include "vqmap/layers/bing/BingAerialLayer.hpp"
#include "vqmap/layers/bing/BingRoadLayer.hpp"
#include "vqmap/layers/common/GeoWebCacheLayer.hpp"
#include "vqmap/layers/common/GeoforceLayer.hpp"
#include "vqmap/layers/common/OpenStreetLayer.hpp"
#include "vqmap/layers/common/TileCacheLayer.hpp"
#include "vqmap/layers/common/TmsLayer.hpp"
#include "vqmap/layers/google/GoogleAerialLayer.hpp"
#include "vqmap/layers/google/GoogleFusionLayer.hpp"
#include "vqmap/layers/google/GoogleRoadLayer.hpp"
#include "vqmap/layers/opengis/WfsLayer.hpp"
#include "vqmap/layers/opengis/WmsLayer.hpp"
#include "vqmap/layers/tiles/TileServiceHosts.hpp"
#include "vqmap/layers/yahoo/YahooAerialLayer.hpp"
#include "vqmap/layers/yahoo/YahooRoadLayer.hpp"
#include "vqmap/maps/Command.hpp"
#include "vqmap/protocols/google/FusionHosts.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace lorvane::test {
namespace {

using vqmap::HxMap;

// Nothing here may leave the machine: every public service points at a closed loopback port, and
// the tests run no frame that would fetch a tile.
constexpr const char* kNowhere = "http://127.0.0.1:9";

// The default address is a local shapefile, which suits SHP entries; tests of types that read
// something else must replace url before make(). The selected state is set before the collection
// exists, so it acts as the starting state, not as a change.
std::shared_ptr<LayerData> entry(std::string id, std::string type, bool selected = false) {
    auto e = std::make_shared<LayerData>();
    e->id = std::move(id);
    e->type = std::move(type);
    e->url = "local:///datas/admin.shp";
    e->setSelected(selected);
    return e;
}

// Owns the map and the collection for one test. A test must call make() before it touches layers_,
// which is empty until then.
class LayerCollectionTest : public vqmap::test::VirtualTimeFixture {
protected:
    // Asked from SetUp(), not from a constructor, so that the parameterised subclass's override is
    // the one that answers.
    virtual BaseMap baseMap() const { return BaseMap::Raster; }
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        // Kept so that TearDown() can put the hosts back; they are static, and later tests in the
        // same process would otherwise inherit the closed port.
        savedHosts_ = vqmap::TileServiceHosts::current();
        vqmap::TileServiceHosts hosts;
        hosts.openStreetMap = hosts.googleMap = hosts.googleSatellite = hosts.bingMetadata = hosts.yahooRoad =
            hosts.yahooAerial = kNowhere;
        vqmap::TileServiceHosts::setCurrent(hosts);
        savedFusion_ = vqmap::FusionHosts::current();
        vqmap::FusionHosts::setCurrent({kNowhere, kNowhere});

        // The catalogue's entries name files below the documents folder's "datas".
        const auto datas = AppUtils::docPath() / "datas";
        // A shapefile is a set of files sharing one base name, so all four parts are copied side
        // by side. The KML file is renamed to admin.kml on the way, the name the entries use.
        std::filesystem::create_directories(datas);
        for (const char* ext : {".shp", ".shx", ".dbf", ".prj"})
            std::filesystem::copy_file(std::string(VQMAP_FIXTURES) + "/datas/admin" + ext,
                                       datas / (std::string("admin") + ext));
        std::filesystem::copy_file(std::string(VQMAP_FIXTURES) + "/datas/kml_admin.kml", datas / "admin.kml");

        // Half the width of the Web Mercator square in metres. The resolution passed below follows
        // from it: 2 * 20037508.3392 / 256 = 156543.0339 metres per pixel for a single 256 pixel
        // tile.
        constexpr double kEdge = 20037508.3392;
        hx_ = std::make_unique<HxMap>(
            vqmap::Settings(0x99B3CC, 256, 2, "EPSG:900913", 12, 16, -kEdge, -kEdge, kEdge, kEdge, 156543.0339));
        hx_->setScreen(480, 800);
        // Level 15 lies inside the 12 to 16 range given to the settings.
        hx_->setCenter(13527000, 2883000, 15, "EPSG:900913");
        // The base map the application puts in first, under every entry.
        if (baseMap() == BaseMap::Vector) {
            // Both kinds of base map get the id "OSML", so the same id lists can be expected over
            // either one.
            const std::string style =
                vqmap::test::TempFolder::readBytes(std::string(LORVANE_INSTALL_DIR) + "/styles/taipei.json");
            hx_->addVectorTileLayer("OSML", LORVANE_VECTOR_PACK, style);
        } else {
            hx_->addTmsLayer("OSML", kNowhere, "base", "png");
        }
        // What the layers say about their sources; the tile and request traffic is left out.
        messageKey_ = vqmap::DebugSignal::addListener([this](const std::string& kind, const std::string& text) {
            // Tests count these messages exactly, so a new kind of routine message from a layer
            // would need to be left out here as well.
            if (kind != "TileLayer" && !kind.starts_with("Protocol")) messages_.push_back(text);
        });
    }
    void TearDown() override {
        // The listener captures this fixture, so it is removed before anything is taken down. The
        // collection goes before the map because it was built on a reference to that map.
        vqmap::DebugSignal::removeListener(messageKey_);
        layers_.reset();
        hx_.reset();
        vqmap::TileServiceHosts::setCurrent(savedHosts_);
        vqmap::FusionHosts::setCurrent(savedFusion_);
        VirtualTimeFixture::TearDown();
    }

    // Entries are shared pointers, so a test that keeps its own copies can change them later and
    // the collection reacts.
    void make(LayerCollection::Entries entries) {
        layers_ = std::make_unique<LayerCollection>(*hx_, std::move(entries), 0x112233, 2, 0x445566, 0.5);
    }
    // Ids from bottom to top: the base map comes first and the topmost layer last.
    std::vector<std::string> rasterIds() const {
        std::vector<std::string> ids;
        for (const auto& layer : hx_->getRasterLayers().getLayers()) ids.push_back(layer->getId());
        return ids;
    }
    static std::vector<int> orders(const LayerCollection::Entries& entries) {
        std::vector<int> result;
        for (const auto& e : entries) result.push_back(e->getOrder());
        return result;
    }

    AppFolders folders_;
    vqmap::TileServiceHosts savedHosts_;
    vqmap::FusionHosts savedFusion_;
    std::unique_ptr<HxMap> hx_;
    std::unique_ptr<LayerCollection> layers_;
    vqmap::ListenerKey messageKey_;
    std::vector<std::string> messages_;
};

// The catalogue stacks its entries the same over either base map.
class LayerCollectionOverBaseTest : public LayerCollectionTest, public ::testing::WithParamInterface<BaseMap> {
protected:
    BaseMap baseMap() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(BaseMaps, LayerCollectionOverBaseTest, ::testing::Values(BaseMap::Raster, BaseMap::Vector),
                         baseMapName);

// Selected entries are numbered from the end of the list starting at 0, and unselected ones hold
// -1. For A, C selected out of A, B, C that gives 1, -1, 0, and a layer's index on the map is its
// order plus one for the base map.
TEST_P(LayerCollectionOverBaseTest, SelectedEntriesStackAboveTheBaseMapInListOrder) {
    const auto a = entry("A", "SHP", true);
    const auto b = entry("B", "SHP");
    const auto c = entry("C", "SHP", true);
    make({a, b, c});
    EXPECT_EQ(orders(layers_->entries()), (std::vector<int>{1, -1, 0}));
    // The first selected entry lies on top; the base map stays at the bottom.
    EXPECT_EQ(rasterIds(), (std::vector<std::string>{"OSML", "C", "A"}));

    a->setSelected(false);
    EXPECT_EQ(orders(layers_->entries()), (std::vector<int>{-1, -1, 0}));
    EXPECT_EQ(rasterIds(), (std::vector<std::string>{"OSML", "C"}));

    // B stands between A and C in the list, so it takes order 1 above C even though it was
    // selected last. When A returns it gets 2 and lies above both: the place comes from the list,
    // not from the time of selection.
    b->setSelected(true);
    EXPECT_EQ(orders(layers_->entries()), (std::vector<int>{-1, 1, 0}));
    EXPECT_EQ(rasterIds(), (std::vector<std::string>{"OSML", "C", "B"}));

    a->setSelected(true);
    EXPECT_EQ(orders(layers_->entries()), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(rasterIds(), (std::vector<std::string>{"OSML", "C", "B", "A"}));

    // The value already held: no layer changes.
    const auto before = hx_->getLayerById("A");
    // Comparing the pointer, not just the id, shows that A's layer was neither rebuilt nor
    // replaced, including when C's removal below renumbers the rest.
    a->setSelected(true);
    c->setSelected(false);
    c->setSelected(false);
    EXPECT_EQ(hx_->getLayerById("A"), before);
    EXPECT_EQ(rasterIds(), (std::vector<std::string>{"OSML", "B", "A"}));
}

TEST_P(LayerCollectionOverBaseTest, AnEntryWithoutALayerOnTheMapPushesNothingPastTheEnd) {
    // The unknown entry is numbered but has no layer; the others keep their relative places.
    const auto x = entry("X", "QQQ", true);
    const auto a = entry("A", "SHP", true);
    const auto y = entry("Y", "QQQ", true);
    const auto b = entry("B", "SHP", true);
    make({x, a, y, b});
    // Order numbers alone would put A at index 2 + 1 = 3, but the map then holds at most OSML and
    // B. The place therefore has to allow for entries that are numbered and have no layer.
    EXPECT_EQ(orders(layers_->entries()), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(rasterIds(), (std::vector<std::string>{"OSML", "B", "A"}));
    // One message for each of the two unknown entries, and none for A and B.
    ASSERT_EQ(messages_.size(), 2U);
    EXPECT_NE(messages_[0].find("\"QQQ\""), std::string::npos) << messages_[0];

    // An unknown type gives an empty drawing layer of the entry, off the map.
    const auto layer = layers_->addLayer(*x);
    // addLayer() returns a usable layer even for an unknown type, so a caller gets no null here;
    // the map lookup below shows that it was not added.
    ASSERT_NE(std::dynamic_pointer_cast<vqmap::DrawingLayer>(layer), nullptr);
    EXPECT_EQ(layer->getId(), "X");
    EXPECT_EQ(hx_->getLayerById("X"), nullptr);
}

// One selected entry per type code goes through make() at once, so this covers the layer class,
// the queryable flag, the shared group and the stacking of a long list together.
TEST_F(LayerCollectionTest, EveryTypeCodeMakesItsLayerAndMarksWhatCanBeQueried) {
    using Check = std::function<bool(const std::shared_ptr<vqmap::Layer>&)>;
    struct Row {
        const char* type;
        Check kind;
        bool queryable;
    };
    // The null pointer argument carries only the type T, from which the check is deduced. The cast
    // also accepts classes derived from T, so a row proves at least that type.
    const auto is = []<typename T>(T*) -> Check {
        return [](const std::shared_ptr<vqmap::Layer>& l) { return std::dynamic_pointer_cast<T>(l) != nullptr; };
    };
    const std::vector<Row> rows = {
        {"GLR", is(static_cast<vqmap::GoogleRoadLayer*>(nullptr)), false},
        {"GLA", is(static_cast<vqmap::GoogleAerialLayer*>(nullptr)), false},
        {"GLF", is(static_cast<vqmap::GoogleFusionLayer*>(nullptr)), true},
        {"BGR", is(static_cast<vqmap::BingRoadLayer*>(nullptr)), false},
        {"BGA", is(static_cast<vqmap::BingAerialLayer*>(nullptr)), false},
        {"YHR", is(static_cast<vqmap::YahooRoadLayer*>(nullptr)), false},
        {"YHA", is(static_cast<vqmap::YahooAerialLayer*>(nullptr)), false},
        {"OSM", is(static_cast<vqmap::OpenStreetLayer*>(nullptr)), false},
        {"WMS", is(static_cast<vqmap::WmsLayer*>(nullptr)), true},
        {"TMS", is(static_cast<vqmap::TmsLayer*>(nullptr)), false},
        {"WFS", is(static_cast<vqmap::WfsLayer*>(nullptr)), true},
        {"GWC", is(static_cast<vqmap::GeoWebCacheLayer*>(nullptr)), false},
        {"MTC", is(static_cast<vqmap::TileCacheLayer*>(nullptr)), false},
        {"GIS", is(static_cast<vqmap::GeoforceLayer*>(nullptr)), false},
        {"SHP", is(static_cast<vqmap::DrawingLayer*>(nullptr)), true},
        {"KML", is(static_cast<vqmap::DrawingLayer*>(nullptr)), true},
    };
    LayerCollection::Entries entries;
    // The key, table id and layer names are filled in for every entry whatever its type. Only the
    // address varies: KML needs a KML file, and WMS and WFS need a web address, here the closed
    // port.
    for (const Row& row : rows) {
        auto e = entry(std::string("e") + row.type, row.type, true);
        e->key = "k";
        e->tableId = "1234";
        e->layers = "roads";
        if (std::string_view(row.type) == "KML") e->url = "local:///datas/admin.kml";
        if (std::string_view(row.type) == "WMS" || std::string_view(row.type) == "WFS") e->url = kNowhere;
        entries.push_back(std::move(e));
    }
    make(entries);
    // No layer may complain about its source, so the local files copied in SetUp() must be there
    // and readable.
    EXPECT_TRUE(messages_.empty()) << ::testing::PrintToString(messages_);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].type);
        const auto layer = hx_->getLayerById(entries[i]->id);
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(rows[i].kind(layer));
        // The flag is not set by the test; the collection writes it to the entry when it makes the
        // layer.
        EXPECT_EQ(entries[i]->getQueryable(), rows[i].queryable);
        EXPECT_EQ(entries[i]->getGroup(), entries[0]->getGroup());
    }
    // The first entry on top, the base map under all.
    const auto ids = rasterIds();
    // Drawing layers and WFS count among the raster layers too, hence all rows plus the base map.
    // The list is reversed on the map: GLR, the first row, ends on top, and KML, the last, lies
    // directly over the base.
    ASSERT_EQ(ids.size(), rows.size() + 1);
    EXPECT_EQ(ids.front(), "OSML");
    EXPECT_EQ(ids.back(), "eGLR");
    EXPECT_EQ(ids[1], "eKML");
}

TEST_F(LayerCollectionTest, LocalUrlsNameFilesBelowTheDocumentsFolder) {
    EXPECT_EQ(LayerCollection::resolveUrl("local:///datas/admin.shp"),
              AppUtils::docPath().string() + "/datas/admin.shp");
    EXPECT_EQ(LayerCollection::resolveUrl("http://example.org/local:///x"), "http://example.org/local:///x");
    EXPECT_EQ(LayerCollection::resolveUrl("local://x"), "local://x");
}

// Activating one entry switches the previous one off through the collection, which listens to each
// entry it holds.
TEST_F(LayerCollectionTest, OneEntryIsActiveAtATime) {
    const auto a = entry("A", "SHP", true);
    const auto b = entry("B", "SHP", true);
    make({a, b});
    a->setActive(true);
    EXPECT_EQ(layers_->active(), a.get());
    b->setActive(true);
    EXPECT_FALSE(a->getActive());
    EXPECT_TRUE(b->getActive());
    EXPECT_EQ(layers_->active(), b.get());
    // Switching the active entry off keeps it recorded as the active one.
    b->setActive(false);
    EXPECT_EQ(layers_->active(), b.get());
    // An entry that leaves the list is no longer the active one, nor listened to.
    layers_->removeAt(1);
    EXPECT_EQ(layers_->active(), nullptr);
    b->setSelected(false);
    EXPECT_NE(hx_->getLayerById("B"), nullptr);
}

// A query needs three things: an active entry, a type that can be queried and a layer on the map.
// The first three cases each lack one, and the KML entry has them all.
TEST_F(LayerCollectionTest, TheActiveEntryIsQueriedByItsType) {
    std::vector<std::string> started;
    // Counts the commands the map executes, which is how a started query shows itself.
    hx_->addCommandExecuteListener(vqmap::ListenerKey(&started, 0),
                                   [&started](vqmap::Command&) { started.emplace_back("query"); });
    auto kml = entry("K", "KML", true);
    kml->url = "local:///datas/admin.kml";
    const auto osm = entry("O", "OSM", true);
    const auto off = entry("S", "SHP", false);
    make({kml, osm, off});

    layers_->queryActiveLayer();  // no active entry
    EXPECT_FALSE(layers_->isActiveLayerQueryable());
    osm->setActive(true);
    layers_->queryActiveLayer();  // a tile layer has nothing to query
    EXPECT_FALSE(layers_->isActiveLayerQueryable());
    off->setActive(true);
    layers_->queryActiveLayer();  // queryable, but not on the map
    EXPECT_FALSE(layers_->isActiveLayerQueryable());
    EXPECT_TRUE(started.empty());

    kml->setActive(true);
    EXPECT_TRUE(layers_->isActiveLayerQueryable());
    layers_->queryActiveLayer();
    // The command is seen straight after the call, without any time being run.
    EXPECT_EQ(started.size(), 1U);
}

TEST_F(LayerCollectionTest, AnUnreadableKmlFileIsSaidAndLeavesAnEmptyLayer) {
    auto kml = entry("K", "KML", true);
    kml->url = "local:///datas/missing.kml";
    make({kml});
    // The message comes while the collection is being built. The layer is still added under the
    // entry's id, just without a provider, so the entry keeps its place on the map.
    ASSERT_FALSE(messages_.empty());
    EXPECT_NE(messages_.front().find("missing.kml"), std::string::npos) << messages_.front();
    const auto layer = std::dynamic_pointer_cast<vqmap::DrawingLayer>(hx_->getLayerById("K"));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getProviders().empty());
}

}  // namespace
}  // namespace lorvane::test
