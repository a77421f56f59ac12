/*
 * Keeps tiles as separate files, one path per tile, with writeWhole behind both the tiles and the
 * credit file. put takes the extension from the bytes, so has must try each extension to find a
 * tile again.
 */
#include "FolderStore.hpp"

#include <fstream>
#include <system_error>

#include "TileFormat.hpp"

namespace vqmap_seed {

namespace {

// Under a temporary name first, then renamed over the final one: readers never see half a file.
bool writeWhole(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    std::filesystem::path part = path;
    part += ".part";
    bool written = false;
    {
        // The inner block closes the stream before the rename, and the explicit flush brings out
        // write errors that buffering would hide. A folder that could not be created shows up here
        // too, as a failed open.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        written = static_cast<bool>(out.flush());
    }
    if (written) std::filesystem::rename(part, path, code);
    if (written && !code) return true;
    error = "cannot write " + (written ? path.string() + ": " + code.message() : part.string());
    std::error_code ignored;
    std::filesystem::remove(part, ignored);  // a full disk leaves no half tile behind
    return false;
}

}  // namespace

std::filesystem::path FolderStore::tilePath(const TileId& tile, std::string_view extension) const {
    return folder_ / std::to_string(tile.z) / std::to_string(tile.x) /
           (std::to_string(tile.y) + "." + std::string(extension));
}

bool FolderStore::has(const TileId& tile) {
    for (const char* extension : {"png", "jpg", "webp"}) {
        std::error_code code;
        const auto path = tilePath(tile, extension);
        // An empty file counts as absent. file_size returns a huge value on failure, which passes
        // the > 0 test, so code has to be checked after it.
        if (std::filesystem::is_regular_file(path, code) && std::filesystem::file_size(path, code) > 0 && !code)
            return true;
    }
    return false;
}

bool FolderStore::put(const TileId& tile, std::string_view bytes, std::string& error) {
    return writeWhole(tilePath(tile, TileFormat::of(bytes)), bytes, error);
}

bool FolderStore::describe(const SeedDescription& description, std::string& error) {
    // With no credit given, an ATTRIBUTION.txt already in the folder stays as it is.
    if (description.attribution.empty()) return true;
    return writeWhole(folder_ / kCreditFile, description.attribution + "\n", error);
}

}  // namespace vqmap_seed
