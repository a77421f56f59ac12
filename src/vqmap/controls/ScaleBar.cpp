/*
 * Keeps a bar of round length in step with the map's scale. Map notifications run update(), which
 * measures the metres per pixel, picks the round length that fits the theme's width and turns it
 * back into pixels. redraw() then works from the stored metres_ and barWidth_, so it can also run
 * before there is a map, as it does from the constructor.
 */
#include "vqmap/controls/ScaleBar.hpp"

#include <algorithm>
#include <cmath>

#include "vqmap/core/TypedArray.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/TextField.hpp"
#include "vqmap/referencing/ProjHx.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap {

namespace {

constexpr double kProbePixels = 100;  // the line measured across the centre
constexpr double kTick = 5;           // pixels: the end ticks' height
constexpr double kLabelGap = 2;

}  // namespace

ScaleBar::ScaleBar(ControlTheme theme) : theme_(std::move(theme)), label_(std::make_shared<TextField>()) {
    setMouseEnabled(false);
    setMouseChildren(false);
    label_->setAutoSize(TextFieldAutoSize::Left);
    label_->setSelectable(false);
    addChild(label_);
    redraw();
}

ScaleBar::~ScaleBar() = default;

void ScaleBar::setTheme(const ControlTheme& theme) {
    theme_ = theme;
    update();
}

void ScaleBar::setInsets(double left, double bottom) {
    left_ = left;
    bottom_ = bottom;
    redraw();
}

std::string ScaleBar::getLabel() const { return label_->getText(); }

double ScaleBar::roundLength(double metres) {
    // Written as a negation so that NaN, which fails every comparison, is turned away together
    // with zero and negative lengths before log10 sees it.
    if (!(metres > 0) || !std::isfinite(metres)) return 0;
    // For 740 metres log10 is about 2.87, so the power is 100 and the first step that fits is 5,
    // giving 500; for 180 neither 500 nor 200 fits and the result is 100.
    const double power = std::pow(10.0, std::floor(std::log10(metres)));
    for (const double step : {5.0, 2.0, 1.0}) {
        // A hair of slack: 1000 read as 999.9999999 still gives 1000.
        if (step * power <= metres * (1 + 1e-9)) return step * power;
    }
    return power / 2;  // below the power only through rounding of log10
}

std::string ScaleBar::lengthText(double metres) {
    if (metres >= 1000) return formatNumber(metres / 1000) + " km";
    return formatNumber(metres) + " m";
}

void ScaleBar::onIniitalize() {
    map_->onMove.add(this, &ScaleBar::onMapMove);
    map_->onZoom.add(this, &ScaleBar::onMapZoom);
    map_->onRedraw.add(this, &ScaleBar::onMapChange);
    map_->onResize.add(this, &ScaleBar::onMapChange);
    update();
}

void ScaleBar::onRemove() {
    map_->onMove.remove(this, &ScaleBar::onMapMove);
    map_->onZoom.remove(this, &ScaleBar::onMapZoom);
    map_->onRedraw.remove(this, &ScaleBar::onMapChange);
    map_->onResize.remove(this, &ScaleBar::onMapChange);
}

void ScaleBar::onMapMove(double, double, bool, bool) { update(); }

void ScaleBar::onMapZoom(Point, double, bool, bool) { update(); }

void ScaleBar::onMapChange() { update(); }

double ScaleBar::metresPerPixel() const {
    const Point c = map_->getScreenCenter();
    // The two probe points lie 50 pixels either side of the centre, so the result is an average
    // over that stretch.
    const Coord west = map_->inverse(c.x - kProbePixels / 2, c.y);
    const Coord east = map_->inverse(c.x + kProbePixels / 2, c.y);
    TypedArray<double> xs;
    TypedArray<double> ys;
    xs.push(west.x);
    ys.push(west.y);
    xs.push(east.x);
    ys.push(east.y);
    return ProjHx::getGeodesicDistance(map_->getSrsCode(), xs, ys) / kProbePixels;
}

void ScaleBar::update() {
    // Without a map the NAN fails the finite test below, which leaves length and width at 0 and
    // the bar hidden.
    const double perPixel = map_ ? metresPerPixel() : NAN;
    metres_ = std::isfinite(perPixel) ? roundLength(perPixel * theme_.scaleBarMaxWidth) : 0;
    // The width follows the rounded length: at 3 metres per pixel and a maximum of 120 pixels, 360
    // metres become 200 and the bar is about 67 pixels wide. A scale of 0 gives length 0, so it is
    // never divided by.
    barWidth_ = metres_ > 0 ? metres_ / perPixel : 0;
    redraw();
}

void ScaleBar::redraw() {
    Graphics& pen = graphics();
    pen.clear();
    // Every frame of a move comes here: the text is laid out again only when it changes.
    const TextFormat format{theme_.font, theme_.fontSize, theme_.ink, false, false};
    if (!(label_->getDefaultTextFormat() == format)) label_->setDefaultTextFormat(format);
    const std::string text = metres_ > 0 ? lengthText(metres_) : "";
    if (label_->getText() != text) label_->setText(text);
    label_->setVisible(metres_ > 0);
    const double height = label_->getFieldHeight() + kLabelGap + kTick;
    // Bottom left of the map, above its lower edge by the margin.
    const double left = left_ >= 0 ? left_ : theme_.margin;
    const double bottom = bottom_ >= 0 ? bottom_ : theme_.margin;
    // The y axis runs downwards: a map 600 high with a bottom inset of 10 and a box 25 high puts
    // the box's top at 565.
    setPosition(left, (map_ ? map_->getSpanY() : 0) - bottom - height);
    if (metres_ <= 0) return;
    const double w = barWidth_;
    pen.lineStyle();
    pen.beginFill(theme_.fill, theme_.fillAlpha * 0.7);
    // A short bar can be narrower than its text, so the wider of the two sets the background; the
    // 2 extra pixels make room for the 1 pixel offset at which both start.
    pen.drawRect(0, 0, std::max(w, label_->getFieldWidth()) + 2, height);
    pen.endFill();
    const double base = height - 1;
    pen.lineStyle(2, theme_.ink);
    pen.moveTo(1, base - kTick);
    pen.lineTo(1, base);
    pen.lineTo(1 + w, base);
    pen.lineTo(1 + w, base - kTick);
    label_->setPosition(1, 0);
}

}  // namespace vqmap
