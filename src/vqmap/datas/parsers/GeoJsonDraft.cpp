/*
 * Gathers one feature's geometries, attributes and id, then hands them to the result in one step.
 * clear starts a feature, failAt keeps its first fault, and commitTo checks the room in the
 * result's buffers before it appends, so a refusal leaves the result unchanged. commitTo does not
 * look at the fault: its caller has to.
 */
#include "vqmap/datas/parsers/GeoJsonDraft.hpp"

#include <utility>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/parsers/GeoJsonResult.hpp"

namespace vqmap {

namespace {

void clearBuffer(VQB& vqb) {
    vqb.srcXs.vector.clear();
    vqb.srcYs.vector.clear();
    vqb.lines.vector.clear();
    vqb.faces.vector.clear();
    vqb.geoms.vector.clear();
    vqb.nodeCount = 0;
    vqb.geomCount = 0;
}

template <typename T>
void appendShifted(std::vector<T>& to, const std::vector<T>& from, T shift) {
    for (const T value : from) to.push_back(value + shift);
}

// The draft's items after the target's, offsets moved past what the target holds; then the
// geometry is ended.
void append(VQB& target, const VQB& draft) {
    // Both counts are taken before the inserts, or the shifts would include the draft's own items.
    // With 5 nodes in the target, draft line ends {2, 4} become {7, 9}.
    const auto nodes = static_cast<std::int32_t>(target.srcXs.vector.size());
    const auto lines = static_cast<std::int32_t>(target.lines.vector.size());
    auto& xs = target.srcXs.vector;
    auto& ys = target.srcYs.vector;
    xs.insert(xs.end(), draft.srcXs.vector.begin(), draft.srcXs.vector.end());
    ys.insert(ys.end(), draft.srcYs.vector.begin(), draft.srcYs.vector.end());
    target.nodeCount = static_cast<std::int32_t>(xs.size());
    appendShifted(target.lines.vector, draft.lines.vector, nodes);
    appendShifted(target.faces.vector, draft.faces.vector, lines);
    target.endGeometry();
}

}  // namespace

void GeoJsonDraft::clear() {
    clearBuffer(points);
    clearBuffer(lines);
    clearBuffer(faces);
    // A new object, not an emptied one: commitTo shares the old one with the result, which would
    // lose its attributes.
    attributes = std::make_shared<Attributes>();
    id.clear();
    geometryGiven = false;
    fault.reset();
    emptied.reset();
}

void GeoJsonDraft::failAt(std::uint64_t offset, std::string message) {
    if (!fault) fault = XmlIssue{static_cast<std::ptrdiff_t>(offset), std::move(message)};
}

bool GeoJsonDraft::commitTo(GeoJsonResult& result, std::size_t maxNodes) const {
    const auto fits = [maxNodes](const VQB& target, const VQB& draft) {
        return target.srcXs.vector.size() + draft.srcXs.vector.size() <= maxNodes &&
               target.lines.vector.size() + draft.lines.vector.size() <= maxNodes;
    };
    // All three kinds are checked before the first append, so false cannot leave one kind added
    // and another not.
    if (!fits(*result.vqbPoint, points) || !fits(*result.vqbLine, lines) || !fits(*result.vqbFace, faces)) {
        return false;
    }
    if (points.nodeCount > 0) {
        append(*result.vqbPoint, points);
        // A feature of mixed kinds gets an entry in each list it has nodes for, and these share
        // one Attributes object.
        result.dataPoint.push_back(attributes);
        result.idPoint.push_back(id);
    }
    if (lines.nodeCount > 0) {
        append(*result.vqbLine, lines);
        result.dataLine.push_back(attributes);
        result.idLine.push_back(id);
    }
    if (faces.nodeCount > 0) {
        append(*result.vqbFace, faces);
        result.dataFace.push_back(attributes);
        result.idFace.push_back(id);
    }
    return true;
}

}  // namespace vqmap
