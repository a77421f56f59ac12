// Settled views of a base map over a folder of patterned tiles, rendered on virtual time and
// compared pixel for pixel with reference pictures (tests/fixtures/maps/pictures, see the
// README there for how they were made). Setting VQMAP_WRITE_PICTURES to a folder writes the
// pictures there instead of comparing.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/PumpEvents.hpp"
#include "support/TempFolder.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"
#include "vqmap/layers/tiles/Tile.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"
#include "vqmap/space/GlobalParams.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/workers/Throttler.hpp"

namespace vqmap {
namespace {

constexpr int kTile = 64;
constexpr int kWidth = 240, kHeight = 180;
constexpr double kEdge = 20037508.3392;
// Level 5 of a 64-pixel Web Mercator tiling: the view centre sits inside cell (17, 17).
constexpr double kCentreX = 2 * kEdge / 32 * 1.37, kCentreY = -2 * kEdge / 32 * 1.61;

// Stripes, a gradient and a border, coloured by cell: a tile out of place, a blurred edge or a
// half-pixel shift all change pixels.
QImage tileImage(int level, int m, int n) {
    QImage image(kTile, kTile, QImage::Format_RGB32);
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            const bool stripe = ((x + 2 * y + level * 5) / 6) % 2 == 0;
            const bool border = x == 0 || y == 0;
            const int r = (m * 47 + x * 2) & 0xFF, g = (n * 71 + y * 3) & 0xFF, b = (level * 40 + (x ^ y)) & 0xFF;
            image.setPixel(x, y, border ? qRgb(20, 20, 20) : stripe ? qRgb(r, g, b) : qRgb(255 - g, r / 2, 200));
        }
    }
    return image;
}

// Level 6 has holes: its cells with m % 4 == 1 and n % 3 == 0 have no tile.
bool missing(int level, int m, int n) { return level == 6 && m % 4 == 1 && n % 3 == 0; }

class MapPictureTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        savedOffset_ = GlobalParams::zoomOffset;
        savedSmoothing_ = GlobalParams::tileSmoothing;
        GlobalParams::zoomOffset = 0.2;  // the app's settings
        GlobalParams::tileSmoothing = true;
        writeTiles();
        map_ = std::make_shared<Map>(
            Settings(0x99B3CC, kTile, 2, "EPSG:900913", 3, 6, -kEdge, -kEdge, kEdge, kEdge, 2 * kEdge / kTile));
        stage_->addChild(map_);
        map_->setScreen(kWidth, kHeight);
        map_->setCenter(kCentreX, kCentreY, 5);
        layer_ = map_->addLayer(OpenStreetLocalLayer::overFolder("OSML", temp_.path() / "tiles"));
        // A vector pin at a fractional place above the tiles.
        auto pin = map_->getTopSprite().addChild(std::make_shared<DisplayNode>());
        pin->graphics().lineStyle(1.5, 0xFFFFFF, 1);
        pin->graphics().beginFill(0xD03030, 0.8);
        pin->graphics().drawCircle(0, 0, 7);
        pin->graphics().endFill();
        pin->setPosition(101.3, 77.6);
    }
    void TearDown() override {
        map_.reset();
        stage_.reset();
        GlobalParams::zoomOffset = savedOffset_;
        GlobalParams::tileSmoothing = savedSmoothing_;
        VirtualTimeFixture::TearDown();
    }

    void writeTiles() {
        for (int level = 4; level <= 6; ++level) {
            // The centre's cell at the level.
            const int cm = static_cast<int>(std::ldexp(17.37, level - 5)),
                      cn = static_cast<int>(std::ldexp(17.61, level - 5));
            for (int m = cm - 8; m <= cm + 8; ++m) {
                const auto column = temp_.path() / "tiles" / std::to_string(level) / std::to_string(m);
                std::filesystem::create_directories(column);
                for (int n = cn - 8; n <= cn + 8; ++n) {
                    if (missing(level, m, n)) continue;
                    tileImage(level, m, n)
                        .save(QString::fromStdString((column / (std::to_string(n) + ".png")).string()));
                }
            }
        }
    }

    bool anyLoading() const {
        for (const auto& grid : layer_->getGrids())
            for (std::size_t i = 0; i < grid->numTiles(); ++i)
                if (grid->getTileAt(i)->getStatus() == Tile::LOADING) return true;
        return false;
    }
    // One frame of 20 ms; the files asked for during it are read before the next one. While
    // kept_ is set, it is repainted as a host does (only the dirty rectangles, or everything when
    // the stage says so) and compared with a full repaint.
    void frame() {
        scheduler_.advance(20);
        ASSERT_TRUE(test::pumpEventsUntil([&] { return !anyLoading(); }));
        if (!kept_) return;
        if (stage_->isDirtyEverywhere()) {
            stage_->render(*kept_);
        } else {
            for (const Rect& r : stage_->getDirtyRects()) stage_->renderArea(*kept_, r);
            partialRepaints_ += stage_->isDirty() ? 1 : 0;
        }
        const QImage full = picture();
        stage_->clearDirty();  // after the renders: drawing into a bitmap is a change to a bitmap
        // Qt filters a scaled bitmap from where its clip starts a row, so a piece repainted over
        // one may differ by one unit of a channel from a whole repaint.
        ASSERT_TRUE(samePixels(BitmapImage::of(*kept_).convertToFormat(QImage::Format_RGB32), full, 1));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Until the map is at rest and every tile of the active grid has faded in (or failed).
    void settle() {
        for (int i = 0;
             i < 300 && !(map_->isAtRest() && layer_->isSettled() && Throttler::getInstance().getLength() == 0); ++i)
            frame();
        frames(30);  // the last fades end
    }

    QImage picture() const {
        const auto bitmap = stage_->renderToBitmap();
        return BitmapImage::of(*bitmap).convertToFormat(QImage::Format_RGB32);
    }

    // Pixels differing by more than `tolerance` in a channel.
    static ::testing::AssertionResult samePixels(const QImage& got, const QImage& want, int tolerance = 0) {
        if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
        int differing = 0, firstX = -1, firstY = -1, largest = 0;
        for (int y = 0; y < got.height(); ++y) {
            for (int x = 0; x < got.width(); ++x) {
                const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
                const int d = std::max(
                    {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                largest = std::max(largest, d);
                if (d <= tolerance) continue;
                if (differing++ == 0) firstX = x, firstY = y;
            }
        }
        if (differing == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differing << " pixels differ, the first at " << firstX << "," << firstY
                                             << ", by up to " << largest << " in a channel";
    }

    void expectPicture(const std::string& name, int tolerance = 0) {
        const QImage got = picture();
        if (const char* out = std::getenv("VQMAP_WRITE_PICTURES")) {
            ASSERT_TRUE(got.save(QString::fromStdString(std::string(out) + "/" + name + ".png"), "PNG", 0));
            return;
        }
        const std::string path = std::string(VQMAP_FIXTURES) + "/maps/pictures/" + name + ".png";
        const QImage expected = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(expected.isNull()) << path;
        EXPECT_TRUE(samePixels(got, expected, tolerance)) << name;
    }

    // The zooms, pans and fades of the settled views, one after the other.
    void tour(const std::function<void(const std::string&)>& at) {
        settle();
        at("centred");
        for (int i = 0; i < 6; ++i) map_->animateMove(-7, 4, i == 0, i == 5);
        settle();
        at("panned");
        map_->zoomBy(Point{kWidth / 2.0, kHeight / 2.0}, -1);
        settle();
        at("zoomed-out");
        map_->zoomBy(Point{150, 70}, 1);
        settle();
        map_->zoomBy(Point{90, 120}, 1);
        frames(27);
        at("zoomed-in-fading");
        settle();
        at("zoomed-in-holes");
        for (int i = 0; i < 300; ++i) frame();
        at("zoomed-in-alone");
        map_->setCenter(kCentreX, kCentreY, 4.7);
        settle();
        at("fractional-level");
    }

    test::TempFolder temp_;
    std::shared_ptr<BitmapData> kept_;
    int partialRepaints_ = 0;
    std::shared_ptr<Stage> stage_ = std::make_shared<Stage>(kWidth, kHeight);
    std::shared_ptr<Map> map_;
    std::shared_ptr<OpenStreetLocalLayer> layer_;
    double savedOffset_ = 0;
    bool savedSmoothing_ = false;
};

TEST_F(MapPictureTest, SettledViewsLookAsTheReferencePictures) {
    tour([&](const std::string& view) {
        if (view == "zoomed-out") {
            ASSERT_EQ(layer_->getGrids().size(), 2u) << "the old grid, stretched down, under a complete new one";
        } else if (view == "zoomed-in-holes") {
            ASSERT_GE(layer_->getGrids().size(), 2u) << "the older grids show through the holes";
        } else if (view == "zoomed-in-alone") {
            ASSERT_EQ(layer_->getGrids().size(), 1u) << "past the five seconds";
        }
        // Fading tiles are blended unfiltered now, which rounds a channel by one differently.
        expectPicture(view, view == "zoomed-in-fading" ? 1 : 0);
    });
}

// A host repaints only the stage's dirty rectangles while tiles arrive and fade, everything
// while the map moves or zooms: frame after frame, its picture is the full repaint's.
TEST_F(MapPictureTest, RepaintingOnlyWhatChangedKeepsThePictureOfAFullRepaint) {
    kept_ = stage_->renderToBitmap();
    stage_->clearDirty();
    tour([&](const std::string& view) {
        // Where nothing scaled shows any more, the pieces add up exactly.
        if (view == "centred" || view == "panned" || view == "zoomed-out" || view == "zoomed-in-alone") {
            EXPECT_TRUE(samePixels(BitmapImage::of(*kept_).convertToFormat(QImage::Format_RGB32), picture())) << view;
        }
    });
    EXPECT_GT(partialRepaints_, 20) << "tiles arriving and fading were repainted on their own";
}

// Drags move the map by fractions of a pixel: the tiles are drawn on whole pixels, and the map
// keeps the fractions, so ten moves of 0.4 pixels look as one move of 4.
TEST_F(MapPictureTest, FractionalMovesAreDrawnRoundedAndAddUpExactly) {
    settle();
    const QImage still = picture();
    map_->animateMove(0.4, -0.3, true, true);
    settle();
    EXPECT_TRUE(samePixels(picture(), still)) << "0.4 pixels round to none";
    for (int i = 0; i < 9; ++i) map_->animateMove(0.4, -0.3, i == 0, i == 8);
    settle();
    const QImage tenSteps = picture();
    EXPECT_FALSE(samePixels(tenSteps, still));
    map_->animateMove(-4, 3, true, true);
    settle();
    EXPECT_TRUE(samePixels(picture(), still)) << "back where it began";
    map_->animateMove(4, -3, true, true);
    settle();
    EXPECT_TRUE(samePixels(picture(), tenSteps));
}

}  // namespace
}  // namespace vqmap
