/*
 * Follows a provider from opening to closing and checks what its searches and queries answer in
 * between, over small buffers built in memory. Until open() a provider behaves as an empty source;
 * open() asks the subclass for its buffer through getVqb() and converts the coordinates, after
 * which buffer and index are both there for the queries, and close() drops both. The tests of
 * opening read the x of node 2 to see whether a conversion took place, while the tests of queries
 * tell features apart by the names the test provider gives them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/DataProvider.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/indexes/QuadTree.hpp"
#include "vqmap/utils/DevLog.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap {
namespace {

// A provider of a buffer made in memory, geometry i named "g<i>".
class MemoryProvider : public DataProvider {
public:
    MemoryProvider(std::function<std::shared_ptr<VQB>()> make, std::optional<std::string> srcCode = std::nullopt)
        : DataProvider(std::move(srcCode)), make_(std::move(make)) {}

    // Runs make_ again at each call and counts it, so reads tells how often open() went back to
    // the source.
    std::shared_ptr<VQB> getVqb() override {
        ++reads;
        return make_();
    }
    std::vector<std::string> getFieldNames() const override { return {"name"}; }
    Extent getExtent() const override { return Extent{0, 0, 100, 100}; }
    std::shared_ptr<Attributes> getAttributeAt(std::int32_t index) const override {
        auto attributes = std::make_shared<Attributes>();
        attributes->setValue("name", "g" + std::to_string(index));
        return attributes;
    }

    int reads = 0;

private:
    std::function<std::shared_ptr<VQB>()> make_;
};

// Overrides nothing, so each call reaches the base class's own body. That it can be instantiated
// shows that these operations are not pure virtual.
class NothingProvider : public DataProvider {};

// Adds a closed square of side s as five nodes, the first repeated at the end. Node 2 is the
// corner (x + s, y + s), which the tests read as srcXs.vector[2]: 10 for the first ring of
// polygons(). Only the polyline is ended here, so the caller can put several rings into one
// polygon.
void ring(VQB& vqb, double x, double y, double s) {
    for (const auto& [px, py] : {std::pair{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}, {x, y}}) {
        vqb.addNewNode(px, py);
    }
    vqb.endPolyline();
}

// Polygon 0: the square 0..10 with the hole 4..6; polygon 1: the square 20..30.
std::shared_ptr<VQB> polygons() {
    auto vqb = VQB::create(VQBType::POLYGON);
    ring(*vqb, 0, 0, 10);
    // A second ring before endPolygon() becomes a hole of the first; it runs from 4 to 4 + 2 = 6
    // both ways.
    ring(*vqb, 4, 4, 2);
    vqb->endPolygon();
    vqb->endGeometry();
    ring(*vqb, 20, 20, 10);
    vqb->endPolygon();
    vqb->endGeometry();
    return vqb;
}

// Line 0: the diagonal from (0, 0) to (100, 100); line 1: from (0, 60) to (10, 60).
std::shared_ptr<VQB> lines() {
    auto vqb = VQB::create(VQBType::POLYLINE);
    vqb->addNewNode(0, 0);
    vqb->addNewNode(100, 100);
    vqb->endPolyline();
    vqb->endGeometry();
    vqb->addNewNode(0, 60);
    vqb->addNewNode(10, 60);
    vqb->endPolyline();
    vqb->endGeometry();
    return vqb;
}

// Both dereferences need a feature with a text under "name", which MemoryProvider gives for each
// index.
std::vector<std::string> names(const std::vector<std::shared_ptr<Feature>>& features) {
    std::vector<std::string> out;
    for (const auto& f : features) out.push_back(*f->getAttributes()->getValue("name")->asText());
    return out;
}

TEST(DataProvider, AbstractOperationsSaySo) {
    NothingProvider provider;
    for (const std::function<void()>& call :
         std::vector<std::function<void()>>{[&] { provider.getVqb(); }, [&] { provider.getFieldNames(); },
                                            [&] { provider.getExtent(); }, [&] { provider.getAttributeAt(0); }}) {
        try {
            call();
            ADD_FAILURE() << "no failure";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Abstract method not implemented by subclass.");
        }
    }
}

TEST(DataProvider, OpenConvertsOnceAndCloseDropsEverything) {
    MemoryProvider provider(polygons, "EPSG:4326");
    EXPECT_FALSE(provider.isOpen());
    // Before open(), counting and searching answer as for an empty source, while asking for one
    // feature by its index throws.
    EXPECT_EQ(provider.getFeatureCount(), 0);
    EXPECT_TRUE(provider.search(Extent{-1e9, -1e9, 1e9, 1e9}).empty());
    EXPECT_THROW(provider.getFeatureAt(0), std::out_of_range);

    ASSERT_TRUE(provider.open("EPSG:900913"));
    const double x = provider.getBuffer()->srcXs.vector[2];  // 10 degrees east, in metres
    // Web Mercator x of 10 degrees: 6378137 × 10 × π / 180 = 1113194.9079.
    EXPECT_NEAR(x, 1113194.9079, 1e-3);
    ASSERT_NE(provider.getIndexes(), nullptr);
    EXPECT_TRUE(provider.open("EPSG:3826"));  // ignored: still the first conversion
    EXPECT_EQ(provider.getDstProj(), "EPSG:900913");
    EXPECT_EQ(provider.getBuffer()->srcXs.vector[2], x);
    // Still one read after two calls of open(): the second returned true without calling getVqb().
    EXPECT_EQ(provider.reads, 1);
    provider.close();
    EXPECT_FALSE(provider.isOpen());
    EXPECT_EQ(provider.getBuffer(), nullptr);
    EXPECT_EQ(provider.getIndexes(), nullptr);
    EXPECT_TRUE(provider.open("EPSG:900913"));
    // close() gave up the buffer, so opening again has to read the source a second time.
    EXPECT_EQ(provider.reads, 2);
}

TEST(DataProvider, WithoutSourceCodeTheFirstOpenNamesIt) {
    MemoryProvider provider(polygons);
    // With no source code given, the target of the first open() is taken as the source too, so the
    // 10 of node 2 stays 10.
    provider.open("EPSG:3826");
    EXPECT_EQ(provider.getSrcProj(), "EPSG:3826");
    EXPECT_EQ(provider.getBuffer()->srcXs.vector[2], 10);  // nothing converted
    // Closing drops the buffer but not the source code taken over from the first open().
    provider.close();
    provider.open("EPSG:4326");
    EXPECT_EQ(provider.getSrcProj(), "EPSG:3826");  // kept: now converted from it
    EXPECT_NE(provider.getBuffer()->srcXs.vector[2], 10);
}

TEST(DataProvider, SourcesThatCannotBeReadOrConvertedAreSaid) {
    // open() lets no exception of getVqb() out: it returns false, keeps the reason for getError()
    // and logs it after "open: ".
    MemoryProvider failing([]() -> std::shared_ptr<VQB> { throw std::runtime_error("x.shp: byte 8: broken"); });
    std::vector<std::string> log;
    const ListenerKey key = DevLog::onLine().add([&log](const std::string& line) { log.push_back(line); });
    EXPECT_FALSE(failing.open("EPSG:4326"));
    // The listener holds a reference to the local log, so it must be gone before log is. Left in
    // place, it would also enter the later lines twice, next to the second listener.
    DevLog::onLine().remove(key);
    EXPECT_FALSE(failing.isOpen());
    EXPECT_EQ(failing.getError(), "x.shp: byte 8: broken");
    EXPECT_EQ(log, (std::vector<std::string>{"open: x.shp: byte 8: broken"}));
    EXPECT_TRUE(failing.search(Extent{0, 0, 1, 1}).empty());

    // The log never shows a key or password of an address in the reason.
    MemoryProvider remote(
        []() -> std::shared_ptr<VQB> { throw std::runtime_error("https://u:pw@h/a.kml?token=t1 gone"); });
    const ListenerKey remoteKey = DevLog::onLine().add([&log](const std::string& line) { log.push_back(line); });
    EXPECT_FALSE(remote.open("EPSG:4326"));
    DevLog::onLine().remove(remoteKey);
    EXPECT_EQ(log.back(), "open: https://***@h/a.kml?token=*** gone");

    // Unlike a source that cannot be read, an unknown source code does not stop open(): it
    // succeeds, node 2 keeps its 10 and a warning tells why.
    MemoryProvider unknown(polygons, "EPSG:99999");
    EXPECT_TRUE(unknown.open("EPSG:4326"));
    EXPECT_EQ(unknown.getBuffer()->srcXs.vector[2], 10);
    EXPECT_EQ(unknown.getWarnings(),
              (std::vector<std::string>{"no conversion from EPSG:99999 to EPSG:4326: coordinates left as they are"}));
}

// Polygons are hit only inside, holes excluded, whatever the tolerance.
TEST(DataProvider, PointQueryOnPolygonsGoesByContainment) {
    MemoryProvider provider(polygons);
    // There is no source code, so "PLANE" names source and target alike and the coordinates stay
    // as built.
    provider.open("PLANE");
    const struct {
        Coord point;
        std::vector<std::string> hits;
    } rows[] = {
        {{2, 2}, {"g0"}}, {{5, 5}, {}}, {{11, 5}, {}}, {{25, 25}, {"g1"}}, {{15, 15}, {}},
    };
    // The point (5, 5) lies in the hole 4..6 and (11, 5) one unit right of the edge at x = 10;
    // both miss in spite of the tolerance of 5.
    for (const auto& row : rows) {
        std::vector<std::shared_ptr<Feature>> found;
        provider.query(found, row.point, 5);  // an edge 1 unit away is not hit
        EXPECT_EQ(names(found), row.hits) << row.point.x << " " << row.point.y;
    }
}

// Lines are hit when their bounds meet the tolerance box, even far from the line itself.
TEST(DataProvider, PointQueryOnLinesGoesByBounds) {
    MemoryProvider provider(lines);
    provider.open("PLANE");
    std::vector<std::string> log;
    const ListenerKey key = DevLog::onLine().add([&log](const std::string& line) { log.push_back(line); });
    std::vector<std::shared_ptr<Feature>> found;
    provider.query(found, Coord{5, 58}, 1);
    DevLog::onLine().remove(key);
    EXPECT_EQ(names(found), (std::vector<std::string>{"g0"}));  // the diagonal's box holds the point
    EXPECT_EQ(log, (std::vector<std::string>{"queryByExtent: 1 candidates"}));
    // Emptied so that the next count can hold only the features of the next query.
    found.clear();
    provider.query(found, Coord{5, 58}, 2);
    EXPECT_EQ(names(found).size(), 2u);
    found.clear();
    provider.queryByExtent(found, Extent{200, 200, 300, 300});
    EXPECT_TRUE(found.empty());
}

TEST(DataProvider, FeaturesCarryGeometryAndAttributesInIndexOrder) {
    MemoryProvider provider(polygons);
    provider.open("PLANE");
    const auto features = provider.getFeatures();
    EXPECT_EQ(names(features), (std::vector<std::string>{"g0", "g1"}));
    // The ring comes back in the node order of ring(), and a single polygon is still written as a
    // MULTIPOLYGON.
    EXPECT_EQ(features[1]->getGeometry()->getWKT(), "MULTIPOLYGON (((20 20, 20 30, 30 30, 30 20, 20 20)))");
    EXPECT_EQ(provider.search(Extent{0, 0, 100, 100}).size(), 2u);
    // search() gives indexes instead of Features. This box lies within the bounds 20..30 of
    // polygon 1 and clear of polygon 0.
    EXPECT_EQ(provider.search(Extent{21, 21, 22, 22}), (std::vector<std::int32_t>{1}));
}

}  // namespace
}  // namespace vqmap
