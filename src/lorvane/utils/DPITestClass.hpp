#pragma once

#include <string_view>

namespace lorvane {

// The screen-density class the application sizes its controls and picks its images by: 160,
// 240 or 320.
class DPITestClass {
public:
    // "Mac OS 10.6.5" gives 320 whatever the screen says; else below 200 dpi 160, up to 280
    // dpi 240, above that 320 (a dpi that is not a number counts as below 200).
    static int runtimeDPI(std::string_view osText, double dpi);
    // The class of the running device (RuntimeFacts).
    static int runtimeDPI();
};

}  // namespace lorvane
