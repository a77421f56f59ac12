#pragma once

// Platform-internal: which copies of a sprite batch's picture can be left out.
#include <QImage>
#include <cstdint>
#include <vector>

namespace vqmap {

// Told of the copies of a picture from the top one down, says which of them show: a copy is
// hidden when every pixel of its image's box lies under pixels that copies above it paint opaque,
// so that drawing it would change no pixel. Where pins crowd, most copies are so.
//
// Opaque pixels are kept one a byte and counted in 8-pixel blocks: a copy is judged by the blocks
// of its box, looking at pixels only in blocks partly opaque.
class CopyOcclusion {
public:
    // The picture's size in pixels; images are named by index, their pixels read once.
    CopyOcclusion(int width, int height, std::size_t images);

    // The copy of image `index` with its top-left corner at (left, top) of the picture: false
    // when hidden; else true, and its opaque pixels hide what lies under them from now on.
    bool shows(std::size_t index, const QImage& image, int left, int top);

private:
    // An image's pixels of full alpha, as runs of a row: y, first x, one past the last x.
    struct Run {
        int y, x0, x1;
    };
    const std::vector<Run>& runsOf(std::size_t index, const QImage& image);
    bool hidden(int left, int top, int right, int bottom) const;  // pixels, clipped to the picture
    void mark(const std::vector<Run>& runs, int left, int top);

    int width_, height_, columns_, rows_;
    std::vector<std::uint8_t> opaque_;      // a byte a pixel
    std::vector<std::uint8_t> blockCount_;  // opaque pixels per block
    std::vector<std::uint8_t> blockSize_;   // pixels per block (fewer at the right and bottom edges)
    std::vector<std::vector<Run>> runs_;
    std::vector<bool> runsRead_;
};

}  // namespace vqmap
