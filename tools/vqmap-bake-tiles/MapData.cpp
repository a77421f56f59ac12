/*
 * Fills the lists of MapData from the GeoJSON files of one folder. For each file, load reads the
 * features, shortens overlong names with a note, and converts the coordinates in place. The first
 * failure stops it, leaving the lists of earlier files filled, so the data is complete only when
 * load returns true.
 */
#include "MapData.hpp"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap_bake {

namespace {

// Works part by part with two reused buffers. When a part fails, the parts before it are already
// converted, so the features are then in mixed systems.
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

// The first at most maxBytes bytes of UTF-8 text that end at a character, "…" added.
std::string cutText(const std::string& text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        // Counting at least one byte keeps the loop moving even if the sequence length comes back
        // as zero.
        const std::size_t length =
            std::max<std::size_t>(1, vqmap::utf8SequenceLength(std::string_view(text).substr(end)));
        // Stops before a character that would not fit whole: with 200 bytes and three-byte
        // characters, 66 fit in 198 and the next would need 201.
        if (end + length > maxBytes) break;
        end += length;
    }
    return text.substr(0, end) + "\xE2\x80\xA6";
}

void capNames(std::vector<GeoFeature>& features, const std::string& path, std::vector<std::string>& notes) {
    for (std::size_t i = 0; i < features.size(); ++i) {
        for (const char* key : {"name", "name_zh"}) {
            const auto it = features[i].properties.find(key);
            if (it == features[i].properties.end() || it->second.size() <= MapData::kMaxNameBytes) continue;
            // Written before the cut, while the original size is still known.
            notes.push_back(path + ": feature " + std::to_string(i) + ": " + key + " of " +
                            std::to_string(it->second.size()) + " bytes cut to " +
                            std::to_string(MapData::kMaxNameBytes));
            it->second = cutText(it->second, MapData::kMaxNameBytes);
        }
    }
}

}  // namespace

std::vector<std::string> MapData::fileNames() {
    return {"admin.geojson", "borders.geojson", "rivers.geojson", "coast.geojson", "sea.geojson", "places.geojson"};
}

bool MapData::load(const std::string& folder, const std::string& srsCode, MapData& data, std::string& error) {
    // Paired by index with fileNames, so both lists must keep the same order and length.
    std::vector<GeoFeature>* targets[] = {&data.admin, &data.borders, &data.rivers,
                                          &data.coast, &data.sea,     &data.places};
    const std::vector<std::string> names = fileNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string path = (std::filesystem::path(folder) / names[i]).string();
        if (!GeoJsonReader::read(path, *targets[i], error)) return false;
        capNames(*targets[i], path, data.notes);
        if (!project(*targets[i], srsCode)) {
            error = path + ": cannot convert into " + srsCode;
            return false;
        }
    }
    return true;
}

}  // namespace vqmap_bake
