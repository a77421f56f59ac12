/*
 * Holds the table that ties file extensions to the function describing that kind of file, and
 * looks paths up in it. Lookup and the extension list for messages both walk the same table, so a
 * new row reaches both.
 */
#include "FileKinds.hpp"

#include <filesystem>

#include "DocumentSummary.hpp"
#include "GeoJsonSummary.hpp"
#include "ShapefileSummary.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap_info {

const std::vector<FileKind>& FileKinds::all() {
    // Built once on the first call and kept until the program ends, which keeps the pointers
    // returned by forPath valid.
    static const std::vector<FileKind> kinds = {
        {"ESRI Shapefile", {".shp", ".shx", ".dbf"}, &ShapefileSummary::describe},
        {"KML", {".kml"}, &DocumentSummary::describeKml},
        {"GML", {".gml"}, &DocumentSummary::describeGml},
        {"GeoJSON", {".geojson", ".json"}, &GeoJsonSummary::describe},
    };
    return kinds;
}

const FileKind* FileKinds::forPath(const std::string& path) {
    // "Roads.SHP" gives ".shp" and matches; a path without an extension gives an empty text, which
    // no row holds, so the result is null.
    const std::string extension = vqmap::toLowerAscii(std::filesystem::path(path).extension().string());
    for (const FileKind& kind : all()) {
        for (const std::string& known : kind.extensions) {
            if (known == extension) return &kind;
        }
    }
    return nullptr;
}

std::string FileKinds::extensionList() {
    std::string list;
    for (const FileKind& kind : all()) {
        for (const std::string& extension : kind.extensions) list += (list.empty() ? "" : ", ") + extension;
    }
    return list;
}

}  // namespace vqmap_info
