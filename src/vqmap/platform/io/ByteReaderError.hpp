#pragma once

#include <cstddef>
#include <stdexcept>

namespace vqmap {

// A read or seek that would pass the end of a ByteReader's bytes. Nothing was read and the
// position is unchanged.
class ByteReaderError : public std::runtime_error {
public:
    ByteReaderError(std::size_t offset, std::size_t requested, std::size_t length);

    std::size_t getOffset() const { return offset_; }        // where the read (or seek) was asked for
    std::size_t getRequested() const { return requested_; }  // bytes asked for; 0 for a seek
    std::size_t getLength() const { return length_; }        // bytes the reader holds

private:
    std::size_t offset_;
    std::size_t requested_;
    std::size_t length_;
};

}  // namespace vqmap
