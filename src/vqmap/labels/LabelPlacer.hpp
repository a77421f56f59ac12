#pragma once

#include <memory>
#include <span>

#include "vqmap/labels/LabelCandidate.hpp"
#include "vqmap/labels/Placement.hpp"

namespace vqmap {

// One cell of the view as the placer sees it: its tile's candidates, the cell (which orders the
// cells, so the result does not hang on the order given), the transform from tile units to the
// view's map pixels (mx = u * scale + dx) and the square of tile units the cell owns. A cell drawn
// from its own tile owns the tile's square (ownSize 0); a cell overzoomed from a tile of a lower
// level owns its part of it, so the cells sharing one tile place each label once.
struct TileInView {
    std::shared_ptr<const TileLabels> labels;
    int z = 0;
    int x = 0;
    int y = 0;
    double scale = 1;
    double dx = 0;
    double dy = 0;
    double ownX = 0;  // tile units
    double ownY = 0;
    double ownSize = 0;  // 0: the whole extent
};

// Places the labels of every tile of a view in one pass, so a label is judged over the whole
// screen and never by the tile alone:
// - a label belongs to the cell whose square (0..extent, buffer excluded, or the part it owns)
//   holds its anchor, so a feature repeated in a neighbour's buffer is placed once;
// - in priority order (symbol-sort-key ascending, a layer drawn above before one below, then cell,
//   then feature order) each label takes its boxes in the screen's collision index when they are
//   free (or always, with text-allow-overlap); an optional text gives way and leaves its icon;
// - with a previous placement of the same zoom and scale (a pan), its labels near the view keep
//   their places and opacity and go in first; only new ones are placed around them, fading in;
// - at a new zoom all is placed again: a label that was shown keeps its opacity (no pop), one
//   that is gone fades out, a new one fades in. Without a previous placement all show at once.
// Lays out no text. Const and stateless: safe from any thread.
//
// Use by a tile layer: extract each cell's candidates with its decoded tile (a worker job, kept
// with the cell); place(cells in view, view, &last) when the cells in view change and when a zoom
// comes to rest, not per frame; per frame, last.drawList(view) into a LabelNode (no layout, no
// placement) and last.advance(ms) while it says labels are fading.
class LabelPlacer {
public:
    Placement place(std::span<const TileInView> tiles, const LabelView& view,
                    const Placement* previous = nullptr) const;
};

}  // namespace vqmap
