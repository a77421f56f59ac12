#pragma once

#include <optional>
#include <string>

namespace lorvane {

// The sizes a message pop-up takes when it is made, in pixels, by its kind, the platform
// (AppUtils::platform) and the density class. An absent value is left to the layout.
struct PopUpSizes {
    int buttonsHeight = 0;
    std::optional<int> buttonsSideMargin;  // left and right of the button row
    std::optional<int> titleHeight;        // titled pop-ups only
    std::optional<int> boxWidth;
    std::optional<int> boxHeight;
    std::optional<int> boxMaxWidth;
    std::optional<int> boxMinHeight;

    static PopUpSizes plain(int density);
    static PopUpSizes titled(const std::optional<std::string>& platform, int density);
};

}  // namespace lorvane
