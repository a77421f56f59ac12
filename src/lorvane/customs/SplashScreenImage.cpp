/*
 * Takes the first entry, tallest first, that the screen height reaches: 1100 pixels give the
 * splash1024 image.
 */
#include "lorvane/customs/SplashScreenImage.hpp"

namespace lorvane {

std::string SplashScreenImage::choose(int /*screenWidth*/, int screenHeight) {
    for (const Entry& entry : kEntries) {
        if (screenHeight >= entry.minScreenHeight) return entry.image;
    }
    return kEntries[std::size(kEntries) - 1].image;
}

}  // namespace lorvane
