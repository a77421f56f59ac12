// Tiles on screens of more than one device pixel per stage pixel: "{r}" in addresses, 512-pixel
// images in 256-pixel cells, and what a change of the stage's ratio asks for again.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "TileTestSupport.hpp"
#include "support/TempFolder.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"
#include "vqmap/layers/common/TmsLayer.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Stage.hpp"

namespace vqmap {
namespace {

constexpr unsigned kPlain = 0x3366CC;  // the 256-pixel tiles
constexpr unsigned kDark = 0x000000;   // the 512-pixel tiles: a one-pixel checkerboard
constexpr unsigned kLight = 0xFFFFFF;

std::string checkerboardPng(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) image.setPixel(x, y, 0xFF000000u | ((x + y) % 2 ? kLight : kDark));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Device pixels of the picture that differ from what the pixel at (x, y) should be.
template <typename Expected>
int mismatches(const BitmapData& picture, Expected expected) {
    int wrong = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (!expected(x, y, picture.getPixel32(x, y) & 0xFFFFFF)) ++wrong;
    return wrong;
}

bool isChecker(int x, int y, unsigned rgb) { return rgb == ((x + y) % 2 ? kLight : kDark); }

// A 512 x 512 stage over a level-3 Web Mercator view centred on the corner of four cells, so the
// cells lie on whole stage pixels. The folder holds osm/ (256-pixel tiles in one colour) and
// osm@2x/ (512-pixel checkerboards) for the cells in view.
class TileLayerDensityTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        const std::string plain = test::solidPng(kPlain, 256);
        const std::string dense = checkerboardPng(512);
        for (int m = 2; m < 6; ++m) {
            for (int n = 2; n < 6; ++n) {
                for (const auto& [set, png] : {std::pair{"osm", &plain}, std::pair{"osm@2x", &dense}}) {
                    const auto dir = temp_.path() / set / "3" / std::to_string(m);
                    std::filesystem::create_directories(dir);
                    std::ofstream(dir / (std::to_string(n) + ".png"), std::ios::binary) << *png;
                }
            }
        }
        root_ = stage_.addChild(std::make_shared<LayerManager>(std::make_shared<Space>(test::mercatorSettings())));
        root_->setPosition(256, 256);
        root_->setScreen(512, 512);
    }

    std::shared_ptr<OpenStreetLocalLayer> addLayer(const std::string& layers, bool basis = false) {
        OptionRecord options{{"url", temp_.str()}, {"layers", layers}, {"basis", basis}};
        return root_->add(std::make_shared<OpenStreetLocalLayer>(layers, &options));
    }

    // Loads and fades in every tile of the layer's active grid.
    void settle(const TileLayer& layer) {
        const TileGrid& grid = layer.getActive();
        for (int i = 0; i < 4; ++i) scheduler_.advance(100);
        ASSERT_TRUE(test::pumpEventsUntil([&] {
            for (std::size_t i = 0; i < grid.numTiles(); ++i)
                if (grid.getTileAt(i)->getStatus() == Tile::LOADING) return false;
            return true;
        }));
        scheduler_.advance(400);
        ASSERT_TRUE(layer.isSettled());
    }

    static std::string firstRequest(const TileLayer& layer) {
        return layer.getActive().numTiles() > 0 ? layer.getActive().getTileAt(0)->getRequestedUrl() : "";
    }

    test::TempFolder temp_;
    Stage stage_{512, 512};
    std::shared_ptr<LayerManager> root_;
};

