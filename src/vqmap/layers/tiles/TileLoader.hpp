#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "vqmap/utils/Signal.hpp"

namespace vqmap {

class BitmapData;
class TileDiskCache;
struct LoadError;

// What a Tile asks to turn an address into the picture of its cell: an image loader for raster
// sources (the default, ImageTileLoader), or one that fetches bytes and draws them elsewhere (a
// vector tile). Exactly one of the signals runs per load(), on the UI thread and never inside
// load(); none after close(), which abandons the load under way. A listener may destroy the loader.
class TileLoader {
public:
    // Limits of one request (Tile::ImageLimits) and the disk cache of remote addresses (or null).
    struct Request {
        std::size_t maxBytes = 0;
        std::size_t maxPixels = 0;
        std::shared_ptr<TileDiskCache> cache;
    };
    using Maker = std::function<std::unique_ptr<TileLoader>()>;

    virtual ~TileLoader() = default;
    virtual void load(const std::string& address, const Request& request) = 0;
    virtual void close() = 0;

    Signal<const std::shared_ptr<BitmapData>&> onComplete;
    Signal<const LoadError&> onError;
};

// The raster source's loader: the platform's ImageLoader.
class ImageTileLoader : public TileLoader {
public:
    ImageTileLoader();
    ~ImageTileLoader() override;
    void load(const std::string& address, const Request& request) override;
    void close() override;

private:
    void forwardLoaded(const std::shared_ptr<BitmapData>& data);
    void forwardError(const LoadError& error);
    std::unique_ptr<class ImageLoader> loader_;
};

}  // namespace vqmap
