/*
 * Checks how a ByteReader decodes numbers and text from bytes, and how files reach it through
 * fromFile and the Files helpers. Each read starts at the reader's current position and moves it
 * on, so the tests look at the position as well as the value. Reads, skips and seeks that do not
 * fit must throw a ByteReaderError and leave the position where it was. The file tests write small
 * files into a temporary folder and read them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/TempFolder.hpp"
#include "vqmap/platform/io/ByteReader.hpp"
#include "vqmap/platform/io/Files.hpp"

namespace vqmap {
namespace {

using Bytes = ByteReader::Bytes;

// The result is a double because it holds every 8, 16 and 32-bit integer exactly, so one signature
// serves all the reads. The text and byte-run rows return their size instead, since only the bytes
// taken matter here.
struct ReadRow {
    const char* name;
    std::size_t width;
    std::function<double(ByteReader&)> read;
};

// Every fixed-width read, with the bytes it takes.
const ReadRow kReads[] = {
    {"Uint8", 1, [](ByteReader& r) { return r.readUint8(); }},
    {"Uint16BE", 2, [](ByteReader& r) { return r.readUint16BE(); }},
    {"Uint16LE", 2, [](ByteReader& r) { return r.readUint16LE(); }},
    {"Int32BE", 4, [](ByteReader& r) { return r.readInt32BE(); }},
    {"Int32LE", 4, [](ByteReader& r) { return r.readInt32LE(); }},
    {"Uint32BE", 4, [](ByteReader& r) { return r.readUint32BE(); }},
    {"Uint32LE", 4, [](ByteReader& r) { return r.readUint32LE(); }},
    {"DoubleBE", 8, [](ByteReader& r) { return r.readDoubleBE(); }},
    {"DoubleLE", 8, [](ByteReader& r) { return r.readDoubleLE(); }},
    {"Utf8(3)", 3, [](ByteReader& r) { return static_cast<double>(r.readUtf8(3).size()); }},
    {"Bytes(5)", 5, [](ByteReader& r) { return static_cast<double>(r.readBytes(5).size()); }},
};

TEST(ByteReader, EndiannessAndSignedness) {
    struct Row {
        const char* name;
        Bytes bytes;
        std::function<double(ByteReader&)> read;
        double expected;
    };
    // The values are picked so that a wrong byte order or sign shows. 0A 00 00 80 read
    // little-endian is 0x8000000A, or 2147483648 + 10, which a signed read would make negative.
    // The doubles have exact binary forms, so they can be compared with EXPECT_EQ.
    const Row rows[] = {
        {"Uint16BE", {0x01, 0x02}, [](ByteReader& r) { return r.readUint16BE(); }, 0x0102},
        {"Uint16LE", {0x01, 0x02}, [](ByteReader& r) { return r.readUint16LE(); }, 0x0201},
        {"Uint16LE high bit", {0xFE, 0xFF}, [](ByteReader& r) { return r.readUint16LE(); }, 65534},
        {"Int32BE", {0x01, 0x02, 0x03, 0x04}, [](ByteReader& r) { return r.readInt32BE(); }, 0x01020304},
        {"Int32LE", {0x01, 0x02, 0x03, 0x04}, [](ByteReader& r) { return r.readInt32LE(); }, 0x04030201},
        {"Int32BE negative", {0xFF, 0xFF, 0xFF, 0xFE}, [](ByteReader& r) { return r.readInt32BE(); }, -2},
        {"Int32LE negative", {0xFE, 0xFF, 0xFF, 0xFF}, [](ByteReader& r) { return r.readInt32LE(); }, -2},
        {"Uint32BE above int range",
         {0xFF, 0xFF, 0xFF, 0xFE},
         [](ByteReader& r) { return r.readUint32BE(); },
         4294967294.0},
        {"Uint32LE", {0x0A, 0x00, 0x00, 0x80}, [](ByteReader& r) { return r.readUint32LE(); }, 2147483658.0},
        {"DoubleBE 1.5", {0x3F, 0xF8, 0, 0, 0, 0, 0, 0}, [](ByteReader& r) { return r.readDoubleBE(); }, 1.5},
        {"DoubleLE 1.5", {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, [](ByteReader& r) { return r.readDoubleLE(); }, 1.5},
        {"DoubleLE -121.5", {0, 0, 0, 0, 0, 0x60, 0x5E, 0xC0}, [](ByteReader& r) { return r.readDoubleLE(); }, -121.5},
    };
    for (const Row& row : rows) {
        ByteReader reader(row.bytes);
        EXPECT_EQ(row.read(reader), row.expected) << row.name;
        EXPECT_EQ(reader.getPosition(), row.bytes.size()) << row.name;
    }
}

TEST(ByteReader, OverReadAtEveryWidthThrowsAndKeepsThePosition) {
    for (const ReadRow& row : kReads) {
        // One byte short, after a byte already read: the error names offset 1 and the full width.
        ByteReader reader(Bytes(row.width, 0x41));
        // For the width 4 this leaves 3 bytes, so the read of 4 must fail with offset 1, requested
        // 4 and length 4. For the width 1 nothing is left at all.
        reader.readUint8();
        try {
            row.read(reader);
            ADD_FAILURE() << row.name << " read past the end";
        } catch (const ByteReaderError& e) {
            EXPECT_EQ(e.getOffset(), 1u) << row.name;
            EXPECT_EQ(e.getRequested(), row.width) << row.name;
            EXPECT_EQ(e.getLength(), row.width) << row.name;
        }
        EXPECT_EQ(reader.getPosition(), 1u) << row.name;
        EXPECT_EQ(reader.getBytesAvailable(), row.width - 1) << row.name;

        // The opposite boundary: a read that takes exactly the bytes there are must succeed and
        // leave none.
        ByteReader exact(Bytes(row.width, 0x41));
        EXPECT_NO_THROW(row.read(exact)) << row.name;
        EXPECT_EQ(exact.getBytesAvailable(), 0u) << row.name;
    }
    ByteReader reader(Bytes{1, 2});
    EXPECT_THROW(reader.skip(3), ByteReaderError);
    EXPECT_THROW(reader.readUtf8(SIZE_MAX), ByteReaderError) << "a huge count must not wrap around";
    EXPECT_EQ(reader.getPosition(), 0u);
}

TEST(ByteReader, SeekWithinAndBeyondTheEnd) {
    ByteReader reader(Bytes{1, 2, 3, 4});
    reader.seek(2);
    EXPECT_EQ(reader.readUint8(), 3);
    reader.seek(4);  // the end itself is a valid position
    EXPECT_EQ(reader.getBytesAvailable(), 0u);
    try {
        reader.seek(5);
        ADD_FAILURE() << "seek past the end";
    } catch (const ByteReaderError& e) {
        // The error's offset is the target of the seek, not the current position, and no bytes
        // were requested. The position checked below is still the 4 of the last good seek.
        EXPECT_EQ(e.getOffset(), 5u);
        EXPECT_EQ(e.getRequested(), 0u);
        EXPECT_STREQ(e.what(), "seek to offset 5 past the end of 4 bytes");
    }
    EXPECT_EQ(reader.getPosition(), 4u);
    reader.seek(0);
    EXPECT_EQ(reader.readUint8(), 1);
}

TEST(ByteReader, Utf8RunsAreAlwaysValidText) {
    using namespace std::string_literals;  // "..."s keeps embedded NULs
    struct Row {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // Each byte that is not part of a valid sequence becomes its own U+FFFD, written EF BF BD: two
    // for the cut sequence, three for the surrogate. The stray-byte literals are split because a
    // hex escape takes all hex digits that follow, so an adjoining b would be read as part of it.
    const Row rows[] = {
        {"CJK and NUL padding", "\xE5\x8F\xB0\xE5\x8C\x97\0\0"s, "\xE5\x8F\xB0\xE5\x8C\x97\0\0"s},
        {"stray byte",
         "a\xFF"
         "b"s,
         "a\xEF\xBF\xBD"
         "b"s},
        {"sequence cut by the run's end", "ab\xE5\x8F"s, "ab\xEF\xBF\xBD\xEF\xBF\xBD"s},
        {"overlong slash", "\xC0\xAF"s, "\xEF\xBF\xBD\xEF\xBF\xBD"s},
        {"surrogate", "\xED\xA0\x80"s, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"s},
        {"four bytes", "\xF0\x9F\x97\xBA"s, "\xF0\x9F\x97\xBA"s},
    };
    // Proves that the literal kept its two NULs: 3 + 3 + 2 bytes. Without the s suffix the text
    // would end at the first NUL.
    ASSERT_EQ(rows[0].bytes.size(), 8U);
    for (const Row& row : rows) {
        ByteReader reader(Bytes(row.bytes.begin(), row.bytes.end()));
        EXPECT_EQ(reader.readUtf8(row.bytes.size()), row.text) << row.name;
    }
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = temp_.path(); }

    std::filesystem::path write(const std::string& name, const std::string& content) {
        std::filesystem::path path = dir_ / name;
        // The unnamed stream is destroyed at the end of this statement, so the content is flushed
        // and the file closed before the caller gets the path. Binary mode keeps the bytes as
        // given.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    test::TempFolder temp_;
    std::filesystem::path dir_;
};

TEST_F(FilesTest, ReadsWholeFilesAndNamesThePathOnFailure) {
    // The length 8 is passed because the content starts with NUL. The first four bytes are
    // 0x0000270A big-endian, 9994, and the last four 0x000003E8 little-endian, 1000.
    const auto path = write("record.bin", std::string("\x00\x00\x27\x0A\xE8\x03\x00\x00", 8));
    ByteReader reader = ByteReader::fromFile(path);
    EXPECT_EQ(reader.getLength(), 8u);
    EXPECT_EQ(reader.readInt32BE(), 9994);  // a Shapefile's file code
    EXPECT_EQ(reader.readInt32LE(), 1000);

    EXPECT_EQ(Files::readText(write("bom.xml", "\xEF\xBB\xBF<a/>")), "<a/>");

    // An absent file and a folder fail for different reasons, yet both must raise the same
    // exception type with the path in it.
    for (const auto& bad : {dir_ / "missing.shp", dir_}) {
        try {
            Files::readBytes(bad);
            ADD_FAILURE() << bad << " was read";
        } catch (const std::filesystem::filesystem_error& e) {
            EXPECT_EQ(e.path1(), bad);
            EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace vqmap
