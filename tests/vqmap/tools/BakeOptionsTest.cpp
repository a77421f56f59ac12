/*
 * Checks how the baker's arguments become options: the defaults, the check mode, and the refusals,
 * which return false with a message.
 */
#include <gtest/gtest.h>

#include "BakeOptions.hpp"

namespace vqmap_bake {
namespace {

TEST(BakeOptions, DefaultsAreTheCityBoxAtLevels12To16WithAMarginOf4WhenBaking) {
    BakeOptions o;
    std::string error;
    ASSERT_TRUE(BakeOptions::parse({"data", "out"}, o, error)) << error;
    EXPECT_EQ(o.mode, BakeOptions::Mode::Bake);
    EXPECT_EQ(o.dataDir, "data");
    EXPECT_EQ(o.outDir, "out");
    EXPECT_EQ(o.firstLevel, 12);
    EXPECT_EQ(o.lastLevel, 16);
    EXPECT_EQ(o.box, (vqmap::Extent{121.436, 24.973, 121.645, 25.104}));
    // The margin depends on the mode: 4 when baking, 0 when checking, if none is given.
    EXPECT_EQ(o.effectiveMargin(), 4);

    // The same object is parsed into again, so the second call must replace the mode, folder,
    // levels and box that the first one left.
    ASSERT_TRUE(BakeOptions::parse({"--check", "tiles", "--levels", "14", "--bbox", "121.5,25,121.6,25.1"}, o, error));
    EXPECT_EQ(o.mode, BakeOptions::Mode::Check);
    EXPECT_EQ(o.outDir, "tiles");
    // A single number stands for a range of one level.
    EXPECT_EQ(o.firstLevel, 14);
    EXPECT_EQ(o.lastLevel, 14);
    EXPECT_EQ(o.box, (vqmap::Extent{121.5, 25, 121.6, 25.1}));
    EXPECT_EQ(o.effectiveMargin(), 0);  // the box itself
}

TEST(BakeOptions, RefusesWhatMakesNoSense) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
    };
    // Each row spoils one thing in an otherwise usable command line, so the refusal can have no
    // other cause. Latitude 89 fails because the Web Mercator square ends near 85.05 degrees.
    const Row rows[] = {
        {"levels reversed", {"d", "o", "--levels", "16-12"}},
        {"levels with a tail", {"d", "o", "--levels", "12-16x"}},
        {"level too deep", {"d", "o", "--levels", "12-40"}},
        {"negative level", {"d", "o", "--levels", "-3"}},
        {"box of three numbers", {"d", "o", "--bbox", "121,25,122"}},
        {"box of five numbers", {"d", "o", "--bbox", "121,25,122,26,1"}},
        {"box inside out", {"d", "o", "--bbox", "122,25,121,26"}},
        {"box beyond Mercator", {"d", "o", "--bbox", "121,25,122,89"}},
        {"box not numeric", {"d", "o", "--bbox", "a,b,c,d"}},
        {"option without value", {"d", "o", "--levels"}},
        {"unknown option", {"d", "o", "--fast"}},
        {"one folder to bake", {"d"}},
        {"two folders to check", {"--check", "a", "b"}},
        {"margin not a count", {"d", "o", "--margin", "-1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BakeOptions o;
        std::string error;
        EXPECT_FALSE(BakeOptions::parse(row.args, o, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace vqmap_bake
