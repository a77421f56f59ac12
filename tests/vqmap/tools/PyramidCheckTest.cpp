#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <filesystem>

#include "PyramidCheck.hpp"
#include "support/TempFolder.hpp"
#include "TileBaker.hpp"
#include "TileRange.hpp"
#include "vqmap/space/Settings.hpp"

namespace vqmap {
namespace {

using test::TempFolder;

// A box of 2 × 2 tiles at level 14 and 3 × 3 at level 15 in central Taipei.
const Extent kBox{121.50, 25.03, 121.53, 25.05};

// A folder holding every tile of kBox at levels 14 and 15, each a small real PNG.
void fillFolder(const TempFolder& folder) {
    QImage image(256, 256, QImage::Format_RGB32);
    for (int level = 14; level <= 15; ++level) {
        const TileRange r = TileRange::ofBox(Settings::googleSettings(), kBox, level, 0);
        for (std::int64_t m = r.minM; m <= r.maxM; ++m) {
            std::filesystem::create_directories(folder.path() / std::to_string(level) / std::to_string(m));
            for (std::int64_t n = r.minN; n <= r.maxN; ++n) {
                image.fill(QColor(static_cast<int>(m % 256), static_cast<int>(n % 256), level));
                ASSERT_TRUE(image.save(QString::fromStdString(TileBaker::tilePath(folder.str(), level, m, n)), "PNG"));
            }
        }
    }
}

TEST(PyramidCheck, ReportsTheRemovedAndTheTruncatedTileOfTheirLevel) {
    TempFolder folder;
    fillFolder(folder);
    const TileRange r15 = TileRange::ofBox(Settings::googleSettings(), kBox, 15, 0);
    ASSERT_EQ(r15.count(), 9);
    const std::string removed = TileBaker::tilePath(folder.str(), 15, r15.minM, r15.minN);
    const std::string truncated = TileBaker::tilePath(folder.str(), 15, r15.maxM, r15.maxN);
    std::filesystem::remove(removed);
    const std::string bytes = TempFolder::readBytes(truncated);
    TempFolder::writeText(truncated, bytes.substr(0, bytes.size() / 2));

    const auto reports = PyramidCheck::run(folder.str(), Settings::googleSettings(), kBox, 14, 15, 0);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].level, 14);
    EXPECT_TRUE(reports[0].complete());
    EXPECT_EQ(reports[0].expected, 4);
    EXPECT_EQ(reports[1].level, 15);
    EXPECT_EQ(reports[1].missing, std::vector<std::string>{removed});
    EXPECT_EQ(reports[1].unreadable, std::vector<std::string>{truncated});
    EXPECT_FALSE(reports[1].complete());
}

TEST(PyramidCheck, ALevelNotInTheFolderIsAllMissing) {
    TempFolder folder;
    fillFolder(folder);
    const auto reports = PyramidCheck::run(folder.str(), Settings::googleSettings(), kBox, 16, 16, 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_GT(reports[0].expected, 0);
    EXPECT_EQ(static_cast<std::int64_t>(reports[0].missing.size()), reports[0].expected);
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
        std::string content;
        bool readable;
    };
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
}

}  // namespace
}  // namespace vqmap
