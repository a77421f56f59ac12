// Filters run for every feature of every tile: the common ones must not touch the heap. This
// test program counts the heap allocations made while a flag is up, by replacing operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "TestFeature.hpp"
#include "vqmap/vectorstyle/StyleReader.hpp"

// GCC sees new and free side by side here and cannot tell they belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

thread_local bool counting = false;
thread_local long allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vqmap {
namespace {

using test::num;
using test::str;

TEST(EvaluationAllocation, CommonFiltersAndZoomPropertiesAllocateNothing) {
    const auto result =
        StyleReader::read(R"js({"version": 8, "sources": {"s": {"type": "vector", "tiles": ["t/{z}/{x}/{y}.pbf"]}},
      "layers": [{"id": "roads", "type": "line", "source": "s", "source-layer": "road",
        "filter": ["all", ["==", "$type", "LineString"], ["in", "class", "primary", "secondary"], [">=", "rank", 2],
                   ["!has", "tunnel"], ["!=", "oneway", "yes"]],
        "paint": {"line-color": ["match", ["get", "class"], "primary", "#f80", "#fff"],
                  "line-width": {"base": 1.5, "stops": [[10, 1], [18, 12]]}}},
       {"id": "parks", "type": "fill", "source": "s", "source-layer": "landuse",
        "filter": ["any", ["==", ["get", "class"], "park"], ["in", ["get", "class"], ["literal", ["grass", "wood"]]]],
        "paint": {"fill-color": "hsl(100, 40%, 60%)", "fill-opacity": ["interpolate", ["linear"], ["zoom"], 5, 0, 10, 1]}}]})js");
    ASSERT_TRUE(result.document) << result.error;
    ASSERT_TRUE(result.document->warnings.empty()) << result.document->warnings.front();
    const StyleLayer& roads = result.document->layers.at(0);
    const StyleLayer& parks = result.document->layers.at(1);
    const test::TestFeature road({{"class", str("primary")}, {"rank", num(3)}}, StyleFeature::GeometryType::LineString);
    const test::TestFeature wood({{"class", str("wood")}}, StyleFeature::GeometryType::Polygon);

    counting = true;
    allocations = 0;
    const bool roadKept = roads.filter.matches({14, &road});
    const bool woodKept = parks.filter.matches({14, &wood});
    const bool woodAsRoad = roads.filter.matches({14, &wood});
    const StyleColor roadColor = roads.color(StylePropertyId::LineColor, {14, &road});
    const double width = roads.number(StylePropertyId::LineWidth, {14, &road});
    const StyleColor parkColor = parks.color(StylePropertyId::FillColor, {14, &wood});
    const double opacity = parks.number(StylePropertyId::FillOpacity, {7.5, &wood});
    const long counted = allocations;
    counting = false;

    EXPECT_EQ(counted, 0);
    EXPECT_TRUE(roadKept);
    EXPECT_TRUE(woodKept);
    EXPECT_FALSE(woodAsRoad);
    EXPECT_EQ(roadColor, *StyleColor::parse("#ff8800"));
    // base 1.5 from zoom 10 to 18 at 14: 1 + 11 * (1.5^4 - 1) / (1.5^8 - 1) = 2.7066...
    EXPECT_NEAR(width, 1 + 11 * (5.0625 - 1) / (25.62890625 - 1), 1e-12);
    EXPECT_EQ(parkColor, *StyleColor::parse("hsl(100, 40%, 60%)"));
    EXPECT_DOUBLE_EQ(opacity, 0.5);
}

}  // namespace
}  // namespace vqmap
