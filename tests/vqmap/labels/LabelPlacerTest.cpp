/*
 * Places the labels of nine real city tiles through LabelPlacer and checks the Placement that
 * comes back: which labels show, where, and at what opacity. The fixture reads a style, extracts
 * label candidates from the tiles and keeps a view over them. A test then calls place with tiles
 * and view, and passes the earlier Placement when it wants continuity, so the tests chain their
 * placements by hand. Anchors are compared in map pixels, boxes in screen pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "CityView.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/RasterCanvas.hpp"
#include "vqmap/platform/display/TextShaper.hpp"

namespace vqmap {

namespace {

using test::CityView;

// A label that is fading out stays in the list with target 0, so it is filtered out here. The
// pointers refer into placement.labels: the placement must outlive them, and its labels must not
// change meanwhile.
std::vector<const PlacedLabel*> shown(const Placement& placement) {
    std::vector<const PlacedLabel*> out;
    for (const PlacedLabel& label : placement.labels) {
        if (label.target > 0) out.push_back(&label);
    }
    return out;
}

// Shown labels whose boxes lie wholly inside the view, by text, layer and anchor (rounded to 1/8 px).
std::set<std::tuple<std::string, std::uint32_t, long, long>> wholeInView(const Placement& placement) {
    // The rounding gives a stable key: anchors at 10.30 and 10.31 become 82.4 and 82.48, both 82,
    // so small arithmetic differences do not split one label into two.
    std::set<std::tuple<std::string, std::uint32_t, long, long>> out;
    for (const PlacedLabel* label : shown(placement)) {
        const auto boxes = placement.screenBoxes(*label);
        // Boxes are measured from the view's own corner, so the limits are 0 and the view's size,
        // and touching the edge still counts as inside. One box outside leaves the whole label
        // out.
        const bool inside = std::all_of(boxes.begin(), boxes.end(), [&](const LabelBox& b) {
            return b.left >= 0 && b.top >= 0 && b.right <= placement.view.width && b.bottom <= placement.view.height;
        });
        if (inside) {
            out.emplace(label->text, label->layerIndex, std::lround(label->anchorX * 8),
                        std::lround(label->anchorY * 8));
        }
    }
    return out;
}

// Loads style and tiles afresh for each test. A failed ASSERT in SetUp keeps the test body from
// running, so the tests use city_.tiles without checking it again.
class ChicagoPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mvt_fixtures::present());
        style_ = test::readStyleFile("streets.json");
        ASSERT_TRUE(style_);
        extractor_ = std::make_unique<CandidateExtractor>(style_);
        city_ = test::chicago3x3(*extractor_);
        ASSERT_EQ(city_.tiles.size(), 9u);
    }

    std::shared_ptr<const StyleDocument> style_;
    // Held by pointer because it can be built only once SetUp has read the style.
    std::unique_ptr<CandidateExtractor> extractor_;
    CityView city_;
    LabelPlacer placer_;
};

}  // namespace

TEST_F(ChicagoPlacement, PlacesPointAndLineLabelsOfWhichNoTwoOverlap) {
    const Placement placement = placer_.place(city_.tiles, city_.view);
    const auto labels = shown(placement);
    std::size_t lines = 0;
    // A road label that happens to run level has angle 0 and is missed, so this is a lower bound
    // on the line labels.
    for (const PlacedLabel* l : labels) lines += l->glyphs.angle != 0 ? 1 : 0;
    EXPECT_GT(labels.size(), 40u);
    EXPECT_GT(lines, 5u) << "road names run along their roads";
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Starting at i + 1 takes each pair once and never sets a label's boxes against one
        // another.
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            for (const LabelBox& a : placement.screenBoxes(*labels[i])) {
                for (const LabelBox& b : placement.screenBoxes(*labels[j])) {
                    ASSERT_FALSE(a.overlaps(b)) << labels[i]->text << " overlaps " << labels[j]->text;
                }
            }
        }
    }
}

// Tiles repeat features near their edges in a buffer: placed tile by tile, such a label would show
// twice, or half in each tile. Over the view it is placed once, and whole across the edge.
TEST_F(ChicagoPlacement, LabelsOverTileEdgesArePlacedOnceAndWhole) {
    std::map<std::string, int> pointCandidates;  // by text and anchor in map pixels
    for (const TileInView& t : city_.tiles) {
        for (const LabelCandidate& c : t.labels->candidates) {
            if (c.kind != LabelCandidate::Kind::Point) continue;
            // Tile units become map pixels, so copies of one feature from two tiles get one key.
            // With a scale of 0.125, x = 4104 in a tile at dx 0 and x = 8 in its neighbour at dx
            // 512 both give 513.
            const long x = std::lround(c.x * t.scale + t.dx), y = std::lround(c.y * t.scale + t.dy);
            ++pointCandidates[c.text + "@" + std::to_string(x) + "," + std::to_string(y)];
        }
    }
    // Without a feature repeated in two tiles, placing tile by tile would pass the checks below as
    // well.
    const bool buffered =
        std::any_of(pointCandidates.begin(), pointCandidates.end(), [](auto& e) { return e.second > 1; });
    ASSERT_TRUE(buffered) << "the fixture shows no feature in two tiles' buffers";

    const Placement placement = placer_.place(city_.tiles, city_.view);
    std::size_t acrossEdges = 0;
    const auto labels = shown(placement);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (const LabelBox& b : placement.screenBoxes(*labels[i])) {
            // The inner edges of the 3 x 3 block. Setting screen boxes against them works only
            // while the view starts at the map pixels' origin with scale 1.
            for (double edge : {CityView::kTileSize, 2 * CityView::kTileSize}) {
                if ((b.left < edge && b.right > edge) || (b.top < edge && b.bottom > edge)) ++acrossEdges;
            }
        }
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            // A name may rightly stand in several places, so only equal text of one layer with
            // anchors less than a pixel apart counts as the same label.
            const bool same =
                labels[i]->text == labels[j]->text && labels[i]->layerIndex == labels[j]->layerIndex &&
                std::hypot(labels[i]->anchorX - labels[j]->anchorX, labels[i]->anchorY - labels[j]->anchorY) < 1;
            EXPECT_FALSE(same) << labels[i]->text << " placed twice";
        }
    }
    EXPECT_GT(acrossEdges, 0u) << "no label over a tile edge: were they cut away?";
}

TEST_F(ChicagoPlacement, APanKeepsPlacedLabelsWhereTheyAreAndFadesNewOnesIn) {
    const Placement start = placer_.place(city_.tiles, city_.view);
    LabelView panned = city_.view;
    panned.left += 300, panned.top += 170;
    const Placement moved = placer_.place(city_.tiles, panned, &start);
    std::size_t kept = 0, fresh = 0;
    for (const PlacedLabel& label : moved.labels) {
        // Exact equality is meant: anchors are map pixels, which a pan must leave untouched, while
        // screen positions shift by 300 and 170.
        const bool before = std::any_of(start.labels.begin(), start.labels.end(), [&](const PlacedLabel& s) {
            return s.text == label.text && s.anchorX == label.anchorX && s.anchorY == label.anchorY;
        });
        if (before) {
            ++kept;
            // Nothing has called advance, so 1 here shows that a first placement, having no
            // predecessor, shows its labels without a fade.
            EXPECT_EQ(label.opacity, 1) << label.text;
        } else {
            ++fresh;
            EXPECT_EQ(label.opacity, 0) << label.text << " popped in";
        }
    }
    EXPECT_GT(kept, 40u);
    const Placement back = placer_.place(city_.tiles, city_.view, &moved);
    // The way back must restore the first choice of labels; those reaching past the view's edge
    // are left out of the comparison.
    EXPECT_EQ(wholeInView(back), wholeInView(start));
}

// The cells round a view are placed with it: panning half a cell over them brings labels placed
// (and faded in) already, not fresh ones popping up at the edge.
TEST_F(ChicagoPlacement, LabelsOfTheCellsRoundTheViewArePlacedWithIt) {
    // The middle cell alone, 512 to 1024 both ways, with a ring of tiles around it. After the pan
    // by 256 the view spans 768 to 1280 across, so its right half lies over the neighbouring cell.
    LabelView middle{CityView::kTileSize, CityView::kTileSize, 1,
                     CityView::kTileSize, CityView::kTileSize, city_.view.zoom};
    const Placement start = placer_.place(city_.tiles, middle);
    LabelView panned = middle;
    panned.left += CityView::kTileSize / 2;
    const Placement moved = placer_.place(city_.tiles, panned, &start);
    const auto inView = wholeInView(moved);
    ASSERT_GT(inView.size(), 5u);
    for (const PlacedLabel& label : moved.labels) {
        // The key needs the same rounding as in wholeInView, or the lookup would miss.
        if (!inView.count(
                {label.text, label.layerIndex, std::lround(label.anchorX * 8), std::lround(label.anchorY * 8)}))
            continue;
        EXPECT_EQ(label.opacity, 1) << label.text << " was not placed before the pan";
    }
    // New ones out of sight show at once: a fade nobody sees is work for nothing.
    std::size_t unseen = 0;
    for (const PlacedLabel& label : moved.labels) {
        const auto boxes = moved.screenBoxes(label);
        // Screen boxes start at the panned view's corner, hence a rectangle from 0, 0.
        const bool offScreen = std::none_of(boxes.begin(), boxes.end(), [&](const LabelBox& b) {
            return b.overlaps(LabelBox{0, 0, panned.width, panned.height});
        });
        const bool fresh = std::none_of(start.labels.begin(), start.labels.end(), [&](const PlacedLabel& s) {
            return s.text == label.text && s.anchorX == label.anchorX && s.anchorY == label.anchorY;
        });
        if (!offScreen || !fresh || label.target == 0) continue;
        ++unseen;
        EXPECT_EQ(label.opacity, 1) << label.text;
    }
    // Keeps the loop above from passing merely because no label met its conditions.
    EXPECT_GT(unseen, 0u);
}

TEST_F(ChicagoPlacement, AZoomPlacesAgainAndKeptLabelsFadeRatherThanPop) {
    Placement start = placer_.place(city_.tiles, city_.view);
    LabelView zoomed = city_.view;
    zoomed.scale = 1.5;  // the same tiles drawn larger, between levels
    Placement after = placer_.place(city_.tiles, zoomed, &start);
    std::size_t kept = 0, leaving = 0, fresh = 0;
    for (const PlacedLabel& label : after.labels) {
        // Target 0 marks a leaving label, whose fade starts from 1. Of the others, opacity 1 means
        // kept and 0 means new, which can be told apart only because start was fully opaque.
        if (label.target == 0) {
            ++leaving;
            EXPECT_EQ(label.opacity, 1) << label.text << " vanished at once";
        } else if (label.opacity == 1) {
            ++kept;
        } else {
            ++fresh;
            EXPECT_EQ(label.opacity, 0);
        }
    }
    EXPECT_GT(kept, 10u);
    EXPECT_GT(leaving + fresh, 0u);
    // The first call reports a fade still running, the second that none is left, so a fade takes
    // more than 150 ms and at most 300. Leaving labels have then been dropped from the list, or
    // the opacity check below would fail on them.
    EXPECT_TRUE(after.advance(150));
    EXPECT_FALSE(after.advance(150));
    for (const PlacedLabel& label : after.labels) EXPECT_EQ(label.opacity, 1) << label.text;
}

TEST_F(ChicagoPlacement, NeitherPlacingNorDrawingLaysOutText) {
    // Read after SetUp, so text laid out while the candidates were extracted does not count.
    const auto before = TextShaper::layoutCount();
    const Placement start = placer_.place(city_.tiles, city_.view);
    LabelView panned = city_.view;
    for (int frame = 0; frame < 10; ++frame) {
        panned.left += 7;
        // An existing placement is drawn for a view moved up to 70 pixels from its own, without
        // being placed again.
        EXPECT_FALSE(start.drawList(panned).empty());
    }
    const Placement moved = placer_.place(city_.tiles, panned, &start);
    EXPECT_FALSE(moved.labels.empty());
    EXPECT_EQ(TextShaper::layoutCount(), before);
}

// Past the pack's last level, four cells share one tile (overzoom): each owns its quarter, so the
// tile's labels are placed once, not four times. With text-allow-overlap every label in view is
// placed, so the copies would show.
TEST_F(ChicagoPlacement, CellsOverzoomedFromOneTilePlaceEachLabelOnce) {
    const TileInView& source = city_.tiles[4];  // the middle tile
    // A deep copy, because the candidates are changed below and city_ shares the original.
    auto overlapping = std::make_shared<TileLabels>(*source.labels);
    for (LabelCandidate& c : overlapping->candidates) c.allowOverlap = true;
    const double extent = overlapping->extent, half = extent / 2;
    TileInView whole = source;
    whole.labels = overlapping;
    whole.scale = 2 * CityView::kTileSize / extent, whole.dx = 0, whole.dy = 0;  // the tile spans 1024 map pixels
    std::vector<TileInView> quarters;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            TileInView q = whole;
            // One level down a cell's numbers double: column 5 splits into 10 and 11.
            q.z = 14, q.x = 2 * source.x + column, q.y = 2 * source.y + row;
            // The quarters share labels, scale and offset with the whole tile; only the owned
            // square, in tile units, differs. Without it each quarter would place the full set.
            q.ownX = column * half, q.ownY = row * half, q.ownSize = half;
            quarters.push_back(q);
        }
    }
    const LabelView view{0, 0, 1, 2 * CityView::kTileSize, 2 * CityView::kTileSize, 14};
    // The undivided tile is the yardstick for the four quarters.
    const Placement once = placer_.place(std::span(&whole, 1), view);
    const Placement split = placer_.place(quarters, view);
    EXPECT_GT(once.labels.size(), 100u);
    EXPECT_EQ(split.labels.size(), once.labels.size());
    EXPECT_EQ(wholeInView(split), wholeInView(once));
}

// Chinese names from the fixture city, chosen by a coalesce of name keys, drawn from the CJK font:
// no glyph is the empty box, and the drawn label of distinct names differ.
TEST_F(ChicagoPlacement, ChineseNamesAreDrawnFromTheCjkFont) {
    std::string layers;
    for (const char* source : {"place_label", "poi_label", "rail_station_label"}) {
        if (!layers.empty()) layers += ",";
        layers +=
            std::string(R"({"id": ")") + source + R"(", "type": "symbol", "source": "s", "source-layer": ")" + source +
            R"(", "layout": {"text-field": ["coalesce", ["get", "name:zh-Hant"], ["get", "name_zh"], ["get", "name"]],
                     "text-font": ["Noto Sans Regular"], "text-size": 14}})";
    }
    const auto zh =
        test::readStyle(R"({"version": 8, "sources": {"s": {"type": "vector"}}, "layers": [)" + layers + "]}");
    ASSERT_TRUE(zh);
    const CandidateExtractor extractor(zh);
    const CityView city = test::chicago3x3(extractor);
    const Placement placement = placer_.place(city.tiles, city.view);
    std::set<std::vector<std::uint32_t>> drawn;
    std::size_t cjk = 0;
    for (const PlacedLabel* label : shown(placement)) {
        EXPECT_EQ(label->glyphs.text->missingGlyphs(), 0u) << label->text;
        const auto& families = label->glyphs.text->families();
        // Names that need no CJK font are skipped, but only after their glyphs were checked.
        if (std::find(families.begin(), families.end(), "WenQuanYi Micro Hei") == families.end()) continue;
        ++cjk;
        RasterCanvas canvas(200, 40);
        // A copy is moved to the canvas centre, so pictures differ by their glyphs and not by
        // their place on the map.
        LabelGlyphs glyphs = label->glyphs;
        glyphs.x = 100, glyphs.y = 20;
        canvas.label(glyphs);
        const auto image = canvas.finish();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 200; ++x) pixels.push_back(image->getPixel32(x, y));
        }
        drawn.insert(pixels);
    }
    EXPECT_GE(cjk, 3u);
    // The set merges equal pictures, so the sizes agree only if no two labels drew the same
    // pixels. That needs the shown CJK names to be distinct.
    EXPECT_EQ(drawn.size(), cjk) << "two names drew alike";
}

}  // namespace vqmap
