/*
 * Sorts a screen's dots per inch into 160, 240 or 320; NaN is caught first because it would fail
 * both comparisons and end at 320.
 */
#include "lorvane/utils/DPITestClass.hpp"

#include <cmath>

#include "vqmap/platform/device/RuntimeFacts.hpp"

namespace lorvane {

int DPITestClass::runtimeDPI(std::string_view osText, double dpi) {
    if (osText == "Mac OS 10.6.5") return 320;
    if (std::isnan(dpi) || dpi < 200) return 160;
    if (dpi <= 280) return 240;
    return 320;
}

int DPITestClass::runtimeDPI() { return runtimeDPI(vqmap::RuntimeFacts::osText(), vqmap::RuntimeFacts::screenDpi()); }

}  // namespace lorvane
