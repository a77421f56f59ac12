/*
 * Builds the one message text from a file name, a byte offset and a reason, and keeps the three
 * for the getters.
 */
#include "vqmap/datas/parsers/DataFileError.hpp"

#include <utility>

namespace vqmap {

// The base class is initialised first, so format reads file and reason before they are moved from.
DataFileError::DataFileError(std::string file, std::uint64_t offset, std::string reason)
    : std::runtime_error(format(file, offset, reason)),
      file_(std::move(file)),
      offset_(offset),
      reason_(std::move(reason)) {}

std::string DataFileError::format(const std::string& file, std::uint64_t offset, const std::string& reason) {
    return file + ": byte " + std::to_string(offset) + ": " + reason;
}

}  // namespace vqmap
