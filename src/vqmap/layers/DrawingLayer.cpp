#include "vqmap/layers/DrawingLayer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "vqmap/datas/DataProvider.hpp"
#include "vqmap/utils/DevLog.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/time/Scheduler.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/renderers/Renderer.hpp"
#include "vqmap/space/Space.hpp"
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
    for (const auto& provider : providers_) provider->open(getSpace()->getSrsCode());
    resize();
}

void DrawingLayer::resize() {
    const Space* space = getSpace();
    if (!space || !canvas_) return;
    const auto width = static_cast<int>(space->getSpanX());
    const auto height = static_cast<int>(space->getSpanY());
    if (width <= 0 || height <= 0) return;
    ratio_ = getStage() ? getStage()->getDevicePixelRatio() : 1.0;
    if (!bitmap_) {
        bitmap_ = std::make_shared<Bitmap>();
        addChild(bitmap_);
    }
    bitdata_ = std::make_shared<BitmapData>(static_cast<int>(std::ceil(width * ratio_)),
                                            static_cast<int>(std::ceil(height * ratio_)), true, 0);
    bitmap_->setBitmapData(bitdata_);
    bitmap_->setVisible(false);
    redraw();
}

void DrawingLayer::onPixelRatioChange(Event&) {
    // A new image at the new density, drawn again.
    if (bitdata_) resize();
}

void DrawingLayer::addProvider(const std::shared_ptr<DataProvider>& provider) {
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
    if (renderer) renderer_ = std::move(renderer);
}

void DrawingLayer::refresh() { redraw(); }

void DrawingLayer::redraw() {
    const Space* space = getSpace();
    if (!bitdata_ || !space) return;
    Scheduler& clock = Scheduler::current();
    const double start = clock.now();
    const double centerX = space->getCenterX(), centerY = space->getCenterY();
    const double scale = space->getCurrentPixelScale();
    const Extent view = space->getViewport();
    const double halfX = space->getSpanX() * 0.5, halfY = space->getSpanY() * 0.5;
    bitmap_->setPosition(-halfX, -halfY);
    bitmap_->setScale(1 / ratio_, 1 / ratio_);
    bitmap_->setVisible(true);

    Graphics& graphics = canvas_->graphics();
    graphics.clear();
    for (const auto& provider : providers_) {
        if (!provider->isOpen()) continue;
        found_.clear();
        provider->search(view, found_);
        renderer_->renderAll(*provider, graphics, found_, centerX, centerY, scale);
    }
    bitdata_->lock();
    bitdata_->fillRect(
        Rect{0, 0, static_cast<double>(bitdata_->getWidth()), static_cast<double>(bitdata_->getHeight())}, 0x00000000);
    Matrix shift;
    shift.translate(halfX, halfY);
    shift.scale(ratio_, ratio_);
    bitdata_->draw(*canvas_, &shift);
    bitdata_->unlock();
    graphics.clear();  // the picture lives on in the image; the pen commands would only hold memory
    if (DevLog::active()) DevLog::write("drawCanvas: " + formatNumber(clock.now() - start));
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
    Extent extent{inf, inf, -inf, -inf};
    for (const auto& provider : providers_) extent.join(provider->getExtent());
    return extent;
}

void DrawingLayer::doZoom(Point point, double factor) {
    if (!bitmap_) return;
    bitmap_->setPosition(point.x + (bitmap_->getX() - point.x) * factor,
                         point.y + (bitmap_->getY() - point.y) * factor);
    bitmap_->setScale(bitmap_->getScaleX() * factor, bitmap_->getScaleY() * factor);
}

void DrawingLayer::doMove(double dx, double dy) {
    if (bitmap_) bitmap_->setPosition(bitmap_->getX() + dx, bitmap_->getY() + dy);
}

void DrawingLayer::destroy() {
    canvas_.reset();
    if (bitmap_) {
        removeChild(bitmap_.get());
        bitmap_->setBitmapData(nullptr);
    }
    bitmap_.reset();
    bitdata_.reset();
}

}  // namespace vqmap
