#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FacadeFixture.hpp"
#include "support/TempFolder.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/DataProvider.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/layers/DrawingLayer.hpp"
#include "vqmap/layers/common/OpenStreetLayer.hpp"
#include "vqmap/layers/google/GoogleFusionLayer.hpp"
#include "vqmap/layers/opengis/BlueMarbleLayer.hpp"
#include "vqmap/layers/opengis/Wms2Layer.hpp"
#include "vqmap/layers/opengis/WmsLayer.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/renderers/Renderer.hpp"

namespace vqmap {
namespace {

using test::FacadeFixture;
using test::TempFolder;

// The folder comes from a macro that the build must define; the closing slash lets file names be
// appended directly.
const std::string kFixtures = std::string(VQMAP_FIXTURES) + "/datas/";
// Points at the local machine, so no outside server is needed: the tests read the addresses that
// are announced, not any replies.
constexpr const char* kWms = "http://127.0.0.1:9/wms";

// addKmlLayer takes the document's text, where addShpLayer takes a path, so KML fixtures have to
// be read in first.
std::string fixtureText(const std::string& name) { return TempFolder::readBytes(kFixtures + name); }

// The "name" attribute of each feature.
std::vector<std::string> namesOf(const std::vector<std::shared_ptr<Feature>>& features) {
    // Gives one entry per feature in the order received. A missing attribute becomes "(none)" and
    // a value without text becomes "", so a failed comparison tells the two apart.
    std::vector<std::string> names;
    for (const auto& feature : features) {
        const auto value = feature->getAttributes()->getValue("name");
        names.push_back(value ? value->toText().value_or("") : "(none)");
    }
    return names;
}

// Hears the message channel through the facade.
class DataLayers : public FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        // Each message is kept as its kind, one space and its text. A search such as "DrawingLayer
        // KML layer K: " therefore matches the kind and the start of the text at once.
        hx_->addMessageListener(ListenerKey(this, 1), [this](const std::string& kind, const std::string& text) {
            messages_.push_back(kind + " " + text);
        });
    }
    // The messages that contain the text.
    std::vector<std::string> heard(const std::string& text) const {
        // A plain substring search that keeps the order of arrival, so front() on the result is
        // the earliest match. The text may match anywhere in a message, which is why callers
        // include the kind or a delimiter.
        std::vector<std::string> found;
        for (const std::string& m : messages_)
            if (m.find(text) != std::string::npos) found.push_back(m);
        return found;
    }

    // Not cleared during a test, so counts and checks for silence cover everything announced since
    // SetUp.
    std::vector<std::string> messages_;
};

// ---- service layers ----

