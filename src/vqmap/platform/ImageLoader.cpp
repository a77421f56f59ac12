#include "vqmap/platform/ImageLoader.hpp"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "vqmap/platform/BitmapData.hpp"
#include "vqmap/platform/BitmapImage.hpp"
#include "vqmap/platform/ByteFetch.hpp"

namespace vqmap {

namespace {

int clampTimeout(double ms, double fallback) {
    if (std::isnan(ms)) ms = fallback;
    return static_cast<int>(std::clamp(ms, 1.0, 2147483647.0));
}

}  // namespace

ImageLoader::ImageLoader() {
    fetch_ = std::make_unique<ByteFetch>(
        [this](ByteFetch::Result result) {
            QImage image;
            if (!image.loadFromData(result.body) || image.isNull()) {
                onError.dispatch(LoadError{"not an image", result.httpStatus});
                return;
            }
            bitmapData_ = BitmapImage::adopt(std::move(image));
            // A copy: a listener that starts the next load() drops bitmapData_, and the
            // listeners after it must still get this image.
            const std::shared_ptr<BitmapData> loaded = bitmapData_;
            onComplete.dispatch(loaded);
        },
        [this](LoadError error) { onError.dispatch(error); });
}

ImageLoader::~ImageLoader() {
    // A dispatch under way (this destructor may run inside a listener) calls nobody else.
    onComplete.removeAll();
    onError.removeAll();
}

void ImageLoader::load(const std::string& address) {
    address_ = address;
    bitmapData_.reset();
    fetch_->start(address, static_cast<int>(timeoutMs_), static_cast<qint64>(maxBytes_));
}

void ImageLoader::close() { fetch_->close(); }

bool ImageLoader::isLoading() const { return fetch_->isActive(); }

void ImageLoader::setTimeout(double ms) { timeoutMs_ = clampTimeout(ms, kDefaultTimeoutMs); }

void ImageLoader::setMaxBytes(std::size_t bytes) { maxBytes_ = std::min<std::size_t>(bytes, INT64_MAX); }

}  // namespace vqmap
