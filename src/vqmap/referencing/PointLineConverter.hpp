#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vqmap {

// Converts text lines "x y" from one reference system to another, for command-line use. The
// output numbers are the shortest texts that read back as the same 64-bit values.
class PointLineConverter {
public:
    enum class Kind {
        Point,  // text holds the converted "x y"
        Blank,  // nothing but blanks: nothing to write
        Error,  // text says what is wrong with the line
    };
    struct Result {
        Kind kind;
        std::string text;
    };

    // Absent when a code is unknown to the registry; problem then names the code.
    static std::optional<PointLineConverter> create(std::string_view fromCode, std::string_view toCode,
                                                    std::string& problem);

    // Exactly two finite numbers separated by blanks; a trailing carriage return is allowed.
    Result convert(std::string_view line) const;

private:
    PointLineConverter(std::string_view fromCode, std::string_view toCode) : from_(fromCode), to_(toCode) {}

    std::string from_;
    std::string to_;
};

}  // namespace vqmap
