#pragma once

#include <cstdint>
#include <string_view>

namespace lorvane {

// How the settings file's texts become numbers. Each rule is lenient in its own way, as the
// file has always been read; none depends on the user's locale.
class ValueText {
public:
    // The whole text, blanks around it ignored, as one number: decimal with an optional fraction
    // and exponent, or hexadecimal after "0x". The fraction is dropped and the value wraps into
    // 32 bits ("-1" gives 4294967295); text that is not entirely a number gives 0.
    static std::uint32_t readUnsigned(std::string_view text);
    // The leading integer after leading blanks, decimal or hexadecimal after "0x", with an
    // optional sign; what follows is dropped ("12.7" gives 12); no leading digits give 0. Wraps
    // into 32 bits.
    static std::int32_t readInteger(std::string_view text);
    // The leading decimal number after leading blanks ("1.5e3px" gives 1500); none gives NaN.
    static double readReal(std::string_view text);
};

}  // namespace lorvane
