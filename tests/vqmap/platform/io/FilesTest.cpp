/*
 * Checks which paths the Files helpers agree to read, how they apply a size limit and how they
 * word a failure. tryReadBytes reports a status and fills the caller's vector, while readBytes and
 * readText throw a filesystem_error. The tests build real files, links and a named pipe in a
 * temporary folder, so they need a POSIX system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempFolder.hpp"
#include "vqmap/platform/io/Files.hpp"

namespace vqmap {
namespace {

using Status = Files::ReadStatus;

// Turns a status into text so that a failed comparison prints a word. The switch has no default,
// which lets a compiler warn when an enumerator is added without a case.
const char* name(Status status) {
    switch (status) {
        case Status::Ok:
            return "Ok";
        case Status::Missing:
            return "Missing";
        case Status::NotRegular:
            return "NotRegular";
        case Status::TooLarge:
            return "TooLarge";
        case Status::Failed:
            return "Failed";
    }
    return "?";
}

// Before the fix a pipe with no writer blocked the open for ever and a link to /dev/zero read
// until memory ran out: each row must come back at once with its status.
TEST(Files, OnlyRegularFilesAreOpenedAndLinksAreFollowedFirst) {
    const test::TempFolder temp;
    const std::filesystem::path dir = temp.path();
    std::ofstream(dir / "tile.png", std::ios::binary) << "8 bytes!";
    std::filesystem::create_symlink(dir / "tile.png", dir / "link.png");
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.png");
    std::filesystem::create_symlink(dir / "pipe.png", dir / "pipe-link.png");
    // A symbolic link may be made to a target that does not exist, so absent.png is never created.
    std::filesystem::create_symlink(dir / "absent.png", dir / "dangling.png");
    struct Row {
        const char* name;
        std::filesystem::path path;
        Status status;
        std::size_t size;
    };
    const Row rows[] = {
        {"regular file", dir / "tile.png", Status::Ok, 8},
        {"link to a regular file", dir / "link.png", Status::Ok, 8},
        {"named pipe with no writer", dir / "pipe.png", Status::NotRegular, 0},
        {"link to a named pipe", dir / "pipe-link.png", Status::NotRegular, 0},
        {"link to /dev/zero", dir / "zero.png", Status::NotRegular, 0},
        {"folder", dir, Status::NotRegular, 0},
        {"missing file", dir / "absent.png", Status::Missing, 0},
        {"dangling link", dir / "dangling.png", Status::Missing, 0},
    };
    for (const Row& row : rows) {
        // The vector starts with three bytes to show that old content goes: a good read must give
        // 8, not 11, and a failed one must leave 0.
        std::vector<std::uint8_t> bytes{1, 2, 3};
        EXPECT_STREQ(name(Files::tryReadBytes(row.path, 1024, bytes)), name(row.status)) << row.name;
        EXPECT_EQ(bytes.size(), row.size) << row.name;
        if (row.status == Status::Ok) continue;
        try {
            Files::readBytes(row.path);
            ADD_FAILURE() << row.name << " was read";
        } catch (const std::filesystem::filesystem_error& e) {
            // The path in the error is the one the caller passed, so for a link it names the link
            // and not its target.
            EXPECT_EQ(e.path1(), row.path) << row.name;
        }
    }
}

TEST(Files, TheLimitCountsTheBytesReadNotTheSizeTheSystemReports) {
    const test::TempFolder temp;
    const std::string path = temp / "17.bin";
    test::TempFolder::writeText(path, std::string(17, 'x'));
    std::vector<std::uint8_t> bytes;
    // The limit is inclusive: 17 bytes fit a limit of 17 but not one of 16.
    EXPECT_EQ(Files::tryReadBytes(path, 17, bytes), Status::Ok);
    EXPECT_EQ(bytes.size(), 17u);
    EXPECT_EQ(Files::tryReadBytes(path, 16, bytes), Status::TooLarge);
    // The vector held 17 bytes from the call before, so this shows that a file over the limit
    // leaves no partial content.
    EXPECT_TRUE(bytes.empty());
    EXPECT_THROW(Files::readText(path, 16), std::filesystem::filesystem_error);

    // A regular file whose reported size (0) is not its length.
    const std::filesystem::path proc = "/proc/self/status";
    std::error_code error;
    // file_size returns the largest value on an error, so a missing /proc also ends in the skip.
    // The checks above have run by then.
    if (std::filesystem::file_size(proc, error) != 0 || error) GTEST_SKIP() << "no /proc file reporting size 0";
    // A limit compared only with the reported size of 0 would let this file through; the count of
    // bytes read has to stop it.
    EXPECT_EQ(Files::tryReadBytes(proc, 16, bytes), Status::TooLarge);
    ASSERT_EQ(Files::tryReadBytes(proc, 1 << 20, bytes), Status::Ok);
    EXPECT_GT(bytes.size(), 16u);
}

}  // namespace
}  // namespace vqmap

namespace vqmap {
namespace {

TEST(Files, FailuresAreDescribedForMessages) {
    const auto denied = std::make_error_code(std::errc::permission_denied);
    // 1u << 20 is 1048576 bytes, a whole MiB, so it is given in that unit, while 1000 stays in
    // bytes.
    EXPECT_EQ(Files::describe(Files::ReadStatus::TooLarge, 1u << 20, {}), "larger than 1 MiB");
    EXPECT_EQ(Files::describe(Files::ReadStatus::TooLarge, 1000, {}), "larger than 1000 bytes");
    EXPECT_EQ(Files::describe(Files::ReadStatus::NotRegular, 1000, {}), "not a regular file");
    EXPECT_EQ(Files::describe(Files::ReadStatus::Failed, 1000, denied), denied.message());
    // With an empty error code there is no system message to pass on, so a general phrase takes
    // its place.
    EXPECT_EQ(Files::describe(Files::ReadStatus::Failed, 1000, {}), "cannot be read");
    EXPECT_EQ(Files::describe(Files::ReadStatus::Missing, 1000, {}), "no such file");
}

}  // namespace
}  // namespace vqmap
