#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFeature.hpp"
#include "vqmap/vectorstyle/StyleReader.hpp"

namespace vqmap {
namespace {

using test::num;
using test::rgba;
using test::str;
using test::TestFeature;
using test::yes;
using Geometry = StyleFeature::GeometryType;

struct ExpressionRow {
    std::string name;
    std::string json;
    double zoom;
    StyleValue expected;  // null for an evaluation error
};

// One feature for every row: a road of class "primary", 2 lanes, named, id 7.
const TestFeature& road() {
    static const TestFeature feature({{"class", str("primary")},
                                      {"lanes", num(2)},
                                      {"name", str("Main")},
                                      {"oneway", yes(true)},
                                      {"width", str("12.5")}},
                                     Geometry::LineString, 7);
    return feature;
}

TEST(ExpressionEvaluate, GivesTheWrittenValueForEachOperator) {
    const std::vector<ExpressionRow> rows = {
        {"get present", R"(["get", "class"])", 0, str("primary")},
        {"get missing is null", R"(["get", "nope"])", 0, {}},
        {"has", R"(["has", "lanes"])", 0, yes(true)},
        {"has missing", R"(["has", "nope"])", 0, yes(false)},
        {"id", R"(["id"])", 0, num(7)},
        {"geometry-type", R"(["geometry-type"])", 0, str("LineString")},
        {"zoom", R"(["zoom"])", 13.5, num(13.5)},
        {"== string", R"(["==", ["get", "class"], "primary"])", 0, yes(true)},
        {"== different types is false", R"(["==", ["get", "lanes"], "2"])", 0, yes(false)},
        {"== missing and null is true", R"(["==", ["get", "nope"], null])", 0, yes(true)},
        {"!= number", R"(["!=", ["get", "lanes"], 3])", 0, yes(true)},
        {"< numbers", R"(["<", ["get", "lanes"], 3])", 0, yes(true)},
        {">= numbers", R"([">=", ["get", "lanes"], 3])", 0, yes(false)},
        {"<= strings", R"(["<=", ["get", "class"], "secondary"])", 0, yes(true)},
        {"> number with string is an error", R"([">", ["get", "class"], 1])", 0, {}},
        {"!", R"(["!", ["has", "nope"]])", 0, yes(true)},
        {"! of a number is an error", R"(["!", 1])", 0, {}},
        {"all", R"(["all", ["has", "class"], ["==", ["get", "lanes"], 2]])", 0, yes(true)},
        {"all empty", R"(["all"])", 0, yes(true)},
        {"any", R"(["any", ["has", "nope"], ["get", "oneway"]])", 0, yes(true)},
        {"any empty", R"(["any"])", 0, yes(false)},
        {"in array", R"(["in", ["get", "class"], ["literal", ["motorway", "primary"]]])", 0, yes(true)},
        {"in array absent", R"(["in", ["get", "lanes"], ["literal", [1, 3]]])", 0, yes(false)},
        {"in substring", R"(["in", "ai", ["get", "name"]])", 0, yes(true)},
        {"match single label", R"(["match", ["get", "class"], "primary", 1, 0])", 0, num(1)},
        {"match label list", R"(["match", ["get", "class"], ["motorway", "primary"], "big", "small"])", 0, str("big")},
        {"match number", R"(["match", ["get", "lanes"], 1, "one", 2, "two", "many"])", 0, str("two")},
        {"match fallback", R"(["match", ["get", "nope"], "x", 1, 0])", 0, num(0)},
        {"case first true", R"(["case", ["has", "nope"], 1, ["has", "name"], 2, 3])", 0, num(2)},
        {"case fallback", R"(["case", false, 1, 3])", 0, num(3)},
        {"coalesce", R"(["coalesce", ["get", "nope"], ["get", "name"], "x"])", 0, str("Main")},
        {"coalesce all null", R"(["coalesce", ["get", "nope"]])", 0, {}},
        {"literal array", R"(["literal", [1, 2]])", 0, StyleValue::ownedArray({num(1), num(2)})},
        {"to-string number", R"(["to-string", ["get", "lanes"]])", 0, str("2")},
        {"to-string boolean", R"(["to-string", ["get", "oneway"]])", 0, str("true")},
        {"to-string null", R"(["to-string", ["get", "nope"]])", 0, str("")},
        {"to-number string", R"(["to-number", ["get", "width"]])", 0, num(12.5)},
        {"to-number falls through", R"(["to-number", ["get", "name"], 4])", 0, num(4)},
        {"to-number none converts", R"(["to-number", "abc"])", 0, {}},
        {"concat", R"(["concat", ["get", "name"], " ", ["get", "lanes"]])", 0, str("Main 2")},
        {"interpolate linear middle", R"(["interpolate", ["linear"], ["zoom"], 10, 1, 14, 5])", 12, num(3)},
        {"interpolate below first", R"(["interpolate", ["linear"], ["zoom"], 10, 1, 14, 5])", 2, num(1)},
        {"interpolate above last", R"(["interpolate", ["linear"], ["zoom"], 10, 1, 14, 5])", 20, num(5)},
        // base 2 from 10 to 12 at 11: (2^1 - 1) / (2^2 - 1) = 1/3 of the way from 0 to 3.
        {"interpolate exponential", R"(["interpolate", ["exponential", 2], ["zoom"], 10, 0, 12, 3])", 11, num(1)},
        // The powers overflow: the curve still hugs the lower stop instead of giving NaN.
        {"interpolate exponential huge base", R"(["interpolate", ["exponential", 1e300], ["zoom"], 0, 1, 22, 3])", 11,
         num(1)},
        {"interpolate colours", R"(["interpolate", ["linear"], ["zoom"], 0, "#000000", 10, "#ffffff"])", 5,
         rgba(0.5, 0.5, 0.5, 1)},
        {"interpolate on a property", R"(["interpolate", ["linear"], ["get", "lanes"], 0, 0, 4, 8])", 0, num(4)},
        {"interpolate number arrays",
         R"(["interpolate", ["linear"], ["zoom"], 0, ["literal", [0, 2]], 2, ["literal", [2, 4]]])", 1,
         StyleValue::ownedArray({num(1), num(3)})},
        {"interpolate of strings is an error", R"(["interpolate", ["linear"], ["zoom"], 0, "a", 2, "b"])", 1, {}},
        {"step below first", R"(["step", ["zoom"], "small", 10, "mid", 14, "big"])", 9.9, str("small")},
        {"step on a stop", R"(["step", ["zoom"], "small", 10, "mid", 14, "big"])", 10, str("mid")},
        {"step above last", R"(["step", ["zoom"], "small", 10, "mid", 14, "big"])", 22, str("big")},
        {"step of a non-number is an error", R"(["step", ["get", "class"], 0, 1, 1])", 0, {}},
        {"nested", R"(["case", ["==", ["get", "class"], "primary"], ["*unused", 0], 0])", 0, {}},
    };
    for (const ExpressionRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> warnings;
        const Expression expression = StyleReader::readExpression(row.json, false, warnings);
        if (row.name == "nested") {
            EXPECT_TRUE(expression.empty());  // one unknown operator deep inside empties the whole
            continue;
        }
        ASSERT_FALSE(expression.empty()) << (warnings.empty() ? "" : warnings.front());
        EXPECT_TRUE(warnings.empty());
        const StyleValue got = expression.evaluate({row.zoom, &road()});
        test::expectSameValue(got, row.expected);
    }
}

TEST(ExpressionEvaluate, KnowsWhatItDependsOn) {
    std::vector<std::string> warnings;
    const Expression zoomOnly = StyleReader::readExpression(R"(["step", ["zoom"], 1, 10, 2])", false, warnings);
    const Expression featureOnly = StyleReader::readExpression(R"(["get", "a"])", false, warnings);
    const Expression constant = StyleReader::readExpression(R"(["concat", "a", "b"])", false, warnings);
    EXPECT_TRUE(zoomOnly.dependsOnZoom());
    EXPECT_FALSE(zoomOnly.dependsOnFeature());
    EXPECT_FALSE(featureOnly.dependsOnZoom());
    EXPECT_TRUE(featureOnly.dependsOnFeature());
    EXPECT_FALSE(constant.dependsOnZoom() || constant.dependsOnFeature());
    EXPECT_TRUE(warnings.empty());
}

TEST(ExpressionEvaluate, WithoutAFeatureReadsNoProperty) {
    std::vector<std::string> warnings;
    const Expression expression =
        StyleReader::readExpression(R"(["coalesce", ["get", "a"], ["geometry-type"], 1])", false, warnings);
    EXPECT_EQ(expression.evaluate({3, nullptr}), num(1));
}

struct RefusedRow {
    std::string name;
    std::string json;
    std::string warning;  // a piece of the one warning given
};

TEST(ExpressionCompile, RefusesWhatItCannotReadWithAWarningNamingIt) {
    std::string deep = "1";
    for (int i = 0; i < 40; ++i) deep = "[\"!\", " + deep + "]";
    const std::vector<RefusedRow> rows = {
        {"unknown operator", R"(["pow", 2, 3])", "unsupported expression operator 'pow'"},
        {"unknown operator deep inside", R"(["all", ["==", ["sin", 1], 0]])", "'sin'"},
        {"get with an object", R"(["get", "a", ["properties"]])", "expression 'get'"},
        {"compare arity", R"(["==", 1])", "expression '=='"},
        {"match without fallback", R"(["match", ["get", "a"], "x", 1])", "expression 'match'"},
        {"match boolean label", R"(["match", ["get", "a"], true, 1, 0])", "labels"},
        {"case even", R"(["case", true, 1])", "expression 'case'"},
        {"interpolate cubic", R"(["interpolate", ["cubic-bezier", 0, 0, 1, 1], ["zoom"], 0, 0, 1, 1])", "linear"},
        {"interpolate descending", R"(["interpolate", ["linear"], ["zoom"], 5, 0, 1, 1])", "ascending"},
        {"interpolate exponential base 0", R"(["interpolate", ["exponential", 0], ["zoom"], 0, 0, 1, 1])", "base"},
        {"step odd", R"(["step", ["zoom"], 0, 1])", "expression 'step'"},
        {"bare array", R"(["all", [1, 2]])", "literal"},
        {"nested too deep", deep, "deeper than 32"},
        {"an object", R"(["literal", {"a": 1}])", "objects"},
        {"not JSON", R"(["get", )", "byte 8"},
    };
    for (const RefusedRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> warnings;
        EXPECT_TRUE(StyleReader::readExpression(row.json, false, warnings).empty());
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings.front().find(row.warning), std::string::npos) << warnings.front();
    }
}

}  // namespace
}  // namespace vqmap
