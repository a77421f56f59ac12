/*
 * Builds the message text of a ByteReaderError from the same three numbers it then stores for its
 * getters.
 */
#include "vqmap/platform/io/ByteReaderError.hpp"

#include <string>

namespace vqmap {

namespace {

std::string describe(std::size_t offset, std::size_t requested, std::size_t length) {
    // Zero requested bytes mark a seek: (12, 0, 8) gives "seek to offset 12 past the end of 8
    // bytes", while (6, 4, 8) is worded as a read.
    if (requested == 0) {
        return "seek to offset " + std::to_string(offset) + " past the end of " + std::to_string(length) + " bytes";
    }
    return "read of " + std::to_string(requested) + " bytes at offset " + std::to_string(offset) +
           " passes the end of " + std::to_string(length) + " bytes";
}

}  // namespace

ByteReaderError::ByteReaderError(std::size_t offset, std::size_t requested, std::size_t length)
    : std::runtime_error(describe(offset, requested, length)),
      offset_(offset),
      requested_(requested),
      length_(length) {}

}  // namespace vqmap
