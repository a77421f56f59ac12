#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vqmap {

// Numbers as text, independent of the locale.
//
// formatNumber gives the shortest decimal text that reads back as the same 64-bit value: "1200",
// "0.1", "-3.5"; no grouping, no trailing zeros, no decimal point for whole numbers; an exponent
// ("1e-7", "1e+21") only below 1e-6 and from 1e21 up. Whole numbers from 2^53 up are their
// shortest digits followed by zeros: 2^60 is "1152921504606847000", not its exact
// "1152921504606846976". NaN is "NaN", infinities "Infinity" and "-Infinity".
std::string formatNumber(double value);

// Reads the leading decimal number of text (after leading blanks), ignoring what follows it:
// "12.5km" gives 12.5, "-Infinity" an infinity; text without a leading number ("km", "nan",
// "inf") gives nothing.
std::optional<double> parseLeadingNumber(std::string_view text);

}  // namespace vqmap
