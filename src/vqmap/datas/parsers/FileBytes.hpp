#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace vqmap {

// Whole data files in memory, for the byte reader. The buffer is allocated once at the file's
// size, so a file of N bytes costs N bytes (a growing buffer would hold up to twice that).
class FileBytes {
public:
    FileBytes() = delete;

    // Throws DataFileError (offset 0) when the file cannot be opened or read.
    static std::shared_ptr<const std::vector<std::uint8_t>> read(const std::filesystem::path& path);
    // At most the first count bytes (fewer when the file is shorter), for reading a header.
    static std::vector<std::uint8_t> readPrefix(const std::filesystem::path& path, std::size_t count);
};

}  // namespace vqmap
