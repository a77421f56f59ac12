// The WFS shortcut against a real server: Debian's MapServer over the embedded Taipei data
// (support/MapServerHarness.hpp). A server that cannot start fails the test with the reason.
#include <gtest/gtest.h>

#include <cmath>

#include "FacadeFixture.hpp"
#include "support/MapServerHarness.hpp"
#include "support/PumpEvents.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/layers/opengis/WfsLayer.hpp"
#include "vqmap/renderers/Renderer.hpp"

namespace vqmap {
namespace {

class FacadeWfs : public test::WithMapServer<test::FacadeFixture> {};

TEST_F(FacadeWfs, TheFeaturesOfATypeArriveInTheWfsColoursAndCanBeZoomedTo) {
    const auto layer = hx_->addWfsLayer("districts", server_->url(), "admin");
    ASSERT_EQ(hx_->getLayerById("districts"), layer);
    const Style& style = *layer->getRenderer()->style;
    EXPECT_EQ(style.lineColor, HxMap::WFS_COLOR);
    EXPECT_EQ(style.fillColor, HxMap::WFS_COLOR);
    EXPECT_EQ(style.lineWidth, 1);
    EXPECT_EQ(style.fillAlpha, 0.6);

    // Before the reply the layer has no data: zooming to it leaves the view as it is.
    const double x0 = hx_->getCenterX(), level0 = hx_->getCurrentLevel();
    hx_->zoomToLayer(layer);
    EXPECT_EQ(hx_->getCenterX(), x0);
    EXPECT_EQ(hx_->getCurrentLevel(), level0);

    putOnStage();
    frames(5);
    ASSERT_TRUE(test::pumpEventsUntil([&] { return !layer->isLoading(); }, 20000));
    ASSERT_EQ(layer->getLoadState(), WfsLayer::LoadState::Loaded) << layer->getError();
    ASSERT_FALSE(layer->getProviders().empty());

    hx_->zoomToLayer(layer);
    EXPECT_TRUE(std::isfinite(hx_->getCenterX()));
    EXPECT_NE(hx_->getCenterX(), x0);
    EXPECT_LT(hx_->getCurrentLevel(), level0);  // the whole city, farther out than a street
}

}  // namespace
}  // namespace vqmap
