/*
 * Shows the features of its providers as one bitmap of the view, painted by a worker job and faded
 * in over the picture before it. redraw fills a snapshot and submits the job, receive swaps the
 * finished image in and starts the fade, and endFade settles it. doMove and doZoom shift the
 * bitmaps on screen at once and pending_ with them, so an image still being painted lands where
 * the view has gone meanwhile. Nothing is painted until there is a space and resize has made an
 * image.
 */
#include "vqmap/layers/DrawingLayer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "vqmap/datas/DataProvider.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/jobs/WorkerPool.hpp"
#include "vqmap/platform/time/Scheduler.hpp"
#include "vqmap/renderers/DrawingSnapshot.hpp"
#include "vqmap/renderers/Renderer.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/DevLog.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap {

DrawingLayer::DrawingLayer(std::string id, OptionRecord* options)
    : Layer(std::move(id), options), renderer_(Renderer::create(options)), canvas_(std::make_shared<DisplayNode>()) {
    setMouseEnabled(false);
    setMouseChildren(false);
    addEventListener(EventType::PixelRatioChange, this, &DrawingLayer::onPixelRatioChange);
}

DrawingLayer::~DrawingLayer() = default;

void DrawingLayer::initialize(std::shared_ptr<Space> space) {
    Layer::initialize(std::move(space));
    // Opens providers added before there was a space; addProvider opens later ones itself.
    for (const auto& provider : providers_) provider->open(getSpace()->getSrsCode());
    resize();
}

void DrawingLayer::resize() {
    const Space* space = getSpace();
    // destroy lets go of canvas_, so a resize after it ends here.
    if (!space || !canvas_) return;
    const auto width = static_cast<int>(space->getSpanX());
    const auto height = static_cast<int>(space->getSpanY());
    if (width <= 0 || height <= 0) return;
    ratio_ = getStage() ? getStage()->getDevicePixelRatio() : 1.0;
    if (!bitmap_) {
        bitmap_ = std::make_shared<Bitmap>();
        addChild(bitmap_);
    }
    // Ended before the images change, so the new one does not inherit a half-run fade and the old
    // picture below is released.
    endFade();
    // Device pixels: a view of 800 by 600 at ratio 1.5 gets 1200 by 900. The 1 / ratio_ scale
    // below brings it back to view size, and the half spans centre it on the layer's origin.
    bitdata_ = std::make_shared<BitmapData>(static_cast<int>(std::ceil(width * ratio_)),
                                            static_cast<int>(std::ceil(height * ratio_)), true, 0);
    bitmap_->setBitmapData(bitdata_);
    place(*bitmap_, Placement{-space->getSpanX() * 0.5, -space->getSpanY() * 0.5, 1 / ratio_});
    bitmap_->setVisible(true);
    redraw();
}

void DrawingLayer::onPixelRatioChange(Event&) {
    // A new image at the new density, drawn again.
    if (bitdata_) resize();
}

void DrawingLayer::addProvider(const std::shared_ptr<DataProvider>& provider) {
    // Null and repeated providers are ignored, so a provider is opened and queried once.
    if (!provider || std::find(providers_.begin(), providers_.end(), provider) != providers_.end()) return;
    providers_.push_back(provider);
    if (const Space* space = getSpace()) provider->open(space->getSrsCode());
}

void DrawingLayer::addProviders(const std::vector<std::shared_ptr<DataProvider>>& providers) {
    for (const auto& provider : providers) addProvider(provider);
}

void DrawingLayer::removeProvider(const std::shared_ptr<DataProvider>& provider) {
    const auto it = std::find(providers_.begin(), providers_.end(), provider);
    if (it == providers_.end()) return;
    providers_.erase(it);
    provider->close();
}

void DrawingLayer::setRenderer(std::shared_ptr<Renderer> renderer) {
    // Null keeps the present renderer, as redraw uses it unchecked. The new one shows with the
    // next redraw.
    if (renderer) renderer_ = std::move(renderer);
}

void DrawingLayer::refresh() { redraw(); }

void DrawingLayer::redraw() {
    const Space* space = getSpace();
    if (!bitdata_ || !space) return;
    // The view's state is copied here, and the job captures only this snapshot, neither the layer
    // nor the space.
    auto snapshot = std::make_shared<DrawingSnapshot>();
    snapshot->width = bitdata_->getWidth();
    snapshot->height = bitdata_->getHeight();
    snapshot->centerX = space->getCenterX();
    snapshot->centerY = space->getCenterY();
    snapshot->halfX = space->getSpanX() * 0.5;
    snapshot->halfY = space->getSpanY() * 0.5;
    snapshot->scale = space->getCurrentPixelScale();
    snapshot->ratio = ratio_;
    renderer_->fillSnapshot(providers_, space->getViewport(), *snapshot);
    // The snapshot already holds the view as it is now, so the image's place starts centred again;
    // only later moves and zooms add to it.
    pending_ = Placement{-snapshot->halfX, -snapshot->halfY, 1 / ratio_};
    const double requestedAt = Scheduler::current().now();
    // Submitting replaces the handle in job_, so when redraw is called again before an image
    // arrives, only the newest request is received.
    std::shared_ptr<const DrawingSnapshot> input = std::move(snapshot);
    // The receiver may use `this`: the job is delivered only while job_ holds its handle.
    job_ = WorkerPool::shared().submit<std::shared_ptr<BitmapData>>(
        [input](const JobToken& token) { return paintSnapshot(*input, token); },
        [this, requestedAt](std::shared_ptr<BitmapData>&& image) { receive(std::move(image), requestedAt); });
}

