// The byte reader as binary parsers use it. The input is a program and the bytes it reads: the
// first byte gives the program's length n, the next n bytes are the program, the rest is the
// data. Each program byte picks a read (or a seek or skip, whose amount is the next program
// byte). Every read must either give exactly the bytes at the position, composed in the order
// its name says, and move past them, or throw ByteReaderError and leave the position alone.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "vqmap/platform/ByteReader.hpp"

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

// Runs one step; false when the reader threw.
bool step(ByteReader& reader, const std::vector<std::uint8_t>& data, std::uint8_t op, std::uint8_t arg) {
    const std::size_t at = reader.getPosition();
    const std::size_t left = data.size() - at;
    const auto fixed = [&](std::size_t width, bool bigEndian, std::uint64_t got) {
        require(width <= left && got == compose(data, at, width, bigEndian) && reader.getPosition() == at + width);
    };
    try {
        switch (op % 13) {
            case 0:
                fixed(1, true, reader.readUint8());
                break;
            case 1:
                fixed(2, true, reader.readUint16BE());
                break;
            case 2:
                fixed(2, false, reader.readUint16LE());
                break;
            case 3:
                fixed(4, true, static_cast<std::uint32_t>(reader.readInt32BE()));
                break;
            case 4:
                fixed(4, false, static_cast<std::uint32_t>(reader.readInt32LE()));
                break;
            case 5:
                fixed(4, true, reader.readUint32BE());
                break;
            case 6:
                fixed(4, false, reader.readUint32LE());
                break;
            case 7:
                fixed(8, true, std::bit_cast<std::uint64_t>(reader.readDoubleBE()));
                break;
            case 8:
                fixed(8, false, std::bit_cast<std::uint64_t>(reader.readDoubleLE()));
                break;
            case 9: {
                const std::size_t offset = amount(arg, data.size());
                reader.seek(offset);
                require(offset <= data.size() && reader.getPosition() == offset);
                break;
            }
            case 10: {
                const std::size_t count = amount(arg, data.size());
                reader.skip(count);
                require(count <= left && reader.getPosition() == at + count);
                break;
            }
            case 11: {
                const std::size_t count = amount(arg, data.size());
                const std::string text = reader.readUtf8(count);
                require(count <= left && reader.getPosition() == at + count && isValidUtf8(text));
                const std::string raw(data.begin() + static_cast<std::ptrdiff_t>(at),
                                      data.begin() + static_cast<std::ptrdiff_t>(at + count));
                if (isValidUtf8(raw)) require(text == raw);  // valid text passes unchanged, NULs kept
                break;
            }
            default: {
                const std::size_t count = amount(arg, data.size());
                const ByteReader::Bytes bytes = reader.readBytes(count);
                require(count <= left && reader.getPosition() == at + count);
                require(bytes == ByteReader::Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                                                   data.begin() + static_cast<std::ptrdiff_t>(at + count)));
                break;
            }
        }
    } catch (const vqmap::ByteReaderError&) {
        require(reader.getPosition() == at);
        return false;
    }
    return true;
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
        const bool takesAmount = op % 13 >= 9;
        const std::uint8_t arg = takesAmount && i + 1 < programLength ? program[++i] : 0;
        step(reader, bytes, op, arg);
        require(reader.getPosition() <= reader.getLength() &&
                reader.getBytesAvailable() == reader.getLength() - reader.getPosition());
    }
    return 0;
}
