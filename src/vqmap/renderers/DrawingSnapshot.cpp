#include "vqmap/renderers/DrawingSnapshot.hpp"

#include "vqmap/drawing/VQBPolyline.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/RasterCanvas.hpp"
#include "vqmap/platform/display/VectorPath.hpp"
#include "vqmap/platform/jobs/WorkerPool.hpp"

namespace vqmap {

namespace {

constexpr std::size_t kCheckEvery = 512;  // geometries between looks at the token

// Calls each(style, index) for the source's indexes in order (those within the buffer's count),
// and runEnd(style) after each run of one style; false when the token was cancelled on the way.
template <typename Each, typename RunEnd>
bool walkRuns(const DrawingSnapshot& snapshot, const DrawingSnapshot::Source& source, std::size_t count,
              const JobToken& token, Each each, RunEnd runEnd) {
    std::size_t i = 0;
    for (const DrawingSnapshot::StyleRun& run : source.runs) {
        const CanvasStyle& style = snapshot.palette[run.slot];
        for (; i < run.end; ++i) {
            if (i % kCheckEvery == 0 && token.isCancelled()) return false;
            const std::int32_t index = source.indexes[i];
            if (index >= 0 && static_cast<std::size_t>(index) < count) each(style, index);
        }
        runEnd(style);
    }
    return true;
}

// Polylines of a run share one stroke: the picture is that of drawing them one by one, as line
// pens are opaque, and one stroke of many parts sets the pen once.
bool paintLines(RasterCanvas& canvas, VectorPath& path, const VQBPolyline& lines, const DrawingSnapshot& snapshot,
                const DrawingSnapshot::Source& source, const JobToken& token) {
    path.clear();
    return walkRuns(
        snapshot, source, lines.geoms.vector.size(), token,
        [&](const CanvasStyle& style, std::int32_t index) {
            if (style.stroked) lines.traceGeometryAt(path, index, snapshot.centerX, snapshot.centerY, snapshot.scale);
        },
        [&](const CanvasStyle& style) {
            if (style.stroked) canvas.stroke(path, style.line);
            path.clear();
        });
}

bool paintEach(RasterCanvas& canvas, VectorPath& scratch, const VQB& buffer, const DrawingSnapshot& snapshot,
               const DrawingSnapshot::Source& source, const JobToken& token) {
    return walkRuns(
        snapshot, source, buffer.geoms.vector.size(), token,
        [&](const CanvasStyle& style, std::int32_t index) {
            buffer.paintGeometryAt(canvas, scratch, index, snapshot.centerX, snapshot.centerY, snapshot.scale, style);
        },
        [](const CanvasStyle&) {});
}

}  // namespace

std::shared_ptr<BitmapData> paintSnapshot(const DrawingSnapshot& snapshot, const JobToken& token) {
    RasterCanvas canvas(snapshot.width, snapshot.height);
    const double ratio = snapshot.ratio > 0 ? snapshot.ratio : 1;
    canvas.setTransform(ratio, snapshot.halfX * ratio, snapshot.halfY * ratio);
    VectorPath scratch;
    for (const DrawingSnapshot::Source& source : snapshot.sources) {
        if (!source.buffer) continue;
        const auto* lines = dynamic_cast<const VQBPolyline*>(source.buffer.get());
        const bool done = lines ? paintLines(canvas, scratch, *lines, snapshot, source, token)
                                : paintEach(canvas, scratch, *source.buffer, snapshot, source, token);
        if (!done) return nullptr;
    }
    return canvas.finish();
}

}  // namespace vqmap
