#include "vqmap/platform/net/ImageLoader.hpp"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"
#include "vqmap/platform/io/MbTilesAddress.hpp"
#include "vqmap/platform/net/TileDiskCache.hpp"
#include "vqmap/platform/net/qt/ByteFetch.hpp"

namespace vqmap {

namespace {

int clampTimeout(double ms, double fallback) {
    if (std::isnan(ms)) ms = fallback;
    return static_cast<int>(std::clamp(ms, 1.0, 2147483647.0));
}

std::string tooLarge(qint64 width, qint64 height, std::size_t maxPixels) {
    return "image too large (" + std::to_string(width) + " x " + std::to_string(height) + " pixels, limit " +
           std::to_string(maxPixels) + ")";
}

// Decodes the bytes, refusing an image of more than maxPixels pixels from its header before
// any pixel memory is taken. Formats whose header gives no size are decoded under an
// allocation limit of the same size and checked afterwards.
bool decode(const QByteArray& body, std::size_t maxPixels, QImage& image, LoadError& error) {
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    const auto fits = [maxPixels](qint64 w, qint64 h) { return static_cast<std::uint64_t>(w * h) <= maxPixels; };
    if (size.isValid() && !fits(size.width(), size.height())) {
        error.message = tooLarge(size.width(), size.height(), maxPixels);
        error.refused = true;
        return false;
    }
    // In MiB, 8 bytes a pixel (the widest format a reader makes), at least 1.
    const std::uint64_t pixels = std::min<std::uint64_t>(maxPixels, std::uint64_t{1} << 40);
    const std::uint64_t limitMiB = (pixels * 8 >> 20) + 1;
    reader.setAllocationLimit(static_cast<int>(std::min<std::uint64_t>(limitMiB, INT32_MAX)));
    image = reader.read();
    if (image.isNull()) {
        error.message = "not an image";
        return false;
    }
    if (!fits(image.width(), image.height())) {
        error.message = tooLarge(image.width(), image.height(), maxPixels);
        error.refused = true;
        image = QImage();
        return false;
    }
    return true;
}

}  // namespace

ImageLoader::ImageLoader() {
    fetch_ = std::make_unique<ByteFetch>(
        [this](ByteFetch::Result result) {
            QImage image;
            LoadError error{{}, result.httpStatus};
            if (!decode(result.body, maxPixels_, image, error)) {
                // A tile of an .mbtiles file says which: the file is a local one, with no key to hide.
                if (const auto tile = MbTilesAddress::parse(address_))
                    error.message = tile->describe() + ": " + error.message;
                if (cache_) cache_->remove(address_);
                onError.dispatch(error);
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
    fetch_->start(address, static_cast<int>(timeoutMs_), static_cast<qint64>(maxBytes_), cache_);
}

void ImageLoader::close() { fetch_->close(); }

void ImageLoader::setCache(std::shared_ptr<TileDiskCache> cache) { cache_ = std::move(cache); }

bool ImageLoader::isLoading() const { return fetch_->isActive(); }

void ImageLoader::setTimeout(double ms) { timeoutMs_ = clampTimeout(ms, kDefaultTimeoutMs); }

void ImageLoader::setMaxBytes(std::size_t bytes) { maxBytes_ = std::min<std::size_t>(bytes, INT64_MAX); }

void ImageLoader::setMaxPixels(std::size_t pixels) { maxPixels_ = pixels; }

}  // namespace vqmap
