#pragma once

#include <cstddef>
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
// Whether text begins with prefix, ASCII letters compared without case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);
// The value (0 to 15) of an ASCII hexadecimal digit in either case; -1 for any other byte.
int hexDigit(char c);

// Length of the well-formed UTF-8 sequence at the start of text (RFC 3629: no overlongs, no
// surrogates, nothing above U+10FFFF), or 0 when it starts none (or text is empty).
std::size_t utf8SequenceLength(std::string_view text);
// Outside text made safe for a one-line message: cut to its first maxBytes bytes (at a UTF-8
// character boundary, "…" added when cut), control bytes (C0 and C1), quotes, backslashes and
// invalid UTF-8 escaped (\n, \t, \r, \", \\, \xHH), and put in double quotes.
std::string quoteForMessage(std::string_view text, std::size_t maxBytes = 40);

}  // namespace vqmap
