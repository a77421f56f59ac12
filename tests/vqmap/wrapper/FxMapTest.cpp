/*
 * Drives FxMap, a view component that hosts an HxMap facade, through its layout passes on virtual
 * time. setCenter and setExtent leave a pending request, and setLayoutSize gives the size it waits
 * for; a pass on a following frame hands the size to the facade first and the request after it. A
 * request stays pending while there is no facade or either side is zero, and is used up once
 * applied. The tests read the result from the facade and from a log of its resize and redraw
 * events.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FacadeFixture.hpp"
#include "support/VirtualTimeFixture.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/wrapper/FxMap.hpp"

namespace vqmap {
namespace {

// Tolerance for centres that went through a coordinate conversion: a thousandth of a map unit,
// which is a metre here.
constexpr double kMm = 1e-3;

// A view component with its facade on the Taipei ladder, on virtual time with a frame every
// 20 ms; every resize and redraw of the map is logged in order.
class ViewComponent : public test::VirtualTimeFixture {
protected:
    void SetUp() override {
        VirtualTimeFixture::SetUp();
        scheduler_.setFrameRate(50);
        // Must come before hx() is used, since hxmap() is null until initMap. The listeners are
        // added after it, so the log starts with an already built facade.
        fx_->initMap(test::taipeiSettings());
        hx().addMapResizeListener(ListenerKey(this, 1), [this] { log_.push_back("resize"); });
        hx().addMapRedrawListener(ListenerKey(this, 2), [this] { log_.push_back("redraw"); });
    }
    void TearDown() override {
        // Released here because the members' own destructors would run only after the base
        // TearDown.
        fx_.reset();
        stage_.reset();
        VirtualTimeFixture::TearDown();
    }

    HxMap& hx() { return *fx_->hxmap(); }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) scheduler_.advance(20);
    }
    // Expected map coordinates of a WGS 84 point, as the facade converts it.
    Coord mapPoint(double lon, double lat) { return hx().fromWGS84Coord(lon, lat); }

    std::shared_ptr<Stage> stage_ = std::make_shared<Stage>(480, 800);
    std::shared_ptr<FxMap> fx_ = std::make_shared<FxMap>();
    std::vector<std::string> log_;
};

TEST_F(ViewComponent, HostsTheFacadeAtTheOriginAsItsOnlyChild) {
    ASSERT_NE(fx_->hxmap(), nullptr);
    ASSERT_EQ(fx_->numChildren(), 1u);
    EXPECT_EQ(fx_->getChildAt(0), fx_->hxmap().get());
    EXPECT_EQ(hx().getX(), 0);
    EXPECT_EQ(hx().getY(), 0);
    const HxMap* first = fx_->hxmap().get();
    // A second initMap keeps the existing facade, so pointers and listeners held on it stay good.
    fx_->initMap(test::taipeiSettings());
    EXPECT_EQ(fx_->hxmap().get(), first);
    EXPECT_EQ(FxMap().hxmap(), nullptr);
}

TEST_F(ViewComponent, ACentreWaitsForASizeThenFollowsTheScreen) {
    stage_->addChild(fx_);
    fx_->setCenter(121.5, 25.05, 16);
    frames(3);
    EXPECT_TRUE(fx_->isExtentDirty());
    EXPECT_TRUE(log_.empty());

    fx_->setLayoutSize(480, 800);
    EXPECT_TRUE(log_.empty());  // the pass comes with the next frame
    frames();
    // The order matters: the centre is applied to a screen that already has its size.
    EXPECT_EQ(log_, (std::vector<std::string>{"resize", "redraw"}));
    EXPECT_FALSE(fx_->isExtentDirty());
    EXPECT_EQ(hx().getSpanX(), 480);
    EXPECT_EQ(hx().getSpanY(), 800);
    EXPECT_NEAR(hx().getCenterX(), mapPoint(121.5, 25.05).x, kMm);
    EXPECT_NEAR(hx().getCenterY(), mapPoint(121.5, 25.05).y, kMm);
    EXPECT_EQ(hx().getCurrentLevel(), 16);
}

struct ZeroSizeRow {
    const char* name;
    bool onStage;
    double w, h;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const ZeroSizeRow& row, std::ostream* os) { *os << row.name; }

class ZeroSizes : public ViewComponent, public ::testing::WithParamInterface<ZeroSizeRow> {};

// At size 0 the box would fall to the lowest level and be used up.
TEST_P(ZeroSizes, APendingBoxWaitsWhileEitherSideIsZero) {
    const ZeroSizeRow& row = GetParam();
    if (row.onStage) stage_->addChild(fx_);
    // Goes straight to the facade, past the component's pending request, to set a known level that
    // must survive the frames without a size. The log is cleared because this move may itself be
    // logged.
    hx().setCenter(121.5, 25.05, 15);
    log_.clear();
    fx_->setExtent(121.50, 25.02, 121.52, 25.04);
    fx_->setLayoutSize(row.w, row.h);
    frames(2);
    EXPECT_TRUE(fx_->isExtentDirty());
    EXPECT_EQ(hx().getCurrentLevel(), 15);
    EXPECT_TRUE(log_.empty());

    fx_->setLayoutSize(480, 800);
    frames();
    EXPECT_FALSE(fx_->isExtentDirty());
    const Coord mid = mapPoint(121.51, 25.03);
    EXPECT_NEAR(hx().getCenterX(), mid.x, 1);  // the box's middle in map units, not its corners'
    // Mercator x is linear in longitude but y is not in latitude, so the box's middle lies
    // slightly off the projected middle latitude; y has the wider tolerance.
    EXPECT_NEAR(hx().getCenterY(), mid.y, 10);
    // 12 is the lowest level of these settings, so a higher one shows that the box was fitted to
    // the real size.
    EXPECT_GT(hx().getCurrentLevel(), 12);
}

// The row names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, ZeroSizes,
                         ::testing::Values(ZeroSizeRow{"OnScreenNoSize", true, 0, 0},
                                           ZeroSizeRow{"OnScreenNoWidth", true, 0, 800},
                                           ZeroSizeRow{"OnScreenNoHeight", true, 480, 0},
                                           ZeroSizeRow{"OffScreenNoSize", false, 0, 0},
                                           ZeroSizeRow{"OffScreenNoHeight", false, 480, 0}),
                         test::rowName<ZeroSizeRow>);

// The component is never added to the stage here: a size alone is enough for the pass to apply the
// request.
TEST_F(ViewComponent, OffScreenWithASizeTheRequestIsApplied) {
    fx_->setLayoutSize(480, 800);
    fx_->setCenter(121.5, 25.05, 14);
    frames();
    EXPECT_FALSE(fx_->isExtentDirty());
    EXPECT_NEAR(hx().getCenterX(), mapPoint(121.5, 25.05).x, kMm);
    EXPECT_EQ(hx().getCurrentLevel(), 14);
}

// Each request keeps its own code; the later one wins whole.
TEST_F(ViewComponent, ACentreThenABoxAppliesTheBoxInItsOwnCode) {
    fx_->setCenter(121.5, 25.05, 14);
    fx_->setExtent(296000, 2766000, 306000, 2776000, "EPSG:3826");
    fx_->setLayoutSize(480, 800);
    frames();
    const Extent box = hx().fromTWD97Extent(296000, 2766000, 306000, 2776000);
    EXPECT_NEAR(hx().getCenterX(), (box.minX + box.maxX) / 2, kMm);
    EXPECT_NEAR(hx().getCenterY(), (box.minY + box.maxY) / 2, kMm);
    // Asked after the pass, when the screen has the 480 x 800 size the box was fitted to.
    EXPECT_EQ(hx().getCurrentLevel(), hx().getMap().getSpace().getBestLevel(box));
}

TEST_F(ViewComponent, ABoxThenACentreAppliesTheCentreInItsOwnCode) {
    fx_->setExtent(296000, 2766000, 306000, 2776000, "EPSG:3826");
    // Given without a code, so it must be read as degrees. If the box's EPSG:3826 stuck to it,
    // 121.5 and 25.05 would be taken as metres.
    fx_->setCenter(121.5, 25.05, 14);
    fx_->setLayoutSize(480, 800);
    frames();
    EXPECT_NEAR(hx().getCenterX(), mapPoint(121.5, 25.05).x, kMm);
    EXPECT_NEAR(hx().getCenterY(), mapPoint(121.5, 25.05).y, kMm);
    EXPECT_EQ(hx().getCurrentLevel(), 14);
}

TEST_F(ViewComponent, ARequestIsAppliedOnceAndAResizeKeepsCentreAndLevel) {
    fx_->setLayoutSize(480, 800);
    fx_->setCenter(121.5, 25.05, 14);
    frames();
    hx().setCenter(121.6, 25.1, 15.5);  // the user moved on
    const double x = hx().getCenterX();
    const double y = hx().getCenterY();
    log_.clear();
    fx_->setLayoutSize(800, 480);
    frames();
    // No redraw is logged: the used-up request for level 14 is not applied again, which would pull
    // the map back from where the user left it.
    EXPECT_EQ(log_, std::vector<std::string>{"resize"});
    EXPECT_EQ(hx().getSpanX(), 800);
    // Compared exactly, as a resize must not send the centre through any conversion.
    EXPECT_EQ(hx().getCenterX(), x);
    EXPECT_EQ(hx().getCenterY(), y);
    EXPECT_EQ(hx().getCurrentLevel(), 15.5);
}

TEST_F(ViewComponent, APassWithAnUnchangedSizeLeavesTheScreenAlone) {
    // Neither side divides by 3 (481 / 3 = 160.33), so after setScale(3) a size converted to map
    // units and back need not match exactly.
    fx_->setLayoutSize(481, 799);
    frames();
    hx().setScale(3);  // the map's own units are now a third of a pixel
    log_.clear();
    fx_->invalidateLayout();
    frames();
    fx_->setCenter(121.5, 25.05, 14);
    frames();
    // The one redraw comes from setCenter; neither pass sent the unchanged size again, or a resize
    // would stand here.
    EXPECT_EQ(log_, std::vector<std::string>{"redraw"});
}

TEST_F(ViewComponent, SetScreenReachesTheFacadeAtOnceAndTheNextPassRestoresTheLaidOutSize) {
    fx_->setLayoutSize(480, 800);
    frames();
    fx_->setScreen(300, 200);
    EXPECT_EQ(hx().getSpanX(), 300);
    EXPECT_TRUE(fx_->isLayoutRequested());
    // Runs the requested pass at once, without a frame. The laid-out 480 x 800 wins over the 300 x
    // 200 set directly.
    fx_->validateNow();
    EXPECT_FALSE(fx_->isLayoutRequested());
    EXPECT_EQ(hx().getSpanX(), 480);
    EXPECT_EQ(hx().getSpanY(), 800);
}

TEST_F(ViewComponent, BeforeInitMapRequestsWaitForTheFacade) {
    // A separate component is needed, because SetUp has already given fx_ its facade.
    auto empty = std::make_shared<FxMap>();
    empty->setLayoutSize(480, 800);
    empty->setCenter(121.5, 25.05, 14);
    frames(2);
    EXPECT_TRUE(empty->isExtentDirty());
    // Nothing else is set after this, so initMap itself must lead to the pass that applies the
    // waiting size and centre.
    empty->initMap(test::taipeiSettings());
    frames();
    EXPECT_FALSE(empty->isExtentDirty());
    EXPECT_NEAR(empty->hxmap()->getCenterX(), mapPoint(121.5, 25.05).x, kMm);
}

}  // namespace
}  // namespace vqmap
