/*
 * Checks how a coordinate system text is mapped to one of the built-in codes, or to none. Texts go
 * through PRJ::fromText and files through the constructor, and both are then asked for getCode().
 * An empty optional is the regular answer for an unknown, malformed or missing text, not an error.
 * PRJ::parse is also called alone, to test its behaviour under deep nesting.
 */
#include <gtest/gtest.h>

#include <string>

#include "vqmap/datas/parsers/PRJ.hpp"

namespace vqmap {
namespace {

const std::string kFixtures = std::string(VQMAP_FIXTURES) + "/datas/";

// ESRI texts as ogr2ogr writes them into .prj files and as `gdalsrsinfo -o wkt_esri EPSG:n`
// prints them; OGC texts from `gdalsrsinfo -o wkt1` and `-o wkt2` (GDAL 3.6).
std::string esriTm(const std::string& datum, const std::string& meridian) {
    return "PROJCS[\"TWD_TM\",GEOGCS[\"GCS\",DATUM[\"" + datum +
           "\",SPHEROID[\"S\",6378137.0,298.25]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
           "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",250000.0],PARAMETER[\"False_Northing\",0.0]"
           ","
           "PARAMETER[\"Central_Meridian\"," +
           meridian + "],PARAMETER[\"Scale_Factor\",0.9999],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";
}

TEST(PRJ, WellKnownTextsNameBuiltInCodes) {
    struct Row {
        const char* name;
        std::string text;
        std::optional<std::string> code;
    };
    // Datum and meridian must both fit: TWD97 at 120.0 and WGS 84 at 121.0 give no code. In the
    // OGC rows inner elements carry codes of their own, for example 7050 and 1025 before 3828, or
    // 3824, 9807 and 8802 before 3826, and the one belonging to the outermost element is expected.
    // EPSG:3857 comes out under the built-in name EPSG:900913. An unclosed bracket or text after
    // the end gives no code, even where the beginning names a known system.
    const Row rows[] = {
        {"ESRI TWD97 zone 121", esriTm("D_TWD_1997", "121.0"), "EPSG:3826"},
        {"ESRI TWD97 zone 119", esriTm("D_TWD_1997", "119.0"), "EPSG:3825"},
        {"ESRI TWD67 zone 121", esriTm("D_TWD_1967", "121.0"), "EPSG:3828"},
        {"ESRI TWD67 zone 119", esriTm("D_TWD_1967", "119.0"), "EPSG:3827"},
        {"ESRI TWD97 at another meridian", esriTm("D_TWD_1997", "120.0"), std::nullopt},
        {"ESRI transverse Mercator on another datum", esriTm("D_WGS_1984", "121.0"), std::nullopt},
        {"ESRI Web Mercator",
         "PROJCS[\"WGS_1984_Web_Mercator_Auxiliary_Sphere\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID["
         "\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
         "PROJECTION[\"Mercator_Auxiliary_Sphere\"],PARAMETER[\"False_Easting\",0.0],UNIT[\"Meter\",1.0]]",
         "EPSG:900913"},
        {"OGC WKT 1 with an authority",
         "PROJCS[\"TWD67 / TM2 zone 121\", GEOGCS[\"TWD67\", DATUM[\"Taiwan_Datum_1967\", SPHEROID[\"GRS 1967 "
         "Modified\",6378160,298.25, AUTHORITY[\"EPSG\",\"7050\"]], AUTHORITY[\"EPSG\",\"1025\"]]], "
         "PROJECTION[\"Transverse_Mercator\"], AXIS[\"Easting\",EAST], AUTHORITY[\"EPSG\",\"3828\"]]",
         "EPSG:3828"},
        {"OGC WKT 1 of EPSG:3857",
         "PROJCS[\"WGS 84 / Pseudo-Mercator\", GEOGCS[\"WGS 84\"], PROJECTION[\"Mercator_1SP\"], "
         "EXTENSION[\"PROJ4\",\"+proj=merc +a=6378137\"], AUTHORITY[\"EPSG\",\"3857\"]]",
         "EPSG:900913"},
        {"OGC WKT 2 with an ID",
         "PROJCRS[\"TWD97 / TM2 zone 121\", BASEGEOGCRS[\"TWD97\", DATUM[\"Taiwan Datum 1997\", ELLIPSOID[\"GRS "
         "1980\",6378137,298.257222101, LENGTHUNIT[\"metre\",1]]], ID[\"EPSG\",3824]], CONVERSION[\"Taiwan 2-degree TM "
         "zone 121\", METHOD[\"Transverse Mercator\", ID[\"EPSG\",9807]], PARAMETER[\"Longitude of natural "
         "origin\",121, ANGLEUNIT[\"degree\",0.0174532925199433], ID[\"EPSG\",8802]]], CS[Cartesian,2], "
         "USAGE[SCOPE[\"Engineering survey.\"], AREA[\"Taiwan - between 120°E and 122°E\"], "
         "BBOX[20.41,119.99,26.72,122.06]], ID[\"EPSG\",3826]]",
         "EPSG:3826"},
        {"OGC WKT 2 geographic WGS 84 without an ID",
         "GEOGCRS[\"WGS 84\", DATUM[\"World Geodetic System 1984\", ELLIPSOID[\"WGS 84\",6378137,298.257223563]]]",
         "EPSG:4326"},
        {"ESRI geographic TWD97 (not built in)",
         "GEOGCS[\"GCS_TWD_1997\",DATUM[\"D_TWD_1997\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]]]", std::nullopt},
        {"not well-formed", "PROJCS[\"TWD97\", GEOGCS[", std::nullopt},
        {"text after the element", "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\"]] trailing", std::nullopt},
        {"empty", "", std::nullopt},
    };
    // The row's name is added to the failure message, because all the rows share this one line.
    for (const Row& row : rows) EXPECT_EQ(PRJ::fromText(row.text).getCode(), row.code) << row.name;
}

TEST(PRJ, FixtureFilesAndTitles) {
    const PRJ wgs84(kFixtures + "places.prj");
    // Comparing an optional with a text is false when the optional is empty, so this also fails if
    // no code was found.
    EXPECT_EQ(wgs84.getCode(), "EPSG:4326");
    EXPECT_EQ(wgs84.getTitle(), "GCS_WGS_1984");
    const PRJ twd97(kFixtures + "admin_twd97.prj");
    EXPECT_EQ(twd97.getCode(), "EPSG:3826");
    EXPECT_EQ(twd97.getTitle(), "TWD_1997_TM_Taiwan");
    // A missing file does not throw on construction; it shows in exists() and as an empty code.
    const PRJ missing(kFixtures + "no-such.prj");
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.getCode(), std::nullopt);
}

TEST(PRJ, DeepNestingIsRefusedWithoutRecursingFar) {
    std::string text;
    // A parser that went one call deeper for each bracket, without a limit, would need 100000
    // nested calls here and could exhaust the stack, which would end the whole test program. None
    // of the brackets is closed, so the text is malformed as well; what counts is that parse
    // returns.
    for (int i = 0; i < 100000; ++i) text += "A[";
    EXPECT_FALSE(PRJ::parse(text));
    // Starts with its bracket open. Each round adds one opening and one closing bracket, so after
    // ten rounds there are 11 openings and 10 closings, and the "]" added in the last check
    // balances them. Eleven levels must still be accepted.
    std::string fine = "A[\"x\"";
    for (int i = 0; i < 10; ++i) fine = "B[" + fine + "]";
    EXPECT_TRUE(PRJ::parse(fine + "]"));
}

}  // namespace
}  // namespace vqmap
