// The WFS layer and GetFeature against a real OGC server: Debian's MapServer over the embedded
// Taipei data (support/MapServerHarness.hpp), which serves WFS 1.0.0 in EPSG:4326. A server
// that cannot start fails every test here with the reason.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/MapServerHarness.hpp"
#include "support/PumpEvents.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/DataProvider.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/drawing/VQBType.hpp"
#include "vqmap/geometries/LineString.hpp"
#include "vqmap/geometries/MultiLineString.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/layers/opengis/WfsLayer.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/protocols/opengis/GetFeature.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {
namespace {

// data/taipei/places.geojson's "Taipei" (121.52639, 25.05306) and the first node of the first
// river of rivers.geojson (121.27388, 24.465), in the maps' systems:
// echo "121.52639 25.05306" | cs2cs -f %.6f +proj=longlat +datum=WGS84 +to +proj=merc +a=6378137
//   +b=6378137 +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +k=1 +units=m +nadgrids=@null +no_defs
const Coord kTaipeiMercator{13528255.852745, 2882263.258327};
const Coord kRiverMercator{13500146.568125, 2810173.626815};
// ... +to +proj=tmerc +lat_0=0 +lon_0=121 +k=0.9999 +x_0=250000 +y_0=0 +ellps=GRS80 +units=m
const Coord kTaipeiTwd97{303111.445281, 2771757.920625};
const Coord kRiverTwd97{277764.021165, 2706549.596600};

std::string textOf(const Feature& feature, const std::string& key) {
    const auto value = feature.getAttributes()->getValue(key);
    return value ? value->toText().value_or("") : "";
}

class WfsServerTest : public test::WithMapServer<test::VirtualTimeFixture> {
protected:
    void TearDown() override {
        root_.reset();
        VirtualTimeFixture::TearDown();
    }

    // A 256 x 256 view of the map of the settings centred on `centre`, with the WFS layer of
    // the type, its one load ended.
    std::shared_ptr<WfsLayer> show(const Settings& settings, const Coord& centre, const std::string& type) {
        root_ = std::make_shared<LayerManager>(std::make_shared<Space>(settings));
        root_->setScreen(256, 256);
        root_->setCenter(centre, settings.srsCode == "EPSG:3826" ? 9 : 14);
        OptionRecord green{{"lineColor", 0x00FF00}, {"fillColor", 0x00FF00}, {"fillAlpha", 1}};
        const auto layer = root_->add(WfsLayer::create("wfs", server_->url(), type, green));
        scheduler_.advance(100);
        EXPECT_TRUE(test::pumpEventsUntil([&] { return !layer->isLoading(); }, 20000));
        scheduler_.advance(1);  // the redraw's image delivered
        return layer;
    }
    // Sends the query and reads its reply.
    GmlResult replyOf(GetFeature& request, const std::function<void(GetFeature&)>& send) {
        bool done = false;
        request.onLoaded.add([&](Protocol&) { done = true; });
        request.onFailed.add([&](Protocol&) { done = true; });
        send(request);
        scheduler_.advance(100);
        EXPECT_TRUE(test::pumpEventsUntil([&] { return done; }, 20000));
        return GetFeature::readReply(request.getResponse().value_or(""));
    }

