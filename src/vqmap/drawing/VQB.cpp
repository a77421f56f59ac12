/*
 * Does the work on flat geometry buffers that does not depend on their kind: building, appending,
 * reading spans, tracing and thinning. Writers add nodes first, then end the part, then the face,
 * because each end call stores the current size of the level below. Readers go the other way:
 * checkedIndex rejects a bad index, spanOf turns cumulative offsets into a clamped range, and the
 * extent, trace and copy helpers walk that range without checks of their own. Simplifying reads
 * this buffer and writes to a target through the same append calls.
 */
#include "vqmap/drawing/VQB.hpp"

#include <limits>
#include <stdexcept>
#include <string>

#include "vqmap/drawing/VQBPoint.hpp"
#include "vqmap/drawing/VQBPolygon.hpp"
#include "vqmap/drawing/VQBPolyline.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/VectorPath.hpp"

namespace vqmap {

std::shared_ptr<VQB> VQB::create(VQBType kind) {
    switch (kind) {
        case VQBType::POINT:
            return std::make_shared<VQBPoint>();
        case VQBType::POLYLINE:
            return std::make_shared<VQBPolyline>();
        case VQBType::POLYGON:
            return std::make_shared<VQBPolygon>();
    }
    return nullptr;
}

std::shared_ptr<VQB> VQB::copy() const {
    std::shared_ptr<VQB> twin = create(type);
    twin->srcXs = srcXs;
    twin->srcYs = srcYs;
    twin->nodeCount = nodeCount;
    twin->lines = lines;
    twin->faces = faces;
    twin->geoms = geoms;
    twin->geomCount = geomCount;
    return twin;
}

void VQB::addNewNode(double x, double y) {
    srcXs.push(x);
    srcYs.push(y);
    // The count must advance with both lists, since endPolyline stores it as the part's end
    // offset.
    ++nodeCount;
}

// After four nodes this stores 4, so the first part is nodes 0 to 3 and the next one starts at
// node 4.
void VQB::endPolyline() { lines.push(nodeCount); }

void VQB::endPolygon() { faces.push(static_cast<int32_t>(lines.getCount())); }

TransformStatus VQB::transform(std::string_view srcCode, std::string_view dstCode) {
    return ProjHx::transformCoords(srcCode, dstCode, srcXs, srcYs);
}

Extent VQB::getExtent() const {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The box starts inside out so that the first node sets all four sides.
    Extent extent{inf, inf, -inf, -inf};
    widenByNodes(0, nodeLimit(), extent);
    return extent;
}

// With offsets {4, 9} and limit 7, item 0 is [0, 4) and item 1 is [4, 7). A negative offset counts
// as 0. Callers keep i within the list, because entry i - 1 is read directly.
std::pair<std::size_t, std::size_t> VQB::spanOf(const TypedArray<int32_t>& offsets, std::size_t i, std::size_t limit) {
    const auto clamp = [limit](int32_t offset) {
        return offset < 0 ? std::size_t{0} : std::min(static_cast<std::size_t>(offset), limit);
    };
    const std::size_t end = i < offsets.vector.size() ? clamp(offsets.vector[i]) : 0;
    // Holding begin to end turns decreasing offsets into an empty span: {5, 3} gives [3, 3) for
    // item 1.
    const std::size_t begin = i == 0 ? 0 : std::min(clamp(offsets.vector[i - 1]), end);
    return {begin, end};
}

std::size_t VQB::checkedIndex(int32_t index, std::size_t count, const char* what) {
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        throw std::out_of_range(std::string("VQB: ") + what + " " + std::to_string(index) + " of " +
                                std::to_string(count));
    }
    return static_cast<std::size_t>(index);
}

// The caller keeps end within nodeLimit(). A NaN coordinate fails every comparison and so leaves
// the box as it was.
void VQB::widenByNodes(std::size_t begin, std::size_t end, Extent& extent) const {
    for (std::size_t i = begin; i < end; ++i) {
        const double x = srcXs.vector[i], y = srcYs.vector[i];
        if (x < extent.minX) extent.minX = x;
        if (x > extent.maxX) extent.maxX = x;
        if (y < extent.minY) extent.minY = y;
        if (y > extent.maxY) extent.maxY = y;
    }
}

