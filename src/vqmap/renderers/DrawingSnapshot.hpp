#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vqmap/drawing/CanvasStyle.hpp"

namespace vqmap {

class BitmapData;
class JobToken;
class VQB;

// Everything one redraw of a drawing layer needs, taken on the UI thread and never changed after,
// so a worker thread can draw it while the layer goes on: each provider's open geometry buffer
// (shared, and read-only while open: the provider drops it on close, it never changes it), the
// indexes its quad tree found, and the style of each index, resolved by the renderer into plain
// values.
struct DrawingSnapshot {
    // A run of indexes that share one style: indexes [end of the run before, end) take palette[slot].
    struct StyleRun {
        std::uint32_t end;
        std::uint32_t slot;
    };
    struct Source {
        std::shared_ptr<const VQB> buffer;
        std::vector<std::int32_t> indexes;
        std::vector<StyleRun> runs;
    };

    int width = 0;  // device pixels of the image
    int height = 0;
    double centerX = 0;  // map units at view pixel (halfX, halfY) of the image
    double centerY = 0;
    double halfX = 0;  // view pixels
    double halfY = 0;
    double scale = 1;  // view pixels per map unit
    double ratio = 1;  // device pixels per view pixel
    std::vector<CanvasStyle> palette;
    std::vector<Source> sources;  // drawn in order, later over earlier
};

// Draws the snapshot into a new transparent image: node (x, y) at device pixel
// (((x - centerX) * scale + halfX) * ratio, ((centerY - y) * scale + halfY) * ratio),
// each geometry as its buffer paints it (paintGeometryAt), a run of polylines of one style in one
// stroke. Any thread. Returns null when the token is cancelled on the way.
std::shared_ptr<BitmapData> paintSnapshot(const DrawingSnapshot& snapshot, const JobToken& token);

}  // namespace vqmap
