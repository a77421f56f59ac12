#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "vqmap/datas/parsers/DataFileError.hpp"
#include "vqmap/platform/io/ByteReader.hpp"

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
    // Opens a part reader's stream: over memory when it is given, else over the file at path, the
    // whole of it or its first `prefix` bytes. The error when the file cannot be read, the stream
    // then left empty.
    static std::optional<DataFileError> openStream(std::optional<ByteReader>& stream,
                                                   const std::shared_ptr<const ByteReader::Bytes>& memory,
                                                   const std::filesystem::path& path,
                                                   std::optional<std::size_t> prefix = std::nullopt);
};

}  // namespace vqmap
