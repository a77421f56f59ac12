#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "vqmap/platform/net/LoadError.hpp"
#include "vqmap/utils/Signal.hpp"

namespace vqmap {

class BitmapData;
class ByteFetch;
class TileDiskCache;

// Loads one image at a time from a plain file path, a file: address or an http:/https: address
// into a BitmapData (PNG, JPEG and the other formats Qt reads; the format comes from the bytes,
// not the name). Asynchronous: onComplete or onError runs later on the UI thread, once per
// load(), never inside load(); after close() (or destruction) neither runs. A listener may
// destroy the loader.
//
// The time-out is real time on the Qt event loop, the one place where the engine's scheduler
// does not drive time; it bounds the whole request. Errors: "HTTP <status>", "not an image",
// "timed out", "file not found", a network failure, and the refusals (LoadError::refused) by
// the loader's limits: a reply or file of more than getMaxBytes() bytes, an image of more than
// getMaxPixels() pixels (judged from its header, before any pixel memory is taken), more than
// five redirects, a path that is no regular file (a pipe, a device).
//
// With a cache (setCache), http: and https: images go through it (see ByteFetch); a reply whose
// bytes are no image is taken out of the cache again, so it is not served a second time.
class ImageLoader {
public:
    static constexpr double kDefaultTimeoutMs = 30000;
    static constexpr std::size_t kDefaultMaxBytes = 64u << 20;
    static constexpr std::size_t kDefaultMaxPixels = 4096u * 4096u;  // 64 MiB decoded

    ImageLoader();
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // Starts loading; a load under way is abandoned first. The last image is dropped.
    void load(const std::string& address);
    void close();  // abandons the load under way, if any; the last image stays
    bool isLoading() const;

    void setTimeout(double ms);  // clamped to 1 ms .. 2^31 - 1 ms; NaN gives the default
    double getTimeout() const { return timeoutMs_; }
    // Larger files or replies are refused ("file larger than N bytes", "reply larger than N bytes").
    void setMaxBytes(std::size_t bytes);
    std::size_t getMaxBytes() const { return maxBytes_; }
    // Images of more pixels (width x height) are refused ("image too large (W x H pixels, limit N)").
    void setMaxPixels(std::size_t pixels);
    std::size_t getMaxPixels() const { return maxPixels_; }

    // Used from the next load() on; null (the default) for none.
    void setCache(std::shared_ptr<TileDiskCache> cache);
    const std::shared_ptr<TileDiskCache>& getCache() const { return cache_; }

    const std::shared_ptr<BitmapData>& getBitmapData() const { return bitmapData_; }  // null until loaded
    const std::string& getAddress() const { return address_; }

    Signal<const std::shared_ptr<BitmapData>&> onComplete;
    Signal<const LoadError&> onError;

private:
    std::unique_ptr<ByteFetch> fetch_;
    std::shared_ptr<TileDiskCache> cache_;
    std::shared_ptr<BitmapData> bitmapData_;
    std::string address_;
    double timeoutMs_ = kDefaultTimeoutMs;
    std::size_t maxBytes_ = kDefaultMaxBytes;
    std::size_t maxPixels_ = kDefaultMaxPixels;
};

}  // namespace vqmap
