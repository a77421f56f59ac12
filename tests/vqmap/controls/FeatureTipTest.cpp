/*
 * Checks a FeatureTip against one small feature on a layer: the pointer enters the feature, the
 * tip shows its title, the pointer leaves, the tip hides. No frames are stepped, because the tip
 * answers within the mouse event itself. The control listens to the layer's enter and leave events
 * only while it is on the map, which the last test proves by counting listeners.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/MapFixture.hpp"
#include "vqmap/controls/FeatureTip.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/display/Tooltip.hpp"
#include "vqmap/geometries/Envelope.hpp"
#include "vqmap/layers/FeatureLayer.hpp"
#include "vqmap/platform/display/TextField.hpp"

namespace vqmap {
namespace {

struct TitleRow {
    const char* name;
    std::string title;
    bool shown;
};
void PrintTo(const TitleRow& row, std::ostream* os) { *os << row.name; }

// The Taipei map of MapFixture on stage with a pin layer holding an 8 x 8 pixel box at the
// screen centre (240, 400), and a feature tip on that layer.
class FeatureTipTest : public test::MapFixture, public ::testing::WithParamInterface<TitleRow> {
protected:
    // The tip is built here but not added to the map, so that a test can set the title or count
    // listeners first. GetParam must stay out of this method, since the TEST_F below runs it
    // without a parameter.
    void SetUp() override {
        MapFixture::SetUp();
        layer_ = map_->addLayer(std::make_shared<FeatureLayer>("__remark__"));
        putOnStage();
        // Stage y grows downwards, so (236, 404) is the lower left corner and (244, 396) the upper
        // right one.
        const Coord a = map_->inverse(236, 404), b = map_->inverse(244, 396);
        box_ = layer_->addFeature(std::make_shared<Feature>(std::make_shared<Envelope>(a, b)));
        tip_ = std::make_shared<FeatureTip>(layer_);
    }
    const Tooltip& tip() const { return *tip_->getTip(); }

    std::shared_ptr<FeatureLayer> layer_;
    std::shared_ptr<Feature> box_;
    std::shared_ptr<FeatureTip> tip_;
};

// An empty title keeps the tip hidden even though the pointer is on the feature.
TEST_P(FeatureTipTest, ShowsANonEmptyTitleAsWrittenWhileThePointerIsOnTheFeature) {
    box_->setTitle(GetParam().title);
    map_->addControl(tip_);
    stage_->handleMouseMove(240, 400);
    EXPECT_EQ(tip().isVisible(), GetParam().shown);
    if (GetParam().shown) {
        EXPECT_EQ(tip().getLabel()->getText(), GetParam().title);
        EXPECT_EQ(tip().getX(), 240 - tip().getWidth() / 2);
        EXPECT_EQ(tip().getY(), 400 + tip().getHeight() + 10);
    }
    stage_->handleMouseMove(100, 100);
    EXPECT_FALSE(tip().isVisible());
}

// The markup row expects its tags back unchanged, so titles are plain text. Row names become test
// names, which allow no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Titles, FeatureTipTest,
                         ::testing::Values(TitleRow{"Plain", "Taipei 101", true}, TitleRow{"Chinese", "台北101", true},
                                           TitleRow{"Empty", "", false},
                                           TitleRow{"MarkupCharacters", "<b>A & B</b>", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(FeatureTipTest, RemovedItLeavesTheLayerAndHidesTheTip) {
    box_->setTitle("Taipei 101");
    const std::size_t before = layer_->onFeatureEnter.getNumListeners();
    map_->addControl(tip_);
    EXPECT_EQ(layer_->onFeatureEnter.getNumListeners(), before + 1);
    stage_->handleMouseMove(240, 400);
    ASSERT_TRUE(tip().isVisible());

    map_->removeControl(tip_);
    EXPECT_FALSE(tip().isVisible());
    EXPECT_EQ(layer_->onFeatureEnter.getNumListeners(), before);
    // The count taken from onFeatureEnter serves here too, which relies on both events starting
    // with equally many listeners.
    EXPECT_EQ(layer_->onFeatureLeave.getNumListeners(), before);
    // The pointer still rests on the box, so it has to go away and return to cause a new enter.
    stage_->handleMouseMove(100, 100);
    stage_->handleMouseMove(240, 400);
    EXPECT_FALSE(tip().isVisible());
}

}  // namespace
}  // namespace vqmap
