#pragma once

#include <string>
#include <vector>

#include "GeoJsonReader.hpp"

namespace vqmap_bake {

// The demo data set of a folder (see data/taipei/README.md), each file read in order and its
// coordinates converted from "EPSG:4326" into the tiling's reference system.
struct MapData {
    std::vector<GeoFeature> admin;    // division polygons: name, name_zh
    std::vector<GeoFeature> borders;  // lines shared by two divisions (not the coast)
    std::vector<GeoFeature> rivers;
    std::vector<GeoFeature> coast;
    std::vector<GeoFeature> sea;     // sea polygons; land is what is not sea
    std::vector<GeoFeature> places;  // points: name, name_zh, kind (capital, city, town), by rank

    // False with a message when a file is missing or malformed, or the conversion fails.
    static bool load(const std::string& folder, const std::string& srsCode, MapData& data, std::string& error);
    // The files load reads, relative to the folder (for build dependencies and messages).
    static std::vector<std::string> fileNames();
};

}  // namespace vqmap_bake
