/*
 * Checks a box that remembers its two corners as given while keeping separate, ordered bounds.
 * Moving a corner recomputes the bounds from both corners; measures and box tests are then checked
 * against simple rectangles.
 */
#include <gtest/gtest.h>

#include "vqmap/geometries/Envelope.hpp"

namespace vqmap {
namespace {

TEST(Envelope, KeepsTheCornersAsDrawnAndTheBoundsOrdered) {
    const Envelope box(Coord{5, 1}, Coord{2, 7});
    EXPECT_EQ(box.type, GeometryType::ENVELOPE);
    EXPECT_EQ(box.getExtent(), (Extent{2, 1, 5, 7}));
    EXPECT_EQ(box.getBase(), (Coord{5, 1})) << "the start corner, not the minimum";
    EXPECT_EQ(box.getStartX(), 5);
    EXPECT_EQ(box.getEndY(), 7);
    EXPECT_EQ(box.getCentroid(), (Coord{3.5, 4}));
}

TEST(Envelope, MovingACornerReordersTheBounds) {
    struct Row {
        const char* name;
        void (Envelope::*set)(double);
        double value;
        Extent expected;
    };
    // The box starts at (5, 1) and ends at (2, 7). Setting the start y to 9 leaves the end y at 7,
    // so the y bounds become 7..9.
    const Row rows[] = {
        {"start x past the end", &Envelope::setStartX, 1, Extent{1, 1, 2, 7}},
        {"start y above the end", &Envelope::setStartY, 9, Extent{2, 7, 5, 9}},
        {"end x past the start", &Envelope::setEndX, 8, Extent{5, 1, 8, 7}},
        {"end y below the start", &Envelope::setEndY, -3, Extent{2, -3, 5, 1}},
    };
    for (const auto& row : rows) {
        // A new box per row keeps one setter's change from reaching the next case.
        Envelope box(Coord{5, 1}, Coord{2, 7});
        (box.*row.set)(row.value);
        EXPECT_EQ(box.getExtent(), row.expected) << row.name;
    }
}

TEST(Envelope, MeasuresArePlanarEvenWhenGeodesicIsAsked) {
    const Envelope box(Coord{0, 0}, Coord{3, 2});
    // The distance of a box is its perimeter, 2 * (3 + 2) = 10.
    EXPECT_DOUBLE_EQ(box.getPlanarDistance(), 10);
    EXPECT_DOUBLE_EQ(box.getPlanarArea(), 6);
    EXPECT_DOUBLE_EQ(box.getGeodesicDistance("EPSG:4326"), 10);
    EXPECT_DOUBLE_EQ(box.getGeodesicArea("EPSG:4326"), 6);
}

TEST(Envelope, MeetsTouchingBoxesButContainsNoPoint) {
    const Envelope box(Coord{0, 0}, Coord{3, 2});
    // The boxes share just the corner (3, 2), and bounds that are equal count as meeting.
    EXPECT_TRUE(box.intersectBox(Extent{3, 2, 4, 4}));
    EXPECT_FALSE(box.intersectBox(Extent{3.01, 0, 4, 4}));
    EXPECT_FALSE(box.containPoint(1, 1));
}

}  // namespace
}  // namespace vqmap
