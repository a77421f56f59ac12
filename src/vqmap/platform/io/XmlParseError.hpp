#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace vqmap {

// A text that is not well-formed XML (or a file that could not be read). Carries pugixml's own
// description and where parsing stopped, in the source's own bytes whatever its encoding (a
// UTF-16 or Latin-1 file is parsed from a UTF-8 copy; positions are mapped back to the file):
// the byte offset, never past the end, and the 1-based line and column for people; what()
// reads e.g. "XML parse error at line 3, column 7 (offset 42): Start-end tags mismatch".
class XmlParseError : public std::runtime_error {
public:
    XmlParseError(std::string message, std::ptrdiff_t offset, std::size_t line, std::size_t column);

    const std::string& getMessage() const { return message_; }  // the parser's description
    std::ptrdiff_t getOffset() const { return offset_; }        // bytes from the start of the source
    std::size_t getLine() const { return line_; }               // 1 + the line feeds before the offset
    std::size_t getColumn() const { return column_; }           // 1 + the source bytes from the line's start

private:
    std::string message_;
    std::ptrdiff_t offset_;
    std::size_t line_;
    std::size_t column_;
};

}  // namespace vqmap
