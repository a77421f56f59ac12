/*
 * Reads a fixed set of GeoJSON files into the lists of one data set, converting each list from
 * longitude and latitude to the requested system right after it is read. The first failure ends
 * the loading with a message, and lists filled before it keep their content.
 */
#include "MapData.hpp"

#include <filesystem>

#include "vqmap/referencing/ProjHx.hpp"

namespace vqmap_bake {

namespace {

// Converts in place, one call per part, reusing the two coordinate arrays. On failure the earlier
// parts are already converted, so the list is a mix of both systems and should be dropped.
bool project(std::vector<GeoFeature>& features, const std::string& srsCode) {
    std::vector<double> xs, ys;
    for (GeoFeature& f : features) {
        for (std::vector<vqmap::Coord>& part : f.parts) {
            xs.resize(part.size());
            ys.resize(part.size());
            for (std::size_t i = 0; i < part.size(); ++i) {
                xs[i] = part[i].x;
                ys[i] = part[i].y;
            }
            if (vqmap::ProjHx::transformCoords(vqmap::ProjHx::WGS84, srsCode, xs.data(), ys.data(), part.size()) !=
                vqmap::TransformStatus::Ok) {
                return false;
            }
            for (std::size_t i = 0; i < part.size(); ++i) part[i] = vqmap::Coord{xs[i], ys[i]};
        }
    }
    return true;
}

}  // namespace

std::vector<std::string> MapData::fileNames() {
    return {"admin.geojson", "borders.geojson", "rivers.geojson", "coast.geojson", "sea.geojson", "places.geojson"};
}

bool MapData::load(const std::string& folder, const std::string& srsCode, MapData& data, std::string& error) {
    // Must keep the order and number of fileNames, as the two are matched by index.
    std::vector<GeoFeature>* targets[] = {&data.admin, &data.borders, &data.rivers,
                                          &data.coast, &data.sea,     &data.places};
    const std::vector<std::string> names = fileNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string path = (std::filesystem::path(folder) / names[i]).string();
        if (!GeoJsonReader::read(path, *targets[i], error)) return false;
        if (!project(*targets[i], srsCode)) {
            error = path + ": cannot convert into " + srsCode;
            return false;
        }
    }
    return true;
}

}  // namespace vqmap_bake
