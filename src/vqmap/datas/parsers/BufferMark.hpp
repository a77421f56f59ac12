#pragma once

#include <cstddef>

namespace vqmap {

class VQB;

// The lengths of a geometry buffer's lists at one moment. A reader marks the buffers before a
// source element and restores the mark when the element proves bad, so a bad element leaves no
// node, part, face or geometry behind.
class BufferMark {
public:
    explicit BufferMark(const VQB& vqb);
    // Drops what was appended after the mark (the buffer must only have grown since).
    void restore(VQB& vqb) const;
    // Swaps x and y of the nodes appended after the mark (a latitude-first source).
    void swapAxes(VQB& vqb) const;

private:
    std::size_t nodes_;
    std::size_t lines_;
    std::size_t faces_;
    std::size_t geoms_;
};

}  // namespace vqmap
