/*
 * Reads numbers, text and raw bytes from an immutable buffer that copies of a reader share, each
 * with its own position. Every read goes through take, which checks the count before it moves the
 * position. Wider numbers are put together by readUnsigned, and the signed and floating-point
 * reads reinterpret its bits.
 */
#include "vqmap/platform/io/ByteReader.hpp"

#include <bit>
#include <utility>

#include "vqmap/platform/io/Files.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

ByteReader::ByteReader(Bytes bytes) : bytes_(std::make_shared<const Bytes>(std::move(bytes))) {}

// An empty buffer replaces a null pointer because the other methods dereference bytes_ unchecked.
ByteReader::ByteReader(std::shared_ptr<const Bytes> bytes)
    : bytes_(bytes ? std::move(bytes) : std::make_shared<const Bytes>()) {}

ByteReader ByteReader::fromFile(const std::filesystem::path& path) { return ByteReader(Files::readBytes(path)); }

void ByteReader::seek(std::size_t offset) {
    if (offset > bytes_->size()) throw ByteReaderError(offset, 0, bytes_->size());
    position_ = offset;
}

void ByteReader::skip(std::size_t count) { take(count); }

const std::uint8_t* ByteReader::take(std::size_t count) {
    // Compared with what remains, not by adding to the position, so a huge count cannot overflow.
    if (count > getBytesAvailable()) throw ByteReaderError(position_, count, bytes_->size());
    const std::uint8_t* start = bytes_->data() + position_;
    position_ += count;
    return start;
}

std::uint64_t ByteReader::readUnsigned(std::size_t width, bool bigEndian) {
    const std::uint8_t* p = take(width);
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        // Takes the most significant byte first: bytes 01 02 give 0x0102 big-endian and 0x0201
        // little-endian.
        const std::uint8_t b = bigEndian ? p[i] : p[width - 1 - i];
        value = (value << 8) | b;
    }
    return value;
}

std::uint8_t ByteReader::readUint8() { return *take(1); }
std::uint16_t ByteReader::readUint16BE() { return static_cast<std::uint16_t>(readUnsigned(2, true)); }
std::uint16_t ByteReader::readUint16LE() { return static_cast<std::uint16_t>(readUnsigned(2, false)); }
std::uint32_t ByteReader::readUint32BE() { return static_cast<std::uint32_t>(readUnsigned(4, true)); }
std::uint32_t ByteReader::readUint32LE() { return static_cast<std::uint32_t>(readUnsigned(4, false)); }
std::int32_t ByteReader::readInt32BE() { return static_cast<std::int32_t>(readUint32BE()); }
std::int32_t ByteReader::readInt32LE() { return static_cast<std::int32_t>(readUint32LE()); }
double ByteReader::readDoubleBE() { return std::bit_cast<double>(readUnsigned(8, true)); }
double ByteReader::readDoubleLE() { return std::bit_cast<double>(readUnsigned(8, false)); }

std::string ByteReader::readUtf8(std::size_t count) {
    const std::uint8_t* p = take(count);
    std::string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count;) {
        const std::size_t length =
            utf8SequenceLength(std::string_view(reinterpret_cast<const char*>(p + i), count - i));
        // One bad byte gives one U+FFFD and the scan resumes at the next byte. The mark takes
        // three bytes, so the text can outgrow count.
        if (length == 0) {
            text += "\xEF\xBF\xBD";
            ++i;
        } else {
            text.append(reinterpret_cast<const char*>(p + i), length);
            i += length;
        }
    }
    return text;
}

ByteReader::Bytes ByteReader::readBytes(std::size_t count) {
    const std::uint8_t* p = take(count);
    return Bytes(p, p + count);
}

}  // namespace vqmap
