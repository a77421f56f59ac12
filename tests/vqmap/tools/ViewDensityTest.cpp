// vqmap-view on a dense screen: the picture takes the screen's device pixel ratio or --dpr, and a
// 512-pixel tile is shown pixel for pixel at ratio 2.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "RunProgram.hpp"
#include "support/TempFolder.hpp"

namespace vqmap {
namespace {

using test::runProgram;
using test::TempFolder;

bool isChecker(const QImage& image, int x, int y) {
    return image.pixel(x, y) == ((x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
}

TEST(ViewDensity, PicturesComeAtTheScreensRatioOrTheOneAskedFor) {
    const TempFolder folder;
    // Level 0's one cell, as a 512-pixel one-pixel checkerboard, fills a 256 x 256 view of the world.
    QImage tile(512, 512, QImage::Format_RGB32);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) tile.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    std::filesystem::create_directories(folder.path() / "0" / "0");
    ASSERT_TRUE(tile.save(QString::fromStdString(folder / "0/0/0.png")));
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        int side;  // of the picture, in pixels
    };
    const Row rows[] = {
        {"a plain screen", {}, {}, 256},
        {"a screen of ratio 2", {}, {"QT_SCALE_FACTOR=2"}, 512},
        {"--dpr 2 on a plain screen", {"--dpr", "2"}, {}, 512},
        {"--dpr 1 on a screen of ratio 2", {"--dpr", "1"}, {"QT_SCALE_FACTOR=2"}, 256},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string shot = folder / "shot.png";
        std::vector<std::string> args{"--tiles", folder.str(), "--center",     "0,0", "--level",      "0",
                                      "--size",  "256x256",    "--screenshot", shot,  "--no-controls"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen"};
        env.insert(env.end(), row.env.begin(), row.env.end());
        const auto run = runProgram(VQMAP_VIEW_EXE, args, "", env);
        ASSERT_EQ(run.status, 0) << run.err;
        const QImage image(QString::fromStdString(shot));
        ASSERT_EQ(image.size(), QSize(row.side, row.side));
        int wrong = 0;
        for (int y = 0; y < row.side; ++y)
            for (int x = 0; x < row.side; ++x)
                if (row.side == 512 ? !isChecker(image, x, y) : qAbs(qGray(image.pixel(x, y)) - 0x80) > 2) ++wrong;
        EXPECT_EQ(wrong, 0) << (row.side == 512 ? "the checkerboard kept" : "filtered to its average");
    }
}

}  // namespace
}  // namespace vqmap
