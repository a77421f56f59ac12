#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vqmap/platform/net/LoadError.hpp"
#include "vqmap/utils/Signal.hpp"

namespace vqmap {

class ByteFetch;
class TileDiskCache;

// Loads the bytes of one address at a time, as they are (no decoding): a plain path, a file:
// address, an mbtiles: address (MbTilesAddress) or an http:/https: address, the last through the
// disk cache when one is set. Callbacks, close(), time-out, limits and lifetime as for ImageLoader:
// asynchronous, never inside load(), none after close(), failures marked refused or transient.
// The bytes are handed over shared and immutable, so a job of the worker pool may read them.
class ByteLoader {
public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    static constexpr double kDefaultTimeoutMs = 30000;
    static constexpr std::size_t kDefaultMaxBytes = 64u << 20;

    ByteLoader();
    ~ByteLoader();
    ByteLoader(const ByteLoader&) = delete;
    ByteLoader& operator=(const ByteLoader&) = delete;

    void load(const std::string& address);  // abandons a load under way
    void close();
    bool isLoading() const;

    void setTimeout(double ms);  // clamped to 1 ms .. 2^31 - 1 ms; NaN gives the default
    void setMaxBytes(std::size_t bytes);
    // Used from the next load() on; null (the default) for none.
    void setCache(std::shared_ptr<TileDiskCache> cache);

    Signal<const Bytes&> onComplete;
    Signal<const LoadError&> onError;

private:
    std::unique_ptr<ByteFetch> fetch_;
    std::shared_ptr<TileDiskCache> cache_;
    double timeoutMs_ = kDefaultTimeoutMs;
    std::size_t maxBytes_ = kDefaultMaxBytes;
};

}  // namespace vqmap
