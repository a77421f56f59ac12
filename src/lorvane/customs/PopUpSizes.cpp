/*
 * Picks fixed pixel sizes by density class. Outside the titled Android sizes there are just two
 * sets, one for 160 and one for every other density, so 240 and 320 look alike there.
 */
#include "lorvane/customs/PopUpSizes.hpp"

#include "lorvane/utils/AppUtils.hpp"

namespace lorvane {

PopUpSizes PopUpSizes::plain(int density) {
    PopUpSizes s;
    const bool low = density == 160;
    s.buttonsHeight = low ? 44 : 88;
    s.buttonsSideMargin = low ? 9 : 18;
    s.boxHeight = low ? 146 : 293;
    s.boxWidth = low ? 291 : 581;
    return s;
}

PopUpSizes PopUpSizes::titled(const std::optional<std::string>& platform, int density) {
    PopUpSizes s;
    // An absent platform compares unequal and so takes the general sizes below.
    if (platform == AppUtils::ANDROID) {
        // Rows and title six times the side margin: 96/16, 72/12, 48/8.
        const int unit = density == 320 ? 16 : density == 240 ? 12 : 8;
        s.buttonsHeight = 6 * unit;
        s.buttonsSideMargin = unit;
        s.titleHeight = 6 * unit;
        if (density == 160) {
            s.boxWidth = 245;
        } else {
            // A maximum in place of a fixed width lets the box shrink with a narrower window.
            s.boxMaxWidth = density == 320 ? 480 : 360;
        }
        return s;
    }
    const bool low = density == 160;
    s.buttonsHeight = low ? 44 : 88;
    s.titleHeight = s.buttonsHeight;
    s.boxMinHeight = low ? 146 : 293;
    s.boxWidth = low ? 291 : 581;
    return s;
}

}  // namespace lorvane