void DrawingLayer::receive(std::shared_ptr<BitmapData> image, double requestedAt) {
    // The job is done, so isSettled must stop counting it, even when it brought no image. In that
    // case the picture on screen stays.
    job_.reset();
    if (!image || !bitmap_) return;
    // The picture on screen stays under the new one, where the view has taken it, until the fade ends.
    if (!previous_) previous_ = addChildAt(std::make_shared<Bitmap>(), 0);
    // If a fade is still running, the image fading in moves to the lower bitmap, and the one that
    // was there is let go.
    previous_->setBitmapData(bitdata_);
    previous_->setPosition(bitmap_->getX(), bitmap_->getY());
    previous_->setScale(bitmap_->getScaleX(), bitmap_->getScaleY());
    previous_->setVisible(bitmap_->isVisible());
    bitdata_ = std::move(image);
    bitmap_->setBitmapData(bitdata_);
    // Not where the view stood at the request: pending_ has followed each move and zoom since.
    place(*bitmap_, pending_);
    bitmap_->setAlpha(0);
    bitmap_->setVisible(true);
    Scheduler& clock = Scheduler::current();
    // A timer belongs to the scheduler that made it, so a change of current scheduler needs a new
    // one. The listener is added only on creation, which keeps it to one per timer.
    if (!fade_ || fadeScheduler_ != &clock) {
        fade_ = clock.createTimer(FADE_STEP_MS, FADE_STEPS);
        fade_->onTimer.add(this, &DrawingLayer::fadeStep);
        fadeScheduler_ = &clock;
    }
    fade_->reset();
    fade_->start();
    if (DevLog::active()) DevLog::write("drawCanvas: " + formatNumber(clock.now() - requestedAt));
}

// Settled means that no image is awaited and no fade is running.
bool DrawingLayer::isSettled() const { return !job_ && !(fade_ && fade_->isRunning()); }

void DrawingLayer::fadeStep() {
    if (!bitmap_) return;
    const double alpha = bitmap_->getAlpha() + 1.0 / FADE_STEPS;
    // The tolerance absorbs rounding: ten additions of 0.1, for instance, end just below 1.
    if (alpha >= 1 - 1e-9) {
        endFade();
        return;
    }
    bitmap_->setAlpha(alpha);
}

// Also called when no fade runs, so each part may be absent. The lower bitmap is hidden and its
// image released, but the node stays for the next receive.
void DrawingLayer::endFade() {
    if (fade_) fade_->reset();
    if (bitmap_) bitmap_->setAlpha(1);
    if (previous_) {
        previous_->setVisible(false);
        previous_->setBitmapData(nullptr);
    }
}

void DrawingLayer::place(Bitmap& bitmap, const Placement& placement) {
    bitmap.setPosition(placement.x, placement.y);
    bitmap.setScale(placement.scale, placement.scale);
}

void DrawingLayer::Placement::zoom(Point point, double factor) {
    // Keeps the given point still: with point.x 100, x -400 and factor 2, the new x is 100 - 500 *
    // 2 = -900.
    x = point.x + (x - point.x) * factor;
    y = point.y + (y - point.y) * factor;
    scale *= factor;
}

std::vector<std::shared_ptr<Feature>> DrawingLayer::queryByPoint(const Coord& coord) const {
    std::vector<std::shared_ptr<Feature>> list;
    const Space* space = getSpace();
    if (!space) return list;
    for (const auto& provider : providers_) provider->query(list, coord, space->getCurrentPixelResolution());
    return list;
}

Extent DrawingLayer::getExtent() const {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Starts inside out, so the first extent joined replaces it. Without providers it is returned
    // like this, with its minimum above its maximum.
    Extent extent{inf, inf, -inf, -inf};
    for (const auto& provider : providers_) extent.join(provider->getExtent());
    return extent;
}

void DrawingLayer::doZoom(Point point, double factor) {
    // Done even when no job is waiting, which does no harm, since redraw sets pending_ afresh.
    pending_.zoom(point, factor);
    for (Bitmap* bitmap : {bitmap_.get(), previous_.get()}) {
        if (!bitmap) continue;
        // The same sum as Placement::zoom, applied to both bitmaps so the two pictures stay
        // aligned during a fade.
        bitmap->setPosition(point.x + (bitmap->getX() - point.x) * factor,
                            point.y + (bitmap->getY() - point.y) * factor);
        bitmap->setScale(bitmap->getScaleX() * factor, bitmap->getScaleY() * factor);
    }
}

void DrawingLayer::doMove(double dx, double dy) {
    pending_.x += dx;
    pending_.y += dy;
    for (Bitmap* bitmap : {bitmap_.get(), previous_.get()}) {
        if (bitmap) bitmap->setPosition(bitmap->getX() + dx, bitmap->getY() + dy);
    }
}

void DrawingLayer::destroy() {
    // Dropped first, so no image is delivered to a layer being taken down.
    job_.reset();
    // This lets go of the timer itself, unlike fade_->reset() elsewhere, which only rewinds it.
    fade_.reset();
    canvas_.reset();
    for (auto* node : {&bitmap_, &previous_}) {
        if (!*node) continue;
        removeChild(node->get());
        (*node)->setBitmapData(nullptr);
        // An empty bitmap_ also makes a late receive or fadeStep return early.
        node->reset();
    }
    bitdata_.reset();
}

}  // namespace vqmap
