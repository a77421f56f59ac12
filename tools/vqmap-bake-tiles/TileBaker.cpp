/*
 * Renders the tiles of a box level by level and hands them to a TileWriter for encoding and
 * saving. For each level bake() builds one LevelScene, then goes column by column, drawing into a
 * single bitmap that is reused throughout. Drawing happens on the calling thread while the
 * writer's threads save, so a failed write surfaces at a later put() or at finish().
 */
#include "TileBaker.hpp"

#include <filesystem>
#include <system_error>

#include "LevelScene.hpp"
#include "StartView.hpp"
#include "TileRange.hpp"
#include "TileStyle.hpp"
#include "TileWriter.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Rect.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/space/Settings.hpp"

namespace vqmap_bake {

std::string TileBaker::tilePath(const std::string& folder, int level, std::int64_t m, std::int64_t n) {
    return (std::filesystem::path(folder) / std::to_string(level) / std::to_string(m) / (std::to_string(n) + ".png"))
        .string();
}

std::int64_t TileBaker::countTiles(const Job& job) const {
    std::int64_t total = 0;
    for (int level = job.firstLevel; level <= job.lastLevel; ++level) {
        // The same range as in bake(), so progress ends at the total. A box covering 3 x 2 tiles
        // with margin 4 gives 11 x 10 = 110, unless the level's edge clips it.
        total += TileRange::ofBox(tiling_, job.lonLatBox, level, job.margin).count();
    }
    return total;
}

std::int64_t TileBaker::bake(const Job& job, const Progress& progress, std::string& error) const {
    vqmap::TransformStatus status = vqmap::TransformStatus::Ok;
    const vqmap::Extent cityBox =
        vqmap::ProjHx::transformExtent(vqmap::ProjHx::WGS84, tiling_.srsCode, job.lonLatBox, &status);
    // Checked before anything is created, so a box that cannot be converted leaves the output
    // folder untouched.
    if (status != vqmap::TransformStatus::Ok) {
        error = "the box cannot be converted into " + tiling_.srsCode;
        return -1;
    }
    const std::int64_t total = countTiles(job);
    const int size = static_cast<int>(tiling_.tileSize);
    vqmap::BitmapData tile(size, size, false, 0xFF000000u | TileStyle::kLand);
    const vqmap::Rect whole{0, 0, static_cast<double>(size), static_cast<double>(size)};
    TileWriter writer(job.writers);
    std::int64_t done = 0;
    for (int level = job.firstLevel; level <= job.lastLevel; ++level) {
        const TileRange range = TileRange::ofBox(tiling_, job.lonLatBox, level, job.margin);
        LevelScene scene(data_, tiling_, cityBox, range);
        for (std::int64_t m = range.minM; m <= range.maxM; ++m) {
            const std::string column = std::filesystem::path(tilePath(job.outDir, level, m, 0)).parent_path().string();
            std::error_code code;
            // Returns false for a folder that already exists, so success is judged by the code
            // alone.
            std::filesystem::create_directories(column, code);
            if (code) {
                error = column + ": cannot be created: " + code.message();
                return -1;
            }
            for (std::int64_t n = range.minN; n <= range.maxN; ++n) {
                // Wipes the previous tile, whose pixels would otherwise show through wherever this
                // one draws nothing.
                tile.fillRect(whole, 0xFF000000u | TileStyle::kLand);
                const vqmap::DisplayNode& root = scene.showTile(m, n);
                const vqmap::Matrix at = scene.tileMatrix(m, n);
                tile.draw(root, &at);
                if (job.startView && job.startView->inView(level, m, n)) job.startView->addTile(level, tile);
                // A refusal may stem from an earlier tile, so the message comes from finish().
                if (!writer.put(vqmap::BitmapImage::of(tile), tilePath(job.outDir, level, m, n))) {
                    writer.finish(error);
                    return -1;
                }
                // Counts tiles queued, not yet saved; only a successful finish() below makes the
                // number final.
                ++done;
                if (progress) progress(done, total);
            }
        }
    }
    return writer.finish(error) ? done : -1;
}

}  // namespace vqmap_bake
