#pragma once

#include <string_view>

namespace vqmap_seed {

// The image format of tile data, told by its first bytes (a server's error page sent with a
// 200 status is none of them).
class TileFormat {
public:
    // "png", "jpg", "webp", or "" for anything else.
    static std::string_view of(std::string_view bytes);
};

}  // namespace vqmap_seed
