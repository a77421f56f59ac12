#pragma once

#include <string>
#include <string_view>

namespace vqmap {

// Text helpers for keys, option texts and definition strings: ASCII only, independent of the
// user's locale (a Turkish locale must not turn "I" into a dotless i in a reference-system key).

// Without the leading and trailing blanks (space, \t, \n, \v, \f, \r).
std::string_view trimBlanks(std::string_view text);
std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);
// Equal when ASCII letters are compared without case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vqmap
