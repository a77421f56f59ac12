#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Rect.hpp"
#include "vqmap/platform/display/SpriteBatch.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/time/VirtualScheduler.hpp"

namespace vqmap {
namespace {

// kNone: the stage's white background.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kNone = 0xFFFFFFFF;

std::shared_ptr<BitmapData> square(int side, uint32_t argb) {
    return std::make_shared<BitmapData>(side, side, true, argb);
}

// The stage once the batch's picture came back from the pool: the first paint starts the job,
// the next turn of the clock runs and delivers it.
std::shared_ptr<BitmapData> composedRender(Stage& stage, VirtualScheduler& clock) {
    stage.renderToBitmap();
    clock.advance(1);
    return stage.renderToBitmap();
}

// A bitmap that counts the times its content is painted.
class CountingBitmap : public Bitmap {
public:
    using Bitmap::Bitmap;
    void paintContent(PaintContext& context, bool forceSmoothing) const override {
        ++paints;
        Bitmap::paintContent(context, forceSmoothing);
    }
    mutable int paints = 0;
};

// A 40 x 40 stage with one batch: a red 4 x 4 image anchored at its centre and a blue 2 x 2 one
// anchored at its top-left corner.
class SpriteBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scheduler::setCurrent(&clock_);
        stage_->addChild(batch_);
        red_ = static_cast<uint32_t>(batch_->addImage({square(4, kRed), 2, 2}));
        blue_ = static_cast<uint32_t>(batch_->addImage({square(2, kBlue), 0, 0}));
    }
    void TearDown() override { Scheduler::setCurrent(nullptr); }
    uint32_t pixel(int x, int y) { return composedRender(*stage_, clock_)->getPixel32(x, y); }

    VirtualScheduler clock_;
    std::shared_ptr<Stage> stage_ = std::make_shared<Stage>(40, 40);
    std::shared_ptr<SpriteBatch> batch_ = std::make_shared<SpriteBatch>();
    uint32_t red_ = 0, blue_ = 0;
};

TEST_F(SpriteBatchTest, CopiesSitOnTheirAnchorsAndLaterOnesLieOnTop) {
    batch_->add(10, 10, red_);
    batch_->add(11, 11, blue_);  // over the red square's lower right quarter
    batch_->add(30, 30, 7);      // no such image: skipped
    const auto out = composedRender(*stage_, clock_);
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
    VirtualScheduler clock;
    Scheduler::setCurrent(&clock);
    auto stage = std::make_shared<Stage>(400, 300);
    auto batch = stage->addChild(std::make_shared<SpriteBatch>());
    const auto red = static_cast<uint32_t>(batch->addImage({square(4, kRed), 0, 0}));
    batch->add(10, 10, red);
    batch->add(390, 290, red);  // pieces apart, with empty pieces between
    auto out = composedRender(*stage, clock);
    EXPECT_EQ(out->getPixel32(11, 11), kRed);
    EXPECT_EQ(out->getPixel32(392, 292), kRed);
    EXPECT_EQ(out->getPixel32(200, 150), kNone);
    EXPECT_FALSE(batch->isContentOpaque());

    // Tiles of 4 x 4 side by side over 200 x 140: every pixel covered.
    batch->clearCopies();
    for (int y = 0; y < 140; y += 4)
        for (int x = 0; x < 200; x += 4) batch->add(static_cast<float>(x), static_cast<float>(y), red);
    EXPECT_FALSE(batch->isContentOpaque());  // not known before it is composed
    stage->renderToBitmap();
    EXPECT_FALSE(batch->isContentOpaque());  // nor while its job runs
    out = composedRender(*stage, clock);
    EXPECT_TRUE(batch->isContentOpaque());
    EXPECT_EQ(out->getPixel32(199, 139), kRed);
    EXPECT_EQ(out->getPixel32(200, 139), kNone);
    EXPECT_EQ(batch->opaqueContentBounds().width, 200);
    EXPECT_EQ(batch->opaqueContentBounds().height, 140);

    // A far copy makes the picture partly clear; painters still skip what its covered pieces hide.
    batch->add(390, 290, red);
    stage->renderToBitmap();
    EXPECT_TRUE(batch->opaqueContentBounds().isEmpty());  // not known while its job runs
    composedRender(*stage, clock);
    EXPECT_FALSE(batch->isContentOpaque());
    const Rect opaque = batch->opaqueContentBounds();
    EXPECT_EQ(std::vector<double>({opaque.x, opaque.y, opaque.width, opaque.height}),
              std::vector<double>({0, 0, 192, 128}));  // the wholly covered 64-pixel pieces
    Scheduler::setCurrent(nullptr);
}