struct WmsRow {
    const char* name;
    // Returns the common base, so that one table can hold both the addWmsLayer and the
    // addWms2Layer rows.
    std::function<std::shared_ptr<AbstractWmsLayer>(HxMap&)> add;
    // As the layer reports it, which can differ from the format requested: "jpg" stays "jpg" here
    // but is sent as image/jpeg.
    const char* extension;
    const char* srsCode;  // after the layer was placed: an empty code has become the map's
    const char* format;   // as the announced GetMap addresses carry it
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const WmsRow& row, std::ostream* os) { *os << row.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already has.
class WmsShortcuts : public DataLayers, public ::testing::WithParamInterface<WmsRow> {};

TEST_P(WmsShortcuts, PassTheirDefaultsAndGivenValuesDownToTheRequests) {
    const WmsRow& row = GetParam();
    const auto layer = row.add(*hx_);
    EXPECT_EQ(layer->getUrl(), kWms);
    EXPECT_EQ(layer->getLayers(), "roads");
    EXPECT_EQ(layer->getExtension(), row.extension);
    EXPECT_EQ(layer->getSrsCode(), row.srsCode);
    // The cells of the view were announced as they were made, before any load.
    const std::vector<std::string> requests = heard("TileLayer " + std::string(kWms));
    // Must stop the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(requests.empty()) << ::testing::PrintToString(messages_);
    // The closing "&" makes this an exact match. For the empty extension the needle is
    // "&FORMAT=image%2F&", which a request for "image%2Fpng&" does not contain.
    EXPECT_NE(requests.front().find(std::string("&FORMAT=") + row.format + "&"), std::string::npos) << requests.front();
    EXPECT_NE(requests.front().find("LAYERS=roads"), std::string::npos) << requests.front();
}

// Leaving a value out and giving an empty one are different cases. An omitted extension, or {},
// becomes "png", while "" is kept and sent as "image%2F". An empty code, in contrast, is replaced
// by the map's own EPSG:900913.
INSTANTIATE_TEST_SUITE_P(
    Rows, WmsShortcuts,
    ::testing::Values(
        WmsRow{"WmsDefaults", [](HxMap& h) { return h.addWmsLayer("W", kWms, "roads"); }, "png", "EPSG:900913",
               "image%2Fpng"},
        WmsRow{"WmsGiven", [](HxMap& h) { return h.addWmsLayer("W", kWms, "roads", "gif", "EPSG:3826"); }, "gif",
               "EPSG:3826", "image%2Fgif"},
        WmsRow{"WmsEmptyExtensionStaysEmpty", [](HxMap& h) { return h.addWmsLayer("W", kWms, "roads", ""); }, "",
               "EPSG:900913", "image%2F"},
        WmsRow{"Wms2Defaults", [](HxMap& h) { return h.addWms2Layer("W", kWms, "roads"); }, "png", "EPSG:900913",
               "image%2Fpng"},
        WmsRow{"Wms2Given", [](HxMap& h) { return h.addWms2Layer("W", kWms, "roads", "jpg", "EPSG:4326"); }, "jpg",
               "EPSG:4326", "image%2Fjpeg"},
        WmsRow{"Wms2EmptyCodeIsTheMapsOwn", [](HxMap& h) { return h.addWms2Layer("W", kWms, "roads", {}, ""); }, "png",
               "EPSG:900913", "image%2Fpng"}),
    test::rowName<WmsRow>);

TEST_F(DataLayers, FusionLayerAsksForItsTableAndDrawsItsTiles) {
    const auto layer = hx_->addGoogleFusionLayer("F", "1xK_3-table");
    EXPECT_EQ(layer->getTableId(), "1xK_3-table");
    EXPECT_NE(layer->getDescribe(), nullptr);
    // The "&" after the id ends the match there, so a longer id that merely begins with this one
    // would not count.
    const std::vector<std::string> tiles = heard("lyrs=ft:1xK_3-table&");
    EXPECT_FALSE(tiles.empty()) << ::testing::PrintToString(messages_);
}

TEST_F(DataLayers, BlueMarbleIsABaseMapOfItsFixedEndpoint) {
    const auto layer = hx_->addBlueMarbleLayer("BM");
    EXPECT_TRUE(layer->isBasis());
    // The caller gives only an id; the address is put together from the layer class's own host and
    // path.
    EXPECT_EQ(layer->getUrl(), BlueMarbleLayer::getHost() + BlueMarbleLayer::PATH);
    EXPECT_EQ(layer->getLayers(), "bluemarble");
    EXPECT_FALSE(heard("LAYERS=bluemarble").empty()) << ::testing::PrintToString(messages_);
}

// ---- Shapefile and KML layers ----

struct ShpRow {
    const char* name;
    // The path to give, made in the folder when the row needs files of its own.
    std::function<std::string(const TempFolder&)> path;
    const char* srcProj;                   // null: the provider could not be opened
    std::vector<std::string> atTheCentre;  // names of what lies under the view's centre
    const char* message;                   // the start of what the channel hears; null for nothing
};

void PrintTo(const ShpRow& row, std::ostream* os) { *os << row.name; }

// The admin set without its .prj, or with one of a system the engine does not know.
std::string adminCopy(const TempFolder& folder, const char* prj) {
    // copy_file throws when the target already exists, so each call needs a fresh folder. The .prj
    // is left out on purpose, as it is the part that varies.
    for (const char* extension : {".shp", ".shx", ".dbf", ".cpg"})
        std::filesystem::copy_file(kFixtures + "admin" + extension, folder / (std::string("admin") + extension));
    // Null means no .prj file at all, which is a different case from a file whose system is not
    // recognised.
    if (prj) TempFolder::writeText(folder / "admin.prj", prj);
    return folder / "admin.shp";
}

class ShpLayers : public DataLayers, public ::testing::WithParamInterface<ShpRow> {};

TEST_P(ShpLayers, AreReadFromTheSystemTheirPrjNamesIntoTheMaps) {
    const ShpRow& row = GetParam();
    TempFolder folder;
    const auto layer = hx_->addShpLayer("S", row.path(folder));
    EXPECT_EQ(hx_->getLayerById("S"), layer);
    ASSERT_EQ(layer->getProviders().size(), 1u);
    const DataProvider& provider = *layer->getProviders().front();
    if (row.srcProj) {
        ASSERT_TRUE(provider.isOpen()) << provider.getError();
        EXPECT_EQ(provider.getSrcProj(), row.srcProj);
        EXPECT_EQ(provider.getDstProj(), "EPSG:900913");
    } else {
        EXPECT_FALSE(provider.isOpen());
    }
    // The view's centre lies in Taipei City (New Taipei City has it as a hole).
    const auto found = layer->queryByPoint({kTaipeiX, kTaipeiY});
    EXPECT_EQ(namesOf(found), row.atTheCentre);
    const std::vector<std::string> reports = heard("DrawingLayer Shapefile layer S: ");
    if (row.message) {
        ASSERT_EQ(reports.size(), 1u) << ::testing::PrintToString(messages_);
        EXPECT_NE(reports.front().find(row.message), std::string::npos) << reports.front();
    } else {
        EXPECT_EQ(reports, std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ShpLayers,
    ::testing::Values(
        ShpRow{
            "Wgs84", [](const TempFolder&) { return kFixtures + "admin.shp"; }, "EPSG:4326", {"Taipei City"}, nullptr},
        ShpRow{"Twd97",
               [](const TempFolder&) { return kFixtures + "admin_twd97.shp"; },
               "EPSG:3826",
               {"Taipei City"},
               nullptr},
        // Taken to be in Web Mercator: degrees as metres land off Africa.
        ShpRow{
            "NoPrjIsTheMapsOwn", [](const TempFolder& f) { return adminCopy(f, nullptr); }, "EPSG:900913", {}, nullptr},
        ShpRow{"UnknownPrjIsTheMapsOwnAndSaidSo",
               [](const TempFolder& f) {
                   return adminCopy(f, R"(PROJCS["Lambert_Elsewhere",GEOGCS["GCS_Bessel",DATUM["D_Bessel",)"
                                       R"(SPHEROID["Bessel",6377397.155,299.1528128]]],PROJECTION["Lambert"]])");
               },
               "EPSG:900913",
               {},
               "Lambert_Elsewhere"},
        ShpRow{"MissingFilesLeaveAnEmptyLayer",
               [](const TempFolder& f) { return f / "absent.shp"; },
               nullptr,
               {},
               "absent"},
        // The reader's warnings reach the channel: here the table is missing, so no names.
        ShpRow{"ReadWarningsAreSaid",
               [](const TempFolder& f) {
                   for (const char* extension : {".shp", ".shx", ".prj"})
                       std::filesystem::copy_file(kFixtures + "admin" + extension,
                                                  f / (std::string("admin") + extension));
                   return f / "admin.shp";
               },
               "EPSG:4326",
               {"(none)"},
               "admin.dbf: no such file; the features have no attributes"}),
    test::rowName<ShpRow>);

struct StyleRow {
    const char* name;
    std::function<std::shared_ptr<DrawingLayer>(HxMap&)> add;
    // Colours are 0xRRGGBB with the opacity kept apart in fillAlpha: 0xF0A911 is red 0xF0, green
    // 0xA9 and blue 0x11, as the pixel test below reads them back.
    std::int32_t lineColor;
    double lineWidth;
    std::int32_t fillColor;
    double fillAlpha;
};

void PrintTo(const StyleRow& row, std::ostream* os) { *os << row.name; }

class DataStyles : public DataLayers, public ::testing::WithParamInterface<StyleRow> {};

TEST_P(DataStyles, DrawInTheGivenStyleOrTheDataDefaults) {
    const StyleRow& row = GetParam();
    // The pointer that add returns is gone after this statement, so the reference relies on the
    // map holding on to the layer it accepted.
    const Style& style = *row.add(*hx_)->getRenderer()->style;
    EXPECT_EQ(style.lineColor, row.lineColor);
    // Exact comparison works for these doubles because the values are expected to be stored as
    // given, with no arithmetic on the way.
    EXPECT_EQ(style.lineWidth, row.lineWidth);
    EXPECT_EQ(style.fillColor, row.fillColor);
    EXPECT_EQ(style.fillAlpha, row.fillAlpha);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DataStyles,
    ::testing::Values(
        StyleRow{"ShpDefaults", [](HxMap& h) { return h.addShpLayer("D", kFixtures + "admin.shp"); }, 0xF0A911, 1,
                 0xF0A911, 0.6},
        StyleRow{"KmlDefaults", [](HxMap& h) { return h.addKmlLayer("D", fixtureText("kml_admin.kml")); }, 0xF0A911, 1,
                 0xF0A911, 0.6},
        StyleRow{"ShpGiven",
                 [](HxMap& h) { return h.addShpLayer("D", kFixtures + "admin.shp", 0x112233, 3, 0x445566, 0.25); },
                 0x112233, 3, 0x445566, 0.25},
        // Values left out between given ones take their defaults; black and transparent are given values.
        StyleRow{"KmlPartlyGiven",
                 [](HxMap& h) { return h.addKmlLayer("D", fixtureText("kml_admin.kml"), 0, {}, {}, 0.0); }, 0, 1,
                 0xF0A911, 0}),
    test::rowName<StyleRow>);

TEST_F(DataLayers, AShapefileWithoutColoursIsFilledInTheDataColourAtSixTenths) {
    const auto layer = hx_->addShpLayer("S", kFixtures + "admin.shp");
    putOnStage();
    settle();
    frames(1);  // the redraw's image delivered
    ASSERT_NE(layer->getBitdata(), nullptr);
    // The middle of the view, inside Taipei City and away from its edges.
    const std::uint32_t argb = layer->getBitdata()->getPixel32(240, 400);
    EXPECT_NEAR(static_cast<double>(argb >> 24), 0.6 * 255, 1.5);
    EXPECT_NEAR(static_cast<double>((argb >> 16) & 0xFF), 0xF0, 2);
    EXPECT_NEAR(static_cast<double>((argb >> 8) & 0xFF), 0xA9, 2);
    EXPECT_NEAR(static_cast<double>(argb & 0xFF), 0x11, 2);
}

// A placemark with a style of its own is filled in it; one without, in the layer's colour.
TEST_F(DataLayers, KmlPlacemarksAreDrawnInTheirOwnStyle) {
    const std::string square =
        "<Polygon><outerBoundaryIs><LinearRing><coordinates>121.3,24.8 121.8,24.8 "
        "121.8,25.3 121.3,25.3 121.3,24.8</coordinates></LinearRing></outerBoundaryIs></Polygon>";
    for (const bool styled : {true, false}) {
        SCOPED_TRACE(styled ? "styled" : "plain");
        const std::string id = styled ? "K1" : "K2";
        const auto layer = hx_->addKmlLayer(
            id, "<kml><Document><Style id='red'><PolyStyle><color>ff0000ff</color></PolyStyle></Style><Placemark>" +
                    std::string(styled ? "<styleUrl>#red</styleUrl>" : "") + square + "</Placemark></Document></kml>");
        putOnStage();
        settle();
        frames(1);  // the redraw's image delivered
        ASSERT_NE(layer->getBitdata(), nullptr);
        const std::uint32_t argb = layer->getBitdata()->getPixel32(240, 400);
        if (styled) {
            EXPECT_EQ(argb, 0xFFFF0000u);  // opaque red, the document's fill
        } else {
            EXPECT_NEAR(static_cast<double>(argb >> 24), 0.6 * 255, 1.5);  // the data colour at six tenths
            EXPECT_NEAR(static_cast<double>((argb >> 16) & 0xFF), 0xF0, 2);
        }
        hx_->removeLayer(layer);
    }
}

struct KmlRow {
    const char* name;
    const char* file;
    // One for each kind of geometry in the document, not one for each placemark.
    std::size_t providers;
    // In the order queryByPoint returns them, since the lists are compared element by element.
    std::vector<std::string> atTheCentre;  // names of what lies under the view's centre
};

void PrintTo(const KmlRow& row, std::ostream* os) { *os << row.name; }

class KmlLayers : public DataLayers, public ::testing::WithParamInterface<KmlRow> {};

TEST_P(KmlLayers, TakeOneProviderPerKindOpenedInTheMapsSystem) {
    const KmlRow& row = GetParam();
    const auto layer = hx_->addKmlLayer("K", fixtureText(row.file));
    EXPECT_EQ(hx_->getLayerById("K"), layer);
    ASSERT_EQ(layer->getProviders().size(), row.providers);
    for (const auto& provider : layer->getProviders()) {
        EXPECT_TRUE(provider->isOpen());
        // KML coordinates are longitude and latitude by definition of the format, so the source
        // code does not depend on the map; only the target follows it.
        EXPECT_EQ(provider->getSrcProj(), "EPSG:4326");
        EXPECT_EQ(provider->getDstProj(), "EPSG:900913");
    }
    EXPECT_EQ(namesOf(layer->queryByPoint({kTaipeiX, kTaipeiY})), row.atTheCentre);
    // A document that reads well must leave the channel silent, just as a bad one must be
    // reported.
    EXPECT_EQ(heard("DrawingLayer"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KmlLayers,
    ::testing::Values(KmlRow{"Areas", "kml_admin.kml", 1, {"臺北市"}},
                      // The multi-polygon "north" covers the centre, and a
                      // multi-line's bounds do (lines are hit by their bounds).
                      KmlRow{"AllThreeKinds", "kml_multi.kml", 3, {"north", "borders of New Taipei City"}}),
    test::rowName<KmlRow>);

struct BadKmlRow {
    const char* name;
    const char* text;
};

void PrintTo(const BadKmlRow& row, std::ostream* os) { *os << row.name; }

class BadKml : public DataLayers, public ::testing::WithParamInterface<BadKmlRow> {};

TEST_P(BadKml, LeavesAnEmptyLayerOnTheMapAndSaysWhy) {
    const auto layer = hx_->addKmlLayer("K", GetParam().text);
    EXPECT_EQ(hx_->getLayerById("K"), layer);
    EXPECT_TRUE(layer->getProviders().empty());
    // Exactly one report per failed add: silence would hide the failure, and a second message
    // would repeat it.
    EXPECT_EQ(heard("DrawingLayer KML layer K: ").size(), 1u) << ::testing::PrintToString(messages_);
}

// None of the four is well-formed XML. The last fails because a document has exactly one root
// element, although each of its two elements is fine alone.
INSTANTIATE_TEST_SUITE_P(Rows, BadKml,
                         ::testing::Values(BadKmlRow{"Empty", ""}, BadKmlRow{"PlainText", "no markup at all"},
                                           BadKmlRow{"CutShort", "<kml><Document><Placemark><name>A</name>"},
                                           BadKmlRow{"TwoRoots", "<kml/><kml/>"}),
                         test::rowName<BadKmlRow>);

// A GeoJSON file in TWD97 (its crs) is opened in the map's system; the features under the centre
// carry their properties. A file that cannot be read leaves an empty layer and says where.
TEST_F(DataLayers, AGeoJsonFileTakesOneProviderPerKindInItsCrs) {
    const auto layer = hx_->addGeoJsonLayer("G", kFixtures + "geojson_admin_twd97.geojson");
    EXPECT_EQ(hx_->getLayerById("G"), layer);
    ASSERT_EQ(layer->getProviders().size(), 1u);
    EXPECT_EQ(layer->getProviders()[0]->getSrcProj(), "EPSG:3826");
    EXPECT_EQ(layer->getProviders()[0]->getDstProj(), "EPSG:900913");
    EXPECT_EQ(namesOf(layer->queryByPoint({kTaipeiX, kTaipeiY})), std::vector<std::string>{"Taipei City"});
    EXPECT_EQ(heard("DrawingLayer"), std::vector<std::string>{});

    const auto refused = hx_->addGeoJsonLayer("U", kFixtures + "geojson_crs_unknown.geojson");
    EXPECT_EQ(hx_->getLayerById("U"), refused);
    EXPECT_TRUE(refused->getProviders().empty());
    EXPECT_EQ(heard("DrawingLayer GeoJSON layer U: " + kFixtures + "geojson_crs_unknown.geojson: byte 37: crs"),
              std::vector<std::string>{"DrawingLayer GeoJSON layer U: " + kFixtures +
                                       "geojson_crs_unknown.geojson: byte 37: crs \"urn:ogc:def:crs:EPSG::3395\" is "
                                       "not a reference system of the engine"});
}

// An id already in the group: nothing is read, so nothing is announced either.
TEST_F(DataLayers, ARefusedDataLayerReadsNothing) {
    const auto first = hx_->addKmlLayer("D", fixtureText("kml_admin.kml"));
    // This text and the absent file below would both cause a report if they were read, so silence
    // on the channel shows that the id was checked first.
    const auto kml = hx_->addKmlLayer("D", "not even XML");
    const auto shp = hx_->addShpLayer("D", kFixtures + "absent.shp");
    for (const auto& refused : {kml, shp}) {
        // A refused layer is still returned, not null, so callers can use it without a check;
        // having no parent is what marks it as outside the map.
        EXPECT_EQ(refused->getParent(), nullptr);
        EXPECT_TRUE(refused->getProviders().empty());
    }
    // The refusals must not replace or extend the layer that already has the id.
    EXPECT_EQ(hx_->getLayerById("D"), first);
    EXPECT_EQ(first->getProviders().size(), 1u);
    EXPECT_EQ(heard("DrawingLayer"), std::vector<std::string>{});
}

// ---- zoomToLayer ----

// The Taipei ladder opened to levels 0 to 18, so that a whole county fits the view.
class ZoomToLayer : public FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        // Half the width of the Web Mercator square in metres. The last argument of the settings
        // agrees with it: 2 * 20037508.3392 / 256 = 156543.0339 metres a pixel.
        constexpr double kEdge = 20037508.3392;
        hx_ = std::make_shared<HxMap>(
            Settings(0x99B3CC, 256, 2, "EPSG:900913", 0, 18, -kEdge, -kEdge, kEdge, kEdge, 156543.0339));
        // The box test below divides by these same two numbers, so they have to change together.
        hx_->setScreen(480, 800);
        // The code is needed because setCenter without one takes longitude and latitude. Level 15
        // is the starting level that the tests of an unchanged view compare with.
        hx_->setCenter(kTaipeiX, kTaipeiY, 15, "EPSG:900913");
    }
};

struct DataBoxRow {
    const char* name;
    // May return null: one row of ZoomToNothing passes no layer at all.
    std::function<std::shared_ptr<Layer>(HxMap&)> add;
};

void PrintTo(const DataBoxRow& row, std::ostream* os) { *os << row.name; }

class ZoomToData : public ZoomToLayer, public ::testing::WithParamInterface<DataBoxRow> {};

// The three hold the same eight areas; the expected box is their lon/lat box (admin.geojson, and
// ogrinfo -al -so admin.shp: Extent (121.000000, 24.600000) - (122.005380, 25.287420)), which Web
// Mercator turns into the box of the converted nodes exactly.
TEST_P(ZoomToData, ShowsTheWholeDataInMapCoordinates) {
    const auto layer = GetParam().add(*hx_);
    hx_->zoomToLayer(layer);
    // The expected box comes from the known longitudes and latitudes, not from the layer, so a
    // wrong conversion inside a provider would show up as a shifted centre.
    const Extent box = hx_->fromWGS84Extent(121.0, 24.6, 122.00538, 25.28742);
    EXPECT_NEAR(hx_->getCenterX(), (box.minX + box.maxX) / 2, 0.5);
    EXPECT_NEAR(hx_->getCenterY(), (box.minY + box.maxY) / 2, 0.5);
    // The best level: the box just fits the view along its tighter axis.
    const double fill = std::max(box.getSpanX() / 480, box.getSpanY() / 800) / hx_->getCurrentPixelResolution();
    // The box is about 111,900 m wide and 84,400 m high, so it needs about 233 m a pixel across
    // 480 and 105 down 800. The width decides, and the view's resolution must equal the larger
    // figure. Below 1 there would be spare room on both axes; above 1 part of the data would be
    // cut off.
    EXPECT_NEAR(fill, 1, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ZoomToData,
    ::testing::Values(
        DataBoxRow{"ShapefileInDegrees", [](HxMap& h) { return h.addShpLayer("A", kFixtures + "admin.shp"); }},
        DataBoxRow{"ShapefileInTwd97", [](HxMap& h) { return h.addShpLayer("A", kFixtures + "admin_twd97.shp"); }},
        DataBoxRow{"Kml", [](HxMap& h) { return h.addKmlLayer("A", fixtureText("kml_admin.kml")); }}),
    test::rowName<DataBoxRow>);

// A box of no size has no best level: the view centres on it at its level.
TEST_F(ZoomToLayer, OnePointCentresOnItAtTheSameLevel) {
    // Longitude comes first in KML coordinates. The box of a single point has no span, so fitting
    // it would ask for a resolution of 0 / 480 = 0.
    const auto layer = hx_->addKmlLayer(
        "P", "<kml><Placemark><Point><coordinates>121.5645,25.034</coordinates></Point></Placemark></kml>");
    hx_->zoomToLayer(layer);
    const Coord point = hx_->fromWGS84Coord(121.5645, 25.034);
    EXPECT_NEAR(hx_->getCenterX(), point.x, 1e-6);
    EXPECT_NEAR(hx_->getCenterY(), point.y, 1e-6);
    // Compared exactly, because the level must be left alone and not worked out again.
    EXPECT_EQ(hx_->getCurrentLevel(), 15);
}

class ZoomToNothing : public ZoomToLayer, public ::testing::WithParamInterface<DataBoxRow> {};

// The box of no data is (+inf, +inf, -inf, -inf): as an extent it would make NaN of the level
// and the centre.
TEST_P(ZoomToNothing, LeavesTheViewAsItIs) {
    const auto layer = GetParam().add(*hx_);
    const double x = hx_->getCenterX(), y = hx_->getCenterY();
    int redraws = 0;
    // Attached after the layer was added, so that redraws caused by the add itself are not
    // counted.
    hx_->addMapRedrawListener(ListenerKey(this, 2), [&] { ++redraws; });
    hx_->zoomToLayer(layer);
    // Exact equality also catches NaN, which compares unequal to everything.
    EXPECT_EQ(hx_->getCenterX(), x);
    EXPECT_EQ(hx_->getCenterY(), y);
    EXPECT_EQ(hx_->getCurrentLevel(), 15);
    // Setting the same centre again would pass the checks above; this one demands that the view is
    // not touched at all.
    EXPECT_EQ(redraws, 0);
}

// The rows differ in why there is no box: no layer, a layer of another type, no providers, a
// document without features, data that cannot be read, coordinates that are no numbers, or a
// refused layer.
INSTANTIATE_TEST_SUITE_P(
    Rows, ZoomToNothing,
    ::testing::Values(
        DataBoxRow{"NoLayer", [](HxMap&) { return std::shared_ptr<Layer>(); }},
        DataBoxRow{"NotADrawingLayer", [](HxMap& h) { return h.addOpenStreetLayer("OSM"); }},
        DataBoxRow{"NoProvidersYet", [](HxMap& h) { return h.addLayer(std::make_shared<DrawingLayer>("D")); }},
        DataBoxRow{"KmlWithoutPlacemarks", [](HxMap& h) { return h.addKmlLayer("K", "<kml><Document/></kml>"); }},
        DataBoxRow{"KmlThatIsNoXml", [](HxMap& h) { return h.addKmlLayer("K", "{\"type\": \"FeatureCollection\"}"); }},
        DataBoxRow{"ShapefileThatCannotBeRead", [](HxMap& h) { return h.addShpLayer("S", kFixtures + "absent.shp"); }},
        // Its coordinates read as NaN: the box would have no edges.
        DataBoxRow{"KmlWithCoordinatesThatAreNoNumbers",
                   [](HxMap& h) {
                       return h.addKmlLayer(
                           "K",
                           "<kml><Placemark><Point><coordinates>east,north</coordinates></Point></Placemark></kml>");
                   }},
        DataBoxRow{"RefusedForItsId",
                   [](HxMap& h) {
                       // Takes the id first, so the KML layer is refused and stays empty although
                       // its text is good.
                       h.addOpenStreetLayer("A");
                       return h.addKmlLayer("A", fixtureText("kml_admin.kml"));
                   }}),
    test::rowName<DataBoxRow>);

}  // namespace
}  // namespace vqmap
