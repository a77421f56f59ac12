/*
 * Copies a folder of numbered image tiles into an MBTiles file through MbTilesStore. run walks the
 * levels and importLevel the columns and rows, each listed by numbered, which leaves out stray
 * names. While tiles go in, importLevel keeps their joint extent in box and the counts and level
 * range in result; run then hands these to the store as metadata. The store must be described and
 * closed before the .part file is renamed to its final name.
 */
#include "FolderImport.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <system_error>
#include <vector>

#include "FolderStore.hpp"
#include "MbTilesStore.hpp"
#include "TileFormat.hpp"
#include "vqmap/platform/io/Files.hpp"

namespace vqmap_seed {

namespace {

constexpr std::size_t kMaxTileBytes = 16u << 20;

// "12" gives 12 and "007" gives 7; "12a", "-3", "+3", an empty name and a number too large for 64
// bits give nothing.
std::optional<std::int64_t> number(const std::string& name) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (name.empty() || error != std::errc() || end != name.data() + name.size() || value < 0) return std::nullopt;
    return value;
}

// The numbered entries of a folder below a bound, in increasing order.
std::vector<std::pair<std::int64_t, std::filesystem::path>> numbered(const std::filesystem::path& folder,
                                                                     std::int64_t bound, bool files) {
    std::vector<std::pair<std::int64_t, std::filesystem::path>> found;
    std::error_code code;
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        // Kept apart from code, which ends the loop: a failed check of one entry skips that entry
        // and the walk goes on.
        std::error_code ignored;
        const auto n = number((files ? it->path().stem() : it->path().filename()).string());
        if (!n || *n >= bound || (files ? !it->is_regular_file(ignored) : !it->is_directory(ignored))) continue;
        if (files) {
            const std::string ext = it->path().extension().string();
            if (ext != ".png" && ext != ".jpg" && ext != ".jpeg" && ext != ".webp") continue;
        }
        found.emplace_back(*n, it->path());
    }
    // A directory iterator promises no order, so the list is sorted by number here.
    std::sort(found.begin(), found.end());
    return found;
}

// The latitude in degrees of the north edge of a row in Web Mercator, with side rows from north to
// south. Row 0 gives about 85.05, row side / 2 gives 0 and row side about -85.05.
double latitudeOf(double row, double side) {
    return std::atan(std::sinh(std::numbers::pi * (1 - 2 * row / side))) * 180 / std::numbers::pi;
}

std::string creditOf(const std::filesystem::path& folder) {
    std::ifstream in(folder / FolderStore::kCreditFile, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) return "";
    // The file is opened in binary mode, so a line ended by CR LF still carries its CR here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Every tile of one level into the store, its extent joined to the box.
bool importLevel(int z, const std::filesystem::path& level, MbTilesStore& store, vqmap::Extent& box,
                 FolderImport::Result& result, std::string& error, const std::function<void(std::int64_t)>& progress) {
    const std::int64_t side = std::int64_t{1} << z;
    const auto s = static_cast<double>(side);
    for (const auto& [x, column] : numbered(level, side, false)) {
        for (const auto& [y, file] : numbered(column, side, true)) {
            std::vector<std::uint8_t> bytes;
            if (vqmap::Files::tryReadBytes(file, kMaxTileBytes, bytes) != vqmap::Files::ReadStatus::Ok) {
                error = "cannot read " + file.string();
                return false;
            }
            const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            if (TileFormat::of(data).empty()) {
                ++result.notImages;
                continue;
            }
            if (!store.put(TileId{z, x, y}, data, error)) return false;
            // The south edge of a row is the north edge of the next, hence y + 1 for the lower
            // latitude. At level 1 the tile x 1, y 0 spans longitudes 0 to 180 and latitudes 0 to
            // about 85.05.
            const vqmap::Extent tile{static_cast<double>(x) / s * 360 - 180, latitudeOf(static_cast<double>(y + 1), s),
                                     static_cast<double>(x + 1) / s * 360 - 180, latitudeOf(static_cast<double>(y), s)};
            // The first tile replaces the box, so that whatever a default extent holds does not
            // count towards the bounds.
            if (result.tiles == 0) box = tile;
            box.join(tile);
            ++result.tiles;
            result.bytes += static_cast<std::int64_t>(bytes.size());
            result.firstLevel = std::min(result.firstLevel, z);
            result.lastLevel = std::max(result.lastLevel, z);
            if (progress) progress(result.tiles);
        }
    }
    return true;
}

}  // namespace

bool FolderImport::run(const std::string& folder, const std::string& out, const std::string& attribution,
                       Result& result, std::string& error, const std::function<void(std::int64_t)>& progress) {
    result = Result{};
    // The minimum over the levels has to start at the top; lastLevel starts at -1 for the maximum.
    result.firstLevel = TileCover::kMaxLevel;
    std::error_code code;
    if (!std::filesystem::is_directory(folder, code)) {
        error = "no tile folder at " + folder;
        return false;
    }
    const std::string part = out + ".part";
    // MbTilesStore::open adds to an existing file, so a leftover .part would mix its old tiles
    // into this import.
    std::filesystem::remove(part, code);
    vqmap::Extent box;
    {
        auto store = MbTilesStore::open(part, error);
        if (!store) return false;
        for (const auto& [z, level] : numbered(folder, TileCover::kMaxLevel + 1, false)) {
            if (!importLevel(static_cast<int>(z), level, *store, box, result, error, progress)) return false;
        }
        if (result.tiles == 0) {
            error = "no tiles in " + folder;
            // Closes the database before its file is removed; Windows refuses to delete a file
            // that is still open.
            store.reset();
            std::filesystem::remove(part, code);
            return false;
        }
        // The folder is made absolute first so that "." also yields a real name: "/data/alps/."
        // normalises to "/data/alps/", whose parent path ends in "alps". The root has no name and
        // falls back to "tiles".
        std::filesystem::path named = std::filesystem::absolute(folder, code).lexically_normal();
        if (!named.has_filename()) named = named.parent_path();  // "dir/" is "dir"
        const std::string name = named.filename().string();
        SeedDescription description{name.empty() ? "tiles" : name,
                                    box,
                                    result.firstLevel,
                                    result.lastLevel,
                                    attribution.empty() ? creditOf(folder) : attribution,
                                    vqmap::TileCenter::readFromFolder(folder)};
        if (!store->describe(description, error)) return false;
    }
    // The block above has ended, so the store's destructor has closed the database before its file
    // moves.
    std::filesystem::rename(part, out, code);
    if (code) {
        error = "cannot write " + out + ": " + code.message();
        return false;
    }
    return true;
}

}  // namespace vqmap_seed
