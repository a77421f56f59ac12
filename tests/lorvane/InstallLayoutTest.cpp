/*
 * Checks how the program finds its data and tile folders from the place of its own binary, and
 * falls back to the build's folders when no installed tree surrounds it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "lorvane/utils/InstallLayout.hpp"
#include "support/TempFolder.hpp"

namespace lorvane {
namespace {

TEST(InstallLayout, AnInstalledBinaryReadsTheShareFolderBesideItWhereverTheTreeIs) {
    const vqmap::test::TempFolder tree;
    const std::filesystem::path binary = tree.path() / "moved" / "bin" / "lorvane";
    const std::filesystem::path fallbackData = "/build/lorvane", fallbackTiles = "/build/tiles/osm";

    // No settings file beside it yet: the build's folders.
    InstallLayout layout = InstallLayout::find(binary, fallbackData, fallbackTiles);
    EXPECT_FALSE(layout.installed);
    EXPECT_EQ(layout.dataDir, fallbackData);
    EXPECT_EQ(layout.tilesDir, fallbackTiles);

    // The settings file is what marks a tree as installed. With it in place, bin/lorvane leads to
    // ../share/lorvane, and the tiles are taken from tiles/osm below that.
    std::filesystem::create_directories(tree.path() / "moved" / "share" / "lorvane" / "confs");
    vqmap::test::TempFolder::writeText((tree.path() / "moved" / "share" / "lorvane" / "confs" / "cartix.xml").string(),
                                       "<cartix/>");
    layout = InstallLayout::find(binary, fallbackData, fallbackTiles);
    EXPECT_TRUE(layout.installed);
    EXPECT_EQ(layout.dataDir, tree.path() / "moved" / "share" / "lorvane");
    EXPECT_EQ(layout.tilesDir, tree.path() / "moved" / "share" / "lorvane" / "tiles" / "osm");
}

TEST(InstallLayout, TheOwnBinaryIsTheRunningProgram) {
    const std::filesystem::path self = InstallLayout::ownBinary(nullptr);
    EXPECT_TRUE(self.is_absolute());
    // The expected name is that of the test executable, so renaming that target means changing
    // this line too.
    EXPECT_EQ(self.filename(), "test_lorvane");
}

}  // namespace
}  // namespace lorvane
