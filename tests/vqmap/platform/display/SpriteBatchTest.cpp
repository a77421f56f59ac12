#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Rect.hpp"
#include "vqmap/platform/display/SpriteBatch.hpp"
#include "vqmap/platform/display/Stage.hpp"

namespace vqmap {
namespace {

// kNone: the stage's white background.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kNone = 0xFFFFFFFF;

std::shared_ptr<BitmapData> square(int side, uint32_t argb) {
    return std::make_shared<BitmapData>(side, side, true, argb);
}

// A 40 x 40 stage with one batch: a red 4 x 4 image anchored at its centre and a blue 2 x 2 one
// anchored at its top-left corner.
class SpriteBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage_->addChild(batch_);
        red_ = static_cast<uint32_t>(batch_->addImage({square(4, kRed), 2, 2}));
        blue_ = static_cast<uint32_t>(batch_->addImage({square(2, kBlue), 0, 0}));
    }
    uint32_t pixel(int x, int y) { return stage_->renderToBitmap()->getPixel32(x, y); }

    std::shared_ptr<Stage> stage_ = std::make_shared<Stage>(40, 40);
    std::shared_ptr<SpriteBatch> batch_ = std::make_shared<SpriteBatch>();
    uint32_t red_ = 0, blue_ = 0;
};

TEST_F(SpriteBatchTest, CopiesSitOnTheirAnchorsAndLaterOnesLieOnTop) {
    batch_->add(10, 10, red_);
    batch_->add(11, 11, blue_);  // over the red square's lower right quarter
    batch_->add(30, 30, 7);      // no such image: skipped
    const auto out = stage_->renderToBitmap();
    struct Row {
        const char* name;
        int x, y;
        uint32_t argb;
    };
    const std::vector<Row> rows = {
        {"red top-left corner", 8, 8, kRed}, {"red bottom-right", 11, 9, kRed},  {"outside red, left", 7, 10, kNone},
        {"blue over red", 11, 11, kBlue},    {"blue beyond red", 12, 12, kBlue}, {"after blue", 13, 13, kNone},
        {"skipped copy", 30, 30, kNone},
    };
    for (const Row& row : rows) EXPECT_EQ(out->getPixel32(row.x, row.y), row.argb) << row.name;
    EXPECT_EQ(batch_->contentBounds().x, 8);
    EXPECT_EQ(batch_->contentBounds().right(), 13);
}

TEST_F(SpriteBatchTest, APanMovesTheKeptPictureAndAChangeComposesItAgain) {
    batch_->add(10, 10, red_);
    EXPECT_EQ(pixel(10, 10), kRed);
    batch_->setPosition(15, 0);  // only moved: the kept picture is drawn at the new place
    EXPECT_EQ(pixel(10, 10), kNone);
    EXPECT_EQ(pixel(25, 10), kRed);
    batch_->add(5, 30, blue_);  // a change: both copies, at the node's place
    EXPECT_EQ(pixel(25, 10), kRed);
    EXPECT_EQ(pixel(20, 30), kBlue);
    batch_->clearCopies();
    EXPECT_EQ(pixel(25, 10), kNone);
    EXPECT_EQ(batch_->size(), 0u);
    EXPECT_EQ(batch_->imageCount(), 2u);
}

TEST(SpriteBatchPieces, FarCopiesKeepTheirPlacesAndOnlyAWhollyCoveredPictureIsOpaque) {
    auto stage = std::make_shared<Stage>(400, 300);
    auto batch = stage->addChild(std::make_shared<SpriteBatch>());
    const auto red = static_cast<uint32_t>(batch->addImage({square(4, kRed), 0, 0}));
    batch->add(10, 10, red);
    batch->add(390, 290, red);  // pieces apart, with empty pieces between
    auto out = stage->renderToBitmap();
    EXPECT_EQ(out->getPixel32(11, 11), kRed);
    EXPECT_EQ(out->getPixel32(392, 292), kRed);
    EXPECT_EQ(out->getPixel32(200, 150), kNone);
    EXPECT_FALSE(batch->isContentOpaque());

    // Tiles of 4 x 4 side by side over 200 x 140: every pixel covered.
    batch->clearCopies();
    for (int y = 0; y < 140; y += 4)
        for (int x = 0; x < 200; x += 4) batch->add(static_cast<float>(x), static_cast<float>(y), red);
    EXPECT_FALSE(batch->isContentOpaque());  // not known before it is composed
    out = stage->renderToBitmap();
    EXPECT_TRUE(batch->isContentOpaque());
    EXPECT_EQ(out->getPixel32(199, 139), kRed);
    EXPECT_EQ(out->getPixel32(200, 139), kNone);
}

TEST_F(SpriteBatchTest, HitsCountAsTheParentsAndTheOwnersTestDecides) {
    batch_->add(10, 10, red_);
    // Without a test of its own, the copies' opaque pixels are hit; the stage names the parent.
    EXPECT_TRUE(batch_->hitContent(9, 9));
    EXPECT_FALSE(batch_->hitContent(13, 13));
    EXPECT_EQ(stage_->hitTest(9, 9), stage_.get());
    std::vector<std::pair<double, double>> asked;
    batch_->setHitTest([&asked](double x, double y) {
        asked.emplace_back(x, y);
        return x > 20;
    });
    EXPECT_FALSE(batch_->hitContent(9, 9));
    EXPECT_TRUE(batch_->hitContent(21, 3));
    EXPECT_EQ(asked.size(), 2u);
}

}  // namespace
}  // namespace vqmap
