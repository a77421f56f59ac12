#pragma once

#include <filesystem>
#include <string_view>

#include "vqmap/datas/Symbol.hpp"

namespace lorvane {

// Images are named as the application has always named them, "/assets/..." from the root of
// its install folder; these are where they are on disk, and the icons the map is given.
class AssetPaths {
public:
    // "/assets/x.png" is x.png in the install folder's assets; any other path stays as it is.
    static std::filesystem::path resolve(std::string_view logical);
    // The image at the path, read once and kept for the run, so a pin that is replaced every few
    // seconds shows at once instead of blinking while its file is read again. An image that
    // cannot be read is not kept: the icon is then its file path, which shows nothing.
    static vqmap::SymbolIcon icon(std::string_view logical);
};

}  // namespace lorvane
