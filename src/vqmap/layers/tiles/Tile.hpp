#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "vqmap/layers/tiles/TileLoader.hpp"
#include "vqmap/layers/tiles/TileRetry.hpp"
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/utils/Signal.hpp"

namespace vqmap {

class Action;
class BitmapData;
class Scheduler;
class TileDiskCache;
class Timer;
struct LoadError;

// One tile image of a tile grid: loads its image through the throttled queue and fades it in.
// Tiles are pooled by their grid and reused; the display name is the cell's id.
//
// States: PENDING (idle: never started, shown, failed or cancelled) -> start -> QUEUE (waiting
// in the throttled queue) -> LOADING (image requested) -> image arrived -> TWEENING (alpha
// rising by 0.25 every 100 ms) -> PENDING at alpha 1. A load error leaves the tile hidden and
// PENDING; nothing is retried until the tile is started again, unless the class-wide retry
// (setRetry) allows it: then a transient failure (LoadError::transient) puts the tile back in
// QUEUE, waiting TileRetry::delayMs on the scheduler, then in the throttled queue again. cancel()
// ends the wait too, so a tile whose cell left the view (or that a zoom cancelled) asks no more.
//
// An image fills the tile's cell, whatever its own size: it is scaled to cellSize x cellSize
// grid units, so it never covers a neighbour. One wider than the cell (a 512-pixel tile for a
// 256-pixel cell) is drawn smoothed whatever the global switch says. Images and replies over the class-wide limits are
// refused; such a tile fails like any other and also says why on the message channel, as
// ("TileLayer", "tile <cell id> refused: <reason>").
class Tile : public Bitmap {
public:
    static constexpr std::int32_t PENDING = 0;
    static constexpr std::int32_t QUEUE = 1;
    static constexpr std::int32_t LOADING = 2;
    static constexpr std::int32_t TWEENING = 3;
    static constexpr double TIMER_INTERVAL = 0.1;  // seconds between fade steps
    static constexpr std::int32_t TWEEN_COUNT = 4;

    // Limits shared by every tile, read at each request: a reply or file of more than maxBytes
    // bytes and an image of more than maxPixels pixels are refused. The defaults allow a 1024 x
    // 1024 tile (a 256-pixel tile at four times the density) and keep a misbehaving server to a
    // few megabytes per connection.
    struct ImageLimits {
        std::size_t maxBytes = std::size_t{8} << 20;
        std::size_t maxPixels = std::size_t{1024} * 1024;
    };
    static const ImageLimits& getImageLimits();
    static void setImageLimits(const ImageLimits& limits);

    // Class-wide, read at each request. The disk cache of http: and https: tile images (see
    // TileDiskCache), none by default; and the retry of transient failures, TileRetry::none() by
    // default. Both are turned on together by the application, e.g.
    // Tile::setCache(std::make_shared<TileDiskCache>()) and Tile::setRetry(TileRetry{}).
    static void setCache(std::shared_ptr<TileDiskCache> cache);
    static const std::shared_ptr<TileDiskCache>& getCache();
    static void setRetry(const TileRetry& retry);
    static const TileRetry& getRetry();

    Tile();
    // A tile whose picture comes from the loaders the maker makes (one per tile, on its first
    // request); an empty maker gives the image loader of raster sources.
    explicit Tile(TileLoader::Maker loaderMaker);
    ~Tile() override;

    // Hides the tile, cancels what it was doing and queues the load of the address. The previous
    // image stays in the tile (hidden) until the next one arrives.
    void start(const std::string& url);
    // Run by the throttled queue: requests the image.
    void loadUrl(const std::string& url);
    // Back to PENDING. A queued load never runs; a load under way is abandoned, so its image is
    // never shown; a fade stops and the tile is hidden.
    void cancel();
    void startTween();
    void stopTween();

    // The side of the cell in grid units (the space's tile size), into which the image is
    // scaled; 0 (the default) shows the image at its own size. Applies to the image shown now.
    void setCellSize(double size);
    double getCellSize() const { return cellSize_; }

    std::int32_t getStatus() const { return status_; }
    double getIncrement() const { return increment_; }
    // The address of the last request made (empty before the first).
    const std::string& getRequestedUrl() const { return requestedUrl_; }
    // Retries begun since the last start (a retry begins when its wait does).
    std::int32_t getRetries() const { return retries_; }

    // Each failed load the tile was waiting for (never one abandoned by cancel), once the tile is
    // back to PENDING, after its last retry: lets the tile's layer say why, e.g. a WMS server that
    // answered with an exception report. Listeners stay through the tile's reuse by its pool.
    Signal<Tile&, const LoadError&> onFailed;

private:
    void handleLoaded(const std::shared_ptr<BitmapData>& data);
    void handleError(const LoadError& error);
    void handleTick();
    void queueLoad();
    // Starts the wait before the next retry when the error and the retry allow one.
    bool retryLater(const LoadError& error);
    // The fade timer, made on first use from the current scheduler (and again when that changed).
    Timer& fadeTimer();
    // The node's scale that brings the image to the cell's size.
    void fitToCell();

    std::int32_t status_ = PENDING;
    double increment_ = 0;
    std::shared_ptr<Action> action_;
    TileLoader::Maker loaderMaker_;
    std::unique_ptr<TileLoader> loader_;  // made on the first request
    std::shared_ptr<Timer> timer_;
    std::shared_ptr<Timer> retryTimer_;  // the wait before a retry; one-shot, made per retry
    std::int32_t retries_ = 0;
    const Scheduler* timerScheduler_ = nullptr;  // identity only
    std::string queuedUrl_;                      // the address start() queued
    std::string requestedUrl_;
    double cellSize_ = 0;
};

}  // namespace vqmap
