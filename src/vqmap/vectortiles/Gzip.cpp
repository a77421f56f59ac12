/*
 * Tells compressed tiles from raw ones by their first two bytes, and unpacks them with zlib under
 * a limit on the output. Input is handed over in pieces that fit zlib's uInt counters, and the
 * output grows by at most kChunk per pass. Success needs both the stream's end and a size within
 * the limit; otherwise out is emptied.
 */
#include "vqmap/vectortiles/Gzip.hpp"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace vqmap {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Auto-detects the gzip or zlib header (zlib's inflateInit2 window bits 15 + 32).
constexpr int kAnyHeader = 15 + 32;

}  // namespace

bool Gzip::isCompressed(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) return false;
    if (bytes[0] == 0x1f && bytes[1] == 0x8b) return true;
    // A zlib header read as a big-endian 16-bit number is a multiple of 31: 78 9c is 30876 = 31 *
    // 996. A raw tile that starts with a layer field begins with 1a, so it matches neither test.
    return bytes[0] == 0x78 && (bytes[0] * 256 + bytes[1]) % 31 == 0;
}

bool Gzip::inflate(std::span<const std::uint8_t> bytes, std::size_t maxOutput, std::vector<std::uint8_t>& out,
                   std::string& error) {
    out.clear();
    z_stream stream{};
    if (inflateInit2(&stream, kAnyHeader) != Z_OK) {
        error = "cannot start inflating";
        return false;
    }
    std::size_t fed = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.avail_in == 0 && fed < bytes.size()) {
            const std::size_t n = std::min<std::size_t>(bytes.size() - fed, std::numeric_limits<uInt>::max());
            stream.next_in = const_cast<Bytef*>(bytes.data() + fed);
            stream.avail_in = static_cast<uInt>(n);
            fed += n;
        }
        if (out.size() > maxOutput) {
            error = "compressed tile inflates past " + std::to_string(maxOutput) + " bytes";
            break;
        }
        // One byte past the bound, so a stream of exactly maxOutput bytes still reaches its end.
        const std::size_t room = std::min(kChunk, maxOutput + 1 - out.size());
        const std::size_t before = out.size();
        out.resize(before + room);
        stream.next_out = out.data() + before;
        stream.avail_out = static_cast<uInt>(room);
        status = ::inflate(&stream, Z_NO_FLUSH);
        out.resize(before + room - stream.avail_out);
        // There is room for output here, so Z_BUF_ERROR with all input used means the stream
        // stopped before its end.
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && fed == bytes.size()) {
            error = "compressed tile is truncated";
            break;
        }
        if (status == Z_BUF_ERROR) status = Z_OK;
    }
    inflateEnd(&stream);
    if (status == Z_STREAM_END && out.size() <= maxOutput) return true;
    if (status == Z_STREAM_END) error = "compressed tile inflates past " + std::to_string(maxOutput) + " bytes";
    if (error.empty())
        error = std::string("compressed tile is damaged: ") + (stream.msg ? stream.msg : "inflate failed");
    out.clear();
    return false;
}

}  // namespace vqmap
