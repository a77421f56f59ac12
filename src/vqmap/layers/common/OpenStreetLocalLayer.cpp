/*
 * Addresses tiles in a local folder tree by joining a prefix fixed at construction with the
 * numbers of the cell. overFolder starts from a single path instead and splits it into the two
 * options that the constructor joins again.
 */
#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"

#include <utility>

#include "vqmap/space/Cell.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

OpenStreetLocalLayer::OpenStreetLocalLayer(std::string id, OptionRecord* options) : TileLayer(std::move(id), options) {
    InitObject reader(options);
    const std::string url = trimUrl(reader.getString("url", "").value_or(""));
    const std::string layers = trimUrl(reader.getString("layers", "").value_or(""));
    // The slash is added even when both parts are empty.
    base_ = url + "/" + layers;
    extension_ = trimUrl(reader.getString("extension", "png").value_or(""));
}

std::shared_ptr<OpenStreetLocalLayer> OpenStreetLocalLayer::overFolder(std::string id,
                                                                       const std::filesystem::path& folder) {
    // url/layers is the folder itself: its parent and its own name ("dir/" counts as "dir").
    std::filesystem::path full = std::filesystem::absolute(folder).lexically_normal();
    // Normalising keeps a trailing slash, which leaves the file name empty: "/data/tiles/" first
    // becomes "/data/tiles", then splits into url "/data" and layers "tiles". Without this step
    // layers would be empty.
    if (!full.has_filename()) full = full.parent_path();
    OptionRecord options{{"url", full.parent_path().string()},
                         {"layers", full.filename().string()},
                         {"extension", "png"},
                         {"basis", true}};
    return std::make_shared<OpenStreetLocalLayer>(std::move(id), &options);
}

std::string OpenStreetLocalLayer::getTileUrl(const Cell& cell) {
    // One allocation: room for three 32-bit numbers and their separators.
    std::string url;
    // Non-negative numbers have at most 10 digits each, so 30 digits and 4 separators fit into the
    // 36 characters.
    url.reserve(base_.size() + extension_.size() + 3 * 12);
    url.append(base_).append("/").append(std::to_string(cell.level)).append("/").append(std::to_string(cell.m));
    url.append("/").append(std::to_string(cell.n)).append(".").append(extension_);
    return wrapUrl(std::move(url));
}

std::string OpenStreetLocalLayer::trimUrl(std::string_view text) { return std::string(trimBlanks(text)); }

}  // namespace vqmap
