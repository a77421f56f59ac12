#pragma once

#include <string>

#include "FileKinds.hpp"
#include "InfoReport.hpp"

namespace vqmap {
class ShpProvider;
}

namespace vqmap_info {

// A Shapefile data set, named by any of its .shp, .shx or .dbf files: the main file's shape
// type and header box, the .prj's reference system, the table's fields (with their dBASE type
// letters) and code page, then one pass over the records (SHP::scan): their count, the box of
// every node in WGS 84, and the first features with their rows of the table. Memory stays that
// of one record and the first rows, whatever the size of the files.
class ShapefileSummary {
public:
    ShapefileSummary() = delete;

    static bool describe(const std::string& path, const InfoOptions& options, InfoReport& report, std::string& error);
    // The usual name of a dBASE field type: C String, N Integer (Real with decimals), F Real,
    // D Date, L Logical, M Memo; others by their letter.
    static std::string fieldTypeName(const std::string& letter, int decimals);

private:
    static bool scanRecords(vqmap::ShpProvider& provider, const InfoOptions& options, InfoReport& report,
                            std::string& error);
};

}  // namespace vqmap_info
