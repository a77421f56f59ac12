#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vqmap {

// The address of one tile inside an .mbtiles file, as the loaders take it:
//   mbtiles:<path>?z=<level>&x=<column>&y=<row>
// The path is percent-encoded (every byte but A-Z a-z 0-9 - _ . ~ / becomes %XX), so '?', '%',
// '#', blanks and non-ASCII names survive. Column and row count as in a tile folder: x eastwards,
// y southwards from the north-west corner (XYZ); the file's own TMS rows are the reader's business.
struct MbTilesAddress {
    static constexpr std::string_view kScheme = "mbtiles:";
    static constexpr int kMaxLevel = 30;  // 2^30 columns still fit an int

    std::string file;  // the path, decoded
    int z = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;

    std::string format() const;
    // "tile 3/1/2 of name.mbtiles", for messages: the file's name only, never its folders.
    std::string describe() const;
    // Null unless the text is exactly such an address: the scheme (any case), a non-empty path
    // with valid escapes, and z, x, y once each as plain decimals with 0 <= z <= kMaxLevel and
    // 0 <= x, y < 2^z.
    static std::optional<MbTilesAddress> parse(std::string_view text);
};

}  // namespace vqmap
