#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vqmap {

class ShapedText;

// Where a point label's text box sits against its anchor ("top": the box's top edge centre on it).
enum class TextAnchor { Center, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// One label a tile could show, from one feature of one symbol layer: its shaped text and look,
// and where it may go in tile units. Made on a worker, read by the placer; immutable then.
struct LabelCandidate {
    enum class Kind { Point, Line };

    std::string text;                                          // the evaluated text-field
    std::shared_ptr<const ShapedText> shaped;                  // laid out once, here
    std::uint32_t layerIndex = 0;                              // the symbol layer's index in the style
    std::uint32_t featureIndex = 0;                            // the feature's index in its tile layer
    double sortKey = std::numeric_limits<double>::infinity();  // no symbol-sort-key: after every key

    Kind kind = Kind::Point;
    float x = 0;  // the point's anchor (Point)
    float y = 0;
    std::vector<float> line;  // the line's points, x and y pairs (Line)

    TextAnchor anchor = TextAnchor::Center;
    double offsetX = 0;  // pixels, text-offset already times the text size
    double offsetY = 0;
    double padding = 2;    // pixels round the box kept clear of other labels
    double spacing = 250;  // pixels between repeated line labels
    bool allowOverlap = false;
    bool optional = false;  // the icon may stand without its text

    std::uint32_t argb = 0xFF000000;
    std::uint32_t haloArgb = 0;
    double haloWidth = 0;
    double iconRadius = 0;  // pixels; 0: no icon
    std::uint32_t iconArgb = 0;
    double iconStrokeWidth = 0;
    std::uint32_t iconStrokeArgb = 0;
};

// The candidates of one tile, in style order then feature order; tile units span 0..extent.
struct TileLabels {
    std::uint32_t extent = 4096;
    std::vector<LabelCandidate> candidates;
};

}  // namespace vqmap
