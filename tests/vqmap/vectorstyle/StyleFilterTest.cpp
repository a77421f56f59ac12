/*
 * Checks which features a style filter keeps. Table rows hold filter text and the answer wanted
 * for two fixed features, one rich in properties and one without any. The shared helper reads the
 * text through StyleReader, wraps the result in a StyleFilter and asks it about both features at
 * zoom 14. The same operators appear once in the legacy form, which names a property directly, and
 * once as expressions, because the two differ on missing properties. The last tests separate an
 * absent filter from an unreadable one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFeature.hpp"
#include "vqmap/vectorstyle/StyleReader.hpp"

namespace vqmap {
namespace {

using test::num;
using test::str;
using test::TestFeature;
using Geometry = StyleFeature::GeometryType;

// A park polygon with id 42, and a feature with no properties, no id, of no known geometry.
const TestFeature& park() {
    // A function-local static, since callers put its address into the evaluation context and the
    // object has to outlive that call.
    static const TestFeature feature({{"class", str("park")}, {"rank", num(3)}, {"name", str("Da'an")}},
                                     Geometry::Polygon, 42);
    return feature;
}
const TestFeature& bare() {
    // With no id given the constructor's nullopt stays, so $id has nothing to find here either.
    static const TestFeature feature({}, Geometry::Unknown);
    return feature;
}

struct FilterRow {
    std::string name;
    std::string filter;
    bool park;  // kept for the park
    bool bare;  // kept for the bare feature
};

// The outcome for both features is part of a row, so a filter that wrongly keeps or drops a
// feature lacking the property shows up too.
void expectRows(const std::vector<FilterRow>& rows) {
    for (const FilterRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> warnings;
        const StyleFilter filter(StyleReader::readExpression(row.filter, true, warnings));
        // A reading that warns would make the matches below meaningless, so this ends the whole
        // table, not just the row. The front() call is reached only on failure, when there is a
        // warning to show.
        ASSERT_TRUE(warnings.empty()) << warnings.front();
        EXPECT_EQ(filter.matches({14, &park()}), row.park);
        EXPECT_EQ(filter.matches({14, &bare()}), row.bare);
    }
}

TEST(StyleFilterMatches, LegacyFormsKeepWhatTheyName) {
    // A negated legacy form is true for a missing property: the bare feature passes "!=" and "!in"
    // but fails "==" and "in". Null is no exception, so "==" of a missing key against null is
    // false. Values compare by type as well, so 3 does not equal "3". With no operands, "all" and
    // "none" are true and "any" is false.
    const std::vector<FilterRow> rows = {
        {"== string", R"(["==", "class", "park"])", true, false},
        {"== number", R"(["==", "rank", 3])", true, false},
        {"== number against text of it", R"(["==", "rank", "3"])", false, false},
        {"== missing against null is false", R"(["==", "nope", null])", false, false},
        {"!= missing is true", R"(["!=", "class", "wood"])", true, true},
        {"< number", R"(["<", "rank", 4])", true, false},
        {"<= number", R"(["<=", "rank", 3])", true, false},
        {"> number", R"([">", "rank", 3])", false, false},
        {">= string", R"([">=", "class", "p"])", true, false},
        {"< number against string", R"(["<", "class", 4])", false, false},
        {"in", R"(["in", "class", "wood", "park"])", true, false},
        {"in none listed", R"(["in", "class"])", false, false},
        {"!in missing is true", R"(["!in", "class", "wood", "park"])", false, true},
        {"has", R"(["has", "name"])", true, false},
        {"!has", R"(["!has", "name"])", false, true},
        {"$type", R"(["==", "$type", "Polygon"])", true, false},
        {"$type in", R"(["in", "$type", "Point", "LineString"])", false, false},
        {"$id", R"(["==", "$id", 42])", true, false},
        {"has $id", R"(["has", "$id"])", true, false},
        {"!has $type is never", R"(["!has", "$type"])", false, false},
        {"all", R"(["all", ["==", "class", "park"], [">", "rank", 1]])", true, false},
        {"all empty", R"(["all"])", true, true},
        {"any", R"(["any", ["==", "class", "wood"], ["has", "rank"]])", true, false},
        {"any empty", R"(["any"])", false, false},
        {"none", R"(["none", ["==", "class", "wood"], ["has", "nope"]])", true, true},
        {"none empty", R"(["none"])", true, true},
        {"a boolean inside legacy any", R"(["any", ["==", "class", "x"], true])", true, true},
    };
    expectRows(rows);
}

TEST(StyleFilterMatches, ExpressionFormsFollowExpressionRules) {
    // Here a missing property reads as null and equals null, unlike in the legacy form. Ordering
    // null against a number, or ending in a non-boolean such as rank's 3, rejects the feature
    // instead of raising an error. The zoom row passes for both because 14 >= 14.
    const std::vector<FilterRow> rows = {
        {"== on get", R"(["==", ["get", "class"], "park"])", true, false},
        {"== missing against null is true", R"(["==", ["get", "nope"], null])", true, true},
        {"!= on get", R"(["!=", ["get", "class"], "park"])", false, true},
        {"< with a missing property rejects", R"(["<", ["get", "rank"], 4])", true, false},
        {"has as an expression", R"(["has", "class"])", true, false},
        {"in as an expression", R"(["in", ["get", "class"], ["literal", ["park", "wood"]]])", true, false},
        {"geometry-type", R"(["==", ["geometry-type"], "Polygon"])", true, false},
        {"match", R"(["match", ["get", "class"], ["park", "wood"], true, false])", true, false},
        {"zoom", R"([">=", ["zoom"], 14])", true, true},
        {"boolean true", R"(true)", true, true},
        {"boolean false", R"(false)", false, false},
        {"a non-boolean result rejects", R"(["get", "rank"])", false, false},
        {"all of expressions", R"(["all", ["has", "rank"], ["==", ["get", "rank"], 3]])", true, false},
    };
    expectRows(rows);
}

TEST(StyleFilterMatches, AnEmptyFilterKeepsEverything) { EXPECT_TRUE(StyleFilter().matches({0, &bare()})); }

TEST(StyleFilterMatches, AnUnreadableFilterKeepsNothing) {
    // The last text hides the unknown operator inside a valid "all"; one bad operand makes the
    // whole filter unreadable.
    for (const std::string& text : {std::string(R"(["~=", "class", "park"])"), std::string(R"(["in"])"),
                                    std::string(R"(["==", "class"])"), std::string(R"(["all", ["pow", 1]])")}) {
        SCOPED_TRACE(text);
        std::vector<std::string> warnings;
        // The failed read yields an empty expression and exactly one warning.
        EXPECT_TRUE(StyleReader::readExpression(text, true, warnings).empty());
        EXPECT_EQ(warnings.size(), 1u);
        const auto result = StyleReader::read(R"({"version": 8, "layers": [{"id": "p", "type": "fill",
            "source": "s", "filter": )" + text +
                                              "}]}");
        ASSERT_TRUE(result.document);
        // The layer survives, but its filter must reject the park. Were the unreadable filter
        // treated like the default StyleFilter above, the layer would draw everything.
        EXPECT_FALSE(result.document->layers.at(0).filter.matches({14, &park()}));
    }
}

}  // namespace
}  // namespace vqmap
