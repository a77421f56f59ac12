#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "vqmap/datas/parsers/XmlIssue.hpp"
#include "vqmap/drawing/VQBPoint.hpp"
#include "vqmap/drawing/VQBPolygon.hpp"
#include "vqmap/drawing/VQBPolyline.hpp"

namespace vqmap {

class Attributes;

// What a vector document (KML, GML) holds once read: one buffer per geometry kind, geometry i of
// each with its attributes at entry i of the list of the same kind.
struct DocumentResult {
    std::shared_ptr<VQBPoint> vqbPoint = std::make_shared<VQBPoint>();
    std::shared_ptr<VQBPolyline> vqbLine = std::make_shared<VQBPolyline>();
    std::shared_ptr<VQBPolygon> vqbFace = std::make_shared<VQBPolygon>();
    std::vector<std::shared_ptr<Attributes>> dataPoint;
    std::vector<std::shared_ptr<Attributes>> dataLine;
    std::vector<std::shared_ptr<Attributes>> dataFace;

    // Set when the document could not be read at all (not XML, not readable); everything above
    // is then empty.
    std::optional<XmlIssue> error;
    // What was skipped or read only in part, with the offset of the element concerned.
    XmlIssueList skipped;

    bool ok() const { return !error.has_value(); }

    // "no such file: PATH" when nothing is at path (a reader's readFile says that, not a parse error).
    static std::optional<XmlIssue> missingFile(const std::filesystem::path& path);
};

}  // namespace vqmap
