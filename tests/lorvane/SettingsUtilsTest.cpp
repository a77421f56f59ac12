/*
 * Checks how settings are read from an XML file, what replaces values that are missing or
 * unusable, and how layers and the vector base map are chosen from them. A typical test creates an
 * AppFolders, puts a file or folder in place, and then constructs a SettingsUtils. Reading happens
 * during that construction, so the files must be ready first, and an object built earlier keeps
 * its values when the file is rewritten. The results are the public fields, the layers list and
 * the messages in problems(). One test passes finished settings on to VectorBaseMap::choose, and
 * another feeds layer elements straight to parseLayers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "AppFolders.hpp"
#include "lorvane/datas/LayerData.hpp"
#include "lorvane/utils/AppUtils.hpp"
#include "lorvane/utils/SettingsUtils.hpp"
#include "lorvane/utils/VectorBaseMap.hpp"
#include "support/TempFolder.hpp"
#include "vqmap/platform/io/XmlDocument.hpp"

namespace lorvane::test {
namespace {

using vqmap::test::TempFolder;

TEST(SettingsUtils, FirstRunMakesTheFoldersAndCopiesTheShippedFile) {
    // Must be declared before the settings: SettingsUtils is given no path, yet its results are
    // looked up under these folders.
    const AppFolders folders;
    const SettingsUtils settings;
    for (const char* sub : {"Pondaro", "Pondaro/confs", "Pondaro/datas"})
        EXPECT_TRUE(std::filesystem::is_directory(folders.documents() / sub)) << sub;
    // Compared byte for byte, so the first run has to copy the file as it is, not write out parsed
    // values again.
    EXPECT_EQ(TempFolder::readBytes(folders.settingsFile().string()),
              TempFolder::readBytes(std::string(LORVANE_INSTALL_DIR) + "/confs/cartix.xml"));
    EXPECT_TRUE(settings.layers.empty());
    EXPECT_TRUE(settings.problems().empty());
    // The shipped values.
    EXPECT_EQ(settings.bgcolor, 0xFFFFFFu);
    EXPECT_EQ(settings.tilesize, 256);
    EXPECT_EQ(settings.factor, 2);
    EXPECT_EQ(settings.srsCode, "EPSG:900913");
    EXPECT_EQ(settings.minLevel, 12);
    EXPECT_EQ(settings.maxLevel, 16);
    EXPECT_EQ(settings.bbox, SettingsUtils::kWorldBox);
    // Exact equality works because the text in the file and the literal here are the same decimal
    // number and round to the same double.
    EXPECT_EQ(settings.maxResolution, 156543.0339);
    // Differs from the bbox above: an extent that is given stands on its own and does not follow
    // the bbox.
    EXPECT_EQ(settings.extent, "120,22,122,25.5");
    EXPECT_EQ(settings.drawLineColor, 0x6A94D4u);
    EXPECT_EQ(settings.drawLineWidth, 1);
    EXPECT_EQ(settings.drawFillColor, 0x6A94D4u);
    EXPECT_EQ(settings.drawFillAlpha, 0.6);
    EXPECT_EQ(settings.geocoder, "maps.googleapis.com");
    EXPECT_EQ(settings.geocoderKey, "");  // no key shipped: search starts offline
    EXPECT_EQ(settings.vectorTiles, "");  // no vector pack named: the raster tiles
    EXPECT_EQ(settings.vectorStyle, "");
}

TEST(SettingsUtils, TheUsersFileIsReadAndNeverOverwritten) {
    const AppFolders folders;
    const std::string mine = AppFolders::settingsWith("<tilesize>512</tilesize>");
    folders.writeSettings(mine);
    const SettingsUtils settings;
    EXPECT_EQ(settings.tilesize, 512);
    EXPECT_EQ(settings.drawFillAlpha, 0.8);  // missing: the default, not the shipped 0.6
    // The shipped file has 0xFFFFFF here. Getting 0 shows that gaps in the user's file are not
    // filled from the shipped one.
    EXPECT_EQ(settings.bgcolor, 0u);
    // Values were missing from this file, and the defaults used for them must not be written back
    // into it.
    EXPECT_EQ(TempFolder::readBytes(folders.settingsFile().string()), mine);
}

TEST(SettingsUtils, ValuesAreReadByTheirKind) {
    const AppFolders folders;
    folders.writeSettings(AppFolders::settingsWith(
        "<bgcolor>white</bgcolor><minLevel>12.7</minLevel><maxLevel></maxLevel><drawLineWidth>x</drawLineWidth>"
        "<epsg> EPSG:3826</epsg><drawLineColor>0x6A94D4</drawLineColor>"));
    const SettingsUtils settings;
    // A colour name is not a number and gives 0, the same value a missing bgcolor gives.
    EXPECT_EQ(settings.bgcolor, 0u);
    // The fraction is cut off, not rounded: 12.7 would otherwise become 13.
    EXPECT_EQ(settings.minLevel, 12);
    EXPECT_EQ(settings.maxLevel, 16);  // empty: the default
    // Text without a number gives NaN for this field, not 0 or the default. NaN compares unequal
    // even to itself, hence isnan.
    EXPECT_TRUE(std::isnan(settings.drawLineWidth));
    // The leading space does not make the code an unknown one, which would have been replaced by
    // EPSG:900913.
    EXPECT_EQ(settings.srsCode, " EPSG:3826");  // text stays as written
    EXPECT_EQ(settings.drawLineColor, 0x6A94D4u);
}

TEST(SettingsUtils, TheVectorPackAndItsStyleAreReadTrimmed) {
    const AppFolders folders;
    // The pack has a space before it and a newline after it, as happens when the element is
    // written over several lines. Unlike epsg, both must go, or the path would name another file.
    folders.writeSettings(AppFolders::settingsWith(
        "<vectortiles> tiles/taipei-vector.mbtiles\n</vectortiles><vectorstyle>/opt/s.json</vectorstyle>"));
    const SettingsUtils settings;
    // Still relative at this stage; VectorBaseMap::choose is what joins it to the install folder.
    EXPECT_EQ(settings.vectorTiles, "tiles/taipei-vector.mbtiles");
    EXPECT_EQ(settings.vectorStyle, "/opt/s.json");
    EXPECT_TRUE(settings.problems().empty());
}

TEST(VectorBaseMap, TheCommandLineThenTheSettingsNameThePackAndItsStyle) {
    const AppFolders folders;
    folders.writeSettings(AppFolders::settingsWith("<vectortiles>v.mbtiles</vectortiles>"));
    // The three settings objects come from successive versions of one file, so each must be
    // constructed before the next writeSettings call.
    const SettingsUtils withPack;
    folders.writeSettings(
        AppFolders::settingsWith("<vectortiles>v.mbtiles</vectortiles><vectorstyle>s/x.json</vectorstyle>"));
    const SettingsUtils withStyle;
    folders.writeSettings(AppFolders::settingsWith("<tilesize>256</tilesize>"));
    const SettingsUtils raster;
    // Only used to build paths: the test creates nothing there, so choose must give its answer
    // without the files being present.
    const std::filesystem::path install = "/inst";
    // One call of choose and its expected answer. An empty path means the command line did not
    // name that item, and an empty chosen means the raster tiles. config is a reference, so the
    // settings objects above must outlive the rows.
    struct Row {
        const char* name;
        std::filesystem::path tiles, style;
        const SettingsUtils& config;
        std::optional<std::pair<std::filesystem::path, std::filesystem::path>> chosen;
    };
    // Pack and style are decided separately. With "p" on the command line and withStyle as
    // settings, the pack is "p" and v.mbtiles is ignored, but the style is still /inst/s/x.json.
    // Command-line paths stay as typed, while relative ones from the settings are placed under the
    // install folder. A pack without a style gets styles/taipei.json.
    const Row rows[] = {
        {"nothing named: the raster tiles", "", "", raster, std::nullopt},
        {"the command line's pack, the installed style", "/a/p.mbtiles", "", raster,
         std::pair{"/a/p.mbtiles", install / "styles/taipei.json"}},
        {"the command line's pack and style", "p", "/a/s.json", withStyle, std::pair{"p", "/a/s.json"}},
        {"the command line's pack, the settings' style", "p", "", withStyle, std::pair{"p", install / "s/x.json"}},
        {"the settings' pack from the install folder", "", "", withPack,
         std::pair{install / "v.mbtiles", install / "styles/taipei.json"}},
        {"the settings' pack and style", "", "", withStyle, std::pair{install / "v.mbtiles", install / "s/x.json"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto base = VectorBaseMap::choose(row.tiles, row.style, row.config, install);
        // Has to be an ASSERT: the lines below dereference both optionals, which is valid only
        // when the two agree.
        ASSERT_EQ(base.has_value(), row.chosen.has_value());
        if (!base) continue;
        EXPECT_EQ(base->tiles, row.chosen->first);
        EXPECT_EQ(base->style, row.chosen->second);
    }
}

TEST(SettingsUtils, ExtentDefaultsToTheBoundsRead) {
    const AppFolders folders;
    folders.writeSettings(AppFolders::settingsWith("<bbox>13400000,2800000,13600000,2950000</bbox>"));
    // The temporary reads the file as it stands now; the next write does not affect this check.
    EXPECT_EQ(SettingsUtils().extent, "13400000,2800000,13600000,2950000");
    folders.writeSettings("<cartix><settings/></cartix>");
    const SettingsUtils plain;
    EXPECT_EQ(plain.bbox, SettingsUtils::kWorldBox);
    EXPECT_EQ(plain.extent, SettingsUtils::kWorldBox);
    folders.writeSettings("<cartix/>");  // no settings element: every default
    EXPECT_EQ(SettingsUtils().tilesize, 256);
}

// Values the map would divide by, or tile without bound, take their defaults, with a message
// that names the file and the value's line.
TEST(SettingsUtils, UnusableMapValuesTakeTheirDefaultsWithAMessage) {
    // One bad element and a fragment that its message must contain. Some fragments stop early, so
    // a row need not repeat the whole text.
    struct Row {
        const char* element;
        const char* message;
    };
    // Each row spoils a single value. "big" is reported as 0 because the number read is shown, not
    // the text. A positive maxResolution can fail too: dividing the bbox by 1e300 leaves
    // practically no pixels, and by 1e-300 far too many. The bbox 10,10,0,20 fails because its
    // right edge, 0, lies left of 10. The raw byte 0xFF in the last epsg must appear in the
    // message as the four characters \xFF.
    const Row rows[] = {
        {"<tilesize>0</tilesize>", "tilesize 0 is not a tile size"},
        {"<tilesize>big</tilesize>", "tilesize 0 is not a tile size"},
        {"<tilesize>1</tilesize>", "tilesize 1 is not a tile size from 64 to 1024"},
        {"<tilesize>16</tilesize>", "tilesize 16 is not a tile size from 64 to 1024"},
        {"<tilesize>4096</tilesize>", "tilesize 4096 is not a tile size"},
        {"<factor>1</factor>", "factor 1 is not a number from 1.1 to 16; 2 is used"},
        {"<factor>0</factor>", "factor 0 is not a number from 1.1 to 16"},
        {"<factor>NaN</factor>", "factor NaN is not a number from 1.1 to 16"},
        {"<factor>1.0000001</factor>", "factor 1.0000001 is not a number from 1.1 to 16"},
        {"<maxResolution>none</maxResolution>",
         "maxResolution NaN is not a positive number that gives the bbox a size "
         "in pixels; 156543.0339 is used"},
        {"<maxResolution>1e300</maxResolution>", "maxResolution 1e+300 is not a positive number"},
        {"<maxResolution>1e-300</maxResolution>", "maxResolution 1e-300 is not a positive number"},
        {"<bbox>0,0,1e-300,1</bbox>", "bbox \"0,0,1e-300,1\" is not four numbers"},
        {"<maxResolution>-5</maxResolution>", "maxResolution -5 is not a positive number"},
        {"<maxResolution>Infinity</maxResolution>", "maxResolution Infinity is not a positive number"},
        {"<bbox>1,2,x,4</bbox>", "bbox \"1,2,x,4\" is not four numbers"},
        {"<bbox>10,10,0,20</bbox>", "bbox \"10,10,0,20\" is not four numbers"},
        {"<epsg>EPSG:99999</epsg>", "epsg \"EPSG:99999\" is not a reference system the map knows; EPSG:900913 is used"},
        {"<epsg>EPSG:3826\xff</epsg>", "epsg \"EPSG:3826\\xFF\" is not a reference system"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        // Made anew for each row, so no file from the previous row is left behind.
        const AppFolders folders;
        folders.writeSettings(AppFolders::settingsWith(row.element));  // the value sits on line 3
        const SettingsUtils settings;
        // All fields are checked for each row, so a bad value must fall back without disturbing
        // its neighbours.
        EXPECT_EQ(settings.srsCode, "EPSG:900913");
        EXPECT_EQ(settings.tilesize, 256);
        EXPECT_EQ(settings.factor, 2);
        EXPECT_EQ(settings.maxResolution, 156543.0339);
        EXPECT_EQ(settings.bbox, SettingsUtils::kWorldBox);
        // For the bbox rows this shows that the extent follows the replacement box, not the
        // rejected text.
        EXPECT_EQ(settings.extent, SettingsUtils::kWorldBox);
        // Exactly one: a bad bbox, for instance, must not also bring a complaint about
        // maxResolution.
        ASSERT_EQ(settings.problems().size(), 1u);
        // rfind with position 0 can match only at the start, so a result of 0 means the message
        // begins with the file and line.
        EXPECT_EQ(settings.problems()[0].rfind(folders.settingsFile().string() + ":3: ", 0), 0u)
            << settings.problems()[0];
        EXPECT_NE(settings.problems()[0].find(row.message), std::string::npos) << settings.problems()[0];
    }
}

TEST(SettingsUtils, AFileThatIsNotXmlGivesDefaultsAndOneMessageAndStays) {
    const AppFolders folders;
    const std::string broken = "<cartix>\n<settings>\n<tilesize>512</tilesize>\n</setings>\n</cartix>\n";
    folders.writeSettings(broken);
    const SettingsUtils settings;
    // The valid 512 stands before the error and is still not used: a broken file contributes
    // nothing.
    EXPECT_EQ(settings.tilesize, 256);
    ASSERT_EQ(settings.problems().size(), 1u);
    EXPECT_EQ(settings.problems()[0].rfind(folders.settingsFile().string() + ":4: not well-formed XML", 0), 0u)
        << settings.problems()[0];
    EXPECT_EQ(TempFolder::readBytes(folders.settingsFile().string()), broken);
}

// pugixml leaves declared entities unexpanded: a value would read "&size;". Refused whole.
TEST(SettingsUtils, AFileThatDeclaresEntitiesGivesDefaultsAndOneMessage) {
    const AppFolders folders;
    folders.writeSettings(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE cartix [\n<!ENTITY size \"512\">\n]>\n<cartix><settings>"
        "<tilesize>&size;</tilesize><factor>3</factor></settings></cartix>\n");
    const SettingsUtils settings;
    EXPECT_EQ(settings.tilesize, 256);
    // factor 3 uses no entity, yet it is dropped with the rest of the file.
    EXPECT_EQ(settings.factor, 2);
    ASSERT_EQ(settings.problems().size(), 1u);
    EXPECT_EQ(settings.problems()[0].rfind(folders.settingsFile().string() + ":2: entity declarations are not read", 0),
              0u)
        << settings.problems()[0];
}

TEST(SettingsUtils, AnUnreadableFileGivesDefaultsAndAMessage) {
    const AppFolders folders;
    std::filesystem::create_directories(folders.settingsFile());  // a folder where the file should be
    const SettingsUtils settings;
    EXPECT_EQ(settings.tilesize, 256);
    ASSERT_EQ(settings.problems().size(), 1u);
    EXPECT_NE(settings.problems()[0].find("not a regular file"), std::string::npos) << settings.problems()[0];
    // The folder must survive: it is neither removed nor replaced by the shipped file.
    EXPECT_TRUE(std::filesystem::is_directory(folders.settingsFile()));
}

TEST(SettingsUtils, ShapefilesOfTheDataFolderAreListed) {
    const AppFolders folders;
    const std::filesystem::path data = AppUtils::dataPath();
    // The upper-case extension must match as well. The file is empty, so being listed does not
    // depend on its contents.
    TempFolder::writeText((data / "Roads.SHP").string(), "");
    TempFolder::writeText((data / "notes.txt").string(), "");
    TempFolder::writeText((data / ".shp").string(), "");  // a hidden file, no extension
    // A shapefile one level down must not be listed, since subfolders are not searched.
    std::filesystem::create_directories(data / "more");
    TempFolder::writeText((data / "more" / "rivers.shp").string(), "");
    const SettingsUtils settings;
    ASSERT_EQ(settings.layers.size(), 1u);
    const LayerData& roads = *settings.layers[0];
    // The prefix tells where an entry came from: "shp" for files of the data folder, "xml" for
    // layer elements, each followed by an index from 0.
    EXPECT_EQ(roads.id, "shp0");
    EXPECT_EQ(roads.type, "SHP");
    EXPECT_EQ(roads.title, "Roads.SHP");
    EXPECT_EQ(roads.url, (data / "Roads.SHP").string());
    // A shapefile gets -1, whereas a layer element without an order gets 0.
    EXPECT_EQ(roads.getOrder(), -1);
    EXPECT_FALSE(roads.getSelected());
}

TEST(SettingsUtils, LayerElementsMapOntoCatalogueEntries) {
    const vqmap::XmlDocument document = vqmap::XmlDocument::parse(
        "<layers><layer type=\"OSM\" title=\"Open Street Map\" selected=\"true\" imgurl=\"osm.jpg\"/>"
        "<layer type=\"WMS\" url=\"https://example.org/wms\" layers=\"roads\" epsg=\"EPSG:3826\" order=\"2.5\" "
        "selected=\"yes\" lineColor=\"0xFF0000\" fillColor=\"12\" lineWidth=\"2px\" fillAlpha=\"a\" "
        "extension=\"png\" tableId=\"t1\" key=\"k\"/></layers>");
    const AppFolders folders;
    // The test creates no settings file at this path and puts no shapefiles in the folder, so the
    // two entries counted below come from parseLayers.
    SettingsUtils settings(folders.documents() / "absent.xml", folders.documents() / "datas");
    settings.parseLayers(document.root());
    ASSERT_EQ(settings.layers.size(), 2u);
    const LayerData& osm = *settings.layers[0];
    EXPECT_EQ(osm.id, "xml0");
    EXPECT_EQ(osm.title, "Open Street Map");
    EXPECT_TRUE(osm.getSelected());
    EXPECT_EQ(osm.imgurl, "osm.jpg");
    EXPECT_EQ(osm.getOrder(), 0);
    const LayerData& wms = *settings.layers[1];
    EXPECT_EQ(wms.id, "xml1");
    EXPECT_EQ(wms.srsCode, "EPSG:3826");
    // Cut to a whole number, as 2.5 shows.
    EXPECT_EQ(wms.getOrder(), 2);
    EXPECT_FALSE(wms.getSelected());  // only "true" selects
    // With the 0x prefix the text is read as hexadecimal; the plain "12" of the fill colour is
    // read as decimal.
    EXPECT_EQ(wms.lineColor, 0xFF0000);
    EXPECT_EQ(wms.fillColor, 12);
    // Reading stops at the first character that is not part of the number, so "2px" gives 2. The
    // "a" of fillAlpha has no number to start with and gives NaN.
    EXPECT_EQ(wms.lineWidth, 2);
    EXPECT_TRUE(std::isnan(wms.fillAlpha));
    EXPECT_EQ(wms.url, "https://example.org/wms");
    EXPECT_EQ(wms.layers, "roads");
    EXPECT_EQ(wms.extension, "png");
    EXPECT_EQ(wms.tableId, "t1");
    EXPECT_EQ(wms.key, "k");
}

}  // namespace
}  // namespace lorvane::test
