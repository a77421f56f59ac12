/*
 * Checks that a file is replaced as a whole through a temporary one, and that a failed write
 * leaves nothing behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AtomicFile.hpp"
#include "support/TempFolder.hpp"

namespace vqmap_bake {
namespace {

using vqmap::test::TempFolder;

std::size_t entries(const TempFolder& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder.path()), {}));
}

TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNoTemporaryBehind) {
    TempFolder folder;
    const std::string path = folder / "1.png";
    // Longer than the new content, so overwriting in place without truncating would leave a tail.
    TempFolder::writeText(path, "an older, longer content");
    std::string error;
    ASSERT_TRUE(AtomicFile::write(path, "new", error)) << error;
    EXPECT_EQ(TempFolder::readBytes(path), "new");
    EXPECT_EQ(entries(folder), 1u);
    // The temporary must share the target's folder, since a rename is atomic only within one file
    // system.
    EXPECT_EQ(std::filesystem::path(AtomicFile::temporaryPath(path)).parent_path(), folder.path());
}

TEST(AtomicFile, FailsInAMissingFolderWithoutCreatingAnything) {
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(AtomicFile::write(folder / "absent/1.png", "bytes", error));
    EXPECT_NE(error.find("absent"), std::string::npos);
    EXPECT_EQ(entries(folder), 0u);
}

}  // namespace
}  // namespace vqmap_bake
