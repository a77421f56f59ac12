/*
 * Checks every input path before the output is opened, then takes the inputs one by one: metadata
 * through a read-only MbTilesReader, tiles through MbTilesStore::copyTilesFrom. Bounds, levels and
 * credits are gathered along the way and written by a single describe call after the last input. A
 * merge that stops at a later input therefore keeps the tiles already copied but has not yet
 * written the joint record.
 */
#include "PackMerge.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "MbTilesStore.hpp"
#include "TileCover.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/platform/io/MbTilesReader.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap_seed {

namespace {

// A level that is absent, out of range or fractional (12.5 differs from its floor, 12) gives
// nothing, so that file has no say in the joint range.
std::optional<int> levelOf(const std::map<std::string, std::string>& metadata, const char* name) {
    const auto it = metadata.find(name);
    if (it == metadata.end()) return std::nullopt;
    const auto value = vqmap::parseLeadingNumber(it->second);
    if (!value || *value < 0 || *value > TileCover::kMaxLevel || *value != std::floor(*value)) return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<vqmap::Extent> boundsOf(const std::map<std::string, std::string>& metadata) {
    const auto it = metadata.find("bounds");
    if (it == metadata.end()) return std::nullopt;
    const vqmap::Extent box = vqmap::Extent::fromString(it->second);
    // Negating the whole test makes a NaN coordinate fail it too. A box with minX 170 and maxX
    // -170 is also dropped; the file's tiles are still joined, only its bounds are left out.
    if (!(box.minX >= -180 && box.minX < box.maxX && box.maxX <= 180 && box.minY >= -90 && box.minY < box.maxY &&
          box.maxY <= 90))
        return std::nullopt;
    return box;
}

// Compares the files on disk, not the spelling, so ./a.mbtiles and a.mbtiles match; an output that
// does not exist yet matches nothing.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code code;
    return std::filesystem::equivalent(a, b, code) && !code;
}

}  // namespace

bool PackMerge::run(const std::vector<std::string>& inputs, const std::string& out, Result& result,
                    std::string& error) {
    result = Result();
    for (const std::string& input : inputs) {
        std::error_code code;
        if (!std::filesystem::is_regular_file(input, code)) {
            error = input + ": no such file";
            return false;
        }
        if (sameFile(input, out)) {
            error = input + ": is the output itself";
            return false;
        }
    }
    auto store = MbTilesStore::open(out, error);
    if (!store) {
        error = out + ": " + error;
        return false;
    }
    std::optional<vqmap::Extent> box;
    std::optional<int> first, last;
    std::string attribution;
    for (const std::string& input : inputs) {
        const auto reader = vqmap::MbTilesReader::open(input);  // read-only: an input is never changed
        if (!reader->getProblem().empty()) {
            error = input + ": " + reader->getProblem();
            return false;
        }
        const std::map<std::string, std::string> metadata = reader->getMetadata();
        std::int64_t copied = 0, offered = 0;
        if (!store->copyTilesFrom(input, copied, offered, error)) {
            error = input + ": " + error;
            return false;
        }
        ++result.files;
        result.tiles += copied;
        result.duplicates += offered - copied;
        if (const auto b = boundsOf(metadata)) {
            if (box) {
                box->join(*b);
            } else {
                box = b;
            }
        }
        // value_or lets the first file that names a level set it: minzoom 3 then 5 keeps 3,
        // maxzoom 8 then 10 gives 10.
        if (const auto l = levelOf(metadata, "minzoom")) first = std::min(first.value_or(*l), *l);
        if (const auto l = levelOf(metadata, "maxzoom")) last = std::max(last.value_or(*l), *l);
        const auto credit = metadata.find("attribution");
        // A credit already contained in the text so far is left out, so shards with the same line
        // record it once.
        if (credit != metadata.end() && !credit->second.empty() &&
            attribution.find(credit->second) == std::string::npos)
            attribution += (attribution.empty() ? "" : "; ") + credit->second;
    }
    // With no level in any input the record says 0-0; with only a minzoom of 5 it says 5-5, as the
    // last level is kept from falling below the first.
    result.firstLevel = first.value_or(0);
    result.lastLevel = std::max(result.firstLevel, last.value_or(result.firstLevel));
    const SeedDescription description{
        std::filesystem::path(out).stem().string(),
        box.value_or(vqmap::Extent{-180, -TileCover::kMaxLatitude, 180, TileCover::kMaxLatitude}), result.firstLevel,
        result.lastLevel, attribution};
    if (!store->describe(description, error)) {
        error = out + ": " + error;
        return false;
    }
    return true;
}

}  // namespace vqmap_seed
