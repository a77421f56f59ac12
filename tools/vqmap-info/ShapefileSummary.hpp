#pragma once

#include <string>

#include "FileKinds.hpp"
#include "InfoReport.hpp"

namespace vqmap_info {

// A Shapefile data set, named by any of its .shp, .shx or .dbf files: the main file's shape
// type and header box, the .prj's reference system, the table's fields (with their dBASE type
// letters) and code page, and the provider's part (ProviderSummary).
class ShapefileSummary {
public:
    ShapefileSummary() = delete;

    static bool describe(const std::string& path, const InfoOptions& options, InfoReport& report, std::string& error);
    // The usual name of a dBASE field type: C String, N Integer (Real with decimals), F Real,
    // D Date, L Logical, M Memo; others by their letter.
    static std::string fieldTypeName(const std::string& letter, int decimals);
};

}  // namespace vqmap_info
