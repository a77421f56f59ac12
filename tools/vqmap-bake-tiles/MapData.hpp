#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "GeoJsonReader.hpp"

namespace vqmap_bake {

// The demo data set of a folder (see data/taipei/README.md), each file read in order and its
// coordinates converted from "EPSG:4326" into the tiling's reference system.
struct MapData {
    // A label's text at most: a longer name or name_zh is cut (at a character) with a note, since
    // its halo image grows with its width (650 bytes of memory per character).
    static constexpr std::size_t kMaxNameBytes = 200;

    std::vector<GeoFeature> admin;    // division polygons: name, name_zh
    std::vector<GeoFeature> borders;  // lines shared by two divisions (not the coast)
    std::vector<GeoFeature> rivers;
    std::vector<GeoFeature> coast;
    std::vector<GeoFeature> sea;     // sea polygons; land is what is not sea
    std::vector<GeoFeature> places;  // points: name, name_zh, kind (capital, city, town), by rank
    std::vector<std::string> notes;  // what load changed, "<file>: feature <i>: ...", for the user

    // False with a message when a file is missing or malformed, or the conversion fails.
    static bool load(const std::string& folder, const std::string& srsCode, MapData& data, std::string& error);
    // The files load reads, relative to the folder (for build dependencies and messages).
    static std::vector<std::string> fileNames();
};

}  // namespace vqmap_bake
