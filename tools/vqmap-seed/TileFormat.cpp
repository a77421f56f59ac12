/*
 * Matches data against PNG, JPEG and WebP signatures; the length check keeps substr from throwing
 * on short data.
 */
#include "TileFormat.hpp"

namespace vqmap_seed {

std::string_view TileFormat::of(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "png";
    if (bytes.starts_with("\xFF\xD8\xFF")) return "jpg";
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return "webp";
    return "";
}

}  // namespace vqmap_seed
