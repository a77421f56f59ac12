#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vqmap_seed {

// Turns a tile folder, DIR/{z}/{x}/{y}.{png,jpg,webp} with rows from the north, into a new
// .mbtiles file. Only names that are whole numbers within the tiling count; a file whose bytes are
// no PNG, JPEG or WebP image is left out and counted. The file is written under out + ".part" and
// renamed over out at the end, so a failed import leaves an older file as it was. Metadata: the
// folder's name, the levels found, the bounds of every tile, the tiles' format, and the credit
// line (the one given, else the first line of DIR/ATTRIBUTION.txt).
class FolderImport {
public:
    struct Result {
        std::int64_t tiles = 0;
        std::int64_t notImages = 0;
        std::int64_t bytes = 0;
        int firstLevel = 0;
        int lastLevel = -1;
    };

    // progress(done) after each tile; false with error when the folder cannot be read or the file
    // cannot be written, or the folder holds no tile.
    static bool run(const std::string& folder, const std::string& out, const std::string& attribution, Result& result,
                    std::string& error, const std::function<void(std::int64_t)>& progress = {});
};

}  // namespace vqmap_seed
