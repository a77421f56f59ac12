#include "vqmap/controls/ZoomButtons.hpp"

#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/MouseEvent.hpp"

namespace vqmap {

namespace {

constexpr double kGlyphShare = 0.4;  // the glyph's length, a share of the button's side
constexpr double kGlyphWeight = 2;   // pixels

}  // namespace

ZoomButtons::ZoomButtons(ControlTheme theme)
    : theme_(std::move(theme)), zoomIn_(std::make_shared<DisplayNode>()), zoomOut_(std::make_shared<DisplayNode>()) {
    addChild(zoomIn_);
    addChild(zoomOut_);
    redraw();
}

ZoomButtons::~ZoomButtons() = default;

void ZoomButtons::setTheme(const ControlTheme& theme) {
    theme_ = theme;
    redraw();
}

void ZoomButtons::onIniitalize() {
    listeners_.add(*zoomIn_, EventType::Click, this, &ZoomButtons::onInClick);
    listeners_.add(*zoomOut_, EventType::Click, this, &ZoomButtons::onOutClick);
    for (DisplayNode* button : {zoomIn_.get(), zoomOut_.get()}) {
        listeners_.add(*button, EventType::MouseDown, this, &ZoomButtons::onPress);
        listeners_.add(*button, EventType::TouchBegin, this, &ZoomButtons::onPress);
    }
    map_->onZoom.add(this, &ZoomButtons::onMapZoom);
    map_->onRedraw.add(this, &ZoomButtons::onMapRedraw);
    updateState();
}

void ZoomButtons::onRemove() {
    listeners_.removeAll();
    map_->onZoom.remove(this, &ZoomButtons::onMapZoom);
    map_->onRedraw.remove(this, &ZoomButtons::onMapRedraw);
}

bool ZoomButtons::zoomIn() { return map_ && inEnabled_ && stepper_.step(*map_, map_->getScreenCenter(), +1); }

bool ZoomButtons::zoomOut() { return map_ && outEnabled_ && stepper_.step(*map_, map_->getScreenCenter(), -1); }

void ZoomButtons::onInClick(MouseEvent&) { zoomIn(); }

void ZoomButtons::onOutClick(MouseEvent&) { zoomOut(); }

// The map's navigation and tap controls listen on the map, which the press would bubble to.
void ZoomButtons::onPress(Event& event) { event.stopPropagation(); }

void ZoomButtons::onMapZoom(Point, double, bool, bool last) {
    if (last) updateState();
}

void ZoomButtons::onMapRedraw() { updateState(); }

void ZoomButtons::updateState() {
    if (!map_) return;
    const double level = map_->getCurrentLevel();
    constexpr double kWithin = 1e-6;  // a level this close to an end is at it
    const bool in = level < map_->getMaxLevel() - kWithin;
    const bool out = level > map_->getMinLevel() + kWithin;
    if (in == inEnabled_ && out == outEnabled_) return;
    inEnabled_ = in;
    outEnabled_ = out;
    redraw();
}

void ZoomButtons::redraw() {
    setPosition(theme_.margin, theme_.margin);
    zoomOut_->setPosition(0, theme_.buttonSize);
    drawButton(*zoomIn_, true, inEnabled_);
    drawButton(*zoomOut_, false, outEnabled_);
}

void ZoomButtons::drawButton(DisplayNode& button, bool plus, bool enabled) const {
    const double side = theme_.buttonSize;
    Graphics& pen = button.graphics();
    pen.clear();
    pen.lineStyle(1, theme_.line);
    pen.beginFill(theme_.fill, theme_.fillAlpha);
    // A one-pixel outline on pixel centres: one crisp line at ratio 1, two at ratio 2.
    pen.drawRect(0.5, 0.5, side - 1, side - 1);
    pen.endFill();
    // The glyph as strokes, not text: the same in every font, sharp at any density.
    const double half = side * kGlyphShare / 2;
    const double c = side / 2;
    pen.lineStyle(kGlyphWeight, enabled ? theme_.ink : theme_.disabledInk);
    pen.moveTo(c - half, c);
    pen.lineTo(c + half, c);
    if (plus) {
        pen.moveTo(c, c - half);
        pen.lineTo(c, c + half);
    }
}

}  // namespace vqmap
