/*
 * Builds folders of real PNG tiles, damages them, and compares what PyramidCheck says with the
 * damage done. fillFolder writes levels 14 and 15 complete; a test then removes or cuts files and
 * passes the folder to check, which hands back one report per level. Expected paths and counts
 * come from TileBaker::tilePath and TileRange, the helpers that also laid out the folder. The last
 * test leaves levels aside and tries PyramidCheck::readable on single files. Tests share only the
 * box constant, since each has its own TempFolder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <filesystem>

#include "PyramidCheck.hpp"
#include "TileBaker.hpp"
#include "TileRange.hpp"
#include "support/TempFolder.hpp"
#include "vqmap/space/Settings.hpp"

namespace vqmap_bake {
namespace {

using vqmap::test::TempFolder;

// A box of 2 × 2 tiles at level 14 and 3 × 3 at level 15 in central Taipei.
const vqmap::Extent kBox{121.50, 25.03, 121.53, 25.05};

// A folder holding every tile of kBox at levels 14 and 15, each a small real PNG.
void fillFolder(const TempFolder& folder) {
    // One image serves for every tile: fill overwrites all its pixels, so nothing of the tile
    // before stays.
    QImage image(256, 256, QImage::Format_RGB32);
    for (int level = 14; level <= 15; ++level) {
        const TileRange r = TileRange::ofBox(vqmap::Settings::googleSettings(), kBox, level, 0);
        // The range includes both its ends, hence <= here and in the row loop.
        for (std::int64_t m = r.minM; m <= r.maxM; ++m) {
            // QImage::save makes no folders, so the column's folder has to exist before its rows
            // are written.
            std::filesystem::create_directories(folder.path() / std::to_string(level) / std::to_string(m));
            for (std::int64_t n = r.minN; n <= r.maxN; ++n) {
                // QColor takes 0..255, so the indexes are wrapped: column 13721 of level 14 gives
                // red 153. Neighbours in the box still differ in colour.
                image.fill(QColor(static_cast<int>(m % 256), static_cast<int>(n % 256), level));
                ASSERT_TRUE(image.save(QString::fromStdString(TileBaker::tilePath(folder.str(), level, m, n)), "PNG"));
            }
        }
    }
}

std::vector<PyramidCheck::LevelReport> check(const TempFolder& folder, int first, int last) {
    std::vector<PyramidCheck::LevelReport> reports;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and compiles only
    // in a void function. After a failure the callers still stop at their own check of
    // reports.size().
    EXPECT_TRUE(
        PyramidCheck::run(folder.str(), vqmap::Settings::googleSettings(), kBox, first, last, 0, reports, error))
        << error;
    return reports;
}

TEST(PyramidCheck, ReportsTheRemovedAndTheTruncatedTileOfTheirLevel) {
    TempFolder folder;
    fillFolder(folder);
    const TileRange r15 = TileRange::ofBox(vqmap::Settings::googleSettings(), kBox, 15, 0);
    // Three columns by three rows. It also ensures that the two corners damaged below are
    // different tiles.
    ASSERT_EQ(r15.count(), 9);
    const std::string removed = TileBaker::tilePath(folder.str(), 15, r15.minM, r15.minN);
    const std::string truncated = TileBaker::tilePath(folder.str(), 15, r15.maxM, r15.maxN);
    std::filesystem::remove(removed);
    // The first half still holds the PNG signature and header, so the damage shows only to a check
    // that reads further.
    const std::string bytes = TempFolder::readBytes(truncated);
    TempFolder::writeText(truncated, bytes.substr(0, bytes.size() / 2));

    const auto reports = check(folder, 14, 15);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].level, 14);
    // The damage is all in level 15, so level 14 has to stay complete: 2 × 2 tiles expected, none
    // reported.
    EXPECT_TRUE(reports[0].complete());
    EXPECT_EQ(reports[0].expected, 4);
    EXPECT_EQ(reports[1].level, 15);
    // The two lists don't overlap: the cut tile exists and so is not missing, and the removed one
    // is not also unreadable.
    EXPECT_EQ(reports[1].missingCount, 1);
    EXPECT_EQ(reports[1].missing, std::vector<std::string>{removed});
    EXPECT_EQ(reports[1].unreadableCount, 1);
    EXPECT_EQ(reports[1].unreadable, std::vector<std::string>{truncated});
    EXPECT_FALSE(reports[1].complete());
}

// A deep level over the box: every tile is counted, only the first few paths are kept.
TEST(PyramidCheck, ALevelNotInTheFolderIsAllMissingAndKeepsOnlyTheFirstPaths) {
    TempFolder folder;
    fillFolder(folder);
    const TileRange range = TileRange::ofBox(vqmap::Settings::googleSettings(), kBox, 23, 0);
    // Roughly 700 columns by 515 rows, far more than the paths a report keeps.
    ASSERT_GT(range.count(), 100'000);
    // One column present but empty: its tiles are looked for one by one.
    std::filesystem::create_directories(folder.path() / "23" / std::to_string(range.minM));
    const auto reports = check(folder, 23, 23);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].expected, range.count());
    EXPECT_EQ(reports[0].missingCount, range.count());
    // Fatal, because front() and back() of an empty vector are undefined.
    ASSERT_EQ(reports[0].missing.size(), PyramidCheck::kKeptPaths);
    EXPECT_EQ(reports[0].missing.front(), TileBaker::tilePath(folder.str(), 23, range.minM, range.minN));
    // Paths are kept in walking order, rows within a column. The tenth is therefore still in the
    // first column, at minN + 9.
    EXPECT_EQ(reports[0].missing.back(), TileBaker::tilePath(folder.str(), 23, range.minM, range.minN + 9));
    EXPECT_EQ(reports[0].unreadableCount, 0);
}

TEST(PyramidCheck, AFolderThatIsNotThereOrIsAFileIsAnError) {
    TempFolder folder;
    TempFolder::writeText(folder / "file", "not a folder");
    for (const std::string& path : {folder / "absent", folder / "file"}) {
        SCOPED_TRACE(path);
        std::vector<PyramidCheck::LevelReport> reports;
        std::string error;
        EXPECT_FALSE(PyramidCheck::run(path, vqmap::Settings::googleSettings(), kBox, 14, 15, 0, reports, error));
        EXPECT_TRUE(reports.empty());
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the path.
        EXPECT_EQ(error.rfind(path, 0), 0u) << error;
    }
}

TEST(PyramidCheck, ReadableOnlyForWholeImages) {
    TempFolder folder;
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string good = folder / "good.png";
    ASSERT_TRUE(image.save(QString::fromStdString(good), "PNG"));
    const std::string bytes = TempFolder::readBytes(good);
    struct Row {
        const char* name;
        // A std::string, because PNG data contains zero bytes, at which a C string would end.
        std::string content;
        bool readable;
    };
    // The closing IEND chunk takes 12 bytes: length, type and checksum of 4 each. Cutting 6 leaves
    // the pixel data whole and only the end mark broken. The PNG signature is the first 8 bytes.
    const Row rows[] = {
        {"whole", bytes, true},
        {"empty", "", false},
        {"cut before IEND", bytes.substr(0, bytes.size() - 6), false},
        {"not an image", "hello, not a PNG at all", false},
        {"signature only", bytes.substr(0, 8), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder / "tile.png";
        TempFolder::writeText(path, row.content);
        EXPECT_EQ(PyramidCheck::readable(path), row.readable);
    }
    EXPECT_FALSE(PyramidCheck::readable(folder / "absent.png"));

    // Things that must be refused without being read whole, or without being opened at all.
    const std::string sparse = folder / "sparse.png";
    TempFolder::writeText(sparse, bytes);
    // The file still starts with a whole PNG, so its first bytes give no reason to refuse it. The
    // shift is done in uintmax_t because 8 << 30 does not fit a 32-bit int.
    std::filesystem::resize_file(sparse, std::uintmax_t{8} << 30);  // 8 GB, holding 1 KB
    EXPECT_FALSE(PyramidCheck::readable(sparse));
    const std::string pipe = folder / "pipe.png";
    // Fatal, because without the pipe the next check would pass merely for an absent file.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // opening it would block until a writer comes
    EXPECT_FALSE(PyramidCheck::readable(pipe));
    std::filesystem::create_symlink("/dev/zero", folder / "zero.png");  // endless bytes of size 0
    EXPECT_FALSE(PyramidCheck::readable(folder / "zero.png"));
    std::filesystem::create_directory(folder / "folder.png");
    EXPECT_FALSE(PyramidCheck::readable(folder / "folder.png"));
}

}  // namespace
}  // namespace vqmap_bake
