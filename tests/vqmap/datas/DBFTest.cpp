/*
 * Tests the DBF reader on fixture files and on tables built in memory. Constructing a DBF already
 * reads the header, so fields, record count, header error and count warnings are there before
 * open, which loads the records. Reading never throws in these cases: a broken or missing file
 * stays closed with no records, and a bad index gives an empty table. Texts pass through the code
 * page on their way to the attributes, while the raw records keep the file's bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ShapefileBytes.hpp"
#include "support/TempFolder.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/parsers/DBF.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap {
namespace {

using test::Bytes;
using test::DbfBuilder;

const std::string kFixtures = std::string(VQMAP_FIXTURES) + "/datas/";

// Tells two failures apart: "(missing)" when the record has no such field, "(absent)" when the
// field is there but its value has no text. A closed table or a bad index therefore reads as
// "(missing)".
std::string value(DBF& dbf, std::int32_t index, const std::string& field) {
    const auto v = dbf.getRecordAt(index)->getValue(field);
    return v ? v->toText().value_or("(absent)") : "(missing)";
}

// The name "t.dbf" matters, because warnings begin with it.
DBF table(const DbfBuilder& builder, std::optional<std::string> codePage = std::nullopt) {
    return DBF("t.dbf", builder.shared(), std::move(codePage));
}

TEST(DBF, FieldsOfTheFixture) {
    const DBF dbf(kFixtures + "places.dbf");
    EXPECT_EQ(dbf.getRecordCount(), 26);
    EXPECT_EQ(dbf.getFieldNames(), (std::vector<std::string>{"name", "name_zh", "population", "kind", "geonames_i"}));
    const DBF::Field& population = dbf.getFields()[2];
    EXPECT_EQ(population.type, "N");
    EXPECT_EQ(population.length, 7);
    EXPECT_EQ(population.decimals, 0);
    // Each record starts with a one-byte deletion flag, so the first field's data lies one byte
    // past the header.
    EXPECT_EQ(dbf.getRecordOffset(), dbf.getHeaderSize() + 1);
    EXPECT_FALSE(dbf.getHeaderError());
}

// The first rows only: the same values as a whole table's, nothing past them.
TEST(DBF, OpenFirstLoadsOnlyTheFirstRows) {
    DBF whole(kFixtures + "places.dbf"), first(kFixtures + "places.dbf");
    whole.open();
    // The record count still comes from the header and stays 26. Rows 0 and 1 are loaded, row 2
    // reads as empty, and stopping early is no reason for a warning.
    first.openFirst(2);
    ASSERT_TRUE(first.isOpen());
    EXPECT_EQ(first.getRecordCount(), 26);
    for (std::int32_t i = 0; i < 2; ++i) EXPECT_EQ(value(first, i, "name_zh"), value(whole, i, "name_zh")) << i;
    EXPECT_TRUE(first.getRecordAt(2)->hash.empty());
    EXPECT_TRUE(first.getWarnings().empty());
    DBF all(kFixtures + "places.dbf");
    // Asking for more rows than the 26 there are loads them all, down to index 25.
    all.openFirst(100);
    EXPECT_EQ(value(all, 25, "name"), value(whole, 25, "name"));
}

// The Big5 table (.cpg "CP950") decodes to the same texts as the UTF-8 one, record by record.
TEST(DBF, CodePageOfTheCpgFileDecodesTexts) {
    DBF big5(kFixtures + "places_big5.dbf", DBF::readCodePageFile(kFixtures + "places_big5.cpg"));
    DBF utf8(kFixtures + "places.dbf", DBF::readCodePageFile(kFixtures + "places.cpg"));
    // The name from the .cpg file is turned into the decoder's own name. A table in UTF-8 needs no
    // decoder and reports none.
    EXPECT_EQ(big5.getCodePage(), "Big5");
    EXPECT_EQ(utf8.getCodePage(), std::nullopt);
    big5.open();
    utf8.open();
    EXPECT_EQ(value(big5, 0, "name_zh"), "台北市");
    for (std::int32_t i = 0; i < utf8.getRecordCount(); ++i) {
        for (const std::string& field : utf8.getFieldNames()) EXPECT_EQ(value(big5, i, field), value(utf8, i, field));
    }
    // The raw bytes stay readable: 台 is A5 78 in Big5.
    EXPECT_EQ(big5.getRawRecordAt(0)[1].substr(0, 2), "\xA5\x78");
}

// Bytes that cannot be decoded become U+FFFD without a warning. In the Big5 row A5 78 gives 台, and
// the lone lead byte A5 after it gives the replacement character.
TEST(DBF, TextsWithoutCodePage) {
    const DbfBuilder builder({{"NAME", 'C', 12}});
    struct Row {
        const char* name;
        std::optional<std::string> codePage;
        std::string bytes;
        std::string expected;
    };
    const Row rows[] = {
        {"UTF-8 without a .cpg", std::nullopt, "\xE5\x8F\xB0\xE5\x8C\x97", "台北"},
        {"bytes that are no UTF-8 become U+FFFD", std::nullopt, "caf\xE9", "caf\xEF\xBF\xBD"},
        {"Windows 1252 by number", "1252", "caf\xE9", "café"},
        {"Windows 1252 as ANSI", "ANSI 1252", "caf\xE9", "café"},
        {"Latin 1 as ESRI writes it", "88591", "caf\xE9", "café"},
        {"UTF-8 named", "UTF-8", "caf\xC3\xA9", "café"},
        {"GBK", "GBK", "\xCC\xA8\xB1\xB1", "台北"},
        {"a Big5 character cut at the field's end", "Big5", "\xA5\x78\xA5", "台\xEF\xBF\xBD"},
    };
    for (const Row& row : rows) {
        // The builder is copied for each row, so every table holds just its one record.
        DBF dbf = table(DbfBuilder(builder).record({row.bytes}), row.codePage);
        dbf.open();
        EXPECT_EQ(value(dbf, 0, "NAME"), row.expected) << row.name;
        EXPECT_TRUE(dbf.getWarnings().empty()) << row.name;
    }
    // An unknown name does not stop the table from opening. It leaves one warning and the texts
    // are read as UTF-8, so C3 A9 still comes out as é.
    DBF unknown = table(DbfBuilder(builder).record({"caf\xC3\xA9"}), "KLINGON-1");
    unknown.open();
    EXPECT_EQ(value(unknown, 0, "NAME"), "café");
    ASSERT_EQ(unknown.getWarnings().getCount(), 1u);
    EXPECT_EQ(unknown.getWarnings().getLines()[0],
              "t.dbf: byte 0: code page \"KLINGON-1\" is unknown; texts read as UTF-8");
}

// Numbers, dates and logicals are kept as text, with spaces, tabs and line ends cut from both
// sides; field names are trimmed too, so " SIZE  " is found as "SIZE". The raw record keeps its
// padding.
TEST(DBF, ValuesStayTrimmedTexts) {
    DBF dbf = table(DbfBuilder({{" SIZE  ", 'N', 8, 1}, {"COUNT", 'I', 4}, {"WHEN", 'D', 8}, {"OK", 'L', 1}})
                        .record({"     7.5", "\x01\x02\x03\x04", "20240102", "T"})
                        .record({"\t-3\r\n", "", "", "?"}));
    dbf.open();
    EXPECT_EQ(dbf.getFieldNames(), (std::vector<std::string>{"SIZE", "COUNT", "WHEN", "OK"}));
    EXPECT_EQ(value(dbf, 0, "SIZE"), "7.5");
    EXPECT_EQ(value(dbf, 0, "COUNT"), "");  // a type letter not read as text
    EXPECT_EQ(value(dbf, 0, "WHEN"), "20240102");
    EXPECT_EQ(value(dbf, 0, "OK"), "T");
    EXPECT_EQ(value(dbf, 1, "SIZE"), "-3");
    EXPECT_EQ(dbf.getRawRecordAt(0)[0], "     7.5");
    // Outside 0 .. recordCount - 1: an empty table.
    EXPECT_TRUE(dbf.getRecordAt(2)->hash.empty());
    EXPECT_TRUE(dbf.getRecordAt(-1)->hash.empty());
    EXPECT_TRUE(dbf.getRawRecordAt(2).empty());
    // Closing drops the loaded rows, so even a valid index gives an empty table afterwards.
    dbf.close();
    EXPECT_TRUE(dbf.getRecordAt(0)->hash.empty());  // closed
}

TEST(DBF, BrokenHeadersAreErrorsNamingTheOffset) {
    // A sound header for these two fields takes 32 + 2 x 32 + 1 = 97 bytes, and a record 1 + 5 + 3
    // = 9. Each row below breaks one of these sizes. The expected offset points at the cause: byte
    // 8 holds the header size, byte 10 the record size, and the second descriptor starts at 32 +
    // 32 = 64.
    const DbfBuilder two({{"A", 'C', 5}, {"B", 'N', 3}});
    Bytes shortFile = two.build();
    shortFile.resize(20);
    Bytes noEnd = DbfBuilder(two).claimHeaderSize(80).build();  // the second descriptor crosses it
    struct Row {
        const char* name;
        Bytes bytes;
        std::uint64_t offset;
        const char* reason;
    };
    const Row rows[] = {
        {"shorter than a header", shortFile, 0, "no room for a header"},
        {"a header size past the file", DbfBuilder(two).claimHeaderSize(60000).build(), 8, "header size 60000"},
        {"a header size below 33", DbfBuilder(two).claimHeaderSize(20).build(), 8, "header size 20"},
        {"fields wider than the records", DbfBuilder(two).claimRecordSize(6).build(), 10,
         "the fields need 9 bytes a record, records have 6"},
        {"a descriptor past the header", noEnd, 64, "field descriptor 1 runs past the end of the header"},
    };
    for (const Row& row : rows) {
        DBF dbf("bad.dbf", std::make_shared<const Bytes>(row.bytes));
        ASSERT_TRUE(dbf.getHeaderError()) << row.name;
        EXPECT_EQ(dbf.getHeaderError()->getOffset(), row.offset) << row.name;
        EXPECT_NE(dbf.getHeaderError()->getReason().find(row.reason), std::string::npos)
            << row.name << ": " << dbf.getHeaderError()->what();
        // Opening after a header error is allowed and does nothing.
        dbf.open();
        EXPECT_FALSE(dbf.isOpen()) << row.name;
        EXPECT_EQ(dbf.getRecordCount(), 0) << row.name;
    }
}

// A record count beyond the file is cut to the records the file holds, and said.
TEST(DBF, RecordCountBeyondTheFileIsCut) {
    // The header takes 32 + 32 + 1 = 65 bytes and a record 1 + 3 = 4, so the two records end at 65
    // + 2 x 4 = 73, the byte the warning names. The claimed count is too large for a signed 32-bit
    // integer, so it has to be cut before it becomes a record count.
    const DbfBuilder builder = DbfBuilder({{"A", 'C', 3}}).record({"one"}).record({"two"}).claimRecords(4000000000u);
    DBF dbf("big.dbf", builder.shared());
    EXPECT_EQ(dbf.getRecordCount(), 2);
    ASSERT_EQ(dbf.getWarnings().getCount(), 1u);
    EXPECT_EQ(dbf.getWarnings().getLines()[0],
              "big.dbf: byte 73: the header gives 4000000000 records, the file holds 2; the rest are missing");
    dbf.open();
    EXPECT_EQ(value(dbf, 1, "A"), "two");
}

// A missing file is told from an empty table by exists; opening it changes nothing.
TEST(DBF, MissingFileHasNoRecords) {
    DBF dbf(kFixtures + "no-such-table.dbf");
    EXPECT_FALSE(dbf.exists());
    EXPECT_EQ(dbf.getRecordCount(), 0);
    dbf.open();
    EXPECT_FALSE(dbf.isOpen());
    EXPECT_TRUE(dbf.getRecordAt(0)->hash.empty());
}

// The name is only trimmed here, not translated: "CP950" stays as written. A blank file and one
// that does not exist, c.cpg, both mean no code page.
TEST(DBF, CodePageFile) {
    const test::TempFolder folder;
    test::TempFolder::writeText(folder / "a.cpg", "  CP950\r\n");
    test::TempFolder::writeText(folder / "b.cpg", " \n");
    EXPECT_EQ(DBF::readCodePageFile(folder / "a.cpg"), "CP950");
    EXPECT_EQ(DBF::readCodePageFile(folder / "b.cpg"), std::nullopt);
    EXPECT_EQ(DBF::readCodePageFile(folder / "c.cpg"), std::nullopt);
}

}  // namespace
}  // namespace vqmap
