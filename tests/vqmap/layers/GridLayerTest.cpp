/*
 * Checks the debug grid at two levels: a single Grid with its label, and a GridLayer that fills
 * its container with one outline per visible cell. The layer tests build a space and a root
 * without a stage, add the layer first and only then set screen and centre, which brings the cells
 * in. They share the global zoom offset, which the fixture sets and restores.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TileTestSupport.hpp"
#include "vqmap/layers/Grid.hpp"
#include "vqmap/layers/GridLayer.hpp"
#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/TextField.hpp"
#include "vqmap/space/GlobalParams.hpp"

namespace vqmap {
namespace {

TEST(GridTest, LabelReadsColumnRowAndLevelAndIsLeftOutOnRequest) {
    const Grid labelled(true, 3, 5, 12, 256.9);
    ASSERT_NE(labelled.getLabel(), nullptr);
    EXPECT_EQ(labelled.getLabel()->getText(), "(3,5)@12");
    EXPECT_EQ(labelled.getLabel()->getDefaultTextFormat().font, "Courier New");
    EXPECT_TRUE(labelled.getLabel()->getBorder());
    const TextField& label = *labelled.getLabel();
    // Twice the position plus the label's size gives the full width only if the margins are equal;
    // 256.9 counts as 256.
    EXPECT_NEAR(label.getX() * 2 + label.getFieldWidth(), 256, 1e-9) << "centred in the truncated size";
    EXPECT_NEAR(label.getY() * 2 + label.getFieldHeight(), 256, 1e-9);

    const Grid bare(false, 3, 5, 12, 256);
    EXPECT_EQ(bare.getLabel(), nullptr);
    EXPECT_EQ(bare.numChildren(), 0u);
}

class GridLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The offset is global, so the value found here is kept for TearDown to put back.
        savedOffset_ = GlobalParams::zoomOffset;
        GlobalParams::zoomOffset = 0.2;
    }
    void TearDown() override { GlobalParams::zoomOffset = savedOffset_; }

    std::shared_ptr<GridLayer> makeView(OptionRecord* options, double level) {
        space_ = std::make_shared<Space>(Settings::googleSettings());
        root_ = std::make_shared<LayerManager>(space_);
        auto layer = root_->add(std::make_shared<GridLayer>("GRID", options));
        root_->setScreen(480, 800);
        root_->setCenter(Coord{13532498.238538906, 2879921.3364134445}, level);
        return layer;
    }

    double savedOffset_ = 0;
    std::shared_ptr<Space> space_;
    std::shared_ptr<LayerManager> root_;
};

TEST_F(GridLayerTest, OutlinesSitOnTheirCellsAtTheTileScale) {
    OptionRecord options{{"showLabel", "false"}};
    auto layer = makeView(&options, 15.6);
    EXPECT_FALSE(layer->getShowLabel());
    root_->doMove(-300, 170);
    const double scaled = 256 * space_->getTileScale();
    DisplayNode& container = layer->getContainer();
    ASSERT_GT(container.numChildren(), 0u);
    for (std::size_t i = 0; i < container.numChildren(); ++i) {
        const DisplayNode& grid = *container.getChildAt(i);
        EXPECT_EQ(grid.numChildren(), 0u) << "no label";
        // Back from the drawn corner to the cell it must be: a whole column and row.
        const Point corner = grid.localToGlobal(Point{0, 0});
        // The root stays at the origin, so a corner is measured from the view centre. Dividing by
        // the drawn tile size and adding the centre's cell position gives the cell, which must be
        // whole within two pixels.
        const double m = corner.x / scaled + space_->getCenterM();
        const double n = corner.y / scaled + space_->getCenterN();
        EXPECT_NEAR(m, std::round(m), 2.0 / scaled) << grid.getName();
        EXPECT_NEAR(n, std::round(n), 2.0 / scaled) << grid.getName();
    }
}

TEST_F(GridLayerTest, NothingShowsDuringAZoomAndTheNewLevelsCellsArriveAtItsEnd) {
    auto layer = makeView(nullptr, 16);
    const std::size_t before = layer->getContainer().numChildren();
    ASSERT_GT(before, 0u);
    root_->startZoom();
    // The container is taken off the layer as well as emptied; the end of the zoom has to attach
    // it again.
    EXPECT_EQ(layer->numChildren(), 0u);
    EXPECT_EQ(layer->getContainer().numChildren(), 0u);
    root_->doZoom(Point{0, 0}, 1);
    root_->stopZoom();
    ASSERT_EQ(layer->numChildren(), 1u);
    EXPECT_EQ(layer->getChildAt(0), &layer->getContainer());
    EXPECT_GT(layer->getContainer().numChildren(), 0u);
    const auto* first = static_cast<const Grid*>(layer->getContainer().getChildAt(0));
    ASSERT_NE(first->getLabel(), nullptr);
    // Zooming in by 1 from level 16 must label the new cells with 17, so outlines left from before
    // would be noticed.
    EXPECT_NE(first->getLabel()->getText().find(")@17"), std::string::npos);
}

}  // namespace
}  // namespace vqmap
