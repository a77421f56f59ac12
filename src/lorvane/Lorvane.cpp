/*
 * Carries the map view over from one map to the next and moves the current map to a chosen place.
 * setMapData copies centre, level and reference system out of a map, getMapData puts them into
 * one, and getCenterLocation and LocateRemark change parts of the saved view in between. NaN marks
 * a number that has not been saved yet. The locating methods reach the map through a weak handle
 * and return early once it has expired.
 */
#include "lorvane/Lorvane.hpp"

#include <cmath>

#include "lorvane/MapEvents.hpp"
#include "lorvane/datas/LayerCollection.hpp"
#include "lorvane/utils/AssetPaths.hpp"
#include "lorvane/utils/SettingsUtils.hpp"
#include "lorvane/utils/ValueText.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/time/Scheduler.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace lorvane {

namespace {

Lorvane* current = nullptr;

}  // namespace

Lorvane::Lorvane(int density) : GPS_timer(vqmap::Scheduler::current().createTimer(3000, 0)), density_(density) {
    current = this;
}

Lorvane::~Lorvane() {
    // An object destroyed after a newer one was made must leave the newer one registered.
    if (current == this) current = nullptr;
}

Lorvane* Lorvane::instance() { return current; }

void Lorvane::MapInit() {
    config = std::make_unique<SettingsUtils>();
    bbox = vqmap::Extent::fromString(config->bbox);
    extent = vqmap::Extent::fromString(config->extent);
}

void Lorvane::LayersUpdate(vqmap::HxMap& map, const SettingsUtils& settings) {
    // The old catalogue lets go of the entries before the new one listens to them.
    layers.reset();
    layers = std::make_unique<LayerCollection>(map, settings.layers, settings.drawLineColor, settings.drawLineWidth,
                                               settings.drawFillColor, settings.drawFillAlpha);
}

void Lorvane::setMapData(const vqmap::HxMap& map) {
    hxmapCenterX = map.getCenterX();
    hxmapCenterY = map.getCenterY();
    hxmapCurrentLevel = map.getCurrentLevel();
    hxmapSrsCode = map.getSrsCode();
}

void Lorvane::getMapData(vqmap::HxMap& map) {
    double level = hxmapCurrentLevel;
    if (hxmapLocate) {
        // The 18 goes only into the local, so the saved level stays as it was, and a view with a
        // centre but no level can still be restored. The flags are cleared here, so a request
        // counts once.
        level = kRestoreLocateLevel;
        hxmapLocate = false;
        hxmapLayer = false;
    }
    if (std::isnan(hxmapCenterX) || std::isnan(hxmapCenterY) || std::isnan(level)) return;
    map.setCenter(hxmapCenterX, hxmapCenterY, level, hxmapSrsCode);
}

void Lorvane::getCenterLocation(double longitude, double latitude) {
    const std::shared_ptr<vqmap::HxMap> map = MapEvents::_hxmap.lock();
    if (!map) return;
    const vqmap::Coord c = map->fromWGS84Coord(longitude, latitude);
    hxmapCenterX = c.x;
    hxmapCenterY = c.y;
    hxmapSrsCode = map->getSrsCode();
}

void Lorvane::locateToMap(const LocateTarget& target) {
    const std::shared_ptr<vqmap::HxMap> map = MapEvents::_hxmap.lock();
    if (!map) return;
    const double x = ValueText::readReal(target.x);
    const double y = ValueText::readReal(target.y);
    map->setCenter(x, y, target.level, target.srsCode);
    // Takes y before x; both are doubles, so swapped arguments would compile unnoticed.
    LocateRemark(y, x, target.srsCode, target.level);
}

void Lorvane::LocateRemark(double y, double x, const std::string& srsCode, double level) {
    const std::shared_ptr<vqmap::HxMap> map = MapEvents::_hxmap.lock();
    if (!map) return;
    // The pin's id is fixed, so the old pin goes before the new one is added.
    map->removeRemark("Locate");
    const auto pathOf = [](int density) { return "/assets/locationPin_" + std::to_string(density) + ".png"; };
    const vqmap::Stage* stage = map->getStage();
    map->addRemark("Locate", x, y,
                   AssetPaths::densityIcon(pathOf, density_, stage ? stage->getDevicePixelRatio() : 1.0), srsCode);
    hxmapCurrentLevel = level;
}

}  // namespace lorvane
