/*
 * Builds the two message forms of a read failure, one with a byte offset and one for a missing
 * file.
 */
#include "vqmap/datas/parsers/DataFileError.hpp"

#include <utility>

namespace vqmap {

// The base class is initialised first, so format reads file and reason before they are moved into
// the members.
DataFileError::DataFileError(std::string file, std::uint64_t offset, std::string reason)
    : std::runtime_error(format(file, offset, reason)),
      file_(std::move(file)),
      offset_(offset),
      reason_(std::move(reason)) {}

DataFileError::DataFileError(std::string message, std::string file)
    : std::runtime_error(std::move(message)), file_(std::move(file)), offset_(0), reason_("no such file") {}

DataFileError DataFileError::noSuchFile(std::string file) {
    // Made before the return, which moves file away.
    std::string message = noSuchFileMessage(file);
    return DataFileError(std::move(message), std::move(file));
}

std::string DataFileError::format(const std::string& file, std::uint64_t offset, const std::string& reason) {
    return file + ": byte " + std::to_string(offset) + ": " + reason;
}

}  // namespace vqmap
