/*
 * Checks the reader of .shx index files: how many entries it sees, how stored words become byte
 * offsets, and which requests it refuses. Most indexes are built in memory. The count is known
 * from construction, but getOffset() needs an open reader and throws DataFileError otherwise; it
 * also moves the record position.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShapefileBytes.hpp"
#include "vqmap/datas/parsers/SHX.hpp"

namespace vqmap {
namespace {

using test::Bytes;
using test::ByteWriter;

const std::string kFixtures = std::string(VQMAP_FIXTURES) + "/datas/";

// The 100-byte header, then entries of (offset, length) in 16-bit words.
std::shared_ptr<const Bytes> index(std::initializer_list<std::int32_t> offsets, std::size_t extra = 0) {
    ByteWriter w;
    // The header is all zeros, so the counts below cannot come from a length stored in it.
    w.text("", 100, '\0');
    for (const std::int32_t offset : offsets) w.int32BE(offset).int32BE(10);
    w.text("", extra, '\0');
    return std::make_shared<const Bytes>(w.bytes);
}

TEST(SHX, OffsetsAreTwiceTheStoredWords) {
    // 50 words are byte 100, the first byte after the main file's header, and 64 are byte 128. The
    // other two, bytes -16 and 6, lie before that header's end and must be refused.
    SHX shx("t.shx", index({50, 64, -8, 3}));
    EXPECT_EQ(shx.getRecordCount(), 4);
    EXPECT_EQ(shx.getRecordPosition(), 0);
    shx.open();
    EXPECT_EQ(shx.getOffset(0), 100);
    EXPECT_EQ(shx.getOffset(1), 128);
    // Asking for an offset moves the position to that record.
    EXPECT_EQ(shx.getRecordPosition(), 1);
    try {
        shx.getOffset(2);
        ADD_FAILURE() << "a negative offset was taken";
    } catch (const DataFileError& error) {
        // The place of the faulty entry in the index itself, 100 + 2 * 8 = 116, while the reason
        // gives the main file's offset.
        EXPECT_EQ(error.getOffset(), 116u);
        EXPECT_EQ(error.getReason(), "record 2 at byte -16, before the end of the main file's header");
    }
    EXPECT_THROW(shx.getOffset(3), DataFileError);  // inside the header
    // The largest value would overflow if multiplied by 8 in 32 bits, so it tests the range check
    // as well.
    for (const std::int32_t beyond : {4, -1, 2147483647}) EXPECT_THROW(shx.getOffset(beyond), DataFileError);
}

TEST(SHX, RecordCountComesFromTheSize) {
    // 121 bytes in all: less the header that leaves 21, two entries of 8 and 5 bytes over,
    // starting at 116.
    const SHX odd("odd.shx", index({50, 64}, 5));
    EXPECT_EQ(odd.getRecordCount(), 2);
    ASSERT_EQ(odd.getWarnings().getCount(), 1u);
    EXPECT_EQ(odd.getWarnings().getLines()[0], "odd.shx: byte 116: the last 5 bytes are no whole entry; ignored");
    const SHX empty("empty.shx", index({}));
    EXPECT_EQ(empty.getRecordCount(), 0);
    EXPECT_EQ(empty.getRecordPosition(), -1);
    // Shorter than the header; the count must be 0, not negative.
    const SHX tiny("tiny.shx", std::make_shared<const Bytes>(Bytes(30)));
    EXPECT_EQ(tiny.getRecordCount(), 0);
    const SHX fixture(kFixtures + "admin.shx");
    EXPECT_EQ(fixture.getRecordCount(), 8);
    const SHX missing(kFixtures + "no-such-index.shx");
    EXPECT_EQ(missing.getRecordCount(), 0);
    EXPECT_EQ(missing.getRecordPosition(), -1);
}

TEST(SHX, ClosedReaderGivesNoOffsets) {
    SHX shx(kFixtures + "admin.shx");
    EXPECT_THROW(shx.getOffset(0), DataFileError);
    shx.open();
    EXPECT_EQ(shx.getOffset(0), 100);
    shx.close();
    EXPECT_THROW(shx.getOffset(0), DataFileError);
}

}  // namespace
}  // namespace vqmap
