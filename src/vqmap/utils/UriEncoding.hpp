#pragma once

#include <string>
#include <string_view>

namespace vqmap {

// Percent-encodes text (UTF-8) as a URI component: every byte except A-Z a-z 0-9 - _ . ! ~ * ' ( )
// becomes %XX with upper-case hex digits. "EPSG:4326" gives "EPSG%3A4326".
std::string encodeUriComponent(std::string_view text);

}  // namespace vqmap
