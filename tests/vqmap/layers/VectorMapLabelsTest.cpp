// The vector tile layer's labels over Chicago's 3x3 fixture tiles on virtual time: jobs run inline
// at the scheduler's turns, file reads finish on Qt's event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "TileTestSupport.hpp"
#include "support/PumpEvents.hpp"
#include "support/TempFolder.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/vector/VectorLabels.hpp"
#include "vqmap/layers/vector/VectorMapLayer.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/LabelNode.hpp"
#include "vqmap/platform/display/TextShaper.hpp"
#include "vqmap/vectorstyle/StyleReader.hpp"

namespace vqmap {
namespace {

constexpr int kLevel = 13;
constexpr double kWorld = 40075016.6784;  // metres, Web Mercator's side

// The map position of paper point (m, n) at level 13.
Coord paperPoint(double m, double n) {
    const double tile = kWorld / (1 << kLevel);
    return Coord{-kWorld / 2 + m * tile, kWorld / 2 - n * tile};
}

std::shared_ptr<const StyleDocument> streets() {
    std::ifstream in(std::string(VQMAP_STYLES) + "/streets.json", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    StyleReadResult read = StyleReader::read(text);
    EXPECT_TRUE(read.document) << read.error;
    return std::make_shared<const StyleDocument>(std::move(*read.document));
}

using LabelKey = std::tuple<std::string, std::uint32_t, long, long>;

// Shown labels whose boxes lie wholly inside the view, by text, layer and anchor (1/8 px).
std::set<LabelKey> wholeInView(const Placement& placement) {
    std::set<LabelKey> out;
    for (const PlacedLabel& label : placement.labels) {
        if (label.target == 0) continue;
        bool inside = true;
        for (const LabelBox& b : placement.screenBoxes(label))
            inside = inside && b.left >= 0 && b.top >= 0 && b.right <= placement.view.width &&
                     b.bottom <= placement.view.height;
        if (inside)
            out.emplace(label.text, label.layerIndex, std::lround(label.anchorX * 8), std::lround(label.anchorY * 8));
    }
    return out;
}

class VectorMapLabelsTest : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        const auto city = std::filesystem::path(VQMAP_MVT_FIXTURES) / "real-world" / "chicago";
        ASSERT_TRUE(std::filesystem::is_directory(city)) << city;
        for (const auto& entry : std::filesystem::directory_iterator(city)) {
            int z = 0, x = 0, y = 0;
            if (std::sscanf(entry.path().filename().c_str(), "%d-%d-%d.mvt", &z, &x, &y) != 3) continue;
            std::filesystem::create_directories(temp_.path() / std::to_string(z) / std::to_string(x));
            std::filesystem::copy_file(
                entry.path(), temp_.path() / std::to_string(z) / std::to_string(x) / (std::to_string(y) + ".pbf"));
        }
    }

    // The layer on a 768 x 768 stage centred on the middle of the 3x3 block 2099..2101 x 3043..3045.
    void show() {
        root_ = stage_.addChild(std::make_shared<LayerManager>(std::make_shared<Space>(test::mercatorSettings())));
        root_->setPosition(384, 384);
        OptionRecord options{{"source", temp_.str()}, {"basis", true}, {"maxzoom", kLevel}};
        layer_ = root_->add(std::make_shared<VectorMapLayer>("V", &options, streets()));
        root_->setScreen(768, 768);
        root_->setCenter(paperPoint(2100.5, 3044.5), kLevel);
    }

    // Until no tile is queued or loading, then past every fade.
    void settle() {
        scheduler_.advance(100);
        ASSERT_TRUE(test::pumpEventsUntil([&] {
            scheduler_.advance(10);
            for (std::size_t i = 0; i < layer_->getActive().numTiles(); ++i) {
                const std::int32_t status = layer_->getActive().getTileAt(i)->getStatus();
                if (status == Tile::QUEUE || status == Tile::LOADING) return false;
            }
            return true;
        }));
        scheduler_.advance(1000);
    }

    const Placement& placement() const { return layer_->getLabels().getPlacement(); }
    const LabelNode& node() const { return *layer_->getLabels().getNode(); }

