#include "vqmap/layers/Tile.hpp"

#include "vqmap/core/GlobalParams.hpp"
#include "vqmap/platform/BitmapData.hpp"
#include "vqmap/platform/ImageLoader.hpp"
#include "vqmap/platform/LoadError.hpp"
#include "vqmap/platform/Scheduler.hpp"
#include "vqmap/workers/Action.hpp"
#include "vqmap/workers/DebugSignal.hpp"
#include "vqmap/workers/Throttler.hpp"

namespace vqmap {

namespace {

constexpr double kIncrement = 1.0 / Tile::TWEEN_COUNT;

Tile::ImageLimits& sharedLimits() {
    static Tile::ImageLimits limits;
    return limits;
}

}  // namespace

const Tile::ImageLimits& Tile::getImageLimits() { return sharedLimits(); }

void Tile::setImageLimits(const ImageLimits& limits) { sharedLimits() = limits; }

Tile::Tile() {
    setMouseEnabled(false);
    setMouseChildren(false);
}

Tile::~Tile() {
    if (action) action->cancel();
}

void Tile::start(const std::string& url) {
    setVisible(false);
    cancel();
    increment = kIncrement;
    status = QUEUE;
    action = Throttler::enqueue(&Tile::loadUrl, this, url);
}

void Tile::loadUrl(const std::string& url) {
    if (!loader) {
        loader = std::make_unique<ImageLoader>();
        loader->onComplete.add(this, &Tile::handleLoaded);
        loader->onError.add(this, &Tile::handleError);
    }
    loader->setMaxBytes(sharedLimits().maxBytes);
    loader->setMaxPixels(sharedLimits().maxPixels);
    requestedUrl = url;
    status = LOADING;
    loader->load(url);
}

void Tile::cancel() {
    switch (status) {
        case QUEUE:
            if (action) action->cancel();
            break;
        case LOADING:
            // Abandoned rather than left running: its reply would be ignored anyway, and a stalled
            // reply would otherwise hold one of the host's few connections until it times out.
            if (loader) loader->close();
            break;
        case TWEENING:
            stopTween();
            break;
        default:
            break;
    }
    status = PENDING;
}

void Tile::startTween() {
    setAlpha(0);
    setVisible(true);
    fadeTimer().start();
}

void Tile::stopTween() {
    setAlpha(0);
    setVisible(false);
    if (timer) timer->stop();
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
    // setting must not stay smoothed once the switch is off.
    setSmoothing(GlobalParams::tileSmoothing);
    if (status != LOADING) return;
    status = TWEENING;
    startTween();
}

void Tile::handleError(const LoadError& error) {
    if (status == LOADING) status = PENDING;
    // The cell id, not the address: an address may carry a key that only the layer can hide.
    if (error.refused) DebugSignal::dispatchMessage("TileLayer", "tile " + getName() + " refused: " + error.message);
}

void Tile::handleTick() {
    const double alpha = getAlpha() + increment;
    if (alpha >= 1) {
        setAlpha(1);
        timer->stop();
        status = PENDING;
    } else {
        setAlpha(alpha);
    }
}

Timer& Tile::fadeTimer() {
    Scheduler& scheduler = Scheduler::current();
    if (!timer || timerScheduler != &scheduler) {
        timer = scheduler.createTimer(TIMER_INTERVAL * 1000);
        timer->onTimer.add(this, &Tile::handleTick);
        timerScheduler = &scheduler;
    }
    timer->reset();
    return *timer;
}

}  // namespace vqmap
