// LabelledCells on virtual time (its drawing jobs run inline at the scheduler's next turn): two
// cells of 256 pixels side by side and one label over their common edge.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/VirtualTimeFixture.hpp"
#include "vqmap/layers/vector/LabelledCells.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/TextShaper.hpp"

namespace vqmap {
namespace {

constexpr double kTile = 256;
constexpr std::uint32_t kGround = 0xFFEEEEEE;

class LabelledCellsTest : public test::VirtualTimeFixture {
protected:
    LabelledCellsTest()
        : cells_(
              [this](const std::string& id, const std::string&, const std::shared_ptr<BitmapData>& picture) {
                  shown_[id] = picture;
                  ++shows_;
              },
              [this](const std::string& id, const std::string&) { return tiles_[id]; }) {
        for (const char* id : {"A", "B"}) cells_.setCell(id, id, 5, id[0] == 'A' ? 10 : 11, 20);
        bases_["A"] = std::make_shared<BitmapData>(256, 256, false, kGround);
        bases_["B"] = std::make_shared<BitmapData>(256, 256, false, kGround);
    }

    // A black label centred on the cells' common edge, 40 pixels down, in the view's pixels.
    LabelGlyphs label(double opacity = 1) const {
        LabelGlyphs g;
        g.text = TextShaper::shared().shape("Edge Street", TextLook{});
        g.x = kTile, g.y = 40, g.opacity = opacity;
        return g;
    }
    // The view with cell A at its top-left.
    static LabelView view() { return LabelView{10 * kTile, 20 * kTile, 1, 2 * kTile, kTile, 5}; }
    static Rect everywhere() { return Rect{0, 0, 2 * kTile, kTile}; }

    // Pixels of the cell's picture shown that differ from the bare ground.
    int inked(const std::string& id) {
        int n = 0;
        const BitmapData& p = *shown_.at(id);
        for (int y = 0; y < p.getHeight(); ++y)
            for (int x = 0; x < p.getWidth(); ++x) n += p.getPixel32(x, y) != kGround;
        return n;
    }

    LabelledCells cells_;
    std::map<std::string, std::shared_ptr<BitmapData>> bases_;
    std::map<std::string, std::shared_ptr<BitmapData>> shown_;
    std::map<std::string, LabelledCells::TileShows> tiles_{{"A", LabelledCells::TileShows::Whole},
                                                           {"B", LabelledCells::TileShows::Loading}};
    int shows_ = 0;
};

TEST_F(LabelledCellsTest, ALabelOverAnEdgeIsDrawnIntoBothCellsAndHeldUntilBothShowItWhole) {
    using Shows = LabelledCells::TileShows;
    cells_.setBase("A", bases_["A"]);
    // B is still loading: held in sight; out of sight once A's picture is in, no longer.
    EXPECT_EQ(cells_.compose({label()}, view(), kTile, everywhere()).size(), 1u);
    EXPECT_EQ(cells_.compose({label()}, view(), kTile, Rect{0, 0, kTile - 1, kTile}).size(), 1u)
        << "A's picture is on its way";
    scheduler_.advance(1);
    EXPECT_TRUE(cells_.compose({label()}, view(), kTile, Rect{0, 0, kTile - 1, kTile}).empty());
    tiles_["B"] = Shows::Nothing;  // it failed: there is nothing to wait for
    EXPECT_TRUE(cells_.compose({label()}, view(), kTile, everywhere()).empty());

    cells_.setBase("B", bases_["B"]);
    tiles_["B"] = Shows::FadingIn;
    EXPECT_EQ(cells_.compose({label()}, view(), kTile, everywhere()).size(), 1u);
    EXPECT_FALSE(cells_.isSettled());
    scheduler_.advance(1);
    ASSERT_TRUE(cells_.isSettled());
    EXPECT_EQ(cells_.compose({label()}, view(), kTile, everywhere()).size(), 1u) << "B is fading in";
    tiles_["B"] = Shows::Whole;
    EXPECT_TRUE(cells_.compose({label()}, view(), kTile, everywhere()).empty());

    ASSERT_TRUE(shown_.count("A") && shown_.count("B"));
    EXPECT_NE(shown_["A"], bases_["A"]);
    EXPECT_GT(inked("A"), 50);
    EXPECT_GT(inked("B"), 50);
    EXPECT_EQ(bases_["A"]->getPixel32(255, 40), kGround) << "the base is drawn over in a copy";
}

TEST_F(LabelledCellsTest, OnlyACellWhoseLabelsChangedIsDrawnAgain) {
    cells_.setBase("A", bases_["A"]);
    cells_.setBase("B", bases_["B"]);
    cells_.compose({label(0.5)}, view(), kTile, everywhere());
    scheduler_.advance(1);
    const std::uint64_t drawn = cells_.getComposedCount();
    EXPECT_EQ(drawn, 2u);

    cells_.compose({label(0.5)}, view(), kTile, everywhere());  // the same: nothing to draw
    LabelView panned = view();
    panned.left -= 300;  // the map moved: the label keeps its place in each cell
    LabelGlyphs moved = label(0.5);
    moved.x += 300;
    cells_.compose({moved}, panned, kTile, everywhere());
    scheduler_.advance(1);
    EXPECT_EQ(cells_.getComposedCount(), drawn);

    cells_.compose({label(1)}, view(), kTile, everywhere());  // a fade step: both again
    scheduler_.advance(1);
    EXPECT_EQ(cells_.getComposedCount(), drawn + 2);

    const int before = shows_;
    cells_.compose({}, view(), kTile, everywhere());  // gone: the bare pictures, without a job
    EXPECT_EQ(shows_, before + 2);
    EXPECT_EQ(shown_["A"], bases_["A"]);
    EXPECT_TRUE(cells_.isSettled());
}

TEST_F(LabelledCellsTest, ANewBaseOrShowingTheBasesDropsAPictureStillBeingDrawn) {
    cells_.setBase("A", bases_["A"]);
    cells_.setBase("B", bases_["B"]);
    cells_.compose({label()}, view(), kTile, everywhere());
    auto fresh = std::make_shared<BitmapData>(256, 256, false, kGround);
    cells_.setBase("A", fresh);  // the tile was drawn again meanwhile
    cells_.showBases();          // and a zoom starts
    scheduler_.advance(1);
    EXPECT_EQ(cells_.getComposedCount(), 0u);
    EXPECT_TRUE(cells_.isSettled());
    EXPECT_EQ(shown_.count("A"), 0u) << "the tile shows its own new base already";
}

}  // namespace
}  // namespace vqmap
