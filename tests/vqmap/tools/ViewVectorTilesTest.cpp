// vqmap-view over vector tiles: the fixture package's San Francisco tiles drawn with the shipped
// streets style with its labels, at level 15 and, two levels past the tiles' last, at level 17 and ratio 2.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "RunProgram.hpp"
#include "support/TempFolder.hpp"

namespace vqmap {
namespace {

using test::runProgram;
using test::TempFolder;

const std::string kTiles = std::string(VQMAP_MVT_FIXTURES) + "/real-world/sanfrancisco/{z}-{x}-{y}.mvt";
const std::string kStyle = std::string(VQMAP_FIXTURES) + "/../../assets/styles/streets.json";

// Pixels of the picture in the style's colour (within 2 of each channel).
int pixelsOf(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qAbs(qRed(p) - qRed(colour)) <= 2 && qAbs(qGreen(p) - qGreen(colour)) <= 2 &&
                             qAbs(qBlue(p) - qBlue(colour)) <= 2
                         ? 1
                         : 0;
        }
    }
    return count;
}

TEST(ViewVectorTiles, TheCitysBuildingsAndStreetsAreDrawnAtLevel15AndPastTheTilesLastLevel) {
    const TempFolder folder;
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int side;
    } rows[] = {
        {"level 15", {"--level", "15"}, 300},
        {"level 17 at ratio 2", {"--level", "17", "--dpr", "2"}, 600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string shot = folder / "shot.png";
        std::vector<std::string> args{"--vector-tiles",      kTiles,   "--style", kStyle,         "--center",
                                      "-122.44812,37.76637", "--size", "300x300", "--screenshot", shot};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const auto run = runProgram(VQMAP_VIEW_EXE, args, "", {"QT_QPA_PLATFORM=offscreen"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("style"), std::string::npos) << run.err;
        const QImage image(QString::fromStdString(shot));
        ASSERT_EQ(image.size(), QSize(row.side, row.side));
        const int pixels = row.side * row.side;
        // The street names and their halos cover part of the buildings.
        EXPECT_GT(pixelsOf(image, 0xdcd6cc), pixels / 25) << "buildings";
        EXPECT_GT(pixelsOf(image, 0x3b352e) + pixelsOf(image, 0x5a534b), pixels / 500) << "street and place names";
        EXPECT_GT(pixelsOf(image, 0xffffff), pixels / 50) << "streets";
    }
}

TEST(ViewVectorTiles, VectorTilesWantAStyle) {
    const auto run = runProgram(VQMAP_VIEW_EXE, {"--vector-tiles", kTiles}, "", {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--vector-tiles wants --style FILE"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vqmap
