/*
 * Turns the data of one level into a flat list of display nodes, each paired in items_ with the
 * box it paints. The constructor fixes scale, origin and area, then runs the add methods in paint
 * order; they convert map units to global pixels and hang their nodes under root_. After that
 * nothing is rebuilt: showTile compares the stored boxes with one tile and switches nodes on or
 * off. A box that is too small therefore makes its node vanish from tiles it should reach.
 */
#include "LevelScene.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "LabelNode.hpp"
#include "LabelPlacer.hpp"
#include "MapData.hpp"
#include "PenPaths.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/space/Settings.hpp"

namespace vqmap_bake {

namespace {

constexpr double kMinStep = 0.3;               // pixels between kept line points
constexpr double kLabelPadding = 3;            // pixels kept free around a label
constexpr const char* kGridSrs = "EPSG:3826";  // TWD97 / TM2 zone 121
constexpr double kGridSample = 250;            // metres between the points of a grid line
constexpr double kPieceSpan = 128;             // pixels: the most a stroked piece spans (half a tile)

vqmap::Rect grow(const vqmap::Rect& r, double by) {
    return vqmap::Rect{r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// Boxes that merely share an edge count as touching, so a doubtful node is shown rather than
// dropped at a tile's border.
bool touches(const vqmap::Rect& a, const vqmap::Rect& b) {
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

// Ideographs with a space between them read as a name spread over an area.
std::string spaced(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        // The lead byte gives the length of the character: 0xE5 starts three bytes, 0xF0 four.
        // ASCII and stray continuation bytes count as one, so the loop moves on for malformed text
        // too.
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        if (!out.empty()) out += ' ';
        out += utf8.substr(i, n);
        i += n;
    }
    return out;
}

// A point well inside the rings (even-odd) and inside clip: the middle of the longest inside
// stretch on a set of horizontal scan lines. None when the rings miss clip.
std::optional<vqmap::Point> innerPoint(const std::vector<std::vector<vqmap::Point>>& rings, const vqmap::Rect& clip) {
    vqmap::Rect box;
    for (const auto& ring : rings) box = box.united(pen_paths::bounds(ring));
    // Scan lines are spread over the part of the rings that lies in clip, so a large shape seen
    // through a small area still gets all of them.
    const vqmap::Rect scan = box.intersection(clip);
    if (scan.isEmpty()) return std::nullopt;
    std::optional<vqmap::Point> best;
    double bestLength = 0;
    constexpr int kLines = 32;
    std::vector<double> xs;
    // Starting at 1 and stopping before kLines keeps the scan lines off the box's top and bottom
    // edges. A box from 0 to 320 is scanned at 10, 20 and so on to 310.
    for (int k = 1; k < kLines; ++k) {
        const double y = scan.y + scan.height * k / kLines;
        xs.clear();
        for (const auto& ring : rings) {
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const vqmap::Point a = ring[i], b = ring[(i + 1) % ring.size()];
                // The half-open test counts a vertex on the scan line once where the ring passes
                // through it, and skips level edges, so the division is never by zero. The edge
                // (0,0) to (10,20) crosses y = 5 at x = 2.5.
                if ((a.y <= y) != (b.y <= y)) xs.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
            }
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up into inside stretches: 10, 40, 60, 90 means inside from 10 to
        // 40 and from 60 to 90, with a hole or gap between.
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            const double l = std::max(xs[i], clip.x), r = std::min(xs[i + 1], clip.right());
            // A stretch wholly outside clip has a negative length and never wins. Among equal
            // lengths the first one found, the uppermost, stays.
            if (r - l > bestLength) {
                bestLength = r - l;
                best = vqmap::Point{(l + r) / 2, y};
            }
        }
    }
    return best;
}

}  // namespace

// The resolution shrinks by the factor at each level: a maxResolution of 1000 with factor 2 gives
// 125 map units per pixel at level 3. The add methods read these members, so they are set before
// the body runs.
LevelScene::LevelScene(const MapData& data, const vqmap::Settings& tiling, const vqmap::Extent& cityBox,
                       const TileRange& range)
    : style_(TileStyle::forLevel(range.level)),
      range_(range),
      tileSize_(tiling.tileSize),
      resolution_(tiling.maxResolution / std::pow(tiling.factor, range.level)),
      originX_(tiling.minX),
      originY_(tiling.maxY),
      root_(std::make_shared<vqmap::DisplayNode>()) {
    // Must come before the add methods: the wash, the grid and the labels are all limited by this
    // area.
    area_ =
        vqmap::Rect{static_cast<double>(range.minM) * tileSize_, static_cast<double>(range.minN) * tileSize_,
                    static_cast<double>(range.columns()) * tileSize_, static_cast<double>(range.rows()) * tileSize_};
    // Drawing order: wash, sea, coast, rivers, borders, grid, frame, dots and labels.
    addWash(cityBox);
    addSea(data.sea);
    addLines(data.coast, style_.coastWidth, TileStyle::kCoast);
    addLines(data.rivers, style_.riverWidth, TileStyle::kRiver);
    addBorders(data.borders);
    if (style_.grid) addGrid();
    addFrame(cityBox);
    // One placer serves both label passes. Places go first, so division names take only the room
    // left by dots and place labels.
    LabelPlacer placer(kLabelPadding);
    addPlaces(data.places, placer);
    if (style_.divisionNames) addDivisionNames(data.admin, placer);
}

LevelScene::~LevelScene() = default;

// Map y grows upwards and pixel y downwards, hence the swapped subtraction. With originY_ 1000 and
// resolution 10, y = 700 lands on pixel row 30.
vqmap::Point LevelScene::toPixel(const vqmap::Coord& c) const {
    return vqmap::Point{(c.x - originX_) / resolution_, (originY_ - c.y) / resolution_};
}

// Points that would fall closer than kMinStep on screen are dropped here, after scaling, so coarse
// levels carry fewer points.
std::vector<vqmap::Point> LevelScene::toPixels(const std::vector<vqmap::Coord>& part) const {
    std::vector<vqmap::Point> out;
    out.reserve(part.size());
    for (const vqmap::Coord& c : part) out.push_back(toPixel(c));
    return pen_paths::thin(out, kMinStep);
}

vqmap::Coord LevelScene::toMapUnits(vqmap::Point p) const {
    return vqmap::Coord{originX_ + p.x * resolution_, originY_ - p.y * resolution_};
}

vqmap::Rect LevelScene::tileRect(std::int64_t m, std::int64_t n) const {
    return vqmap::Rect{static_cast<double>(m) * tileSize_, static_cast<double>(n) * tileSize_, tileSize_, tileSize_};
}

// Moves the tile's top-left corner to (0, 0): with 256 pixel tiles, column 3 is shifted by -768.
vqmap::Matrix LevelScene::tileMatrix(std::int64_t m, std::int64_t n) const {
    return vqmap::Matrix(1, 0, 0, 1, -static_cast<double>(m) * tileSize_, -static_cast<double>(n) * tileSize_);
}

// The bounds must include everything the caller will paint, stroke width too, since showTile goes
// by them alone. The raw pointer in the item stays valid because root_ holds the node.
vqmap::DisplayNode& LevelScene::add(vqmap::Rect bounds) {
    auto node = root_->addChild(std::make_shared<vqmap::DisplayNode>());
    items_.push_back(Item{node.get(), bounds});
    return *node;
}

const vqmap::DisplayNode& LevelScene::showTile(std::int64_t m, std::int64_t n) {
    const vqmap::Rect tile = tileRect(m, n);
    // Each call sets every item anew, so tiles can come in any order. The tree is shared, so a
    // tile must be drawn before the next call changes it.
    for (const Item& item : items_) item.node->setVisible(touches(item.bounds, tile));
    return *root_;
}

void LevelScene::addStroke(const std::vector<vqmap::Point>& points, double width, uint32_t colour, double alpha) {
    for (const auto& piece : pen_paths::pieces(points, kPieceSpan)) {
        // Half the stroke lies outside its points; growing by the full width covers that with some
        // margin.
        vqmap::Graphics& g = add(grow(pen_paths::bounds(piece), width)).graphics();
        g.lineStyle(width, colour, alpha);
        pen_paths::polyline(g, piece);
    }
}

void LevelScene::addWash(const vqmap::Extent& cityBox) {
    // The y axis is flipped, so the minimum corner becomes the lower one in pixels. The min and
    // abs calls below turn the two corners into a proper rectangle.
    const vqmap::Point a = toPixel(cityBox.getMin()), b = toPixel(cityBox.getMax());
    // One extra tile on each side keeps the wash's outer edge away from the drawn tiles.
    const vqmap::Rect outer = grow(area_, tileSize_);
    vqmap::Graphics& g = add(outer).graphics();
    g.beginFill(0x000000, TileStyle::kOutsideWash);
    g.drawRect(outer.x, outer.y, outer.width, outer.height);
    // Drawn within the same fill as the outer rectangle, so the overlap cancels out and the city
    // box stays unwashed.
    g.drawRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    g.endFill();
}

void LevelScene::addSea(const std::vector<GeoFeature>& sea) {
    for (const GeoFeature& f : sea) {
        std::vector<std::vector<vqmap::Point>> rings;
        vqmap::Rect bounds;
        for (const auto& part : f.parts) {
            // All parts of a feature go into one fill, so a ring inside another cuts a hole, such
            // as an island. For the same reason the shape is one node and is not split into pieces
            // as lines are.
            rings.push_back(toPixels(part));
            bounds = bounds.united(pen_paths::bounds(rings.back()));
        }
        vqmap::Graphics& g = add(bounds).graphics();
        g.beginFill(TileStyle::kSea);
        pen_paths::rings(g, rings);
        g.endFill();
    }
}

void LevelScene::addLines(const std::vector<GeoFeature>& lines, double width, uint32_t colour) {
    for (const GeoFeature& f : lines) {
        for (const auto& part : f.parts) addStroke(toPixels(part), width, colour);
    }
}

void LevelScene::addBorders(const std::vector<GeoFeature>& borders) {
    const double w = style_.borderWidth;
    for (const GeoFeature& f : borders) {
        for (const auto& part : f.parts) {
            // Neighbouring dashes share a node, up to a piece's span.
            std::vector<std::vector<vqmap::Point>> group;
            vqmap::Rect groupBounds;
            // Draws the collected dashes as one node and empties the group, including its box.
            // With nothing collected it adds no node.
            const auto flush = [&] {
                if (group.empty()) return;
                vqmap::Graphics& g = add(grow(groupBounds, w)).graphics();
                g.lineStyle(w, TileStyle::kBorder);
                for (const auto& dash : group) pen_paths::polyline(g, dash);
                group.clear();
                groupBounds = vqmap::Rect{};
            };
            for (auto& dash : pen_paths::dashes(toPixels(part), style_.dashOn(), style_.dashOff(), w)) {
                const vqmap::Rect b = groupBounds.united(pen_paths::bounds(dash));
                // The test looks at the box with the new dash already in it. If a group 100 pixels
                // wide would become 140, the group is drawn without the dash, which then starts
                // the next one.
                if (b.width > kPieceSpan || b.height > kPieceSpan) flush();
                // United again rather than taken from b, because flush may just have reset
                // groupBounds.
                groupBounds = groupBounds.united(pen_paths::bounds(dash));
                group.push_back(std::move(dash));
            }
            // The last group rarely reaches the span, so it has to be drawn here, before the next
            // part starts.
            flush();
        }
    }
}

// Lines of whole kilometres of TWD97 over the drawn area, curved as the grid lies in Mercator.
void LevelScene::addGrid() {
    const vqmap::Rect area = grow(area_, tileSize_);
    std::vector<double> xs, ys;
    for (const vqmap::Point p : {vqmap::Point{area.x, area.y}, vqmap::Point{area.right(), area.y},
                                 vqmap::Point{area.x, area.bottom()}, vqmap::Point{area.right(), area.bottom()}}) {
        const vqmap::Coord c = toMapUnits(p);
        xs.push_back(c.x);
        ys.push_back(c.y);
    }
    // Converts the corners in place. On failure the level simply has no grid.
    if (vqmap::ProjHx::transformCoords(vqmap::ProjHx::GOOGLE, kGridSrs, xs.data(), ys.data(), xs.size()) !=
        vqmap::TransformStatus::Ok)
        return;
    const double step = TileStyle::kGridStep;
    // Widened outwards to whole steps so the lines cover the area: with a step of 1000, eastings
    // from 301250 to 309800 become 301000 to 310000.
    const double minE = std::floor(*std::min_element(xs.begin(), xs.end()) / step) * step;
    const double maxE = std::ceil(*std::max_element(xs.begin(), xs.end()) / step) * step;
    const double minN = std::floor(*std::min_element(ys.begin(), ys.end()) / step) * step;
    const double maxN = std::ceil(*std::max_element(ys.begin(), ys.end()) / step) * step;
    // Draws one grid line: a northing line holds y at `at` and runs along x, an easting line the
    // reverse. A straight line in the grid may bend on the map, so it is sampled every kGridSample
    // metres and each sample is converted.
    const auto line = [&](bool northing, double at, double from, double to) {
        std::vector<double> lx, ly;
        // The small tolerance keeps the end point when the running sum lands just above `to`.
        for (double t = from; t <= to + 1e-6; t += kGridSample) {
            lx.push_back(northing ? t : at);
            ly.push_back(northing ? at : t);
        }
        if (vqmap::ProjHx::transformCoords(kGridSrs, vqmap::ProjHx::GOOGLE, lx.data(), ly.data(), lx.size()) !=
            vqmap::TransformStatus::Ok) {
            // Only this line is left out; the others are still tried.
            return;
        }
        std::vector<vqmap::Point> points;
        for (std::size_t i = 0; i < lx.size(); ++i) points.push_back(toPixel(vqmap::Coord{lx[i], ly[i]}));
        addStroke(points, TileStyle::kGridWidth, TileStyle::kGrid);
    };
    for (double e = minE; e <= maxE; e += step) line(false, e, minN, maxN);
    for (double n = minN; n <= maxN; n += step) line(true, n, minE, maxE);
}

void LevelScene::addFrame(const vqmap::Extent& cityBox) {
    const vqmap::Point a = toPixel(cityBox.getMin()), b = toPixel(cityBox.getMax());
    const vqmap::Rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    // The bounds span the whole box, so this node is also shown for tiles inside it that no edge
    // crosses.
    vqmap::Graphics& g = add(grow(box, TileStyle::kFrameWidth)).graphics();
    g.lineStyle(TileStyle::kFrameWidth, TileStyle::kFrame, TileStyle::kFrameAlpha);
    g.drawRect(box.x, box.y, box.width, box.height);
}

void LevelScene::addPlaces(const std::vector<GeoFeature>& places, LabelPlacer& placer) {
    struct Shown {
        vqmap::Point dot;
        double radius;
        double size;
        // Points into places, which outlives this list.
        const GeoFeature* feature;
    };
    std::vector<Shown> shown;
    for (const GeoFeature& f : places) {
        const std::string kind = f.property("kind");
        if (kind == "town" && !style_.towns) continue;
        const bool capital = kind == "capital", city = kind == "city";
        // A kind other than capital or city gets the town's dot and text size.
        const double radius = capital ? style_.capitalDot : city ? style_.cityDot : style_.townDot;
        const double size = capital ? style_.capitalSize : city ? style_.citySize : style_.townSize;
        for (const auto& part : f.parts) shown.push_back(Shown{toPixel(part.front()), radius, size, &f});
    }
    // Every dot is drawn and kept free before any label is placed.
    for (const Shown& s : shown) {
        const vqmap::Rect dot{s.dot.x - s.radius, s.dot.y - s.radius, 2 * s.radius, 2 * s.radius};
        placer.block(dot);
        // The one pixel outline reaches half a pixel past the radius; 1.5 leaves a further pixel
        // for soft edges.
        vqmap::Graphics& g = add(grow(dot, 1.5)).graphics();
        g.lineStyle(1, TileStyle::kHalo, TileStyle::kHaloAlpha);
        g.beginFill(TileStyle::kDot);
        g.drawCircle(s.dot.x, s.dot.y, s.radius);
        g.endFill();
    }
    for (const Shown& s : shown) {
        std::vector<LabelNode::Line> lines;
        const std::string zh = s.feature->property("name_zh"), name = s.feature->property("name");
        if (!zh.empty()) lines.push_back({zh, s.size, TileStyle::kText});
        // The second line is left out when it would only repeat the first.
        if (!name.empty() && name != zh) lines.push_back({name, s.size * TileStyle::kRomanScale, TileStyle::kText});
        if (lines.empty()) continue;
        LabelNode label(std::move(lines), TileStyle::kHaloRadius, TileStyle::kHaloAlpha);
        const auto at = placer.placeBesideDot(s.dot, s.radius, label.getWidth(), label.getHeight());
        // Labels are offered to the placer before this test, so one outside the area is placed
        // like any other but gets no node.
        if (!at || !touches(at->box, area_)) continue;
        // build returns a finished node, so the item is recorded here instead of through add. The
        // halo paints beyond the text block by its radius; the extra pixel also covers the
        // rounding of the position in build, at most half a pixel.
        items_.push_back(Item{root_->addChild(std::move(label).build(at->box.x, at->box.y, at->align)).get(),
                              grow(at->box, TileStyle::kHaloRadius + 1)});
    }
}

void LevelScene::addDivisionNames(const std::vector<GeoFeature>& admin, LabelPlacer& placer) {
    for (const GeoFeature& f : admin) {
        const std::string zh = f.property("name_zh");
        if (zh.empty()) continue;
        std::vector<std::vector<vqmap::Point>> rings;
        for (const auto& part : f.parts) rings.push_back(toPixels(part));
        // Searching within area_ puts the name on the visible part of a division that runs past
        // the drawn tiles. One that lies wholly outside gets no label.
        const auto inner = innerPoint(rings, area_);
        if (!inner) continue;
        LabelNode label({{spaced(zh), style_.divisionSize, TileStyle::kDivisionText}}, TileStyle::kHaloRadius,
                        TileStyle::kHaloAlpha);
        // Measured with the spaces put in by spaced, so the box fits the text as drawn.
        const auto at = placer.placeCentred(*inner, label.getWidth(), label.getHeight());
        if (!at) continue;
        items_.push_back(Item{root_->addChild(std::move(label).build(at->box.x, at->box.y, at->align)).get(),
                              grow(at->box, TileStyle::kHaloRadius + 1)});
    }
}

}  // namespace vqmap_bake
