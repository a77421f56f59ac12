/*
 * Checks the reading of Shapefile geometry, from fixtures and from bytes put together in memory so
 * that single fields can be wrong. A SHP object gives its type and extent without being opened;
 * getVQB needs open() first and turns all records into one buffer, while scan is called without it
 * and hands over one record at a time. Damage inside a record costs only that record and leaves a
 * warning, whereas a broken frame or header ends the reading with a DataFileError. Geometries are
 * often compared as WKT, which shows faces, rings and node order at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShapefileBytes.hpp"
#include "vqmap/datas/parsers/SHP.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/geometries/Geometry.hpp"

namespace vqmap {
namespace {

using test::Bytes;
using test::ByteWriter;
using test::Ring;
using test::ShpBuilder;

const std::string kFixtures = std::string(VQMAP_FIXTURES) + "/datas/";

// A closed square from (x, y) with side s: clockwise (an outer ring) or counter-clockwise (a hole).
Ring square(double x, double y, double s, bool clockwise) {
    // With y pointing up, going up first and then right is clockwise: square(0, 0, 10, true) runs
    // (0 0), (0 10), (10 10), (10 0), (0 0). Both orders repeat the first node at the end to close
    // the ring.
    if (clockwise) return {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}, {x, y}};
    return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}};
}

std::shared_ptr<VQB> read(SHP& shp) {
    shp.open();
    return shp.getVQB();
}

// The name test.shp is what the warnings begin with. They are copied out after the reading that
// fills them and before the local SHP goes away.
std::shared_ptr<VQB> readBytes(const ShpBuilder& builder, ReadWarnings* warnings = nullptr) {
    SHP shp("test.shp", builder.shared());
    auto vqb = read(shp);
    if (warnings) *warnings = shp.getWarnings();
    return vqb;
}

std::string wkt(const VQB& vqb, std::int32_t index) { return vqb.getGeometryAt(index)->getWKT(); }

TEST(SHP, ShapeTypesGiveTheirBufferKind) {
    // Z types lie 10 and M types 20 above their 2D type, so 5, 15 and 25 are all polygons. A kind
    // is given even for types that cannot be read: 31 and 42 answer POINT here, but getVQB refuses
    // both.
    const std::pair<std::int32_t, VQBType> rows[] = {
        {0, VQBType::POINT},  {1, VQBType::POINT},  {3, VQBType::POLYLINE},  {5, VQBType::POLYGON},
        {8, VQBType::POINT},  {11, VQBType::POINT}, {13, VQBType::POLYLINE}, {15, VQBType::POLYGON},
        {18, VQBType::POINT}, {21, VQBType::POINT}, {23, VQBType::POLYLINE}, {25, VQBType::POLYGON},
        {28, VQBType::POINT}, {31, VQBType::POINT}, {42, VQBType::POINT},
    };
    for (const auto& [type, kind] : rows) {
        const SHP shp("t.shp", ShpBuilder(type).shared());
        EXPECT_EQ(shp.getShapeType(), type);
        EXPECT_EQ(shp.getType(), kind) << "shape type " << type;
    }
}

// Each Z and M file holds the same shapes as its 2D sibling: its extra arrays are passed over by
// the content length, so the buffers are equal node for node, part for part.
TEST(SHP, ZAndMFilesReadLikeTheir2DSiblings) {
    const std::pair<const char*, const char*> rows[] = {
        {"places_z", "places"},
        {"places_m", "places"},
        {"places_kind_z", "places_kind"},
        {"places_kind_m", "places_kind"},
        {"borders_z", "borders"},
        {"borders_m", "borders"},
        {"admin_z", "admin"},
        {"admin_m", "admin"},
    };
    for (const auto& [variant, plain] : rows) {
        SCOPED_TRACE(variant);
        SHP a(kFixtures + variant + ".shp"), b(kFixtures + plain + ".shp");
        EXPECT_EQ(SHP::baseType(a.getShapeType()), b.getShapeType());
        const auto va = read(a), vb = read(b);
        EXPECT_TRUE(a.getWarnings().empty()) << a.getWarnings().getLines().front();
        EXPECT_EQ(va->geomCount, vb->geomCount);
        EXPECT_EQ(va->srcXs.vector, vb->srcXs.vector);
        EXPECT_EQ(va->srcYs.vector, vb->srcYs.vector);
        EXPECT_EQ(va->lines.vector, vb->lines.vector);
        EXPECT_EQ(va->faces.vector, vb->faces.vector);
        EXPECT_EQ(va->geoms.vector, vb->geoms.vector);
    }
}

TEST(SHP, PointAndMultipointFiles) {
    // Three records make three geometries of one point each, and a single point is still printed
    // as a MULTIPOINT.
    const auto points = readBytes(ShpBuilder(1).point(1, 2).point(3, 4).point(5, 6));
    ASSERT_EQ(points->geomCount, 3);
    EXPECT_EQ(wkt(*points, 2), "MULTIPOINT ((5 6))");
    const auto multi = readBytes(ShpBuilder(8).multipoint({{1, 2}, {3, 4}, {5, 6}}));
    ASSERT_EQ(multi->geomCount, 1);
    EXPECT_EQ(wkt(*multi, 0), "MULTIPOINT ((1 2), (3 4), (5 6))");
    const auto z = readBytes(ShpBuilder(11).point(1, 2, 11).point(3, 4, 11));
    EXPECT_EQ(wkt(*z, 1), "MULTIPOINT ((3 4))");
}

// Every ring stays in a face of its own record; a counter-clockwise ring is a hole of the face
// whose outer ring holds it, read before or after it, else it begins a face of its own.
TEST(SHP, PolygonRingsBecomeFacesOfTheirOwnRecord) {
    const Ring outer = square(0, 0, 10, true), hole = square(3, 3, 4, false), other = square(20, 0, 5, true);
    // The hole lies inside outer, while other and outside lie apart from it. The triangle goes
    // from (4 4) to (5 5) and back, so its signed area is 0 and shows no clockwise turn; it counts
    // as a hole when an outer ring holds it.
    const Ring outside = square(40, 0, 2, false), triangle = {{4, 4}, {5, 5}, {4, 4}};
    struct Row {
        const char* name;
        std::vector<Ring> rings;
        std::string expected;
    };
    // The expected text also fixes the order: faces stand in the order of the rings that began
    // them, and a hole that joins a face leaves no gap where it was read. For hole, other, outer
    // the first face is therefore other.
    const Row rows[] = {
        {"outer then hole: one face",
         {outer, hole},
         "MULTIPOLYGON (((0 0, 0 10, 10 10, 10 0, 0 0), (3 3, 7 3, 7 7, 3 7, 3 3)))"},
        {"two outer rings: two faces",
         {outer, other},
         "MULTIPOLYGON (((0 0, 0 10, 10 10, 10 0, 0 0)), ((20 0, 20 5, 25 5, 25 0, 20 0)))"},
        {"a hole read before its outer ring joins it",
         {hole, outer},
         "MULTIPOLYGON (((0 0, 0 10, 10 10, 10 0, 0 0), (3 3, 7 3, 7 7, 3 7, 3 3)))"},
        {"a hole read before both outer rings joins the one that holds it",
         {hole, other, outer},
         "MULTIPOLYGON (((20 0, 20 5, 25 5, 25 0, 20 0)), "
         "((0 0, 0 10, 10 10, 10 0, 0 0), (3 3, 7 3, 7 7, 3 7, 3 3)))"},
        {"a ring no outer ring holds, read first, stays a face ahead of the others",
         {outside, outer, hole},
         "MULTIPOLYGON (((40 0, 42 0, 42 2, 40 2, 40 0)), "
         "((0 0, 0 10, 10 10, 10 0, 0 0), (3 3, 7 3, 7 7, 3 7, 3 3)))"},
        {"a hole after a later outer ring goes back to its face",
         {outer, other, hole},
         "MULTIPOLYGON (((0 0, 0 10, 10 10, 10 0, 0 0), (3 3, 7 3, 7 7, 3 7, 3 3)), "
         "((20 0, 20 5, 25 5, 25 0, 20 0)))"},
        {"a counter-clockwise ring outside every outer ring is a face",
         {outer, outside},
         "MULTIPOLYGON (((0 0, 0 10, 10 10, 10 0, 0 0)), ((40 0, 42 0, 42 2, 40 2, 40 0)))"},
        {"a ring of three nodes inside is a hole",
         {outer, triangle},
         "MULTIPOLYGON (((0 0, 0 10, 10 10, 10 0, 0 0), (4 4, 5 5, 4 4)))"},
        {"only a counter-clockwise ring", {hole}, "MULTIPOLYGON (((3 3, 7 3, 7 7, 3 7, 3 3)))"},
    };
    for (const Row& row : rows) {
        // The row's record between two plain ones: nothing leaks into the records around it.
        const auto vqb =
            readBytes(ShpBuilder(5).parts({other}, 5).parts(row.rings, 5).parts({square(60, 0, 1, true)}, 5));
        ASSERT_EQ(vqb->geomCount, 3) << row.name;
        EXPECT_EQ(wkt(*vqb, 0), "MULTIPOLYGON (((20 0, 20 5, 25 5, 25 0, 20 0)))") << row.name;
        EXPECT_EQ(wkt(*vqb, 1), row.expected) << row.name;
        EXPECT_EQ(wkt(*vqb, 2), "MULTIPOLYGON (((60 0, 60 1, 61 1, 61 0, 60 0)))") << row.name;
    }
}

TEST(SHP, AdminFixtureKeepsNewTaipeiWithTaipeiAsItsHole) {
    SHP shp(kFixtures + "admin.shp");
    const auto vqb = read(shp);
    ASSERT_EQ(vqb->geomCount, 8);
    const auto geometry = vqb->getGeometryAt(5);  // New Taipei City, see admin.geojson
    EXPECT_EQ(geometry->getWKT().rfind("MULTIPOLYGON (((", 0), 0u);
    // Each entry counts the rings up to the end of that face. It goes from 5 to 7 at index 5, so
    // that face has rings 5 and 6, and the last entry equals the 9 rings in lines.
    EXPECT_EQ(vqb->faces.vector, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 7, 8, 9}));
    EXPECT_EQ(vqb->lines.vector.size(), 9u);                   // New Taipei's face has two rings
    EXPECT_FALSE(geometry->containPoint(121.52, 25.05));       // inside Taipei City, the hole
    EXPECT_TRUE(geometry->containPoint(121.46719, 25.01427));  // Banqiao
}

TEST(SHP, NullShapesGiveEmptyGeometriesWithoutWarning) {
    ReadWarnings warnings;
    const auto vqb = readBytes(
        ShpBuilder(5).parts({square(0, 0, 1, true)}, 5).nullShape().parts({square(2, 2, 1, true)}, 5), &warnings);
    // The null shape keeps its place as record 1, so the indexes of later records do not shift.
    ASSERT_EQ(vqb->geomCount, 3);
    EXPECT_EQ(wkt(*vqb, 1), "MULTIPOLYGON EMPTY");
    EXPECT_EQ(wkt(*vqb, 2), "MULTIPOLYGON (((2 2, 2 3, 3 3, 3 2, 2 2)))");
    EXPECT_TRUE(warnings.empty());
}

// A record whose content does not hold together is read as an empty geometry with a warning
// naming the file, its offset and why; the records after it are read as usual.
TEST(SHP, BadRecordContentIsSkippedAndSaid) {
    // Builds polygon content whose stated counts need not fit what follows. The fixed part is 44
    // bytes: 4 for the type, 4 x 8 for the box and 4 for each of the two counts; then come the
    // part starts and the points (i, i).
    const auto polygon = [](std::int32_t parts, std::int32_t points, std::vector<std::int32_t> starts,
                            int pointsWritten) {
        ByteWriter w;
        w.int32LE(5).doubleLE(0).doubleLE(0).doubleLE(1).doubleLE(1).int32LE(parts).int32LE(points);
        for (const std::int32_t s : starts) w.int32LE(s);
        for (int i = 0; i < pointsWritten; ++i) w.doubleLE(i).doubleLE(i);
        return w.bytes;
    };
    struct Row {
        const char* name;
        Bytes content;
        const char* reason;
    };
    // With four points written, the content of the first row is 44 + 4 + 4 x 16 = 112 bytes, while
    // 1000000 points would take 16000000. The size of 2147483647 part starts of 4 bytes does not
    // fit in 32 bits, so that row also covers an overflowing product.
    const Row rows[] = {
        {"NumPoints beyond the content", polygon(1, 1000000, {0}, 4), "NumPoints 1000000 need"},
        {"NumParts beyond the content", polygon(2147483647, 4, {0}, 4), "NumParts 2147483647"},
        {"negative NumParts", polygon(-1, 4, {}, 4), "negative NumParts"},
        {"a part start past the points", polygon(2, 4, {0, 9}, 4), "part 1 starts at point 9"},
        {"part starts out of order", polygon(3, 4, {0, 3, 1}, 4), "part 2 starts at point 1"},
        {"a first part that does not start at 0", polygon(1, 4, {2}, 4), "part 0 starts at point 2"},
        {"points but no parts", polygon(0, 4, {}, 4), "4 points but no parts"},
        {"a polyline in a polygon file", test::ShpBuilder::partsContent({square(0, 0, 1, true)}, 3),
         "shape type PolyLine in a file of Polygon"},
        {"no room for the shape type", Bytes{0x05, 0x00}, "no room for the shape type"},
        {"shorter than a polygon's fixed part", ByteWriter().int32LE(5).doubleLE(0).bytes, "at least 44 bytes"},
    };
    for (const Row& row : rows) {
        ReadWarnings warnings;
        const auto vqb = readBytes(
            ShpBuilder(5).parts({square(0, 0, 1, true)}, 5).content(row.content).parts({square(2, 2, 1, true)}, 5),
            &warnings);
        ASSERT_EQ(vqb->geomCount, 3) << row.name;
        EXPECT_EQ(wkt(*vqb, 1), "MULTIPOLYGON EMPTY") << row.name;
        EXPECT_EQ(wkt(*vqb, 2), "MULTIPOLYGON (((2 2, 2 3, 3 3, 3 2, 2 2)))") << row.name;
        ASSERT_EQ(warnings.getCount(), 1u) << row.name;
        // The 128 bytes of content are 44 fixed ones, 4 for the single part start and 5 x 16 for
        // the points of the closed square.
        const std::string& line = warnings.getLines().front();
        // Record 1 starts after the header (100) and record 0 (8 + 128 bytes).
        EXPECT_EQ(line.rfind("test.shp: byte 236: record 1: ", 0), 0u) << line;
        EXPECT_NE(line.find(row.reason), std::string::npos) << line;
    }
}

// A record whose frame breaks hides every later record: the reading fails, naming the offset.
TEST(SHP, BrokenFramesAndHeadersAreErrorsNamingTheOffset) {
    // Each record takes 8 bytes of header and 20 of content, a type and two doubles, so record 1
    // starts at 100 + 28 = 128 and the file ends at 156. Cutting 3 bytes leaves record 1 without
    // its full content.
    const Bytes good = ShpBuilder(1).point(1, 2).point(3, 4).build();
    Bytes truncated = good;
    truncated.resize(good.size() - 3);
    Bytes cutHeader = ShpBuilder(1).build();
    cutHeader.resize(60);
    Bytes wrongCode = good;
    // The file code 9994 is stored big-endian as 00 00 27 0A, so clearing the fourth byte makes it
    // 9984.
    wrongCode[3] = 0;
    struct Row {
        const char* name;
        Bytes bytes;
        std::uint64_t offset;
        const char* reason;
    };
    // The offset names the place at fault: 32 is where the header holds the shape type, 100 is the
    // first record. A content length counts 16-bit words, so 0x7FFFFFFF means 4294967294 bytes,
    // more than a signed 32-bit number can hold.
    const Row rows[] = {
        {"the last record cut short", truncated, 128, "record 1: its 20 bytes of content run past the end"},
        {"a content length past the end", ShpBuilder(1).record(ByteWriter().int32LE(1).bytes, 0x7FFFFFFF).build(), 100,
         "run past the end of the file"},
        {"a negative content length", ShpBuilder(1).record({}, -4).build(), 100, "negative content length -4"},
        {"a header cut short", cutHeader, 0, "no room for the 100-byte header"},
        {"not a Shapefile", wrongCode, 0, "file code"},
        {"an unknown shape type", ShpBuilder(42).build(), 32, "shape type 42 is not a Shapefile shape type"},
        {"a MultiPatch file", ShpBuilder(31).build(), 32, "MultiPatch"},
    };
    for (const Row& row : rows) {
        SHP shp("bad.shp", std::make_shared<const Bytes>(row.bytes));
        // open() stands outside the try block: it must return normally even for these files, and
        // it is getVQB that throws.
        shp.open();
        try {
            shp.getVQB();
            ADD_FAILURE() << row.name << ": no error";
        } catch (const DataFileError& error) {
            EXPECT_EQ(error.getFile(), "bad.shp") << row.name;
            EXPECT_EQ(error.getOffset(), row.offset) << row.name;
            EXPECT_NE(error.getReason().find(row.reason), std::string::npos) << row.name << ": " << error.what();
        }
    }
}

TEST(SHP, StrayBytesAfterTheLastRecordAreSaid) {
    Bytes bytes = ShpBuilder(1).point(1, 2).build();
    // A record header alone takes 8 bytes, so 3 bytes cannot begin a record. They follow the only
    // record, which ends at 100 + 28 = 128.
    bytes.insert(bytes.end(), {1, 2, 3});
    SHP shp("stray.shp", std::make_shared<const Bytes>(bytes));
    EXPECT_EQ(read(shp)->geomCount, 1);
    ASSERT_EQ(shp.getWarnings().getCount(), 1u);
    EXPECT_EQ(shp.getWarnings().getLines().front(),
              "stray.shp: byte 128: 3 bytes after the last record are too few for a record; ignored");
}

TEST(SHP, MissingOrClosedFilesHaveNoRecords) {
    // A path with no file is not an error until records are wanted: construction and open() return
    // normally, the type is 0 and there is no extent.
    SHP missing(kFixtures + "no-such-file.shp");
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.getShapeType(), 0);
    EXPECT_FALSE(missing.getExtent());
    missing.open();
    EXPECT_FALSE(missing.isOpen());
    EXPECT_THROW(missing.getVQB(), DataFileError);

    SHP closed(kFixtures + "places.shp");
    ASSERT_TRUE(closed.getExtent());
    EXPECT_DOUBLE_EQ(closed.getExtent()->minX, 121.00778);
    // Failing here does not spoil the object: after open() the same one reads all 26 records.
    EXPECT_THROW(closed.getVQB(), DataFileError);  // not opened
    closed.open();
    EXPECT_EQ(closed.getVQB()->geomCount, 26);
    closed.close();
    EXPECT_FALSE(closed.isOpen());
}

TEST(SHP, WarningsAreCappedButCounted) {
    ShpBuilder builder(1);
    // Each content is only a shape type, which is enough for the record to be refused; it gives
    // one warning and still counts as a geometry.
    for (int i = 0; i < 250; ++i) builder.content(ByteWriter().int32LE(3).bytes);  // polylines in a point file
    ReadWarnings warnings;
    EXPECT_EQ(readBytes(builder, &warnings)->geomCount, 250);
    EXPECT_EQ(warnings.getCount(), 250u);
    EXPECT_EQ(warnings.getLines().size(), ReadWarnings::KEPT);
}

// scan reads the records one by one as getVQB reads them all: the same geometries, the same
// warnings, and the same error after the records before a broken frame.
TEST(SHP, ScanVisitsEachRecordAsGetVQBReadsIt) {
    const auto scanned = [](SHP& shp) {
        std::vector<std::string> wkts;
        shp.scan([&wkts](std::size_t index, const VQB& record) {
            // An index equal to the number of texts so far shows that records arrive in order and
            // without gaps, refused ones included.
            EXPECT_EQ(index, wkts.size());
            EXPECT_EQ(record.geomCount, 1);
            wkts.push_back(record.getGeometryAt(0)->getWKT());
        });
        return wkts;
    };
    Bytes stray = ShpBuilder(5).parts({square(0, 0, 10, true)}, 5).content(ByteWriter().int32LE(3).bytes).build();
    stray.insert(stray.end(), {1, 2, 3});
    std::vector<SHP> sources;
    for (const char* name : {"places", "places_nulls", "borders_m", "admin", "admin_multi", "admin_z"}) {
        sources.emplace_back(kFixtures + name + ".shp");
    }
    sources.emplace_back("mixed.shp", std::make_shared<const Bytes>(stray));
    for (SHP& shp : sources) {
        SCOPED_TRACE(shp.getName());
        const std::vector<std::string> wkts = scanned(shp);
        // A copy, because reading again replaces the warnings held by the object: the last source
        // still has 2, not 4, after both readings.
        const ReadWarnings scanWarnings = shp.getWarnings();
        const auto vqb = read(shp);
        ASSERT_EQ(wkts.size(), static_cast<std::size_t>(vqb->geomCount));
        for (std::int32_t i = 0; i < vqb->geomCount; ++i) EXPECT_EQ(wkts[static_cast<std::size_t>(i)], wkt(*vqb, i));
        EXPECT_EQ(scanWarnings.getLines(), shp.getWarnings().getLines());
    }
    EXPECT_EQ(sources.back().getWarnings().getCount(), 2u);  // the polyline, the stray bytes

    Bytes truncated = ShpBuilder(1).point(1, 2).point(3, 4).build();
    truncated.resize(truncated.size() - 3);
    SHP cut("cut.shp", std::make_shared<const Bytes>(truncated));
    std::size_t visited = 0;
    try {
        // Record 0 is handed over before the frame of record 1 is found broken at 128, so the
        // callback has run once when the error arrives.
        cut.scan([&visited](std::size_t, const VQB&) { ++visited; });
        ADD_FAILURE() << "no error";
    } catch (const DataFileError& error) {
        EXPECT_EQ(error.getOffset(), 128u);
    }
    EXPECT_EQ(visited, 1u);
    EXPECT_THROW(SHP(kFixtures + "no-such-file.shp").scan([](std::size_t, const VQB&) {}), DataFileError);
}

}  // namespace
}  // namespace vqmap
