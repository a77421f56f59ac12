#pragma once

#include <filesystem>

namespace lorvane {

// Whether a folder holds at least one tile {level}/{column}/{row}.png (numeric level and column
// folders). Stops at the first tile found, so a full folder costs three directory reads.
bool holdsTiles(const std::filesystem::path& folder);

}  // namespace lorvane
