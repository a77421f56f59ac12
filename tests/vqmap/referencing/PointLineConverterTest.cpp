/*
 * Checks the conversion of text lines holding one "x y" pair each. A converter is created once for
 * a pair of codes, which is where bad codes are refused, and then handles lines one at a time.
 * Each result carries a kind that tells how to read its text: converted numbers, nothing, or an
 * error message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vqmap/referencing/PointLineConverter.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap {
namespace {

using Kind = PointLineConverter::Kind;

TEST(PointLineConverter, UnknownCodesAreRefusedUpFront) {
    std::string problem;
    EXPECT_FALSE(PointLineConverter::create("EPSG:4326", "EPSG:3395", problem));
    EXPECT_EQ(problem, "unknown reference system \"EPSG:3395\"");
    EXPECT_FALSE(PointLineConverter::create("WGS84", "EPSG:3826", problem));
    EXPECT_EQ(problem, "unknown reference system \"WGS84\"");
    // The registry ignores case, so the lower-case source is accepted here.
    EXPECT_TRUE(PointLineConverter::create("epsg:4326", "EPSG:3826", problem));
}

TEST(PointLineConverter, Lines) {
    struct Row {
        std::string name;
        std::string line;
        Kind kind;
        std::string text;
    };
    // The point 121 0 lies on the central meridian at the equator, so only the false easting of
    // 250000 remains and the text needs no decimals.
    const std::vector<Row> rows = {
        {"origin of the grid in shortest numbers", "121 0", Kind::Point, "250000 0"},
        {"tabs, extra blanks, plus sign and a carriage return", "  +121\t\t0 \r", Kind::Point, "250000 0"},
        {"blank line", " \t", Kind::Blank, ""},
        {"one number", "121", Kind::Error, "expected two numbers \"x y\", found 1 fields"},
        {"three numbers", "121 23 0", Kind::Error, "expected two numbers \"x y\", found 3 fields"},
        {"comma separated", "121,23", Kind::Error, "expected two numbers \"x y\", found 1 fields"},
        {"trailing letters", "121E 23", Kind::Error, "not a finite number: \"121E\""},
        {"not finite", "121 nan", Kind::Error, "not a finite number: \"nan\""},
        {"too large", "1e400 0", Kind::Error, "not a finite number: \"1e400\""},
    };
    std::string problem;
    // One converter serves all the rows and then one more point after the error rows, so a bad
    // line must not affect later ones.
    const auto converter = PointLineConverter::create("EPSG:4326", "EPSG:3826", problem);
    ASSERT_TRUE(converter);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto result = converter->convert(row.line);
        EXPECT_EQ(result.kind, row.kind);
        EXPECT_EQ(result.text, row.text);
    }
    // Digits enough to read back the very value the conversion produced.
    Coord expected{121.5, 25.05};
    ProjHx::transformCoord("EPSG:4326", "EPSG:3826", expected);
    EXPECT_EQ(converter->convert("121.5 25.05").text, formatNumber(expected.x) + " " + formatNumber(expected.y));
}

}  // namespace
}  // namespace vqmap
