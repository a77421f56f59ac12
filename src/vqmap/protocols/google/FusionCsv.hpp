#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vqmap {

// The comma-separated text of the Fusion Tables query service, read as RFC 4180 has it.
//
// Records end at a line feed (a carriage return before it is dropped); fields are separated by
// commas. A field that begins with a double quote is quoted: it runs to the next quote that is
// not doubled, may hold commas and line breaks, and a doubled quote inside it is one quote;
// text between its closing quote and the next comma is kept as it stands. A quote inside an
// unquoted field is an ordinary character. A quoted field cut off by the end of the text runs
// to the end. An empty line is no record, so the line feed after the last record adds none.
class FusionCsv {
public:
    using Record = std::vector<std::string>;

    FusionCsv() = delete;

    // Linear in the text; the records in text order, each with its fields unquoted.
    static std::vector<Record> parse(std::string_view text);
};

}  // namespace vqmap
