#include "vqmap/wrapper/FxMap.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vqmap/platform/display/Event.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace vqmap {

FxMap::FxMap() = default;

FxMap::~FxMap() = default;

void FxMap::initMap(const Settings& settings) {
    if (mMap) return;
    mMap = std::make_shared<HxMap>(settings);
    mMap->setPosition(0, 0);
    addChild(mMap);
    invalidateLayout();
}

void FxMap::setScreen(double w, double h) {
    if (mMap) mMap->setScreen(w, h);
    invalidateLayout();
}

void FxMap::setCenter(double x, double y, double level, std::optional<std::string> srsCode) {
    mCenter = Coord{x, y, level};
    mExtent.reset();
    mSrsCode = std::move(srsCode);
    mExtentDirty = true;
    invalidateLayout();
}

void FxMap::setExtent(double minX, double minY, double maxX, double maxY, std::optional<std::string> srsCode) {
    mExtent = Extent{minX, minY, maxX, maxY};
    mCenter.reset();
    mSrsCode = std::move(srsCode);
    mExtentDirty = true;
    invalidateLayout();
}

void FxMap::setLayoutSize(double w, double h) {
    // NaN counts as 0 too: it is no size to lay a map out at.
    w = std::isnan(w) ? 0 : std::max(w, 0.0);
    h = std::isnan(h) ? 0 : std::max(h, 0.0);
    if (w == mLayoutWidth && h == mLayoutHeight) return;
    mLayoutWidth = w;
    mLayoutHeight = h;
    invalidateLayout();
}

void FxMap::invalidateLayout() {
    if (mLayoutRequested) return;
    mLayoutRequested = true;
    addEventListener(EventType::EnterFrame, this, &FxMap::onFrame);
}

void FxMap::validateNow() {
    if (!mLayoutRequested) return;
    mLayoutRequested = false;
    removeEventListener(EventType::EnterFrame, this, &FxMap::onFrame);
    layout();
}

void FxMap::onFrame(Event&) { validateNow(); }

void FxMap::layout() {
    if (!mMap) return;
    const double w = mLayoutWidth;
    const double h = mLayoutHeight;
    // At a size of 0 a box would fall to the minimum level and be used up: wait for a size.
    if (w == 0 || h == 0) return;
    // The map's spans are in its own units: pixels over its display scale, divided as the map does.
    const double scale = mMap->getMap().getScaleX();
    if (mMap->getSpanX() != w / scale || mMap->getSpanY() != h / scale) mMap->setScreen(w, h);
    if (!mExtentDirty) return;
    const std::string code = mSrsCode.value_or(std::string());
    // Taken before applying: a listener of the facade may ask for the next request meanwhile.
    const std::optional<Coord> center = std::exchange(mCenter, std::nullopt);
    const std::optional<Extent> extent = std::exchange(mExtent, std::nullopt);
    mSrsCode.reset();
    mExtentDirty = false;
    if (center) {
        mMap->setCenter(center->x, center->y, center->z, code);
    } else if (extent) {
        mMap->setExtent(extent->minX, extent->minY, extent->maxX, extent->maxY, code);
    }
}

}  // namespace vqmap
