// The point query of a drawing layer in the query sequence (PickPoint, query, AddFeatures).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QueryFixture.hpp"
#include "vqmap/commands/query/QueryDrawingByPoint.hpp"
#include "vqmap/datas/GmlProvider.hpp"
#include "vqmap/layers/DrawingLayer.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap {
namespace {

// Places features by stage pixel, so a test can tap and draw in the same units. The pixels are
// converted through the current view, so the map must be started before any GML is built.
class QueryDrawingTest : public test::QueryFixture {
protected:
    // GML of named members: a polygon from a box of stage pixels, or a point at a stage pixel,
    // in map coordinates.
    std::string box(const std::string& name, Point from, Point to) const {
        const Coord a = at(from), b = at(to);
        // Walks the four corners and repeats the first to close the ring: pixels (100,200) and
        // (300,500) give (100,200), (300,200), (300,500), (100,500), (100,200).
        const std::string ring =
            xy(a.x, a.y) + " " + xy(b.x, a.y) + " " + xy(b.x, b.y) + " " + xy(a.x, b.y) + " " + xy(a.x, a.y);
        return member(name, "<gml:Polygon><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>" + ring +
                                "</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon>");
    }
    std::string point(const std::string& name, Point p) const {
        const Coord c = at(p);
        return member(name, "<gml:Point><gml:coordinates>" + xy(c.x, c.y) + "</gml:coordinates></gml:Point>");
    }
    // A comma parts x from y and a space parts the pairs, so the number text itself must contain
    // neither.
    static std::string xy(double x, double y) { return formatNumber(x) + "," + formatNumber(y); }
    static std::string member(const std::string& name, const std::string& geometry) {
        return "<gml:featureMember><t><g>" + geometry + "</g><name>" + name + "</name></t></gml:featureMember>";
    }
};

TEST_F(QueryDrawingTest, EachTapSelectsTheFirstFeatureUnderItInPlaceOfTheLastSelection) {
    startQueries(mercator(), {kTaipeiX, kTaipeiY}, 15);
    // A and B share the pixels x 200 to 300, y 300 to 500, which hold the overlap tap (250,400); P
    // lies outside both.
    const std::string gml = "<c xmlns:gml='http://www.opengis.net/gml'>" + box("A", {100, 200}, {300, 500}) +
                            box("B", {200, 300}, {400, 600}) + point("P", {100, 700}) + "</c>";
    auto drawing = map_->addLayer(std::make_shared<DrawingLayer>("drawing"));
    for (const auto& provider : GmlProvider::create(gml, "")) drawing->addProvider(provider);
    const Point overlap{250, 400};
    // The order of the hits is not assumed: the layer is asked directly, and whichever name comes
    // first is what the tap must select.
    const auto under = drawing->queryByPoint(at(overlap));
    ASSERT_EQ(under.size(), 2u) << "A and B both lie under the tap";
    const std::string first = *under[0]->getAttributes()->getValue("name")->asText();

    // The rows share one running sequence and their order matters: each starts from the selection
    // the previous one left, so the empty row after "B" proves clearing.
    struct Row {
        const char* name;
        Point tap;
        std::vector<std::string> selected;
    };
    // The two rows near P bracket the hit tolerance between half a pixel and three pixels.
    const Row rows[] = {
        {"two polygons overlap: only the first the quad tree returns", overlap, {first}},
        {"one polygon", {350, 550}, {"B"}},
        {"nothing there: the selection is cleared", {450, 100}, {}},
        {"a point half a pixel away", {100.5, 700}, {"P"}},
        {"a point three pixels away is missed", {103, 700}, {}},
    };
    runSequence(std::make_shared<QueryDrawingByPoint>(drawing), true);
    tick();
    for (const Row& row : rows) {
        tap(row.tap);
        EXPECT_EQ(selection(), row.selected) << row.name;
    }
    EXPECT_TRUE(outcomes_.empty()) << "a looping sequence runs until cancelled";
    map_->cancelCommand();
    // Cancelling is the only outcome recorded, so none of the taps, even those that hit nothing,
    // ended the loop.
    EXPECT_EQ(outcomes_, std::vector<std::string>{"terminate"});
}

TEST_F(QueryDrawingTest, ALayerOnNoMapFailsTheSequenceAndKeepsTheSelection) {
    startQueries(mercator(), {kTaipeiX, kTaipeiY}, 15);
    // This layer is never added to the map, so the query step fails after the tap has been picked.
    runSequence(std::make_shared<QueryDrawingByPoint>(std::make_shared<DrawingLayer>("loose")));
    tick();
    tap({240, 400});
    EXPECT_EQ(outcomes_, std::vector<std::string>{"error"});
    // The failed query stops the sequence before its adding step, which would have cleared "old".
    EXPECT_EQ(selection(), std::vector<std::string>{"old"});
}

}  // namespace
}  // namespace vqmap
