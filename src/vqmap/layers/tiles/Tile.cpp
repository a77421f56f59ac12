#include "vqmap/layers/tiles/Tile.hpp"

#include <utility>

#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/net/LoadError.hpp"
#include "vqmap/platform/net/TileDiskCache.hpp"
#include "vqmap/platform/time/Scheduler.hpp"
#include "vqmap/space/GlobalParams.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/workers/Action.hpp"
#include "vqmap/workers/Throttler.hpp"

namespace vqmap {

namespace {

constexpr double kIncrement = 1.0 / Tile::TWEEN_COUNT;

Tile::ImageLimits& sharedLimits() {
    static Tile::ImageLimits limits;
    return limits;
}

std::shared_ptr<TileDiskCache>& sharedCache() {
    static std::shared_ptr<TileDiskCache> cache;
    return cache;
}

TileRetry& sharedRetry() {
    static TileRetry retry = TileRetry::none();
    return retry;
}

}  // namespace

const Tile::ImageLimits& Tile::getImageLimits() { return sharedLimits(); }

void Tile::setImageLimits(const ImageLimits& limits) { sharedLimits() = limits; }

void Tile::setCache(std::shared_ptr<TileDiskCache> cache) { sharedCache() = std::move(cache); }

const std::shared_ptr<TileDiskCache>& Tile::getCache() { return sharedCache(); }

void Tile::setRetry(const TileRetry& retry) { sharedRetry() = retry; }

const TileRetry& Tile::getRetry() { return sharedRetry(); }

Tile::Tile() : Tile(TileLoader::Maker{}) {}

Tile::Tile(TileLoader::Maker loaderMaker) : loaderMaker_(std::move(loaderMaker)) {
    setMouseEnabled(false);
    setMouseChildren(false);
}

Tile::~Tile() {
    if (action_) action_->cancel();
}

void Tile::start(const std::string& url) {
    setVisible(false);
    setCrispEdges(false);  // a pooled tile may come from a grid that was zooming
    cancel();
    increment_ = kIncrement;
    status_ = QUEUE;
    retries_ = 0;
    queuedUrl_ = url;
    queueLoad();
}

void Tile::queueLoad() {
    // The address stays with the tile (a pooled tile reuses the storage) and the queued call
    // holds only the tile, which fits the call wrapper. The action is made once and queued again
    // once the queue has let go of it; one still queued (cancelled, not yet reached) is left there.
    if (action_ && action_.use_count() == 1) {
        action_->rearm();
    } else {
        action_ = std::make_shared<Action>([this] { loadUrl(queuedUrl_); });
    }
    Throttler::getInstance().append(action_);
}

void Tile::loadUrl(const std::string& url) {
    if (!loader_) {
        loader_ = loaderMaker_ ? loaderMaker_() : std::make_unique<ImageTileLoader>();
        loader_->onComplete.add(this, &Tile::handleLoaded);
        loader_->onError.add(this, &Tile::handleError);
    }
    requestedUrl_ = url;
    status_ = LOADING;
    loader_->load(url, TileLoader::Request{sharedLimits().maxBytes, sharedLimits().maxPixels, sharedCache()});
}

void Tile::cancel() {
    if (retryTimer_) retryTimer_->stop();
    switch (status_) {
        case QUEUE:
            if (action_) action_->cancel();
            break;
        case LOADING:
            // Abandoned rather than left running: its reply would be ignored anyway, and a stalled
            // reply would otherwise hold one of the host's few connections until it times out.
            if (loader_) loader_->close();
            break;
        case TWEENING:
            stopTween();
            break;
        default:
            break;
    }
    status_ = PENDING;
}

void Tile::startTween() {
    setAlpha(0);
    setVisible(true);
    fadeTimer().start();
}

void Tile::stopTween() {
    setAlpha(0);
    setVisible(false);
    if (timer_) timer_->stop();
}

void Tile::setCellSize(double size) {
    cellSize_ = size > 0 ? size : 0;
    fitToCell();
}

void Tile::fitToCell() {
    const BitmapData* data = getBitmapData().get();
    if (cellSize_ > 0 && data && data->getWidth() > 0 && data->getHeight() > 0) {
        setScale(cellSize_ / data->getWidth(), cellSize_ / data->getHeight());
    } else {
        setScale(1, 1);
    }
}

void Tile::handleLoaded(const std::shared_ptr<BitmapData>& data) {
    setBitmapData(data);
    fitToCell();
    // Each arrival follows the switch as it stands: a pooled tile smoothed under an earlier
    // setting must not stay smoothed once the switch is off. An image larger than its cell (made
    // for a denser screen) is always filtered where it is drawn smaller than its pixels, which
    // would otherwise keep one pixel in two; at its own density it is copied pixel for pixel.
    setSmoothing(GlobalParams::tileSmoothing || (cellSize_ > 0 && data && data->getWidth() > cellSize_));
    if (status_ != LOADING) return;
    status_ = TWEENING;
    startTween();
}

void Tile::handleError(const LoadError& error) {
    const bool waited = status_ == LOADING;
    if (waited && retryLater(error)) return;
    if (waited) status_ = PENDING;
    // The cell id, not the address: an address may carry a key that only the layer can hide.
    if (error.refused) DebugSignal::dispatchMessage("TileLayer", "tile " + getName() + " refused: " + error.message);
    if (waited) onFailed.dispatch(*this, error);
}

bool Tile::retryLater(const LoadError& error) {
    const TileRetry& retry = sharedRetry();
    if (!error.transient || retries_ >= retry.maxRetries) return false;
    ++retries_;
    status_ = QUEUE;
    Scheduler& scheduler = Scheduler::current();
    retryTimer_ = scheduler.createTimer(retry.delayMs(retries_, scheduler.random()), 1);
    retryTimer_->onTimer.add(this, &Tile::queueLoad);
    retryTimer_->start();
    return true;
}

void Tile::handleTick() {
    const double alpha = getAlpha() + increment_;
    if (alpha >= 1) {
        setAlpha(1);
        timer_->stop();
        status_ = PENDING;
    } else {
        setAlpha(alpha);
    }
}

Timer& Tile::fadeTimer() {
    Scheduler& scheduler = Scheduler::current();
    if (!timer_ || timerScheduler_ != &scheduler) {
        timer_ = scheduler.createTimer(TIMER_INTERVAL * 1000);
        timer_->onTimer.add(this, &Tile::handleTick);
        timerScheduler_ = &scheduler;
    }
    timer_->reset();
    return *timer_;
}

}  // namespace vqmap
