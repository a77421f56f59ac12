/*
 * Runs the info tool on Shapefiles, KML, GML and GeoJSON and compares its text and JSON summaries
 * with known figures. Each test starts the program anew and looks at three things: the exit
 * status, the description on standard output, and warnings or errors on standard error. Status 0
 * covers files that were described, even with a warning, 1 a file that could not be read, and 2
 * arguments that were refused. Fixture files are only read; broken or incomplete ones are made in
 * temporary folders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RunProgram.hpp"
#include "support/TempFolder.hpp"

namespace vqmap::test {
namespace {

// Ends in a slash, so a file name can be appended directly. The tool prints paths as they were
// given, so expected texts are built from the same string.
const std::string kFixtures = std::string(VQMAP_FIXTURES) + "/datas/";

TEST(InfoTool, TextSummaryOfAShapefile) {
    // One feature is asked for out of three: the count still says 3, but only feature 0 is listed.
    const ProgramRun run = runProgram(VQMAP_INFO_EXE, {"--features", "1", kFixtures + "places_kind.shp"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The whole output is compared, so a change in the order of lines, the indent or the number of
    // decimals fails here. Both boxes are equal because the file is already in EPSG:4326.
    EXPECT_EQ(run.out, "File: \"" + kFixtures +
                           "places_kind.shp\"\n"
                           "Kind: ESRI Shapefile\n"
                           "Geometry type: MultiPoint\n"
                           "Feature count: 3\n"
                           "Bounds: (121.00778, 24.68917) - (121.84424, 25.29035)\n"
                           "Bounds in WGS 84: (121.00778, 24.68917) - (121.84424, 25.29035)\n"
                           "Reference system: EPSG:4326 (\"GCS_WGS_1984\")\n"
                           "Encoding: UTF-8\n"
                           "Fields: 2\n"
                           "  \"kind\": String (7.0)\n"
                           "  \"places\": Integer (2.0)\n"
                           "Feature 0:\n"
                           "  \"kind\" = \"capital\"\n"
                           "  \"places\" = \"1\"\n"
                           "  MULTIPOINT ((121.52639 25.05306))\n");
}

// One object per file and line; the TWD97 file's WGS 84 bounds are its nodes converted
// (ogrinfo -so admin_twd97.shp gives the same box in metres).
TEST(InfoTool, JsonSummaries) {
    // Here the count is joined to the option with an equals sign; the test above gives it as a
    // separate argument.
    const ProgramRun run = runProgram(
        VQMAP_INFO_EXE, {"--json", "--features=0", kFixtures + "places_big5.dbf", kFixtures + "admin_twd97.shp"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The first newline ends the first object, so the text splits there into one object per file,
    // in the order of the arguments.
    const std::size_t newline = run.out.find('\n');
    ASSERT_NE(newline, std::string::npos);
    const std::string big5 = run.out.substr(0, newline), twd97 = run.out.substr(newline + 1);
    EXPECT_EQ(big5.rfind("{\"path\":\"" + kFixtures +
                             "places_big5.dbf\",\"kind\":\"ESRI Shapefile\","
                             "\"geometryType\":\"Point\",\"featureCount\":26,"
                             "\"bounds\":[121.00778,24.68917,121.84424,25.29035],",
                         0),
              0u)
        << big5;
    EXPECT_NE(big5.find("\"srs\":\"EPSG:4326\""), std::string::npos);
    EXPECT_NE(big5.find("\"encoding\":\"Big5\""), std::string::npos);
    // The width counts bytes: 6 leaves room for three Han characters at two bytes each in Big5.
    EXPECT_NE(big5.find("{\"name\":\"name_zh\",\"type\":\"String\",\"nativeType\":\"C\",\"width\":6,\"precision\":0}"),
              std::string::npos);
    // With no features asked for, the key stays and holds an empty list.
    EXPECT_NE(big5.find("\"features\":[]"), std::string::npos);
    // The numbers are cut short on purpose in these searches, so their last digits are left open.
    // The converted latitude begins with 24.5999999999 and not 24.6 because the conversion leaves
    // a tiny rounding error.
    EXPECT_NE(twd97.find("\"bounds\":[250000,2721474.02646876"), std::string::npos) << twd97;
    EXPECT_NE(twd97.find("\"wgs84Bounds\":[121,24.5999999999"), std::string::npos) << twd97;
    EXPECT_NE(twd97.find("\"srs\":\"EPSG:3826\",\"srsName\":\"TWD_1997_TM_Taiwan\""), std::string::npos);
    EXPECT_EQ(twd97.back(), '\n');
}

// KML and GML documents: counts and boxes as `ogrinfo -ro -al -so FILE` reports them; a document
// of several kinds lists them polygons first.
TEST(InfoTool, JsonSummariesOfDocuments) {
    const struct {
        const char* file;
        // Searched for anywhere in the object, because the path comes before it. The row of
        // several kinds stops after the geometry types and so checks neither count nor box.
        const char* head;
    } rows[] = {
        {"gml_places_212.gml",
         "\"kind\":\"GML\",\"geometryType\":\"Point\",\"featureCount\":26,"
         "\"bounds\":[121.00778,24.68917,121.84424,25.29035]"},
        {"kml_admin.kml",
         "\"kind\":\"KML\",\"geometryType\":\"Polygon\",\"featureCount\":8,"
         "\"bounds\":[121,24.6,122.00538,25.28742]"},
        {"kml_multi.kml", "\"kind\":\"KML\",\"geometryType\":\"Polygon, LineString, Point\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const ProgramRun run = runProgram(VQMAP_INFO_EXE, {"--json", kFixtures + row.file});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(row.head), std::string::npos) << run.out;
        // All three documents must report EPSG:4326.
        EXPECT_NE(run.out.find("\"srs\":\"EPSG:4326\""), std::string::npos) << run.out;
    }
    test::TempFolder folder;
    const std::string broken = folder / "broken.kml";
    // Both elements are left open, so the document ends too early. The tool must exit with 1 and
    // name the file.
    test::TempFolder::writeText(broken, "<kml><Placemark>");
    const ProgramRun bad = runProgram(VQMAP_INFO_EXE, {broken});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("broken.kml"), std::string::npos) << bad.err;
}

TEST(InfoTool, FeaturesListCjkValuesAndTheWarningsGoToStandardError) {
    const TempFolder folder;
    // Only the geometry and its index are copied. Without the .dbf the features have no
    // attributes, which is worth a warning but leaves the status at 0.
    for (const char* extension : {".shp", ".shx"}) {
        std::filesystem::copy_file(kFixtures + "places" + extension, folder / (std::string("bare") + extension));
    }
    // No --features is given, so finding an attribute value below shows that features are listed
    // by default.
    const ProgramRun run = runProgram(VQMAP_INFO_EXE, {kFixtures + "admin_multi.shp", folder / "bare.shp"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("  \"names\" = \"新竹市、基隆市、新北市、臺北市\"\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Feature count: 2\n"), std::string::npos);
    // The slash operator binds tighter than the plus, so the closing quote and newline are joined
    // to the file name before the whole is appended.
    EXPECT_NE(run.out.find("\n\nFile: \"" + folder / "bare.shp\"\n"), std::string::npos);  // a blank line between
    // An exact comparison: the complete file beside it must add no warning of its own.
    EXPECT_EQ(run.err,
              "vqmap-info: warning: " + folder / "bare.dbf" + ": no such file; the features have no attributes\n");
}

TEST(InfoTool, FilesItCannotReadExitWithOne) {
    const TempFolder folder;
    // Each byte is 0x78, so the first four read as a big-endian number give 0x78787878, the
    // 2021161080 in the expected message. At 120 bytes the file is longer than the 100-byte
    // Shapefile header, so the file code is what gets refused, not the length.
    TempFolder::writeText(folder / "broken.shp", std::string(120, 'x'));
    TempFolder::writeText(folder / "notes.txt", "hello");
    // The readable file stands in the middle, so the run shows that the tool goes on after a
    // failure and still exits with 1 after a success.
    const ProgramRun run =
        runProgram(VQMAP_INFO_EXE, {folder / "broken.shp", folder / "notes.txt", kFixtures + "borders.shp",
                                    folder / "gone.shp", folder / "gone.kml", folder / "gone.gml"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("Feature count: 8\n"), std::string::npos);  // the readable one is still described
    // Errors come in the order of the arguments. A missing file gets the same words whatever its
    // extension.
    EXPECT_EQ(run.err, "vqmap-info: " + folder / "broken.shp" +
                           ": byte 0: file code 2021161080 where a Shapefile has 9994\n"
                           "vqmap-info: \"" +
                           folder / "notes.txt" +
                           "\": not a kind of file the engine reads (.shp, .shx, .dbf, .kml, .gml, .geojson, .json)\n"
                           "vqmap-info: no such file: " +
                           folder / "gone.shp" + "\nvqmap-info: no such file: " + folder / "gone.kml" +
                           "\nvqmap-info: no such file: " + folder / "gone.gml" + "\n");
}

// The figures of ogrinfo -ro -al -so geojson_admin_twd97.geojson: 8 polygons, the extent in TWD97.
TEST(InfoTool, DescribesAGeoJsonFileInTheSystemItsCrsNames) {
    const ProgramRun run = runProgram(VQMAP_INFO_EXE, {"--json", kFixtures + "geojson_admin_twd97.geojson"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"kind\":\"GeoJSON\",\"geometryType\":\"Polygon\",\"featureCount\":8,"
                           "\"bounds\":[250000,2721474.026,351484.863,2797722.693]"),
              std::string::npos)
        << run.out;
    // The name keeps the URN form, while srs gives the short code for the same system.
    EXPECT_NE(run.out.find("\"srs\":\"EPSG:3826\",\"srsName\":\"urn:ogc:def:crs:EPSG::3826\""), std::string::npos);

    // ogrinfo -ro -al -so geojson_types.geojson: count Integer, ratio Real, open Integer(Boolean),
    // name String; the feature of null geometry is left out of the count.
    const ProgramRun types = runProgram(VQMAP_INFO_EXE, {kFixtures + "geojson_types.geojson"});
    EXPECT_EQ(types.status, 0) << types.err;
    // Each text ends right after the type, so a width in brackets, as Shapefile fields show it,
    // would not match.
    for (const char* line : {"Feature count: 9\n", "  \"count\": Integer\n", "  \"ratio\": Real\n",
                             "  \"open\": Logical\n", "  \"name\": String\n", "  \"note\": String\n"}) {
        EXPECT_NE(types.out.find(line), std::string::npos) << line << types.out;
    }
    // The features left out are reported on standard error, though the status stays 0.
    EXPECT_NE(types.err.find("1 features without geometry"), std::string::npos) << types.err;
}

TEST(InfoTool, ArgumentsItRefuses) {
    const struct {
        std::vector<std::string> args;
        std::string err;
    } rows[] = {
        {{}, "FILE is missing"},
        {{"--features", "many", "a.shp"}, "--features needs a whole number, not \"many\""},
        {{"--jsn", "a.shp"}, "unknown option \"--jsn\""},
    };
    for (const auto& row : rows) {
        const ProgramRun run = runProgram(VQMAP_INFO_EXE, row.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(row.err), std::string::npos) << run.err;
        // The complete usage line is searched for, so adding an option to the tool means changing
        // this text as well.
        EXPECT_NE(run.err.find("usage: vqmap-info [--json] [--srs CODE] [--features N] FILE..."), std::string::npos);
    }
    const ProgramRun help = runProgram(VQMAP_INFO_EXE, {"--help"});
    EXPECT_EQ(help.status, 0);
    // Asked for, the usage text opens standard output; after a refusal it is on standard error.
    EXPECT_EQ(help.out.rfind("usage: vqmap-info ", 0), 0u);
}

}  // namespace
}  // namespace vqmap::test
