#pragma once

#include <string>

#include "FileKinds.hpp"
#include "InfoReport.hpp"

namespace vqmap_info {

// A GeoJSON file, read as it streams in: its providers together (DocumentSummary), in WGS 84 or
// the system its crs names unless the command line names one, each property typed by its JSON
// values; features skipped, features with empty parts and features without geometry are
// warnings ("<file>: byte N: why").
class GeoJsonSummary {
public:
    GeoJsonSummary() = delete;

    static bool describe(const std::string& path, const InfoOptions& options, InfoReport& report, std::string& error);
};

}  // namespace vqmap_info
