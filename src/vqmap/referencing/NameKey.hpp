#pragma once

#include <string>
#include <string_view>

namespace vqmap {

// Table keys of the reference-system tables: ASCII case folding only, independent of the locale.
std::string upperKey(std::string_view text);
std::string lowerKey(std::string_view text);

}  // namespace vqmap