// While a job runs the stage still paints the old picture, so its covered rectangle holds for
// stage paints; a change that drops the picture drops the rectangle with it.
TEST(SpriteBatchPieces, TheOldPicturesCoverHoldsForStagePaintsUntilTheNewOneArrives) {
    VirtualScheduler clock;
    Scheduler::setCurrent(&clock);
    auto stage = std::make_shared<Stage>(400, 300);
    auto under = stage->addChild(std::make_shared<CountingBitmap>(square(50, kBlue)));
    under->setPosition(10, 10);
    auto batch = stage->addChild(std::make_shared<SpriteBatch>());
    const auto red = static_cast<uint32_t>(batch->addImage({square(4, kRed), 0, 0}));
    const auto tile = [&](int right) {
        batch->clearCopies();
        for (int y = 0; y < 140; y += 4)
            for (int x = 0; x < right; x += 4) batch->add(static_cast<float>(x), static_cast<float>(y), red);
    };
    const auto cover = [&] {
        const Rect r = batch->shownOpaqueBounds();
        return std::vector<double>({r.x, r.y, r.width, r.height});
    };
    EXPECT_EQ(cover(), std::vector<double>({0, 0, 0, 0}));  // nothing shown yet
    tile(200);
    composedRender(*stage, clock);
    EXPECT_EQ(cover(), std::vector<double>({0, 0, 200, 140}));

    tile(120);  // the new picture covers less: the old one's cover holds until it arrives
    EXPECT_EQ(cover(), std::vector<double>({0, 0, 200, 140}));
    under->paints = 0;
    stage->renderToBitmap();
    EXPECT_EQ(under->paints, 0);  // hidden by the old picture, which this paint shows
    EXPECT_EQ(cover(), std::vector<double>({0, 0, 200, 140}));
    EXPECT_TRUE(batch->opaqueContentBounds().isEmpty());
    auto out = composedRender(*stage, clock);
    EXPECT_EQ(cover(), std::vector<double>({0, 0, 120, 140}));
    EXPECT_EQ(out->getPixel32(119, 139), kRed);
    EXPECT_EQ(out->getPixel32(150, 100), kNone);
    EXPECT_EQ(under->paints, 0);

    batch->clearCopies();  // the next paint drops the picture at once
    EXPECT_EQ(cover(), std::vector<double>({0, 0, 0, 0}));
    Scheduler::setCurrent(nullptr);
}

// The picture is composed off the UI thread from frozen copies of the images: the old one stays
// on screen until the new one arrives, and changes made meanwhile go to the next job.
// A pass that left the batch out (under a cover) did not paint it: changes after that pass are
// still told to the stage, and reach the next paint.
TEST_F(SpriteBatchTest, CopiesAddedAfterAPassLeftTheBatchOutShowInTheNext) {
    auto group = stage_->addChild(std::make_shared<DisplayNode>());
    group->addChild(batch_);
    stage_->addChild(std::make_shared<Bitmap>(std::make_shared<BitmapData>(20, 20, false, kBlue)));
    batch_->add(10, 10, red_);
    EXPECT_EQ(pixel(10, 10), kBlue);
    stage_->clearDirty();  // as the host does once it showed the paint
    batch_->add(30, 30, red_);
    EXPECT_TRUE(stage_->isDirty());
    EXPECT_EQ(pixel(30, 30), kRed);
}

TEST_F(SpriteBatchTest, TheOldPictureStaysUntilTheNewOneArrivesFromThePool) {
    auto image = square(2, kBlue);
    const auto blue = static_cast<uint32_t>(batch_->addImage({image, 0, 0}));
    batch_->add(10, 10, red_);
    EXPECT_EQ(pixel(10, 10), kRed);
    EXPECT_TRUE(batch_->isComposed());

    batch_->add(30, 30, blue);
    auto out = stage_->renderToBitmap();  // the job started: the old picture, and nothing yet of the new copy
    EXPECT_FALSE(batch_->isComposed());
    EXPECT_EQ(out->getPixel32(10, 10), kRed);
    EXPECT_EQ(out->getPixel32(30, 30), kNone);
    image->setPixel32(0, 0, kRed);  // the job's copy of the image is not touched
    batch_->add(20, 20, blue);      // made while the job runs: the next job composes it
    clock_.advance(1);
    EXPECT_TRUE(stage_->isDirty());  // the arrival asks for a paint
    out = stage_->renderToBitmap();
    EXPECT_EQ(out->getPixel32(30, 30), kBlue);
    EXPECT_EQ(out->getPixel32(20, 20), kNone);
    out = composedRender(*stage_, clock_);
    EXPECT_TRUE(batch_->isComposed());
    EXPECT_EQ(out->getPixel32(20, 20), kRed);  // the changed image frozen again
    EXPECT_EQ(out->getPixel32(21, 21), kBlue);
    EXPECT_EQ(out->getPixel32(10, 10), kRed);

    batch_->clearCopies();  // nothing to compose: the picture goes at once
    EXPECT_EQ(stage_->renderToBitmap()->getPixel32(10, 10), kNone);
}

// BitmapData::draw takes its picture at once: the copies as they are, a job under way or not.
TEST_F(SpriteBatchTest, APictureTakenAtOnceShowsTheCopiesAsTheyAre) {
    batch_->add(10, 10, red_);
    stage_->renderToBitmap();  // a job under way
    batch_->add(30, 30, blue_);
    BitmapData picture(40, 40, false, kNone);
    picture.draw(*stage_);
    EXPECT_EQ(picture.getPixel32(10, 10), kRed);
    EXPECT_EQ(picture.getPixel32(30, 30), kBlue);
    EXPECT_TRUE(batch_->isComposed());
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

namespace vqmap {

// A refill that puts the very copies back keeps the picture (no job, nothing to paint anew); one
// copy moved, or an image's pixels changed, composes again.
TEST_F(SpriteBatchTest, TheSameCopiesPutBackKeepThePicture) {
    const auto icon = square(4, kRed);
    const auto mine = static_cast<uint32_t>(batch_->addImage({icon, 2, 2}));
    batch_->add(10, 10, mine);
    batch_->add(20, 20, blue_);
    ASSERT_EQ(pixel(10, 10), kRed);
    const auto refill = [&](float x) {
        batch_->clearCopies();
        batch_->add(x, 10, mine);
        batch_->add(20, 20, blue_);
        stage_->renderToBitmap();
    };
    refill(10.0001f);  // the same place, to a thousandth of a pixel
    EXPECT_TRUE(batch_->isComposed());
    refill(30);
    EXPECT_FALSE(batch_->isComposed());
    EXPECT_EQ(pixel(30, 10), kRed);
    icon->setPixel32(0, 0, kBlue);  // its pixels changed: composed again
    refill(30);
    EXPECT_FALSE(batch_->isComposed());
}

}  // namespace vqmap
