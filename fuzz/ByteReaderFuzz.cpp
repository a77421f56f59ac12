// The byte reader as binary parsers use it. The input is a program and the bytes it reads: the
// first byte gives the program's length n, the next n bytes are the program, the rest is the
// data. Each program byte picks one of the reader's operations; seek, skip, readUtf8 and
// readBytes take the next program byte as their amount. Every read must either give exactly the bytes at the position,
// composed in the order its name says, and move past them, or throw ByteReaderError and leave the position alone.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "vqmap/platform/io/ByteReader.hpp"

namespace {

using vqmap::ByteReader;

void require(bool condition) {
    if (!condition) std::abort();
}

// RFC 3629 well-formedness, written independently of the reader: decode and re-check ranges.
bool isValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<std::uint8_t>(text[i]);
        std::size_t length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        std::uint32_t code = length == 1 ? b0 : b0 & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<std::uint8_t>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            code = (code << 6) | (b & 0x3Fu);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// The value of `width` bytes at `at`, most significant first when bigEndian.
std::uint64_t compose(const std::vector<std::uint8_t>& data, std::size_t at, std::size_t width, bool bigEndian) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = (value << 8) | data[at + (bigEndian ? i : width - 1 - i)];
    return value;
}

// An amount from one program byte: small counts, the whole length, one past it, or huge.
std::size_t amount(std::uint8_t arg, std::size_t length) {
    if (arg == 0xFF) return std::numeric_limits<std::size_t>::max();
    if (arg == 0xFE) return length + 1;
    if (arg == 0xFD) return length;
    return arg;
}

// Every fixed-width read, with the bytes it takes and their order.
struct FixedRead {
    std::size_t width;
    bool bigEndian;
    std::uint64_t (*read)(ByteReader&);
};
const FixedRead kFixedReads[] = {
    {1, true, [](ByteReader& r) -> std::uint64_t { return r.readUint8(); }},
    {2, true, [](ByteReader& r) -> std::uint64_t { return r.readUint16BE(); }},
    {2, false, [](ByteReader& r) -> std::uint64_t { return r.readUint16LE(); }},
    {4, true, [](ByteReader& r) -> std::uint64_t { return static_cast<std::uint32_t>(r.readInt32BE()); }},
    {4, false, [](ByteReader& r) -> std::uint64_t { return static_cast<std::uint32_t>(r.readInt32LE()); }},
    {4, true, [](ByteReader& r) -> std::uint64_t { return r.readUint32BE(); }},
    {4, false, [](ByteReader& r) -> std::uint64_t { return r.readUint32LE(); }},
    {8, true, [](ByteReader& r) { return std::bit_cast<std::uint64_t>(r.readDoubleBE()); }},
    {8, false, [](ByteReader& r) { return std::bit_cast<std::uint64_t>(r.readDoubleLE()); }},
};
constexpr std::size_t kFixedCount = std::size(kFixedReads);
constexpr std::size_t kOpCount = kFixedCount + 4;  // then seek, skip, readUtf8, readBytes

// The seek, skip or counted read `kind` (0 to 3) with its amount; the position was `at`.
void countedStep(ByteReader& reader, const std::vector<std::uint8_t>& data, std::size_t kind, std::size_t count,
                 std::size_t at) {
    const std::size_t left = data.size() - at;
    const auto slice = [&] {
        return std::vector<std::uint8_t>(data.begin() + static_cast<std::ptrdiff_t>(at),
                                         data.begin() + static_cast<std::ptrdiff_t>(at + count));
    };
    if (kind == 0) {
        reader.seek(count);
        require(count <= data.size() && reader.getPosition() == count);
    } else if (kind == 1) {
        reader.skip(count);
        require(count <= left && reader.getPosition() == at + count);
    } else if (kind == 2) {
        const std::string text = reader.readUtf8(count);
        require(count <= left && reader.getPosition() == at + count && isValidUtf8(text));
        const std::vector<std::uint8_t> raw = slice();
        const std::string rawText(raw.begin(), raw.end());
        if (isValidUtf8(rawText)) require(text == rawText);  // valid text passes unchanged, NULs kept
    } else {
        const ByteReader::Bytes bytes = reader.readBytes(count);
        require(count <= left && reader.getPosition() == at + count && bytes == slice());
    }
}

void step(ByteReader& reader, const std::vector<std::uint8_t>& data, std::uint8_t op, std::uint8_t arg) {
    const std::size_t at = reader.getPosition();
    try {
        if (op % kOpCount < kFixedCount) {
            const FixedRead& r = kFixedReads[op % kOpCount];
            const std::uint64_t got = r.read(reader);
            require(r.width <= data.size() - at && got == compose(data, at, r.width, r.bigEndian) &&
                    reader.getPosition() == at + r.width);
        } else {
            countedStep(reader, data, op % kOpCount - kFixedCount, amount(arg, data.size()), at);
        }
    } catch (const vqmap::ByteReaderError&) {
        require(reader.getPosition() == at);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t programLength = std::min<std::size_t>(data[0], size - 1);
    const std::uint8_t* program = data + 1;
    const std::vector<std::uint8_t> bytes(data + 1 + programLength, data + size);
    ByteReader reader(bytes);
    require(reader.getLength() == bytes.size());
    for (std::size_t i = 0; i < programLength; ++i) {
        const std::uint8_t op = program[i];
        const bool takesAmount = op % kOpCount >= kFixedCount;
        const std::uint8_t arg = takesAmount && i + 1 < programLength ? program[++i] : 0;
        step(reader, bytes, op, arg);
        require(reader.getPosition() <= reader.getLength() &&
                reader.getBytesAvailable() == reader.getLength() - reader.getPosition());
    }
    return 0;
}
