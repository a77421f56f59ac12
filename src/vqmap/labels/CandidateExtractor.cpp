/*
 * Evaluates a style's symbol layers against one decoded tile and collects the label candidates in
 * layer order, then feature order. For each feature that passes the filter and has text, extract
 * fills a template candidate through evaluateLook, which also shapes the text. addLineCandidates
 * or pointAnchors then settles how many copies of the template are made and where they go.
 * Positions are gathered in the units of the source layer and brought to a common extent once the
 * layer is done, while sizes and offsets stay in pixels.
 */
#include "vqmap/labels/CandidateExtractor.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "vqmap/platform/display/TextShaper.hpp"
#include "vqmap/vectorstyle/StyleDocument.hpp"
#include "vqmap/vectortiles/TileStyleFeature.hpp"
#include "vqmap/vectortiles/VectorTile.hpp"

namespace vqmap {

namespace {

// Style numbers are outside input: sizes past these are refused to keep images and layouts bounded.
constexpr double kMinTextSize = 1;    // pixels
constexpr double kMaxTextSize = 256;  // pixels (text sizes and icon radii)
constexpr double kMaxHaloWidth = 32;  // pixels

// Applied before the limits below, because comparisons with NaN are false and std::clamp alone
// would hand a NaN on.
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

constexpr std::array<std::pair<std::string_view, TextAnchor>, 9> kAnchors{{{"center", TextAnchor::Center},
                                                                           {"left", TextAnchor::Left},
                                                                           {"right", TextAnchor::Right},
                                                                           {"top", TextAnchor::Top},
                                                                           {"bottom", TextAnchor::Bottom},
                                                                           {"top-left", TextAnchor::TopLeft},
                                                                           {"top-right", TextAnchor::TopRight},
                                                                           {"bottom-left", TextAnchor::BottomLeft},
                                                                           {"bottom-right", TextAnchor::BottomRight}}};

TextAnchor anchorOf(std::string_view name) {
    for (const auto& [word, anchor] : kAnchors) {
        if (word == name) return anchor;
    }
    // Unknown names and the empty string end up centred; the match is exact and case-sensitive.
    return TextAnchor::Center;
}

// The circle layer just below a symbol layer that serves as its icon, or null.
const StyleLayer* iconLayerOf(const StyleDocument& style, std::size_t symbolIndex) {
    // Also keeps symbolIndex - 1 from wrapping round to a huge index.
    if (symbolIndex == 0) return nullptr;
    const StyleLayer& symbol = style.layers[symbolIndex];
    const StyleLayer& below = style.layers[symbolIndex - 1];
    // Only the direct neighbour counts: a circle layer two places below is not an icon. Its
    // visibility and filter are left to evaluateLook, since they depend on zoom and feature.
    if (below.type != StyleLayerType::Circle || below.source != symbol.source ||
        below.sourceLayer != symbol.sourceLayer) {
        return nullptr;
    }
    return &below;
}

// Where a feature's point label goes: each point, a line's middle vertex, a polygon's mean point.
void pointAnchors(const VectorTileGeometry& geometry, VectorTileGeometryType type, std::vector<TilePoint>& out) {
    // This branch replaces the contents of out while the loop below appends, so the caller must
    // pass an empty list.
    if (type == VectorTileGeometryType::Point) {
        out.assign(geometry.points().begin(), geometry.points().end());
        return;
    }
    const bool polygon = type == VectorTileGeometryType::Polygon;
    const std::size_t count = polygon ? geometry.polygonCount() : geometry.partCount();
    for (std::size_t i = 0; i < count; ++i) {
        const auto points = geometry.part(polygon ? geometry.polygonFirstPart(i) : i);  // outer rings only
        if (points.empty()) continue;
        if (!polygon) {
            // With 5 points this is index 2, the true middle; with an even count it is the later
            // of the two middle ones, so a two-point line is labelled at its end.
            out.push_back(points[points.size() / 2]);
            continue;
        }
        // Averages the ring's vertices, not its area, so closely spaced vertices pull the label
        // towards them. Corners (0,0), (4,0), (4,3) give 2.67 and 1, rounded to (3,1).
        double sx = 0, sy = 0;
        for (const TilePoint& p : points) sx += p.x, sy += p.y;
        const double n = static_cast<double>(points.size());
        out.push_back({static_cast<std::int32_t>(std::lround(sx / n)), static_cast<std::int32_t>(std::lround(sy / n))});
    }
}

// The look and rules of a candidate from its layer (and icon layer) for one feature; the text is shaped.
void evaluateLook(const StyleLayer& layer, const StyleLayer* icon, const EvaluationContext& ctx, bool along,
                  TextShaper& shaper, LabelCandidate& c) {
    TextLook look;
    // The size is settled first because the wrap width and the offsets are multiples of it. A size
    // of 0 becomes 1, 1000 becomes 256, and NaN becomes 16.
    look.size = std::clamp(finiteOr(layer.number(StylePropertyId::TextSize, ctx), 16), kMinTextSize, kMaxTextSize);
    for (const StyleValue& font : layer.evaluate(StylePropertyId::TextFont, ctx).asArray()) {
        look.fonts.emplace_back(font.asString());
    }
    // A width of 10 at size 16 wraps at 160 pixels. In a line-placed layer the look keeps its
    // default width, even for point features, which still get point labels.
    if (!along)
        look.maxWidth =
            std::max(0.0, finiteOr(layer.number(StylePropertyId::TextMaxWidth, ctx), 0)) * look.size;  // ems
    c.shaped = shaper.shape(c.text, look);
    const StyleValue key = layer.evaluate(StylePropertyId::SymbolSortKey, ctx);
    // A key that is missing, not a number or not finite leaves the candidate's default, so no NaN
    // reaches an ordering by sortKey.
    if (key.type() == StyleValue::Type::Number && std::isfinite(key.asNumber())) c.sortKey = key.asNumber();
    c.anchor = anchorOf(layer.evaluate(StylePropertyId::TextAnchor, ctx).asString());
    const auto& offset = layer.evaluate(StylePropertyId::TextOffset, ctx).asArray();
    // Anything but a pair leaves the default offsets. A pair of 0.5 and -1 at size 16 gives 8 and
    // -16 pixels.
    if (offset.size() == 2) {
        c.offsetX = finiteOr(offset[0].asNumber(), 0) * look.size;
        c.offsetY = finiteOr(offset[1].asNumber(), 0) * look.size;
    }
    c.padding = std::max(0.0, finiteOr(layer.number(StylePropertyId::TextPadding, ctx), 2));
    c.spacing = std::max(1.0, finiteOr(layer.number(StylePropertyId::SymbolSpacing, ctx), 250));
    c.allowOverlap = layer.evaluate(StylePropertyId::TextAllowOverlap, ctx).asBoolean();
    c.optional = layer.evaluate(StylePropertyId::TextOptional, ctx).asBoolean();
    c.argb = layer.color(StylePropertyId::TextColor, ctx).toArgb();
    c.haloArgb = layer.color(StylePropertyId::TextHaloColor, ctx).toArgb();
    c.haloWidth = std::clamp(finiteOr(layer.number(StylePropertyId::TextHaloWidth, ctx), 0), 0.0, kMaxHaloWidth);
    // The circle layer's own filter is tested on the symbol's feature, so a label may go without
    // its icon. The icon fields then keep their defaults.
    if (icon && icon->visibleAt(ctx.zoom) && icon->filter.matches(ctx)) {
        c.iconRadius = std::clamp(finiteOr(icon->number(StylePropertyId::CircleRadius, ctx), 0), 0.0, kMaxTextSize);
        c.iconArgb = icon->color(StylePropertyId::CircleColor, ctx).toArgb();
        c.iconStrokeWidth =
            std::clamp(finiteOr(icon->number(StylePropertyId::CircleStrokeWidth, ctx), 0), 0.0, kMaxHaloWidth);
        c.iconStrokeArgb = icon->color(StylePropertyId::CircleStrokeColor, ctx).toArgb();
    }
}

// One candidate per line (a ring closed) of a feature labelled along its geometry.
void addLineCandidates(const VectorTileGeometry& geometry, bool rings, const LabelCandidate& c,
                       std::vector<LabelCandidate>& out) {
    // Goes through every part, so a polygon's holes get candidates too, unlike in pointAnchors.
    for (std::size_t part = 0; part < geometry.partCount(); ++part) {
        const auto points = geometry.part(part);
        if (points.size() < 2) continue;
        LabelCandidate lineLabel = c;
        lineLabel.kind = LabelCandidate::Kind::Line;
        // Two floats per point, plus two for the closing point of a ring.
        lineLabel.line.reserve(points.size() * 2 + 2);
        for (const TilePoint& p : points) {
            lineLabel.line.push_back(static_cast<float>(p.x));
            lineLabel.line.push_back(static_cast<float>(p.y));
        }
        // Repeats the first point so that the closing edge can carry text as well: a ring of 4
        // points becomes 5 vertices, or 10 floats.
        if (rings) {
            lineLabel.line.push_back(static_cast<float>(points[0].x));
            lineLabel.line.push_back(static_cast<float>(points[0].y));
        }
        out.push_back(std::move(lineLabel));
    }
}

// Starts at first because earlier candidates are already in the common units; scaling them again
// would move them.
void rescale(std::vector<LabelCandidate>& candidates, std::size_t first, float factor) {
    for (std::size_t i = first; i < candidates.size(); ++i) {
        candidates[i].x *= factor, candidates[i].y *= factor;
        for (float& v : candidates[i].line) v *= factor;
    }
}

}  // namespace

CandidateExtractor::CandidateExtractor(std::shared_ptr<const StyleDocument> style)
    : CandidateExtractor(std::move(style), TextShaper::shared()) {}

// The shaper is held by plain pointer and not owned, so it must outlive the extractor; the style
// is kept alive by the shared pointer.
CandidateExtractor::CandidateExtractor(std::shared_ptr<const StyleDocument> style, TextShaper& shaper)
    : style_(std::move(style)), shaper_(&shaper) {}

bool CandidateExtractor::isLabelIcon(const StyleDocument& style, std::size_t layerIndex) {
    // The type is checked here because iconLayerOf takes for granted that its index names a symbol
    // layer.
    return layerIndex + 1 < style.layers.size() && style.layers[layerIndex + 1].type == StyleLayerType::Symbol &&
           iconLayerOf(style, layerIndex + 1) != nullptr;
}

TileLabels CandidateExtractor::extract(const VectorTile& tile, double zoom) const {
    TileLabels labels;
    std::vector<TilePoint> anchors;
    for (std::size_t li = 0; li < style_->layers.size(); ++li) {
        const StyleLayer& layer = style_->layers[li];
        if (layer.type != StyleLayerType::Symbol || !layer.visibleAt(zoom)) continue;
        const VectorTileLayer* source = tile.layer(layer.sourceLayer);
        // An extent of 0 would make the division for toTile meaningless.
        if (!source || source->extent() == 0) continue;
        // Layers of one tile may differ in extent: every candidate is in the first one's units.
        if (labels.candidates.empty()) labels.extent = source->extent();
        // If the first layer to yield candidates has extent 4096 and a later one 512, the later
        // one's coordinates are multiplied by 8. Layers that yield nothing do not fix the common
        // extent.
        const float toTile = static_cast<float>(labels.extent) / static_cast<float>(source->extent());
        const std::size_t first = labels.candidates.size();
        const StyleLayer* icon = iconLayerOf(*style_, li);
        // Read once per layer with no feature in the context, so placement cannot vary between
        // features.
        const bool along = layer.evaluate(StylePropertyId::SymbolPlacement, {zoom, nullptr}).asString() == "line";
        for (std::size_t fi = 0; fi < source->featureCount(); ++fi) {
            const VectorTileFeature feature = source->feature(fi);
            const TileStyleFeature view(feature);
            const EvaluationContext ctx{zoom, &view};
            if (!layer.filter.matches(ctx)) continue;
            LabelCandidate c;
            c.text = layer.evaluate(StylePropertyId::TextField, ctx).toString();
            // Without text the feature is dropped altogether, its icon included.
            if (c.text.empty()) continue;
            c.layerIndex = static_cast<std::uint32_t>(li);
            c.featureIndex = static_cast<std::uint32_t>(fi);
            evaluateLook(layer, icon, ctx, along, *shaper_, c);
            const VectorTileGeometry geometry = feature.geometry();
            if (along && feature.type() != VectorTileGeometryType::Point) {
                addLineCandidates(geometry, feature.type() == VectorTileGeometryType::Polygon, c, labels.candidates);
                continue;
            }
            // The list is shared by all features to reuse its memory, and must be emptied or the
            // previous feature's anchors would be labelled again.
            anchors.clear();
            pointAnchors(geometry, feature.type(), anchors);
            for (const TilePoint& p : anchors) {
                LabelCandidate pointLabel = c;
                pointLabel.x = static_cast<float>(p.x), pointLabel.y = static_cast<float>(p.y);
                labels.candidates.push_back(std::move(pointLabel));
            }
        }
        // Runs once per layer, after its last feature, so each candidate is scaled a single time.
        if (toTile != 1) rescale(labels.candidates, first, toTile);
    }
    return labels;
}

}  // namespace vqmap
