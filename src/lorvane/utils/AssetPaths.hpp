#pragma once

#include <filesystem>
#include <functional>
#include <string>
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
    // The icon of an image drawn per density class (160, 240, 320; pathOf names the image of a
    // class) for a screen of `ratio` device pixels per pixel: the class's own image at ratio 1,
    // or where no denser image is drawn; else the image of the least class with density x ratio
    // pixels (at most 320), shown at the class's size and standing on its point as a plain icon
    // would, so that its pixels are the device's instead of the class's image scaled up.
    static vqmap::SymbolIcon densityIcon(const std::function<std::string(int density)>& pathOf, int density,
                                         double ratio);
};

}  // namespace lorvane
