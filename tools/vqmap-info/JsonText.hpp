#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vqmap_info {

// JSON text pieces: strings escaped (controls as \uXXXX, invalid UTF-8 as U+FFFD, so the output
// is always valid UTF-8), numbers in the shortest round-trip form, null for what is not finite.
class JsonText {
public:
    JsonText() = delete;

    static std::string string(std::string_view text);
    static std::string nullable(const std::optional<std::string>& text);
    static std::string number(double value);
};

}  // namespace vqmap_info
