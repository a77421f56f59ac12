#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vqmap {

// The safe forms of the names that go into Fusion Tables SQL. Table ids come from settings and
// column names from the service's replies; either could otherwise rewrite the statement, so each
// is checked or quoted here and refused (std::invalid_argument, with a message that says what and
// why) when it has no safe form.
class FusionSql {
public:
    static constexpr std::size_t MAX_TABLE_ID = 128;

    FusionSql() = delete;

    // Ids as the service issues them: the numeric ones ("123") and the encrypted ones ("1e7y6mtq
    // v89_aaaaaaaaa_CvWhg9gc" without the blank): 1 to MAX_TABLE_ID letters A-Z a-z, digits, "-"
    // and "_", without two hyphens in a row (which SQL reads as the start of a comment).
    static bool isTableId(std::string_view id);
    // The id itself; throws std::invalid_argument when it is not one.
    static std::string checkTableId(std::string_view id);

    // The name as a double-quoted SQL identifier ("name"). Refused (std::invalid_argument): the
    // empty name, and a name holding a double quote, a backslash, a control character or bytes
    // that are not UTF-8, none of which has one quoted form in every dialect of the service.
    static std::string quoteIdentifier(std::string_view name);
};

}  // namespace vqmap
