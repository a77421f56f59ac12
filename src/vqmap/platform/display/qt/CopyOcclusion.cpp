/*
 * Judges copies of images offered from the top one down, telling for each whether drawing it could
 * still change the picture. shows() clips the copy's box and asks hidden() whether opaque pixels
 * already cover it; if not, mark() adds the copy's own opaque runs, which runsOf() reads once per
 * image. The pixel bytes and block counts they share are never reset, so the order of calls
 * decides the answers.
 */
#include "vqmap/platform/display/qt/CopyOcclusion.hpp"

#include <algorithm>

namespace vqmap {

namespace {

constexpr int kBlock = 8;  // pixels; 64 to a block, so a count fits a byte

}  // namespace

CopyOcclusion::CopyOcclusion(int width, int height, std::size_t images)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      columns_((width_ + kBlock - 1) / kBlock),
      rows_((height_ + kBlock - 1) / kBlock),
      opaque_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0),
      blockCount_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0),
      blockSize_(blockCount_.size(), 0),
      runs_(images),
      runsRead_(images, false) {
    // Edge blocks are cut short: a picture 20 wide has 3 columns, the last 4 pixels wide, so a
    // block of full height there is complete at 32, not 64.
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < columns_; ++column)
            blockSize_[static_cast<std::size_t>(row * columns_ + column)] = static_cast<std::uint8_t>(
                std::min(kBlock, width_ - column * kBlock) * std::min(kBlock, height_ - row * kBlock));
}

bool CopyOcclusion::shows(std::size_t index, const QImage& image, int left, int top) {
    // Beyond the picture a copy paints nothing, and a box that lies wholly under opaque pixels
    // lets none of its own pixels through.
    const int l = std::max(left, 0), t = std::max(top, 0);
    const int r = std::min(left + image.width(), width_), b = std::min(top + image.height(), height_);
    if (l >= r || t >= b || hidden(l, t, r, b)) return false;
    // Marked only after the test, or an opaque copy would hide itself.
    mark(runsOf(index, image), left, top);
    return true;
}

const std::vector<CopyOcclusion::Run>& CopyOcclusion::runsOf(std::size_t index, const QImage& image) {
    std::vector<Run>& runs = runs_[index];
    // Kept by index alone: another image passed later under the same index would get the first
    // one's runs.
    if (runsRead_[index]) return runs;
    runsRead_[index] = true;
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied ||
                                  image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32);
    // The top byte of RGB32 is not alpha and is not read: each row becomes one run.
    const bool noAlpha = pixels.format() == QImage::Format_RGB32;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width();) {
            if (!noAlpha && qAlpha(line[x]) != 255) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < pixels.width() && (noAlpha || qAlpha(line[x]) == 255)) ++x;
            // Alphas 255, 255, 0, 255 give the runs [0, 2) and [3, 4).
            runs.push_back(Run{y, start, x});
        }
    }
    return runs;
}

bool CopyOcclusion::hidden(int left, int top, int right, int bottom) const {
    // Blocks opaque throughout answer at once; of the others, the box's own pixels are looked at.
    for (int row = top / kBlock; row <= (bottom - 1) / kBlock; ++row) {
        for (int column = left / kBlock; column <= (right - 1) / kBlock; ++column) {
            const auto block = static_cast<std::size_t>(row * columns_ + column);
            if (blockCount_[block] == blockSize_[block]) continue;
            // The box has at least one pixel in every block visited, so an empty block means it
            // shows.
            if (blockCount_[block] == 0) return false;
            const int x0 = std::max(left, column * kBlock), x1 = std::min(right, (column + 1) * kBlock);
            for (int y = std::max(top, row * kBlock); y < std::min(bottom, (row + 1) * kBlock); ++y) {
                const std::uint8_t* line =
                    opaque_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
                if (std::find(line + x0, line + x1, 0) != line + x1) return false;
            }
        }
    }
    return true;
}

void CopyOcclusion::mark(const std::vector<Run>& runs, int left, int top) {
    for (const Run& run : runs) {
        const int y = top + run.y;
        if (y < 0 || y >= height_) continue;
        // A run wholly off to one side gives x0 >= x1 and marks nothing.
        const int x0 = std::max(left + run.x0, 0), x1 = std::min(left + run.x1, width_);
        std::uint8_t* line = opaque_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        std::uint8_t* counts =
            blockCount_.data() + static_cast<std::size_t>(y / kBlock) * static_cast<std::size_t>(columns_);
        for (int x = x0; x < x1; ++x) {
            // A pixel counts once however many copies cover it; counted twice, a block could reach
            // its size with gaps left, and hidden() would pass over them.
            if (line[x] != 0) continue;
            line[x] = 1;
            ++counts[x / kBlock];
        }
    }
}

}  // namespace vqmap
