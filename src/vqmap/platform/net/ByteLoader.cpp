/*
 * Wraps a ByteFetch and turns its two callbacks into the signals onComplete and onError. The
 * time-out, size limit and cache are only stored by their setters and handed over at each load(),
 * so a change leaves a load under way as it was.
 */
#include "vqmap/platform/net/ByteLoader.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "vqmap/platform/net/TileDiskCache.hpp"
#include "vqmap/platform/net/qt/ByteFetch.hpp"

namespace vqmap {

ByteLoader::ByteLoader() {
    fetch_ = std::make_unique<ByteFetch>(
        [this](ByteFetch::Result result) {
            const auto* data = reinterpret_cast<const std::uint8_t*>(result.body.constData());
            const Bytes bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + result.body.size());
            onComplete.dispatch(bytes);
        },
        [this](LoadError error) { onError.dispatch(error); });
}

ByteLoader::~ByteLoader() {
    // Listeners go first, while fetch_ still exists, so nothing dispatched during its teardown
    // reaches them.
    onComplete.removeAll();
    onError.removeAll();
}

void ByteLoader::load(const std::string& address) {
    fetch_->start(address, static_cast<int>(timeoutMs_), static_cast<qint64>(maxBytes_), cache_);
}

void ByteLoader::close() { fetch_->close(); }

bool ByteLoader::isLoading() const { return fetch_->isActive(); }

void ByteLoader::setTimeout(double ms) {
    // std::clamp would let NaN through, and the cast to int in load() needs a value in range.
    if (std::isnan(ms)) ms = kDefaultTimeoutMs;
    timeoutMs_ = std::clamp(ms, 1.0, 2147483647.0);
}

// The cap keeps the cast to qint64 in load() from turning negative.
void ByteLoader::setMaxBytes(std::size_t bytes) { maxBytes_ = std::min<std::size_t>(bytes, INT64_MAX); }

void ByteLoader::setCache(std::shared_ptr<TileDiskCache> cache) { cache_ = std::move(cache); }

}  // namespace vqmap
