/*
 * Exercises the two checks that text passes on its way into Fusion SQL: a table id, which comes
 * back unchanged when accepted, and a column name, which comes back between double quotes. Both
 * refuse by throwing std::invalid_argument. The refusal rows run the call through refusalOf, which
 * turns the exception into its message, so that the fixed opening and the reason can be matched
 * separately.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "vqmap/protocols/google/FusionSql.hpp"

namespace vqmap {
namespace {

// The message of the std::invalid_argument that f throws; empty when it throws none.
template <typename F>
std::string refusalOf(F f) {
    // Another type of exception is not caught here; it leaves the test body and gtest reports it
    // as a failure.
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    // Callers look for a message prefix at position 0, so the empty string of a call that did not
    // throw fails their row.
    return {};
}

TEST(FusionSqlTest, TableIdsOfTheServiceAreAcceptedAndNothingElse) {
    // The last id has exactly MAX_TABLE_ID characters, the longest allowed; the "too long" row
    // below has one more.
    for (const std::string& id : std::vector<std::string>{"0", "123", "1e7y6mtqv891111111111_aaaaaaaaa_CvWhg9gc",
                                                          "a-b_C", std::string(FusionSql::MAX_TABLE_ID, '7')}) {
        EXPECT_TRUE(FusionSql::isTableId(id)) << id;
        EXPECT_EQ(FusionSql::checkTableId(id), id);
    }
    struct Row {
        const char* name;
        std::string id;
    };
    const Row refused[] = {
        {"empty", ""},
        {"a blank", "12 3"},
        {"a statement after it", "123; DROP TABLE x"},
        {"a clause after it", "123 WHERE 1=1"},
        {"a quote", "x'y"},
        {"a double quote", "x\"y"},
        {"a comment after it", "123--"},
        {"a comment inside it", "1--2"},
        {"a line break", "123\n"},
        {"a letter outside ASCII", "t\xC3\xA9"},
        {"too long", std::string(FusionSql::MAX_TABLE_ID + 1, '7')},
    };
    for (const Row& row : refused) {
        EXPECT_FALSE(FusionSql::isTableId(row.id)) << row.name;
        const std::string why = refusalOf([&] { FusionSql::checkTableId(row.id); });
        EXPECT_EQ(why.rfind("Fusion table id ", 0), 0u) << row.name << ": " << why;
        EXPECT_NE(why.find(" refused: an id is 1 to 128 letters, digits, '-' or '_', without \"--\""),
                  std::string::npos)
            << why;
    }
    // The id is quoted and escaped in the message, so a line break cannot forge a second line.
    EXPECT_EQ(refusalOf([] { FusionSql::checkTableId("1\nok"); }).find('\n'), std::string::npos);
}

TEST(FusionSqlTest, ColumnNamesAreDoubleQuotedIdentifiersOrRefusedSayingWhy) {
    struct Quoted {
        const char* name;
        const char* expected;
    };
    // Accepted names gain only the outer quotes. Single quotes, parentheses and UTF-8 bytes pass
    // unchanged, since nothing but a double quote could end the identifier early.
    const Quoted quoted[] = {
        {"geometry", "\"geometry\""},
        {"Store Name", "\"Store Name\""},
        {"O'Hare", "\"O'Hare\""},
        {"a), CIRCLE(LATLNG(0, 0), 1e9)) OR (1=1", "\"a), CIRCLE(LATLNG(0, 0), 1e9)) OR (1=1\""},
        {"\xE5\x90\x8D\xE7\xA8\xB1", "\"\xE5\x90\x8D\xE7\xA8\xB1\""},
    };
    for (const Quoted& row : quoted) EXPECT_EQ(FusionSql::quoteIdentifier(row.name), row.expected) << row.name;

    struct Refused {
        const char* name;
        // A std::string, not a C string, so that the NUL row keeps all three of its bytes instead
        // of ending at "a".
        std::string column;
        const char* why;
    };
    // The bytes C2 85 are valid UTF-8 for U+0085, so that row is refused as a control character,
    // not as bad encoding; E5 90 is a three-byte character without its last byte.
    const Refused refused[] = {
        {"empty", "", "it is empty"},
        {"double quote", "a\" OR \"b", "it holds a double quote"},
        {"backslash", "a\\", "it holds a backslash"},
        {"line feed", "a\nb", "it holds a control character"},
        {"NUL", std::string("a\0b", 3), "it holds a control character"},
        {"DEL", "a\x7F", "it holds a control character"},
        {"C1 control (NEL)", "a\xC2\x85", "it holds a control character"},
        {"not UTF-8", "a\xFF", "it is not UTF-8 text"},
        {"cut UTF-8", "a\xE5\x90", "it is not UTF-8 text"},
    };
    for (const Refused& row : refused) {
        const std::string why = refusalOf([&] { FusionSql::quoteIdentifier(row.column); });
        EXPECT_EQ(why.rfind("Fusion column name ", 0), 0u) << row.name << ": " << why;
        EXPECT_NE(why.find(std::string(" refused: ") + row.why), std::string::npos) << row.name << ": " << why;
    }
}

}  // namespace
}  // namespace vqmap
