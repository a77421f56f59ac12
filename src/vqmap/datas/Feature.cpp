/*
 * Shows a geometry on a child canvas by clearing and redrawing it on each render. The setters,
 * setScale and update only store values; nothing reaches the screen until render, which applies
 * shift and rotation first and then lets the geometry draw. Extent and centroid come straight from
 * the geometry, so the feature's own shift and rotation do not enter them.
 */
#include "vqmap/datas/Feature.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/Matrix.hpp"

namespace vqmap {

Feature::Feature(std::shared_ptr<Geometry> geometry, std::shared_ptr<Attributes> attributes)
    : canvas_(std::make_shared<DisplayNode>()) {
    addChild(canvas_);
    setMouseChildren(false);
    adjusted_ = false;
    setOffsetX(0);
    setOffsetY(0);
    setDegrees(0);
    update(std::move(geometry), std::move(attributes));
}

Feature::~Feature() = default;

// The old geometry stays alive in drawn_ until the next render, so a new one cannot take its
// address and pass for it in render's pointer comparison.
void Feature::update(std::shared_ptr<Geometry> geometry, std::shared_ptr<Attributes> attributes) {
    geometry_ = std::move(geometry);
    attributes_ = attributes ? std::move(attributes) : std::make_shared<Attributes>();
}

double Feature::setOffsetX(double value) {
    offsetX_ = value;
    adjusted_ = true;
    return value;
}

double Feature::setOffsetY(double value) {
    offsetY_ = value;
    adjusted_ = true;
    return value;
}

double Feature::setDegrees(double value) {
    degrees_ = value;
    adjusted_ = true;
    return value;
}

void Feature::reset() {
    adjusted_ = false;
    setOffsetX(0);
    setOffsetY(0);
    setDegrees(0);
    canvas_->setMatrix(Matrix());
}

// Clearing comes before the early returns, so a feature that lost its geometry also loses its old
// picture.
void Feature::render() {
    if (adjusted_) adjust();
    canvas_->graphics().clear();
    if (drawn_ != geometry_) {
        // Point markers are children of the canvas and belong to the geometry that made them.
        canvas_->removeChildren();
        drawn_ = geometry_;
    }
    if (!geometry_) return;
    const Coord base = geometry_->getBase();
    if (!std::isfinite(base.x) || !std::isfinite(base.y)) return;
    geometry_->render(*canvas_, base.x, base.y, scale_, style_);
}

// The shift is in map units: an offsetX of 10 at scale 0.5 moves the canvas 5 pixels.
void Feature::adjust() {
    canvas_->setPosition(offsetX_ * scale_, offsetY_ * scale_);
    canvas_->setRotation(degrees_);
}

Extent Feature::getExtent() const {
    if (geometry_) return geometry_->getExtent();
    constexpr double inf = std::numeric_limits<double>::infinity();
    return Extent{inf, inf, -inf, -inf};
}

Coord Feature::getCentroid() const {
    if (geometry_) return geometry_->getCentroid();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    return Coord{nan, nan};
}

}  // namespace vqmap
