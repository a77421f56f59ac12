#pragma once

#include <cstdint>
#include <memory>

class QImage;

namespace vqmap {

class ColorTransform;
class DisplayNode;
class Matrix;
struct Rect;

// A raster of 32-bit ARGB pixels (premultiplied inside). Shared by Bitmap nodes through
// std::shared_ptr; a Bitmap sees changes on its next render.
class BitmapData {
public:
    // fillArgb is 0xAARRGGBB; a non-transparent bitmap ignores the alpha byte (always opaque).
    BitmapData(int width, int height, bool transparent = true, uint32_t fillArgb = 0xFFFFFFFF);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    int getWidth() const;
    int getHeight() const;
    bool isTransparent() const;
    // Every pixel fully opaque: a non-transparent bitmap, or a transparent one whose alpha is all
    // 0xFF (looked at once per change). Painters skip what such a bitmap covers.
    bool isOpaque() const;

    // Sets every pixel of the rectangle (clipped to the bitmap) to argb, replacing what was there.
    void fillRect(const Rect& rect, uint32_t argb);
    // Copies a source rectangle to destX/destY, replacing pixels (no blending), clipped to both.
    void copyPixels(const BitmapData& source, const Rect& sourceRect, int destX, int destY);
    // Renders node and its children over this bitmap as the node is untransformed: its own
    // matrix, alpha, colour transform and visibility are not used (its children's are); matrix
    // maps the node's coordinates to pixels, the colour transform applies to the result, and
    // smoothing filters every bitmap in the tree.
    void draw(const DisplayNode& node, const Matrix* matrix = nullptr, const ColorTransform* colour = nullptr,
              bool smoothing = false);
    std::shared_ptr<BitmapData> clone() const;

    // 0xAARRGGBB, not premultiplied; 0 outside the bitmap.
    uint32_t getPixel32(int x, int y) const;
    void setPixel32(int x, int y, uint32_t argb);

    // A batch of changes between lock() and unlock() counts as one change (nested locks nest).
    void lock();
    void unlock();
    bool isLocked() const;
    // Increases with every change seen by renderers; caches compare it.
    uint64_t getVersion() const;
    // Increases with a change to any bitmap (hosts repaint when it moved).
    static uint64_t getChangeCount();

    // Counts a change made to the pixels behind the bitmap's back (through BitmapImage).
    void touch();

private:
    friend class BitmapImage;

    BitmapData();

    std::unique_ptr<QImage> image_;
    bool transparent_ = true;
    int lockDepth_ = 0;
    bool changedWhileLocked_ = false;
    uint64_t version_ = 0;
    mutable uint64_t opaqueVersion_ = ~uint64_t{0};  // the version isOpaque last looked at
    mutable bool opaque_ = false;
};

}  // namespace vqmap
