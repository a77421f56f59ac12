#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vqmap {

// Whole-file reads. Failures throw std::filesystem::filesystem_error carrying the path and the
// reason (missing file, a folder, a read error); files are only ever opened for reading.
class Files {
public:
    static std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);
    // The file as UTF-8 text, a leading byte-order mark removed; bytes are not otherwise changed.
    static std::string readText(const std::filesystem::path& path);
};

}  // namespace vqmap
