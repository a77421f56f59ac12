/*
 * Places small sets of labels and compares the ones that survive, in priority order, with what
 * each row expects. placeOffers turns the offers into one tile of candidates, views it at scale 1,
 * and flattens the placement into strings. Offers left at the default position share one point and
 * collide, so the result shows which of them won.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "vqmap/labels/LabelPlacer.hpp"
#include "vqmap/platform/display/TextShaper.hpp"

namespace vqmap {

namespace {

// Greater than any finite key, so it sorts last; the extractor gives the same value to a feature
// without a sort key.
constexpr double kNoKey = std::numeric_limits<double>::infinity();

// The rows fill this by position, so inserting or moving a field changes what their trailing
// values mean.
struct Offer {
    const char* text;
    double sortKey;
    std::uint32_t layer;
    float x = 100;  // tile units = pixels here; every offer but a moved one collides with the others
    bool allowOverlap = false;
    bool optional = false;
    double iconRadius = 0;
    double padding = 2;
};

struct Row {
    const char* name;
    std::vector<Offer> offers;       // in feature order
    std::vector<std::string> shown;  // highest priority first; "(icon)" after an icon shown alone
};

std::vector<std::string> placeOffers(const std::vector<Offer>& offers) {
    auto tile = std::make_shared<TileLabels>();
    tile->extent = 512;
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const Offer& o = offers[i];
        LabelCandidate c;
        c.text = o.text;
        c.shaped = TextShaper::shared().shape(o.text, TextLook{{"Noto Sans Regular"}, 16, 0});
        c.layerIndex = o.layer, c.featureIndex = static_cast<std::uint32_t>(i), c.sortKey = o.sortKey;
        c.x = o.x, c.y = 100;
        c.allowOverlap = o.allowOverlap, c.optional = o.optional, c.padding = o.padding;
        c.iconRadius = o.iconRadius, c.iconArgb = 0xFF0000FF;
        // With an icon the text is anchored on its left and starts 2 pixels past the circle:
        // radius 5 gives an offset of 7. Without one it is centred on the point.
        c.anchor = o.iconRadius > 0 ? TextAnchor::Left : TextAnchor::Center;
        c.offsetX = o.iconRadius > 0 ? o.iconRadius + 2 : 0;
        tile->candidates.push_back(std::move(c));
    }
    const TileInView tiles[] = {{tile, 9, 0, 0, 1, 0, 0}};
    const Placement placement = LabelPlacer().place(tiles, LabelView{0, 0, 1, 512, 512, 9});
    std::vector<std::string> out;
    for (const PlacedLabel& l : placement.labels) out.push_back(l.text + (l.textShown ? "" : " (icon)"));
    return out;
}

}  // namespace

TEST(LabelOrder, PrioritySortKeyThenUpperLayerThenFeatureOrder) {
    // In the last two rows Beta's circle spans x 75 to 85 and its text runs right from 87 into
    // Alpha, centred on 150. Only the optional flag differs: with it the icon stays alone, without
    // it Beta is absent altogether.
    const Row rows[] = {
        {"the lower sort key first", {{"Alpha", 2, 0}, {"Beta", 1, 0}}, {"Beta"}},
        {"equal keys: the layer drawn above", {{"Alpha", 1, 0}, {"Beta", 1, 1}}, {"Beta"}},
        {"no key after any key", {{"Alpha", kNoKey, 1}, {"Beta", 5, 0}}, {"Beta"}},
        {"all equal: the earlier feature", {{"Alpha", kNoKey, 0}, {"Beta", kNoKey, 0}}, {"Alpha"}},
        {"apart, both", {{"Alpha", 1, 0, 50}, {"Beta", 1, 0, 400}}, {"Alpha", "Beta"}},
        {"apart by 25 pixels, both", {{"Alpha", 1, 0, 50}, {"Beta", 1, 0, 120}}, {"Alpha", "Beta"}},
        {"text-padding keeps near labels apart",
         {{"Alpha", 1, 0, 50}, {"Beta", 1, 0, 120, false, false, 0, 40}},
         {"Alpha"}},
        {"allow-overlap places over another", {{"Alpha", 1, 0}, {"Beta", 2, 0, 100, true}}, {"Alpha", "Beta"}},
        {"an optional text gives way to keep its icon",
         {{"Alpha", 1, 0, 150}, {"Beta", 2, 0, 80, false, true, 5}},
         {"Alpha", "Beta (icon)"}},
        {"a text that is not optional takes its icon away with it",
         {{"Alpha", 1, 0, 150}, {"Beta", 2, 0, 80, false, false, 5}},
         {"Alpha"}},
    };
    for (const Row& row : rows) EXPECT_EQ(placeOffers(row.offers), row.shown) << row.name;
}

}  // namespace vqmap
