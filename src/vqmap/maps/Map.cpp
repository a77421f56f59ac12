#include "vqmap/maps/Map.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "vqmap/layers/LayerManager.hpp"
#include "vqmap/maps/CommandManager.hpp"
#include "vqmap/maps/ControlManager.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/Event.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/NumberCast.hpp"
#include "vqmap/workers/MoveAction.hpp"
#include "vqmap/workers/ZoomAction.hpp"

namespace vqmap {

namespace {

constexpr int ZOOM_STEPS = 4;
constexpr int MAX_MOVE_STEPS = 4;
constexpr double STEPS_PER_PIXEL = 0.2;  // one move step per 5 pixels
constexpr double SNAP_TOLERANCE = 0.1;   // levels

}  // namespace

Map::Map(const Settings& settings)
    : space_(std::make_shared<Space>(settings)),
      minLevel_(settings.minLevel),
      maxLevel_(settings.maxLevel),
      bgcolor_(settings.bgcolor),
      srsCode_(settings.srsCode),
      srsUnit_(settings.srsUnit),
      mapSprite_(std::make_shared<DisplayNode>()),
      topSprite_(std::make_shared<DisplayNode>()) {
    addChild(mapSprite_);
    addChild(topSprite_);
    rootLayer_ = std::make_shared<LayerManager>(space_);
    controlManager_ = std::make_unique<ControlManager>(this);
    commandManager_ = std::make_unique<CommandManager>(this);
    mapSprite_->addChild(rootLayer_);
    topSprite_->addChild(controlManager_->getCanvas());
    topSprite_->addChild(commandManager_->getCanvas());
    addEventListener(EventType::AddedToStage, this, &Map::handleAddedToStage);
}

// The managers go first: a running command or a control may still reach the map through them.
Map::~Map() {
    commandManager_.reset();
    controlManager_.reset();
}

void Map::setScreen(double w, double h) {
    const double scale = getScaleX();
    spanX_ = w / scale;
    spanY_ = h / scale;
    mapSprite_->setPosition(spanX_ * 0.5, spanY_ * 0.5);
    topSprite_->setPosition(0, 0);
    // The layers see the bounding box of the rotated screen.
    rootLayer_->setScreen(spanX_ * cos_ + spanY_ * sin_, spanX_ * sin_ + spanY_ * cos_);
    drawBackground();
    onResize.dispatch();
}

// The screen keeps its size in pixels; only the map's own units change.
void Map::setScale(double s) {
    // A zero or negative scale has no screen size in map units.
    if (!(s > 0) || !std::isfinite(s)) return;
    const double oldScale = getScaleX();
    DisplayNode::setScale(s, s);
    setScreen(spanX_ * oldScale, spanY_ * oldScale);
}

void Map::setRotate(double deg) {
    const double rad = deg * std::numbers::pi / 180.0;
    sin_ = std::abs(std::sin(rad));
    cos_ = std::abs(std::cos(rad));
    mapSprite_->setRotation(deg);
    setScreen(spanX_ * getScaleX(), spanY_ * getScaleX());
}

void Map::drawBackground() {
    Graphics& pen = graphics();
    pen.clear();
    pen.beginFill(static_cast<std::uint32_t>(bgcolor_) & 0xFFFFFFu, 1);
    pen.drawRect(0, 0, spanX_, spanY_);
    pen.endFill();
    setClipRect(Rect{0, 0, spanX_, spanY_});
}

void Map::setCenter(double x, double y, double level) {
    // A NaN would poison every derived value of the space.
    if (!std::isfinite(x) || !std::isfinite(y) || std::isnan(level)) return;
    level = std::clamp(level, minLevel_, maxLevel_);
    rootLayer_->setCenter(Coord{x, y}, level);
    onRedraw.dispatch();
}

void Map::setExtent(const Extent& extent) {
    // Like setCenter: a box with a NaN or infinite edge has no middle to show.
    if (!std::isfinite(extent.minX) || !std::isfinite(extent.minY) || !std::isfinite(extent.maxX) ||
        !std::isfinite(extent.maxY))
        return;
    rootLayer_->setExtent(extent);
    onRedraw.dispatch();
}

Point Map::getScreenCenter() const { return mapSprite_->localToGlobal(Point{0, 0}); }

Coord Map::inverse(double sx, double sy) const {
    const Point p = rootLayer_->globalToLocal(Point{sx, sy});
    const double r = space_->getCurrentPixelResolution();
    return Coord{space_->getCenterX() + p.x * r, space_->getCenterY() - p.y * r};
}

Point Map::forward(double x, double y) const {
    const double s = space_->getCurrentPixelScale();
    return rootLayer_->localToGlobal(Point{(x - space_->getCenterX()) * s, (space_->getCenterY() - y) * s});
}

std::shared_ptr<BitmapData> Map::getBitmapData() {
    auto bitmap = std::make_shared<BitmapData>(std::max(toInt32(spanX_), 1), std::max(toInt32(spanY_), 1));
    // Cancels this node's own transform, so the map is drawn in its own units.
    Matrix untransformed = getMatrix();
    untransformed.invert();
    const bool topVisible = topSprite_->isVisible();
    topSprite_->setVisible(false);
    bitmap->draw(*this, &untransformed, nullptr, true);
    topSprite_->setVisible(topVisible);
    return bitmap;
}

void Map::moveBy(double dx, double dy) {
    // One step per 5 pixels of the longer axis, at most 4; a NaN gives no step. Multiplied by
    // 0.2 rather than divided by 5: the two differ just below 15 pixels (14.999999999999998
    // makes 3 steps with the product).
    const std::int32_t steps = toInt32(std::min(
        std::max(std::abs(dx) * STEPS_PER_PIXEL, std::abs(dy) * STEPS_PER_PIXEL), static_cast<double>(MAX_MOVE_STEPS)));
    if (steps <= 0) return;
    // Truncated toward zero; the remainder is dropped (13 pixels make 2 steps of 6).
    const double sx = toInt32(dx / steps);
    const double sy = toInt32(dy / steps);
    auto step = [this](double x, double y, bool first, bool last) { animateMove(x, y, first, last); };
    for (std::int32_t i = 0; i < steps; ++i) {
        ++moveCounter_;
        animateActions_.push_back(std::make_shared<MoveAction>(step, sx, sy, i == 0, i == steps - 1));
    }
}

void Map::moveTo(double x, double y) {
    const double s = space_->getCurrentPixelScale();
    moveBy(-(x - space_->getCenterX()) * s, -(space_->getCenterY() - y) * s);
}

void Map::zoomBy(Point point, double delta) {
    if (!std::isfinite(delta)) return;
    auto step = [this](Point p, double d, bool first, bool last) { animateZoom(p, d, first, last); };
    for (int i = 0; i < ZOOM_STEPS; ++i) {
        ++zoomCounter_;
        animateActions_.push_back(
            std::make_shared<ZoomAction>(step, point, delta / ZOOM_STEPS, i == 0, i == ZOOM_STEPS - 1));
    }
}

void Map::zoomTo(Point point, double level) { zoomBy(point, level - getCurrentLevel()); }

void Map::snapToLevel(Point point) {
    const double level = getCurrentLevel();
    // The nearest whole level the range allows. Beyond a fractional end of the range the whole
    // level cannot be reached: the zoom towards it would end, clamped, where it began and snap
    // again, so the queue would never empty (and freeze would never return).
    const double whole = std::clamp(roundHalfUp(level), minLevel_, maxLevel_);
    if (std::abs(level - whole) > SNAP_TOLERANCE) zoomTo(point, whole);
}

void Map::animateToExtent(const Extent& extent) {
    const double delta = space_->getBestLevel(extent) - getCurrentLevel();
    const double midX = (extent.minX + extent.maxX) * 0.5;
    const double midY = (extent.minY + extent.maxY) * 0.5;
    if (delta == 0) {
        moveTo(midX, midY);
        return;
    }
    zoomBringingToCenter(forward(midX, midY), delta);
}

void Map::animateToCenter(double x, double y, double level) {
    // Clamped like setCenter: a zoom about a point computed for an unreachable level would not
    // end with (x, y) at the centre.
    level = std::clamp(level, minLevel_, maxLevel_);
    const Extent e = space_->getLevelExtent(x, y, level);
    const double delta = level - getCurrentLevel();
    if (delta == 0) {
        moveTo(x, y);
        return;
    }
    zoomBringingToCenter(forward((e.minX + e.maxX) * 0.5, (e.minY + e.maxY) * 0.5), delta);
}

void Map::zoomBringingToCenter(Point target, double delta) {
    const Point local = space_->getZoomCenter(rootLayer_->globalToLocal(target), delta);
    zoomBy(rootLayer_->localToGlobal(local), delta);
}

void Map::animateMove(double dx, double dy, bool first, bool last) {
    if (mapFreeze_) return;
    first = first && moveStopped_;
    if (first) {
        mapDirty_ = true;
        moveStopped_ = false;
        rootLayer_->startMove();
    }
    if (dx != 0 || dy != 0) rootLayer_->doMove(dx, dy);
    last = last && moveCounter_ == 0;
    if (last) {
        rootLayer_->stopMove();
        moveStopped_ = true;
    }
    onMove.dispatch(dx, dy, first, last);
}

void Map::animateZoom(Point point, double delta, bool first, bool last) {
    if (mapFreeze_) return;
    first = first && zoomStopped_;
    if (first) {
        mapDirty_ = true;
        zoomStopped_ = false;
        rootLayer_->startZoom();
    }
    if (delta != 0) rootLayer_->doZoom(point, delta);
    last = last && zoomCounter_ == 0;
    if (last) {
        rootLayer_->stopZoom();
        zoomStopped_ = true;
    }
    onZoom.dispatch(point, delta, first, last);
    if (last) snapToLevel(point);
}

void Map::freeze() {
    while (!animateActions_.empty()) runOldestStep();
    mapFreeze_ = true;
}

void Map::defreeze() { mapFreeze_ = false; }

void Map::animate() {
    if (!animateActions_.empty()) {
        runOldestStep();
    } else if (mapDirty_ && moveStopped_ && zoomStopped_) {
        mapDirty_ = false;
        rootLayer_->setRefresh();
    }
}

void Map::runOldestStep() {
    std::shared_ptr<AnimateAction> step = std::move(animateActions_.front());
    animateActions_.pop_front();
    if (step->type == AnimateAction::MOVE) {
        --moveCounter_;
    } else {
        --zoomCounter_;
    }
    if (step->isPending()) step->call();
}

void Map::addLayerToRoot(const std::shared_ptr<Layer>& layer) { rootLayer_->add(layer); }

void Map::removeLayer(const std::shared_ptr<Layer>& layer) { rootLayer_->remove(layer); }

void Map::addControl(std::shared_ptr<Control> control) { controlManager_->add(std::move(control)); }

void Map::removeControl(const std::shared_ptr<Control>& control) { controlManager_->remove(control); }

void Map::executeCommand(std::shared_ptr<Command> command) { commandManager_->execute(std::move(command)); }

void Map::cancelCommand() { commandManager_->terminate(); }

void Map::addMapReadyListener(std::function<void()> f) {
    if (!f) return;
    if (ready_) {
        f();
    } else {
        // Every listener is dropped after the one dispatch, so each is called once.
        onMapReady.add(std::move(f));
    }
}

double Map::getCenterX() const { return space_->getCenterX(); }

double Map::getCenterY() const { return space_->getCenterY(); }

double Map::getCurrentLevel() const { return space_->getCurrentLevel(); }

void Map::handleAddedToStage(Event&) {
    if (ready_) return;
    ready_ = true;
    removeEventListener(EventType::AddedToStage, this, &Map::handleAddedToStage);
    onMapReady.dispatch();
    onMapReady.removeAll();
    addEventListener(EventType::EnterFrame, this, &Map::handleEnterFrame);
}

void Map::handleEnterFrame(Event&) { animate(); }

}  // namespace vqmap
