#pragma once

#include <string>

namespace lorvane {

// The splash screen's image set: four entries over three portrait JPEG images, chosen by the
// height of the screen so that the image, drawn unscaled, fits: 1280 pixels and more
// splash1280 (800 x 1280), 1024 and more splash1024 (768 x 1024), 800 and more splash800
// (480 x 800), and below that splash800 too, cut at the screen's edges.
class SplashScreenImage {
public:
    struct Entry {
        int minScreenHeight;
        const char* image;  // an asset path
    };
    static constexpr Entry kEntries[] = {{1280, "/assets/splash1280.jpg"},
                                         {1024, "/assets/splash1024.jpg"},
                                         {800, "/assets/splash800.jpg"},
                                         {0, "/assets/splash800.jpg"}};

    static std::string choose(int screenWidth, int screenHeight);
};

}  // namespace lorvane