TEST_F(TileLayerDensityTest, ImagesOfTwiceTheCellsSizeLandPixelForPixelAtRatioTwoAndAreFilteredAtOne) {
    struct Row {
        const char* name;
        double ratio;
        bool (*expected)(int x, int y, unsigned rgb);
    };
    const Row rows[] = {
        {"ratio 2: the checkerboard survives", 2, isChecker},
        // Unfiltered, every other pixel would be kept: one colour instead of the pattern's average.
        {"ratio 1: filtered to its average", 1,
         [](int, int, unsigned rgb) { return std::abs(static_cast<int>(rgb & 0xFF) - 0x80) <= 2; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        stage_.setDevicePixelRatio(row.ratio);
        auto layer = addLayer("osm@2x");
        root_->setCenter(Coord{0, 0}, 3);
        settle(*layer);
        const auto picture = stage_.renderToBitmap(row.ratio);
        ASSERT_EQ(picture->getWidth(), static_cast<int>(512 * row.ratio));
        EXPECT_EQ(mismatches(*picture, row.expected), 0);
        root_->remove(layer);
    }
}

TEST_F(TileLayerDensityTest, RInTheAddressFollowsTheStagesRatioAndItsChangeAsksForTheCellsAgain) {
    auto dense = addLayer("osm{r}", true);
    auto plain = addLayer("osm");  // above the other, but hidden: it only shows what a change asks of it
    plain->setVisible(false);
    root_->setCenter(Coord{0, 0}, 3);
    settle(*dense);
    settle(*plain);
    EXPECT_EQ(firstRequest(*dense).find("/osm/3/"), temp_.str().size());
    EXPECT_EQ(mismatches(*stage_.renderToBitmap(1), [](int, int, unsigned rgb) { return rgb == kPlain; }), 0);
    const TileGrid* plainGrid = &plain->getActive();
    const std::string plainRequest = firstRequest(*plain);

    stage_.setDevicePixelRatio(2);
    EXPECT_EQ(dense->getGrids().size(), 2u) << "the old picture stays under the new one, as after a zoom";
    settle(*dense);
    EXPECT_EQ(firstRequest(*dense).find("/osm@2x/3/"), temp_.str().size());
    EXPECT_EQ(mismatches(*stage_.renderToBitmap(2), isChecker), 0);
    EXPECT_EQ(&plain->getActive(), plainGrid) << "an address without {r} asks nothing again";
    EXPECT_EQ(firstRequest(*plain), plainRequest);
    EXPECT_TRUE(plain->isSettled());

    const TileGrid* denseGrid = &dense->getActive();
    stage_.setDevicePixelRatio(1.5);  // "{r}" reads the same above 1
    EXPECT_EQ(&dense->getActive(), denseGrid);
    EXPECT_TRUE(dense->isSettled());
}

TEST_F(TileLayerDensityTest, RIsResolvedBeforeTheProxyEncodesTheAddress) {
    struct Row {
        const char* name;
        double ratio;
        const char* proxy;
        const char* expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {"ratio 1", 1, "", "http://t/1.0.0/osm/1/0/0.png"},
        {"ratio 2", 2, "", "http://t/1.0.0/osm@2x/1/0/0.png"},
        {"ratio 1.25 counts as dense", 1.25, "", "http://t/1.0.0/osm@2x/1/0/0.png"},
        {"ratio 0.5", 0.5, "", "http://t/1.0.0/osm/1/0/0.png"},
        {"a ratio that is no number counts as 1", nan, "", "http://t/1.0.0/osm/1/0/0.png"},
        {"through a proxy", 2, "http://p/get", "http://p/get?url=http%3A%2F%2Ft%2F1.0.0%2Fosm%402x%2F1%2F0%2F0.png"},
    };
    for (const Row& row : rows) {
        Stage stage(256, 256);
        stage.setDevicePixelRatio(row.ratio);
        OptionRecord options{{"url", "http://t"}, {"layers", "osm{r}"}, {"extension", "png"}, {"proxy", row.proxy}};
        auto tms = stage.addChild(std::make_shared<TmsLayer>("TMS", &options));
        auto space = test::mercatorSpaceAt(1);
        tms->initialize(space);
        EXPECT_EQ(tms->getTileUrl(test::cellAt(*space, 0, 1)), row.expected) << row.name;
    }
    TmsLayer offStage("TMS", nullptr);
    EXPECT_EQ(offStage.wrapUrl("x{r}/{r}"), "x/") << "off stage the ratio is 1, every {r} replaced";
}

}  // namespace
}  // namespace vqmap
