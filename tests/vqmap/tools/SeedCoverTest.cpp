/*
 * Checks the walk over the tiles of a box and the address templates that name those tiles. A
 * TileCover, built from a box and a level range, is drained with next and compared with the ranges
 * the baker's TileRange gives for the same box. Shards cut from one cover must deal out that same
 * walk in turn. Templates are tested apart from the covers: a text is parsed first, then expanded
 * for one tile.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "TileCover.hpp"
#include "TileRange.hpp"
#include "TileTemplate.hpp"
#include "vqmap/space/Settings.hpp"

namespace vqmap_seed {
namespace {

// The baker's tile ranges (through the map's own reference systems) are the oracle for the
// seeder's spherical formulas.
TEST(SeedCover, TheTilesOfABoxAreTheBakersRangesWalkedInOrder) {
    struct Row {
        const char* name;
        vqmap::Extent box;
        int first, last;
    } rows[] = {
        {"Taipei city box", {121.436, 24.973, 121.645, 25.104}, 12, 16},
        {"edges on tile lines", {0, 0, 90, 66.51326044311186}, 3, 5},
        {"the world", {-180, -85.06, 180, 85.06}, 0, 3},
        {"one point's tile", {121.5654, 25.033, 121.5655, 25.0331}, 16, 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TileCover cover(row.box, row.first, row.last);
        std::int64_t expected = 0;
        std::vector<std::tuple<int, std::int64_t, std::int64_t>> walked, inOrder;
        for (int z = row.first; z <= row.last; ++z) {
            const auto range = vqmap_bake::TileRange::ofBox(vqmap::Settings::googleSettings(), row.box, z, 0);
            expected += range.count();
            // Both ends of a range belong to it, and rows run fastest, so this nesting fixes the
            // order next must keep: level, column, row.
            for (std::int64_t x = range.minM; x <= range.maxM; ++x) {
                for (std::int64_t y = range.minN; y <= range.maxN; ++y) inOrder.emplace_back(z, x, y);
            }
        }
        EXPECT_EQ(cover.count(), expected);
        TileId t;
        while (cover.next(t)) walked.emplace_back(t.z, t.x, t.y);
        EXPECT_EQ(walked, inOrder);
        EXPECT_FALSE(cover.next(t));  // stays done
    }
    // Latitude 85.06 lies just past the square map's edge near 85.051, yet must add no row: level
    // z still has 4^z tiles.
    EXPECT_EQ(TileCover({-180, -85.06, 180, 85.06}, 0, 3).count(), 1 + 4 + 16 + 64);
}

// N machines seed one region: the shards are disjoint, together the whole walk, in its order,
// and each counts what it walks, level by level.
TEST(SeedCover, ShardsSplitTheWalkWithoutOverlapOrGap) {
    const vqmap::Extent box{121.436, 24.973, 121.645, 25.104};
    const TileCover whole(box, 12, 15);
    std::vector<std::tuple<int, std::int64_t, std::int64_t>> all;
    TileId t;
    // next advances the cover it is called on, so the walk uses a copy and whole stays fresh for
    // cutting shards.
    for (TileCover walk = whole; walk.next(t);) all.emplace_back(t.z, t.x, t.y);
    for (const int parts : {1, 2, 3, 7, 1000}) {
        SCOPED_TRACE(parts);
        std::vector<std::vector<std::tuple<int, std::int64_t, std::int64_t>>> shards(static_cast<std::size_t>(parts));
        std::int64_t counted = 0;
        for (int part = 1; part <= parts; ++part) {
            TileCover shard = whole.shard(part, parts);
            std::int64_t byLevel = 0;
            for (int z = 12; z <= 15; ++z) byLevel += shard.countAt(z);
            EXPECT_EQ(byLevel, shard.count());
            counted += shard.count();
            auto& tiles = shards[static_cast<std::size_t>(part - 1)];
            while (shard.next(t)) tiles.emplace_back(t.z, t.x, t.y);
            EXPECT_EQ(static_cast<std::int64_t>(tiles.size()), shard.count());
            // The division rounds down, so a shard may hold one tile more than it: 10 tiles over 3
            // parts give 4, 3 and 3 against 3.
            EXPECT_LE(std::abs(shard.count() - whole.count() / parts), 1);
        }
        EXPECT_EQ(counted, whole.count());
        // Dealt round-robin: tile i of the walk is tile i / parts of shard i % parts.
        for (std::size_t i = 0; i < all.size(); ++i)
            ASSERT_EQ(shards[i % static_cast<std::size_t>(parts)].at(i / static_cast<std::size_t>(parts)), all[i]) << i;
    }
}

TEST(SeedCover, TemplatesFillLevelColumnRowAndHost) {
    std::string error;
    // At level 16 the rows run from 0 to 65535, so {-y}, counted from the south, is 65535 - 28053
    // = 37482.
    const TileId tile{16, 54897, 28053};
    struct Row {
        const char* text;
        const char* address;
        bool hidpi = false;
    } rows[] = {
        {"https://{s}.tile.example.org/{z}/{x}/{y}.png", "https://a.tile.example.org/16/54897/28053.png"},
        {"http://127.0.0.1:8080/tms/{z}/{x}/{-y}.png", "http://127.0.0.1:8080/tms/16/54897/37482.png"},
        {"file:///srv/tiles/{z}/{x}/{y}.png?{z}", "file:///srv/tiles/16/54897/28053.png?16"},
        {"HTTPS://h/{x}-{y}@{z}", "HTTPS://h/54897-28053@16"},
        {"https://h/{z}/{x}/{y}{r}.png", "https://h/16/54897/28053.png"},
        {"https://h/{z}/{x}/{y}{r}.png", "https://h/16/54897/28053@2x.png", true},
    };
    for (const Row& row : rows) {
        const auto t = TileTemplate::parse(row.text, error, row.hidpi);
        ASSERT_TRUE(t) << error;
        EXPECT_EQ(t->expand(tile), row.address);
    }
    for (const char* bad :
         {"ftp://h/{z}/{x}/{y}", "h/{z}/{x}/{y}", "https://h/{z}/{x}", "https://h/{x}/{y}", "https://h/{z}/{y}", ""}) {
        // Cleared so that the text checked below can only come from this parse.
        error.clear();
        EXPECT_FALSE(TileTemplate::parse(bad, error)) << bad;
        EXPECT_EQ(error.rfind("--url wants", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace vqmap_seed
