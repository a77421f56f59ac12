// The bounded inflater of compressed tiles, over streams compressed here by zlib.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "vqmap/vectortiles/Gzip.hpp"

namespace {

using vqmap::Gzip;

// The bytes deflated with a gzip header (windowBits 31) or a zlib one (15).
std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t>& data, int windowBits) {
    // Zeroed because deflateInit2 reads zalloc, zfree and opaque; null there selects zlib's own
    // allocator.
    z_stream s{};
    deflateInit2(&s, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for these settings once the stream is initialised, so
    // the single Z_FINISH call below has room to complete.
    std::vector<std::uint8_t> out(deflateBound(&s, static_cast<uLong>(data.size())) + 32);
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    // Trims the buffer to the bytes really written, so no zero padding trails the stream.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// Repeating bytes without randomness: 0, 7, 14 and so on, wrapping at 251, so the pattern starts
// again after 251 bytes.
std::vector<std::uint8_t> sample(std::size_t n) {
    std::vector<std::uint8_t> data(n);
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 7 % 251);
    return data;
}

TEST(Gzip, InflatesGzipAndZlibStreamsUpToTheBound) {
    const auto data = sample(300000);  // several of the inflater's chunks
    // The bound limits the inflated size and is inclusive: 300000 bytes pass with a bound of
    // 300000 and fail with 299999. Empty content therefore passes even with a bound of 0.
    const struct {
        const char* name;
        std::vector<std::uint8_t> stream;
        std::size_t bound;
        bool ok;
    } rows[] = {
        {"gzip", deflated(data, 31), 1u << 20, true},
        {"zlib", deflated(data, 15), 1u << 20, true},
        {"exactly the bound", deflated(data, 31), data.size(), true},
        {"one byte over the bound", deflated(data, 31), data.size() - 1, false},
        {"empty content", deflated({}, 31), 0, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(Gzip::isCompressed(row.stream));
        std::vector<std::uint8_t> out;
        std::string error;
        EXPECT_EQ(Gzip::inflate(row.stream, row.bound, out, error), row.ok) << error;
        if (row.ok) {
            // Made a std::string so that the text is compared, not two char pointers.
            const bool empty = row.name == std::string("empty content");
            EXPECT_EQ(out, empty ? std::vector<std::uint8_t>{} : data);
        } else {
            EXPECT_NE(error.find("inflates past"), std::string::npos) << error;
            // A refused stream must leave no partial output behind.
            EXPECT_TRUE(out.empty());
        }
    }
}

TEST(Gzip, DamagedAndTruncatedStreamsAreRefused) {
    const auto whole = deflated(sample(5000), 31);
    ASSERT_GT(whole.size(), 8u);
    auto damaged = whole;
    // Two bytes in the middle of the deflated data flipped (bounds said once more for the compiler).
    const std::size_t middle = whole.size() / 2;
    // XOR with a nonzero mask always changes the byte, whatever it was.
    if (middle + 1 < damaged.size()) damaged[middle] ^= 0xFF, damaged[middle + 1] ^= 0x55;
    // Keeps the first half, so the end of the deflated data and the gzip trailer are missing.
    const std::vector<std::uint8_t> truncated(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
    for (const auto& [name, stream, reason] :
         {std::tuple{"damaged", damaged, "damaged"}, std::tuple{"truncated", truncated, "truncated"}}) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> out;
        std::string error;
        EXPECT_FALSE(Gzip::inflate(stream, 1u << 20, out, error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST(Gzip, RawTilesAreNotTakenForCompressed) {
    // The tile holds 0x78 too, but not at its start, where a zlib header would have it.
    const std::vector<std::uint8_t> tile{0x1a, 0x02, 0x78, 0x02}, zlibLike{0x78, 0x00}, empty;
    EXPECT_FALSE(Gzip::isCompressed(tile));
    // 0x7800 is 30720, which leaves 30 when divided by 31; a valid header leaves 0.
    EXPECT_FALSE(Gzip::isCompressed(zlibLike));  // 0x7800 fails the zlib header check
    EXPECT_FALSE(Gzip::isCompressed(empty));
}

}  // namespace
