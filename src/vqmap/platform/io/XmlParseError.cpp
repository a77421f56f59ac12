/*
 * Builds the what() text once, at construction, and keeps its parts as separate fields.
 */
#include "vqmap/platform/io/XmlParseError.hpp"

#include <utility>

namespace vqmap {

// The base is initialised first, so it reads message before the move into message_ empties it.
XmlParseError::XmlParseError(std::string message, std::ptrdiff_t offset, std::size_t line, std::size_t column)
    : std::runtime_error("XML parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
                         " (offset " + std::to_string(offset) + "): " + message),
      message_(std::move(message)),
      offset_(offset),
      line_(line),
      column_(column) {}

}  // namespace vqmap
