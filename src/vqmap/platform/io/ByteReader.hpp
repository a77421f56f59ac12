#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vqmap/platform/io/ByteReaderError.hpp"

namespace vqmap {

// A bounds-checked, seekable reader over bytes it owns or shares. Every read either returns a
// whole value and moves the position past it, or throws ByteReaderError and leaves the
// position where it was: it never over-reads and never returns made-up bytes.
//
// Names say the width, signedness and byte order: readInt32BE is a big-endian signed 32-bit
// integer; readDoubleLE a little-endian IEEE 754 binary64.
class ByteReader {
public:
    using Bytes = std::vector<std::uint8_t>;

    ByteReader() : ByteReader(Bytes{}) {}
    explicit ByteReader(Bytes bytes);
    explicit ByteReader(std::shared_ptr<const Bytes> bytes);  // shares; a null pointer reads as empty

    // The whole file; throws std::filesystem::filesystem_error (with the path and the reason).
    static ByteReader fromFile(const std::filesystem::path& path);

    std::size_t getLength() const { return bytes_->size(); }
    std::size_t getPosition() const { return position_; }
    std::size_t getBytesAvailable() const { return bytes_->size() - position_; }
    // Any offset from 0 to getLength() inclusive; beyond it throws (requested size 0).
    void seek(std::size_t offset);
    void skip(std::size_t count);

    std::uint8_t readUint8();
    std::uint16_t readUint16BE();
    std::uint16_t readUint16LE();
    std::int32_t readInt32BE();
    std::int32_t readInt32LE();
    std::uint32_t readUint32BE();
    std::uint32_t readUint32LE();
    double readDoubleBE();
    double readDoubleLE();

    // Exactly `count` bytes taken as UTF-8 text. Invalid sequences become U+FFFD, so the result
    // is always valid UTF-8; NUL bytes are kept (fixed-width fields cut at the first one themselves).
    std::string readUtf8(std::size_t count);
    Bytes readBytes(std::size_t count);

private:
    // The next `count` bytes; throws when fewer remain. Advances the position.
    const std::uint8_t* take(std::size_t count);
    std::uint64_t readUnsigned(std::size_t width, bool bigEndian);

    std::shared_ptr<const Bytes> bytes_;
    std::size_t position_ = 0;
};

}  // namespace vqmap
