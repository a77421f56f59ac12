#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "vqmap/datas/parsers/XmlIssue.hpp"
#include "vqmap/drawing/VQBPoint.hpp"
#include "vqmap/drawing/VQBPolygon.hpp"
#include "vqmap/drawing/VQBPolyline.hpp"

namespace vqmap {

class Attributes;
struct GeoJsonResult;

// One GeoJSON feature while it is read: its geometries in three small buffers (points, lines,
// faces: parts and faces ended, no geometry ended), its attributes, its id and the first fault
// found in it. Members come in any order, so nothing reaches the result before the feature ends.
struct GeoJsonDraft {
    VQBPoint points;
    VQBPolyline lines;
    VQBPolygon faces;
    std::shared_ptr<Attributes> attributes;
    std::string id;
    bool geometryGiven = false;  // a "geometry" member that is not null
    std::optional<XmlIssue> fault;
    // The first geometry that had an empty part, ring or whole (left out).
    std::optional<XmlIssue> emptied;

    // Empties it for the next feature (buffer capacity kept).
    void clear();
    void failAt(std::uint64_t offset, std::string message);
    bool hasNodes() const { return points.nodeCount + lines.nodeCount + faces.nodeCount > 0; }
    // Appends one geometry per kind that holds nodes to the result, each with the attributes
    // and the id. False (nothing appended) when a buffer of the result would pass maxNodes.
    bool commitTo(GeoJsonResult& result, std::size_t maxNodes) const;
};

}  // namespace vqmap