void VQB::tracePart(Graphics& graphics, std::size_t part, double centerX, double centerY, double scale) const {
    const auto [begin, end] = partSpan(part);
    if (begin == end) return;
    // Y is subtracted from the centre because screen y grows downward: with centre (100, 200) and
    // scale 0.5, node (110, 180) lands on (5, 10).
    graphics.moveTo((srcXs.vector[begin] - centerX) * scale, (centerY - srcYs.vector[begin]) * scale);
    for (std::size_t i = begin + 1; i < end; ++i) {
        graphics.lineTo((srcXs.vector[i] - centerX) * scale, (centerY - srcYs.vector[i]) * scale);
    }
}

void VQB::tracePart(VectorPath& path, std::size_t part, double centerX, double centerY, double scale) const {
    const auto [begin, end] = partSpan(part);
    if (begin == end) return;
    const double* xs = srcXs.vector.data();
    const double* ys = srcYs.vector.data();
    // The centre is subtracted in double and only the small result becomes a float; narrowing
    // large map coordinates first would lose the digits that place a node on its pixel.
    path.moveTo(static_cast<float>((xs[begin] - centerX) * scale), static_cast<float>((centerY - ys[begin]) * scale));
    for (std::size_t i = begin + 1; i < end; ++i) {
        path.lineTo(static_cast<float>((xs[i] - centerX) * scale), static_cast<float>((centerY - ys[i]) * scale));
    }
}

TypedArray<double> VQB::copyXs(std::size_t begin, std::size_t end) const {
    return TypedArray<double>(std::vector<double>(srcXs.vector.begin() + static_cast<std::ptrdiff_t>(begin),
                                                  srcXs.vector.begin() + static_cast<std::ptrdiff_t>(end)));
}

TypedArray<double> VQB::copyYs(std::size_t begin, std::size_t end) const {
    return TypedArray<double>(std::vector<double>(srcYs.vector.begin() + static_cast<std::ptrdiff_t>(begin),
                                                  srcYs.vector.begin() + static_cast<std::ptrdiff_t>(end)));
}

void VQB::simplifyPolyline(VQB& target, int32_t partIndex, double squaredTolerance) const {
    const auto [begin, end] = partSpan(checkedIndex(partIndex, lines.vector.size(), "part"));
    simplifyVR(target, static_cast<int32_t>(begin), static_cast<int32_t>(end), squaredTolerance);
    // An empty part is ended too, so the target gets one part for each one read.
    target.endPolyline();
}

void VQB::simplifyPolygon(VQB& target, int32_t faceIndex, double squaredTolerance) const {
    const auto [begin, end] = faceSpan(checkedIndex(faceIndex, faces.vector.size(), "face"));
    for (std::size_t ring = begin; ring < end; ++ring) {
        simplifyPolyline(target, static_cast<int32_t>(ring), squaredTolerance);
    }
    target.endPolygon();
}

// Distances are measured from the last kept node, not the previous one, so short steps add up.
// With y constant, x = 0, 1, 2, 3, 5 and squaredTolerance 4, nodes 0, 2 and 5 remain.
void VQB::simplifyVR(VQB& target, int32_t start, int32_t end, double squaredTolerance) const {
    const auto first = static_cast<std::size_t>(std::max(start, 0));
    const std::size_t stop = std::min(static_cast<std::size_t>(std::max(end, 0)), nodeLimit());
    if (first >= stop) return;
    const auto& xs = srcXs.vector;
    const auto& ys = srcYs.vector;
    target.addNewNode(xs[first], ys[first]);
    std::size_t kept = first;
    // The loop stops short of the last node, which is added below whatever its distance, so a
    // closed ring stays closed.
    for (std::size_t i = first + 1; i + 1 < stop; ++i) {
        const double dx = xs[i] - xs[kept], dy = ys[i] - ys[kept];
        if (dx * dx + dy * dy >= squaredTolerance) {
            target.addNewNode(xs[i], ys[i]);
            kept = i;
        }
    }
    target.addNewNode(xs[stop - 1], ys[stop - 1]);
}

}  // namespace vqmap
