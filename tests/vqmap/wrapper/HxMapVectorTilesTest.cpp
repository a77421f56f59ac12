/*
 * Checks how the facade's addVectorTileLayer treats a style text that is broken off and an id that
 * is already taken. The fixture listens from SetUp on and collects the message texts of kind
 * VectorMapLayer, so a test can tell a reported problem from silence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FacadeFixture.hpp"
#include "vqmap/layers/vector/VectorMapLayer.hpp"
#include "vqmap/vectorstyle/StyleDocument.hpp"

namespace vqmap::test {
namespace {

class FacadeVectorTiles : public FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        hx_->addMessageListener(ListenerKey(this, 1), [this](const std::string& kind, const std::string& text) {
            if (kind == "VectorMapLayer") messages_.push_back(text);
        });
    }
    std::vector<std::string> messages_;
};

TEST_F(FacadeVectorTiles, TheLayerGoesOnTopOfTheRasterGroupAndAStyleThatCannotBeReadIsReported) {
    auto layer = hx_->addVectorTileLayer("V", "https://tiles.example.org/{z}/{x}/{y}.pbf", "{\"version\": 8, ");
    EXPECT_EQ(hx_->getLayerById("V"), layer);
    EXPECT_TRUE(layer->isBasis());
    ASSERT_EQ(messages_.size(), 1u);
    // rfind from position 0 can match only at the very start, so this tests the prefix and leaves
    // the wording after it open.
    EXPECT_EQ(messages_[0].rfind("style: ", 0), 0u) << messages_[0];
    EXPECT_TRUE(layer->getStyle().layers.empty());
}

TEST_F(FacadeVectorTiles, AnIdAlreadyHeldReadsNothing) {
    auto first = hx_->addVectorTileLayer("V", "https://tiles.example.org/{z}/{x}/{y}.pbf", R"({"version": 8})");
    // Neither the path nor the style is usable; the empty location and empty message list below
    // show that neither was read.
    auto second = hx_->addVectorTileLayer("V", "/no/such/tiles.mbtiles", "not a style");
    EXPECT_EQ(hx_->getLayerById("V"), first);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getSource().getLocation(), "") << "the second source was never opened";
    EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace vqmap::test
