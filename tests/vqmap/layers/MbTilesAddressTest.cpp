/*
 * Checks that format and parse of a tile address are inverses and that parse refuses whatever is
 * not exactly one tile. The first test compares the text as well as the parsed fields, so an error
 * made the same way in both directions still shows. The second goes through texts that differ from
 * a good address in one detail.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vqmap/platform/io/MbTilesAddress.hpp"

namespace vqmap {
namespace {

// Slashes stay as they are, while characters with a meaning in an address are escaped: a bare ? in
// the path would start the query early. Other bytes are escaped one by one, so 地, three bytes in
// UTF-8, becomes %E5%9C%B0.
TEST(MbTilesAddress, PathsOfAnyBytesGoThereAndBack) {
    struct Row {
        const char* file;
        const char* text;
    } rows[] = {
        {"/data/taipei.mbtiles", "mbtiles:/data/taipei.mbtiles?z=16&x=54897&y=28053"},
        {"/a b/c?d#e%f&g=h.mbtiles", "mbtiles:/a%20b/c%3Fd%23e%25f%26g%3Dh.mbtiles?z=16&x=54897&y=28053"},
        {"/地圖/臺北.mbtiles", "mbtiles:/%E5%9C%B0%E5%9C%96/%E8%87%BA%E5%8C%97.mbtiles?z=16&x=54897&y=28053"},
    };
    for (const Row& row : rows) {
        const MbTilesAddress address{row.file, 16, 54897, 28053};
        EXPECT_EQ(address.format(), row.text);
        const auto back = MbTilesAddress::parse(address.format());
        // Stops here on a failed parse, since the lines below read through the optional.
        ASSERT_TRUE(back) << row.text;
        EXPECT_EQ(back->file, row.file);
        EXPECT_EQ(back->z, 16);
        EXPECT_EQ(back->x, 54897);
        EXPECT_EQ(back->y, 28053);
    }
}

// At level z, columns and rows run from 0 to 2^z - 1: level 1 has only 0 and 1, and 1073741823 is
// the last of level 30.
TEST(MbTilesAddress, OnlyExactlyOneTileOfTheTilingIsAnAddress) {
    struct Row {
        const char* text;
        bool valid;
    } rows[] = {
        {"MBTiles:/f?y=0&x=1&z=1", true},  // scheme in any case, keys in any order
        {"mbtiles:/f?z=0&x=0&y=0", true},
        {"mbtiles:/f?z=30&x=1073741823&y=1073741823", true},
        {"mbtiles:/f?z=31&x=0&y=0", false},  // beyond the deepest level
        {"mbtiles:/f?z=1&x=2&y=0", false},   // column outside the level
        {"mbtiles:/f?z=1&x=0&y=2", false},
        {"mbtiles:/f?z=1&x=-0&y=0", false},
        {"mbtiles:/f?z=1&x=+1&y=0", false},
        {"mbtiles:/f?z=1&x= 1&y=0", false},
        {"mbtiles:/f?z=1&x=1", false},          // no row
        {"mbtiles:/f?z=1&x=1&y=0&y=0", false},  // a key twice
        {"mbtiles:/f?z=1&x=1&y=0&w=0", false},  // an unknown key
        {"mbtiles:/f?z=1&x=1&y=0&", false},
        {"mbtiles:/f?z=1&x=1&y", false},
        {"mbtiles:?z=1&x=1&y=0", false},       // no path
        {"mbtiles:/f", false},                 // no query
        {"mbtiles:/f%2?z=1&x=1&y=0", false},   // escape cut short
        {"mbtiles:/f%G1?z=1&x=1&y=0", false},  // not hex
        {"mbtiles:/f%?z=1&x=1&y=0", false},
        {"file:/f?z=1&x=1&y=0", false},
        {"mbtile:/f?z=1&x=1&y=0", false},
        {"", false},
    };
    for (const Row& row : rows) EXPECT_EQ(MbTilesAddress::parse(row.text).has_value(), row.valid) << row.text;
}

}  // namespace
}  // namespace vqmap