    test::TempFolder temp_;
    Stage stage_{768, 768};
    std::shared_ptr<LayerManager> root_;
    std::shared_ptr<VectorMapLayer> layer_;
};

TEST_F(VectorMapLabelsTest, LabelsOverTheViewNeverOverlapAndSitAboveTheTiles) {
    show();
    settle();
    ASSERT_GT(layer_->getLabels().getPlacementCount(), 0u);
    ASSERT_GT(wholeInView(placement()).size(), 10u);
    std::vector<LabelBox> boxes;
    for (const PlacedLabel& label : placement().labels) {
        if (label.target == 0) continue;
        for (const LabelBox& b : placement().screenBoxes(label)) {
            for (const LabelBox& other : boxes) EXPECT_FALSE(b.overlaps(other)) << label.text;
        }
        const auto mine = placement().screenBoxes(label);
        boxes.insert(boxes.end(), mine.begin(), mine.end());
    }
    // Every cell is in, so every label is drawn into the cells' pictures and the node draws none.
    EXPECT_TRUE(node().getLabels().empty());
    EXPECT_GT(layer_->getLabels().getPictures().getComposedCount(), 0u);
    EXPECT_EQ(layer_->getChildAt(layer_->numChildren() - 1), &node());
}

// Channels differing by more than one unit, and the pixels that differ at all.
std::pair<int, int> differences(const BitmapData& a, const BitmapData& b) {
    int large = 0, any = 0;
    for (int y = 0; y < a.getHeight(); ++y) {
        for (int x = 0; x < a.getWidth(); ++x) {
            const std::uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
            if (p == q) continue;
            ++any;
            for (int shift = 0; shift < 32; shift += 8)
                large += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 1;
        }
    }
    return {large, any};
}

// At ratio 1 and 2: the text scale of a cell's picture follows its density.
class VectorMapLabelsRatioTest : public VectorMapLabelsTest, public ::testing::WithParamInterface<double> {};

TEST_P(VectorMapLabelsRatioTest, LabelsDrawnIntoTheCellsLookAsTheNodeDrawsThemAcrossEveryCellEdge) {
    stage_.setDevicePixelRatio(GetParam());
    show();
    settle();
    const auto composed = stage_.renderToBitmap(GetParam());
    // A zoom's end gives the cells their bare pictures back and has the node draw the labels in sight.
    root_->startZoom();
    root_->stopZoom();
    ASSERT_FALSE(node().getLabels().empty());  // those in sight
    const auto byNode = stage_.renderToBitmap(GetParam());
    const_cast<LabelNode&>(node()).setVisible(false);
    const auto bare = stage_.renderToBitmap(GetParam());
    const auto [large, any] = differences(*composed, *byNode);
    EXPECT_EQ(large, 0) << any << " pixels differ";
    EXPECT_GT(differences(*composed, *bare).second, 10000);  // the labels are there
}

INSTANTIATE_TEST_SUITE_P(Ratios, VectorMapLabelsRatioTest, ::testing::Values(1.0, 2.0));

TEST_F(VectorMapLabelsTest, APanAndBackLaysOutNoTextMovesTheLabelsWithTheMapAndEndsWithTheSameLabels) {
    show();
    settle();
    const std::set<LabelKey> before = wholeInView(placement());
    const std::uint64_t placements = layer_->getLabels().getPlacementCount();
    const std::uint64_t layouts = TextShaper::layoutCount();
    const double x0 = node().getX();
    const std::size_t drawn = node().getLabels().size();

    for (int frame = 0; frame < 8; ++frame) root_->doMove(-40, 0);  // a column leaves, one enters
    EXPECT_EQ(TextShaper::layoutCount(), layouts);
    EXPECT_EQ(layer_->getLabels().getPlacementCount(), placements);
    EXPECT_DOUBLE_EQ(node().getX(), x0 - 320);  // the labels stay put on the map
    EXPECT_EQ(node().getLabels().size(), drawn);

    settle();
    EXPECT_GT(layer_->getLabels().getPlacementCount(), placements);  // the cells changed
    for (int frame = 0; frame < 8; ++frame) root_->doMove(40, 0);
    settle();
    // The cells that came back were shaped before: the shaper's cache serves them.
    EXPECT_EQ(TextShaper::layoutCount(), layouts);
    EXPECT_EQ(wholeInView(placement()), before);
}

TEST_F(VectorMapLabelsTest, AZoomPlacesOnlyWhenItEndsAndOverzoomedCellsPlaceEachLabelOnce) {
    show();
    settle();
    const std::uint64_t placements = layer_->getLabels().getPlacementCount();
    root_->startZoom();
    for (int frame = 0; frame < 5; ++frame) root_->doZoom({384, 384}, 0.2);
    const std::uint64_t composed = layer_->getLabels().getPictures().getComposedCount();
    scheduler_.advance(100);
    // Stretched with the tiles, in their pictures: nothing placed, drawn again or drawn by the node.
    EXPECT_EQ(layer_->getLabels().getPlacementCount(), placements);
    EXPECT_EQ(layer_->getLabels().getPictures().getComposedCount(), composed);
    EXPECT_TRUE(node().getLabels().empty());
    root_->stopZoom();
    scheduler_.advance(10);
    // The new level's tiles are not in yet: the node draws the old labels rather than fade them out and back.
    EXPECT_EQ(layer_->getLabels().getPlacementCount(), placements);
    EXPECT_EQ(node().getLabels().size(), placement().drawList(placement().view).size());
    settle();
    ASSERT_GT(layer_->getLabels().getPlacementCount(), placements);
    EXPECT_EQ(placement().view.zoom, kLevel + 1);  // drawn from level 13's tiles
    std::set<std::tuple<std::string, long, long>> seen;
    for (const PlacedLabel& label : placement().labels) {
        if (label.target == 0) continue;
        EXPECT_TRUE(seen.emplace(label.text, std::lround(label.anchorX), std::lround(label.anchorY)).second)
            << label.text << " placed twice";
    }
    EXPECT_FALSE(seen.empty());
    EXPECT_DOUBLE_EQ(node().getScaleX(), 1);  // the zoom's stretch ended with the placement
    EXPECT_TRUE(node().getLabels().empty());  // the new level's pictures carry them
    // The old level's cells and their pictures are let go.
    EXPECT_EQ(layer_->getLabels().getPictures().cellCount(), layer_->getActive().numTiles());
}

}  // namespace
}  // namespace vqmap
