#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <string>

#include "RunProgram.hpp"
#include "support/TempFolder.hpp"

namespace vqmap::test {
namespace {

// An empty tile folder is not a silent blank map: stderr says so, and so does the view.
TEST(AppTileFolder, AnEmptyFolderIsToldOnStderrAndInTheView) {
    const TempFolder tiles, out, documents;
    const std::string shot = out / "shot.png";
    const ProgramRun run =
        runProgram(LORVANE_EXE, {"--tiles", tiles.str(), "--documents", documents.str(), "--screenshot", shot}, "",
                   {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("lorvane: no tiles in \"" + tiles.str() + "\""), std::string::npos) << run.err;
    const QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    // The notice is dark text on a white box in the middle; the blank map (below the action bar
    // and above the bottom strip) is one light colour.
    const int mapRow = 100;
    const QRgb background = image.pixel(2, mapRow);
    int dark = 0;
    for (int y = image.height() / 2 - 20; y < image.height() / 2 + 20; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p != background && qGray(p) < 100) ++dark;
        }
    }
    EXPECT_GT(dark, 50);
    for (int x = 0; x < image.width(); x += 7) EXPECT_EQ(image.pixel(x, mapRow), background) << x;
}

TEST(AppTileFolder, AFolderWithATileGetsNoNotice) {
    const TempFolder tiles, out, documents;
    std::filesystem::create_directories(tiles.path() / "16" / "54876");
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(Qt::white);
    ASSERT_TRUE(tile.save(QString::fromStdString(tiles / "16/54876/28048.png"), "PNG"));
    const std::string shot = out / "shot.png";
    const ProgramRun run =
        runProgram(LORVANE_EXE, {"--tiles", tiles.str(), "--documents", documents.str(), "--screenshot", shot}, "",
                   {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("no tiles"), std::string::npos) << run.err;
}

// The embedded pyramid as a folder and as one .mbtiles file shows the same screen.
TEST(AppTileFolder, TheBakedMbTilesFileShowsWhatTheFolderShows) {
    const TempFolder out, documents;
    const auto screen = [&](const std::string& tiles, const std::string& name) {
        const std::string shot = out / name;
        const ProgramRun run =
            runProgram(LORVANE_EXE, {"--tiles", tiles, "--documents", documents.str(), "--screenshot", shot}, "",
                       {"QT_QPA_PLATFORM=offscreen"});
        EXPECT_EQ(run.status, 0) << run.err;
        return QImage(QString::fromStdString(shot));
    };
    const QImage folder = screen(VQMAP_DEFAULT_TILES, "folder.png");
    const QImage file = screen(VQMAP_DEFAULT_MBTILES, "file.png");
    ASSERT_FALSE(folder.isNull());
    EXPECT_EQ(folder, file);
}

}  // namespace
}  // namespace vqmap::test
