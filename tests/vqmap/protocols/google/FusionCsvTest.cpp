/*
 * Checks the CSV reader with one table of inputs and the records each must give, from plain and
 * quoted fields to input that breaks the quoting rules. Malformed text yields a best reading, not
 * an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vqmap/protocols/google/FusionCsv.hpp"

namespace vqmap {
namespace {

using Records = std::vector<FusionCsv::Record>;

TEST(FusionCsvTest, ReadsRecordsAsRfc4180HasThem) {
    struct Row {
        const char* name;
        std::string text;
        Records expected;
    };
    // An empty line gives no record, but a line with only a comma gives two empty fields. Line
    // breaks end a record only outside quotes, and when the text ends inside quotes, what was read
    // so far is kept as the last field.
    const Row rows[] = {
        {"plain", "a,b,c", {{"a", "b", "c"}}},
        {"quoted comma", "1,\"x, y\",3", {{"1", "x, y", "3"}}},
        {"doubled quote is one quote", "\"say \"\"hi\"\"\",2", {{"say \"hi\"", "2"}}},
        {"quoted field spans lines", "\"line 1\nline 2\",2\n3,4", {{"line 1\nline 2", "2"}, {"3", "4"}}},
        {"quoted comma and line break do not split", "h\n\"a,\n\",\"b\"\n", {{"h"}, {"a,\n", "b"}}},
        {"empty quoted field", "\"\",x", {{"", "x"}}},
        {"two quotes inside a field", "\"\"\"\"", {{"\""}}},
        {"line feed after the last record adds none", "a\nb\n", {{"a"}, {"b"}}},
        {"CRLF line ends", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a carriage return inside quotes stays", "\"x\r\",y\r\n", {{"x\r", "y"}}},
        {"empty fields", "a,,\n,", {{"a", "", ""}, {"", ""}}},
        {"blank lines are no records", "a\n\n\r\nb", {{"a"}, {"b"}}},
        {"a quote inside an unquoted field", "ab\"c,d", {{"ab\"c", "d"}}},
        {"text after the closing quote", "\"a\"b,c", {{"ab", "c"}}},
        {"cut off inside quotes", "x,\"abc\ndef", {{"x", "abc\ndef"}}},
        {"empty text", "", {}},
    };
    for (const Row& row : rows) EXPECT_EQ(FusionCsv::parse(row.text), row.expected) << row.name;
}

}  // namespace
}  // namespace vqmap
