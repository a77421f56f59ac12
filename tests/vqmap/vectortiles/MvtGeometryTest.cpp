// Geometry commands of hand-made one-feature tiles: polygons grouped by winding, version 1 and 2
// readings, degenerate parts dropped with a warning, and faults refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vqmap/vectortiles/MvtDecoder.hpp"

namespace {

using vqmap::MvtDecoder;
using vqmap::VectorTileGeometryType;

// Writes a protobuf varint: seven bits a byte, lowest first, with 0x80 set on each byte but the
// last. The cast drops the higher bits, so 300 becomes 0xAC, 0x02.
void varint(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (; v >= 0x80; v >>= 7) out.push_back(static_cast<std::uint8_t>(v | 0x80));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Writes a field of wire type 2: key, byte count, bytes. For field 4 the key is 4 << 3 | 2 = 34.
// The body must be complete, since its length goes before it.
void lengthDelimited(std::vector<std::uint8_t>& out, std::uint32_t field, const std::vector<std::uint8_t>& body) {
    varint(out, field << 3 | 2);
    varint(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
}

// A tile of one layer "l" (the given version, extent 4096) with one feature of the given type
// and geometry integers.
std::vector<std::uint8_t> tileOf(std::uint32_t version, std::uint32_t type,
                                 const std::vector<std::uint32_t>& geometry) {
    // Built from the inside out, because a message's length precedes it: geometry into feature,
    // feature into layer, layer into tile. No extent is written, so the format's default of 4096
    // holds.
    std::vector<std::uint8_t> packed, feature, layer, tile;
    for (std::uint32_t g : geometry) varint(packed, g);
    // Field 3 with wire type 0, the feature's type, has key 24. Field 15 below, the layer's
    // version, is written the same way with key 120.
    varint(feature, 3 << 3);
    varint(feature, type);
    lengthDelimited(feature, 4, packed);
    varint(layer, 15 << 3);
    varint(layer, version);
    lengthDelimited(layer, 1, {'l'});
    lengthDelimited(layer, 2, feature);
    lengthDelimited(tile, 3, layer);
    return tile;
}

// A command integer holds the command in its low three bits and the repeat count above them: 9 is
// MoveTo (1) once, 15 is ClosePath (7) once, and lineTo(3) is 2 | 24 = 26.
constexpr std::uint32_t moveTo = 9, closePath = 15;
constexpr std::uint32_t lineTo(std::uint32_t n) { return 2 | n << 3; }
// Zigzag coding keeps small negative steps small: 0, -1, 1, -5 become 0, 1, 2, 9. In the literal
// geometries below, a 2 thus means a step of 1.
constexpr std::uint32_t z(std::int32_t n) { return static_cast<std::uint32_t>((n << 1) ^ (n >> 31)); }

constexpr std::uint32_t moveToN(std::uint32_t n) { return 1 | n << 3; }

// A square ring of side |s| from the cursor moved by (dx, dy): s > 0 exterior (positive area with
// y down: right, down, left), s < 0 a hole (down, right, up).
std::vector<std::uint32_t> square(std::int32_t dx, std::int32_t dy, std::int32_t s) {
    // ClosePath does not move the cursor, which stays on the fourth corner: square(0, 0, 10) runs
    // (0, 0), (10, 0), (10, 10), (0, 10), and the next square's dx and dy count from (0, 10).
    if (s > 0) return {moveTo, z(dx), z(dy), lineTo(3), z(s), 0, 0, z(s), z(-s), 0, closePath};
    return {moveTo, z(dx), z(dy), lineTo(3), 0, z(-s), z(-s), 0, 0, z(s), closePath};
}

std::vector<std::uint32_t> join(std::initializer_list<std::vector<std::uint32_t>> parts) {
    std::vector<std::uint32_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct PolygonRow {
    const char* name;
    std::uint32_t version;
    std::vector<std::uint32_t> geometry;
    // One entry for each expected polygon, counting exterior and holes: {1, 2} is a lone ring,
    // then an exterior with one hole.
    std::vector<std::size_t> ringsPerPolygon;
    std::string warning;  // empty: none
};

TEST(MvtGeometry, RingsGroupIntoPolygonsByWinding) {
    // Both reversed rows expect one polygon of two rings; only the version 2 row expects a
    // warning. In the last row the second ring runs through (1, 11), (2, 11), (3, 11), a straight
    // line.
    const PolygonRow rows[] = {
        {"exterior alone", 2, square(0, 0, 10), {1}, ""},
        {"exterior with two holes", 2, join({square(0, 0, 100), square(10, 10, -5), square(20, 20, -5)}), {3}, ""},
        {"two exteriors, the second with a hole",
         2,
         join({square(0, 0, 10), square(20, 0, 10), square(2, 2, -2)}),
         {1, 2},
         ""},
        {"version 2 first ring reversed is read by its own winding",
         2,
         join({square(0, 0, -10), square(1, 1, 2)}),
         {2},
         "first ring is wound as a hole"},
        {"version 1 follows the first ring's winding quietly", 1, join({square(0, 0, -10), square(1, 1, 2)}), {2}, ""},
        {"ring of no area dropped",
         2,
         join({square(0, 0, 10), {moveTo, 2, 2, lineTo(2), 2, 0, 2, 0, closePath}}),
         {1},
         "1 degenerate parts dropped"},
    };
    for (const PolygonRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto result = MvtDecoder().decode(tileOf(row.version, 3, row.geometry));
        ASSERT_TRUE(result.ok()) << result.error;
        // Fatal on a mismatch, as warnings[0] is read next.
        ASSERT_EQ(result.warnings.size(), row.warning.empty() ? 0u : 1u);
        if (!row.warning.empty()) {
            EXPECT_NE(result.warnings[0].find(row.warning), std::string::npos) << result.warnings[0];
        }
        const auto geometry = result.tile->layers.at(0).feature(0).geometry();
        std::vector<std::size_t> rings;
        for (std::size_t p = 0; p < geometry.polygonCount(); ++p) {
            rings.push_back(geometry.polygonEndPart(p) - geometry.polygonFirstPart(p));
        }
        EXPECT_EQ(rings, row.ringsPerPolygon);
        // Four points per square: the closing point is not repeated at the end of a ring.
        for (std::size_t k = 0; k < geometry.partCount(); ++k) EXPECT_EQ(geometry.part(k).size(), 4u);
    }
}

TEST(MvtGeometry, PartsOfEachTypeAreCut) {
    // Multi-point: one part of every point; lines: one part each; Unknown: one part per MoveTo.
    const auto points = MvtDecoder().decode(tileOf(2, 1, {moveToN(2), 2, 2, 4, 4}));
    ASSERT_TRUE(points.ok()) << points.error;
    const auto pg = points.tile->layers[0].feature(0).geometry();
    EXPECT_EQ(pg.partCount(), 1u);
    EXPECT_EQ(pg.points().size(), 2u);
    EXPECT_EQ(pg.points()[1], (vqmap::TilePoint{3, 3}));

    const auto lines =
        MvtDecoder().decode(tileOf(2, 2, {moveTo, 0, 0, lineTo(1), 4, 4, moveTo, 2, 2, lineTo(2), 2, 0, 0, 2}));
    ASSERT_TRUE(lines.ok()) << lines.error;
    const auto lg = lines.tile->layers[0].feature(0).geometry();
    ASSERT_EQ(lg.partCount(), 2u);
    EXPECT_EQ(lg.part(0).size(), 2u);
    EXPECT_EQ(lg.part(1).size(), 3u);
    // The cursor carries over between lines: the first ends at (2, 2), and the second MoveTo adds
    // (1, 1).
    EXPECT_EQ(lg.part(1)[0], (vqmap::TilePoint{3, 3}));
    EXPECT_EQ(lg.polygonCount(), 0u);
    EXPECT_EQ(lg.bounds().maxX, 4.0);

    // The MoveTo of two points that gave a Point feature one part gives two here, and LineTo and
    // ClosePath are accepted after it.
    const auto unknown = MvtDecoder().decode(tileOf(2, 0, {moveToN(2), 2, 2, 2, 2, lineTo(1), 2, 2, closePath}));
    ASSERT_TRUE(unknown.ok()) << unknown.error;
    EXPECT_EQ(unknown.tile->layers[0].feature(0).type(), VectorTileGeometryType::Unknown);
    EXPECT_EQ(unknown.tile->layers[0].feature(0).geometry().partCount(), 2u);
}

TEST(MvtGeometry, FaultsAreRefusedWithTheirReason) {
    // Some integers are malformed by hand: 3 | 1 << 3 is command 3 once, and moveTo & 7 strips the
    // count, leaving MoveTo with count 0.
    const struct {
        const char* name;
        std::uint32_t type;
        std::vector<std::uint32_t> geometry;
        const char* reason;
    } rows[] = {
        {"unknown command", 2, {moveTo, 0, 0, 3 | 1 << 3}, "unknown command 3"},
        {"LineTo in a point", 1, {moveTo, 0, 0, lineTo(1), 2, 2}, "LineTo in a Point geometry"},
        {"ring left open", 3, {moveTo, 0, 0, lineTo(2), 4, 0, 0, 4, moveTo, 0, 0}, "ring not closed by ClosePath"},
        {"line MoveTo of two points", 2, {moveToN(2), 0, 0, 2, 2}, "MoveTo with count 2 (must be 1)"},
        {"LineTo first", 2, {lineTo(1), 2, 2}, "LineTo without a MoveTo before it"},
        {"zero count", 1, {moveTo & 7, 0, 0}, "MoveTo with count 0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto result = MvtDecoder().decode(tileOf(2, row.type, row.geometry));
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.error.find(row.reason), std::string::npos) << result.error;
        EXPECT_NE(result.error.find("layer \"l\" feature 0"), std::string::npos) << result.error;
    }
}

// A tile of many damaged features keeps a bounded list of warnings, ending with the count of the rest.
TEST(MvtGeometry, WarningsAreBounded) {
    std::vector<std::uint8_t> layer, tile;
    varint(layer, 15 << 3);
    varint(layer, 2);
    lengthDelimited(layer, 1, {'l'});
    for (int i = 0; i < 60; ++i) lengthDelimited(layer, 2, {3 << 3, 1});  // a Point without geometry
    lengthDelimited(tile, 3, layer);
    const auto result = MvtDecoder().decode(tile);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.tile->layers.at(0).featureCount(), 0u);
    // 50 warnings in full plus one closing line, which counts the other 60 - 50 = 10.
    ASSERT_EQ(result.warnings.size(), 51u);
    EXPECT_EQ(result.warnings[0], "layer \"l\" feature 0: no geometry; feature skipped");
    EXPECT_EQ(result.warnings.back(), "10 more faults of the same kinds");
}

TEST(MvtGeometry, TruncatedAndForeignBytesAreRefused) {
    auto tile = tileOf(2, 1, {moveTo, 2, 2});
    // The tile is a single length-prefixed layer, so each of these cuts ends inside its key,
    // length or body.
    for (std::size_t cut = 1; cut < tile.size(); ++cut) {
        const auto result = MvtDecoder().decode(std::span(tile).first(cut));
        EXPECT_FALSE(result.ok()) << "cut at " << cut;
        EXPECT_FALSE(result.error.empty());
    }
    const std::uint8_t text[] = {'<', 'h', 't', 'm', 'l', '>'};
    EXPECT_FALSE(MvtDecoder().decode(text).ok());
}

}  // namespace
