#pragma once

#include <string>
#include <string_view>

namespace vqmap {

// Text pieces of tile addresses, shared by the sources.
class AddressText {
public:
    // The number truncated toward zero, its digits left-padded with 0 to at least width
    // characters (a longer number is not cut); a negative number keeps its sign in front.
    static std::string zeroPad(double number, int width);
    // Every occurrence of `from` replaced by `to`, left to right.
    static std::string replaceAll(std::string text, std::string_view from, std::string_view to);
};

}  // namespace vqmap