    std::shared_ptr<LayerManager> root_;
};

TEST_F(WfsServerTest, EveryFeatureOfTheTypeArrivesInTheMapsSystem) {
    struct Row {
        const char* name;
        const Settings& settings;
        const char* type;
        VQBType kind;
        int count;  // the features of the GeoJSON file
        Coord taipei, river;
    };
    const Row rows[] = {
        {"areas on a Mercator map", Settings::googleSettings(), "admin", VQBType::POLYGON, 8, kTaipeiMercator, {}},
        {"rivers on a Mercator map", Settings::googleSettings(), "rivers", VQBType::POLYLINE, 7, kTaipeiMercator,
         kRiverMercator},
        {"places on a Mercator map", Settings::googleSettings(), "places", VQBType::POINT, 26, kTaipeiMercator, {}},
        {"places on a TWD97 map", Settings::twd97Settings(), "places", VQBType::POINT, 26, kTaipeiTwd97, {}},
        {"rivers on a TWD97 map", Settings::twd97Settings(), "rivers", VQBType::POLYLINE, 7, kTaipeiTwd97, kRiverTwd97},
    };
    for (const Row& row : rows) {
        const std::size_t before = server_->queries().size();
        const auto layer = show(row.settings, row.taipei, row.type);
        ASSERT_EQ(layer->getLoadState(), WfsLayer::LoadState::Loaded) << row.name << ": " << layer->getError();
        const std::vector<std::string> queries = server_->queries();
        ASSERT_EQ(queries.size(), before + 1) << row.name;
        EXPECT_EQ(queries.back(),
                  "SERVICE=WFS&REQUEST=GetFeature&VERSION=1.0.0&SRSNAME=" +
                      std::string(row.settings.srsCode == "EPSG:3826" ? "EPSG%3A3826" : "EPSG%3A900913") +
                      "&TYPENAME=" + row.type + "&MAXFEATURES=1000&");
        ASSERT_EQ(layer->getProviders().size(), 1u) << row.name;
        const DataProvider& provider = *layer->getProviders()[0];
        EXPECT_EQ(provider.getBuffer()->type, row.kind) << row.name;
        EXPECT_EQ(provider.getFeatureCount(), row.count) << row.name;
        // Asked for the map's system, the server answered in degrees and said so.
        EXPECT_EQ(provider.getSrcProj(), "EPSG:4326") << row.name;

        if (row.kind == VQBType::POLYLINE) {
            // A line of the buffer comes back as a multi line string of its parts.
            const auto lines = std::dynamic_pointer_cast<MultiLineString>(provider.getFeatureAt(0)->getGeometry());
            ASSERT_NE(lines, nullptr) << row.name;
            const auto river = lines->getLineString(0);
            ASSERT_NE(river, nullptr) << row.name;
            EXPECT_NEAR(river->xs.get(0), row.river.x, 0.01) << row.name;
            EXPECT_NEAR(river->ys.get(0), row.river.y, 0.01) << row.name;
            EXPECT_EQ(textOf(*provider.getFeatureAt(0), "ms:kind"), "river") << row.name;
            continue;
        }
        // The feature under Taipei's position, with its attributes, drawn at the view's centre.
        const auto found = layer->queryByPoint(row.taipei);
        ASSERT_EQ(found.size(), 1u) << row.name;
        EXPECT_EQ(textOf(*found[0], "ms:name"), row.kind == VQBType::POINT ? "Taipei" : "Taipei City") << row.name;
        if (row.kind == VQBType::POINT) {
            const Extent at = found[0]->getGeometry()->getExtent();
            EXPECT_NEAR(at.minX, row.taipei.x, 0.01) << row.name;
            EXPECT_NEAR(at.minY, row.taipei.y, 0.01) << row.name;
        }
        EXPECT_EQ(layer->getBitdata()->getPixel32(128, 128), 0xFF00FF00u) << row.name;
    }
}

TEST_F(WfsServerTest, FilteredQueriesAndAnUnknownType) {
    GetFeature places(server_->url(), "places", "EPSG:4326");
    // A box of about 1 km about Taipei's position, in the server's degrees.
    const GmlResult near = replyOf(places, [](GetFeature& request) {
        request.queryFeatureByEnvelope(Extent{121.52, 25.05, 121.53, 25.06});
    });
    ASSERT_TRUE(near.ok()) << near.error->message;
    ASSERT_EQ(near.vqbPoint->geomCount, 1);
    EXPECT_EQ(near.dataPoint[0]->getValue("ms:name")->toText(), "Taipei");
    EXPECT_NE(server_->queries().back().find("&FILTER=%3CFilter%3E%3CIntersects%3E"), std::string::npos);

    // MapServer meets nothing with the degenerate box of a point query, not even the area the
    // point lies in: an empty collection, not an error.
    GetFeature admin(server_->url(), "admin", "EPSG:4326");
    const GmlResult point = replyOf(admin, [](GetFeature& request) {
        request.queryFeatureByCoord(Coord{121.52639, 25.05306});
    });
    ASSERT_TRUE(point.ok()) << point.error->message;
    EXPECT_EQ(point.vqbFace->geomCount, 0);

    const auto unknown = show(Settings::googleSettings(), kTaipeiMercator, "nope");
    EXPECT_EQ(unknown->getLoadState(), WfsLayer::LoadState::Failed);
    EXPECT_NE(unknown->getError().find("exception report: \"InvalidParameterValue: msWFSGetFeature(): WFS server "
                                       "error. TYPENAME 'nope' doesn't exist in this server."),
              std::string::npos)
        << unknown->getError();
    EXPECT_TRUE(unknown->getProviders().empty());
}

}  // namespace
}  // namespace vqmap
