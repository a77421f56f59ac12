#pragma once

#include <QImage>
#include <memory>

#include "vqmap/platform/display/BitmapData.hpp"

namespace vqmap {

// Platform-internal image hand-over: the Qt image behind a BitmapData (Format_ARGB32_Premultiplied,
// or Format_RGB32 when not transparent). Only code that links Qt (the platform itself, its host
// part, the app and the tools) can include it. Callers that write into of() call touch() after.
class BitmapImage {
public:
    // Takes the image over, converting it to the bitmap's pixel format where it differs.
    static std::shared_ptr<BitmapData> adopt(QImage image);
    static const QImage& of(const BitmapData& data) { return *data.image_; }
    static QImage& of(BitmapData& data) { return *data.image_; }
};

}  // namespace vqmap
