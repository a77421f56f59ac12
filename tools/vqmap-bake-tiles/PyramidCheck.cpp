/*
 * Compares the tiles a box needs with what a folder or MBTiles file holds, and tallies the gaps
 * level by level. PyramidCheck::run() picks the source by what lies at the path, then hands each
 * level's TileRange to the matching checkLevel(). A tile counts as missing when nothing is found
 * for it, and as unreadable when something is there that does not decode. Both checkLevel()
 * versions share note(), so they count and cap their path lists alike.
 */
#include "PyramidCheck.hpp"

#include <QByteArray>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "TileBaker.hpp"
#include "TileRange.hpp"
#include "vqmap/platform/io/MbTilesReader.hpp"

namespace vqmap_bake {

namespace {

// The count grows even once the list is full, so it stays exact: 25 calls leave 10 paths and a
// count of 25.
void note(std::vector<std::string>& kept, std::int64_t& count, const std::string& path) {
    if (kept.size() < PyramidCheck::kKeptPaths) kept.push_back(path);
    ++count;
}

// Every tile of column m is missing: counted without a look at each.
void noteMissingColumn(PyramidCheck::LevelReport& report, const std::string& folder, std::int64_t m,
                       const TileRange& range) {
    // Stops as soon as the list is full, however tall the column. With 7 paths kept and a column
    // of 40 rows, 3 paths are added and the count still grows by 40.
    for (std::int64_t n = range.minN; n <= range.maxN && report.missing.size() < PyramidCheck::kKeptPaths; ++n)
        report.missing.push_back(TileBaker::tilePath(folder, range.level, m, n));
    report.missingCount += range.rows();
}

// An empty range runs neither loop and gives expected 0 with no faults, which complete() accepts.
PyramidCheck::LevelReport checkLevel(const std::string& folder, const TileRange& range) {
    PyramidCheck::LevelReport report;
    report.level = range.level;
    report.expected = range.count();
    for (std::int64_t m = range.minM; m <= range.maxM; ++m) {
        std::error_code code;
        // Row 0 serves only to form a path whose parent is the column folder; that tile need not
        // be in the range.
        const std::filesystem::path column =
            std::filesystem::path(TileBaker::tilePath(folder, range.level, m, 0)).parent_path();
        if (!std::filesystem::is_directory(column, code)) {
            noteMissingColumn(report, folder, m, range);
            continue;
        }
        for (std::int64_t n = range.minN; n <= range.maxN; ++n) {
            const std::string path = TileBaker::tilePath(folder, range.level, m, n);
            // The error code overload does not throw: a path whose status cannot be had returns
            // false and counts as missing. A folder bearing a tile's name exists, so it goes on to
            // readable() and counts as unreadable.
            if (!std::filesystem::exists(path, code))
                note(report.missing, report.missingCount, path);
            else if (!PyramidCheck::readable(path))
                note(report.unreadable, report.unreadableCount, path);
        }
    }
    return report;
}

// The same for an .mbtiles file; a tile is named "FILE:level/m/n".
PyramidCheck::LevelReport checkLevel(vqmap::MbTilesReader& reader, const TileRange& range) {
    PyramidCheck::LevelReport report;
    report.level = range.level;
    report.expected = range.count();
    // Both buffers are reused from tile to tile. The message is dropped, since a report holds
    // names and counts but no reasons.
    std::vector<std::uint8_t> bytes;
    std::string message;
    for (std::int64_t m = range.minM; m <= range.maxM; ++m) {
        for (std::int64_t n = range.minN; n <= range.maxN; ++n) {
            const std::string name = reader.getFile() + ":" + std::to_string(range.level) + "/" + std::to_string(m) +
                                     "/" + std::to_string(n);
            const auto status = reader.readTile(range.level, m, n, PyramidCheck::kMaxTileBytes, bytes, message);
            // NoTile is the one status that means missing. Any other status but Ok is unreadable,
            // and the bytes are decoded only after Ok.
            if (status == vqmap::MbTilesReader::Status::NoTile) {
                note(report.missing, report.missingCount, name);
            } else if (status != vqmap::MbTilesReader::Status::Ok ||
                       QImage::fromData(bytes.data(), static_cast<int>(bytes.size())).isNull()) {
                note(report.unreadable, report.unreadableCount, name);
            }
        }
    }
    return report;
}

}  // namespace

bool PyramidCheck::readable(const std::string& path) {
    // Only a regular file: a pipe would block and a device would never end.
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) return false;
    const auto size = std::filesystem::file_size(path, code);
    // On failure file_size() returns the largest value of its type, so the code is tested along
    // with the size.
    if (code || size > static_cast<std::uintmax_t>(kMaxTileBytes)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The size may change under us: the cap holds on the bytes actually read.
    QByteArray bytes;
    char chunk[64 * 1024];
    // With <= a file of exactly the cap gets one more read, which shows whether anything follows.
    // The last, short read ends the loop, but gcount() still gives its bytes, so they are appended
    // first.
    while (in && bytes.size() <= kMaxTileBytes) {
        in.read(chunk, sizeof chunk);
        bytes.append(chunk, static_cast<qsizetype>(in.gcount()));
    }
    if (bytes.size() > kMaxTileBytes) return false;
    // Qt's decoders refuse a file cut short (libpng reports the missing data) instead of
    // returning the part they read.
    return !QImage::fromData(bytes).isNull();
}

bool PyramidCheck::run(const std::string& folder, const vqmap::Settings& tiling, const vqmap::Extent& lonLatBox,
                       int firstLevel, int lastLevel, int margin, std::vector<LevelReport>& reports,
                       std::string& error) {
    reports.clear();
    std::error_code code;
    // Tested before the folder case, because a regular file here is opened as MBTiles whatever its
    // extension.
    if (std::filesystem::is_regular_file(folder, code)) {
        const auto reader = vqmap::MbTilesReader::open(folder);
        if (!reader->getProblem().empty()) {
            error = folder + ": " + reader->getProblem();
            return false;
        }
        for (int level = firstLevel; level <= lastLevel; ++level)
            reports.push_back(checkLevel(*reader, TileRange::ofBox(tiling, lonLatBox, level, margin)));
        return true;
    }
    if (!std::filesystem::is_directory(folder, code)) {
        error = folder + (std::filesystem::exists(folder, code) ? ": not a folder" : ": no such folder");
        return false;
    }
    for (int level = firstLevel; level <= lastLevel; ++level)
        reports.push_back(checkLevel(folder, TileRange::ofBox(tiling, lonLatBox, level, margin)));
    return true;
}

}  // namespace vqmap_bake
