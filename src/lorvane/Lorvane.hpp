#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "vqmap/core/Extent.hpp"

namespace vqmap {
class HxMap;
class Timer;
}  // namespace vqmap

namespace lorvane {

class LayerCollection;
class SettingsUtils;

// The application object: the state that outlives the map screen (settings, bounds, the saved
// view, the last position and search) and the operations the screen calls on it. One at a time;
// instance() is it. Map operations act on MapEvents::_hxmap and do nothing without a map.
class Lorvane {
public:
    static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    // density: the screen-density class (DPITestClass). GPS_timer is made stopped.
    explicit Lorvane(int density);
    ~Lorvane();
    Lorvane(const Lorvane&) = delete;
    Lorvane& operator=(const Lorvane&) = delete;

    static Lorvane* instance();
    int density() const { return density_; }

    bool firstLoad = false;  // set by the map screen after its one-time set-up
    std::unique_ptr<SettingsUtils> config;
    std::optional<vqmap::Extent> bbox;    // from config's bbox text
    std::optional<vqmap::Extent> extent;  // from config's extent text; kept, not used by the map
    double hxmapCenterX = kNaN;           // the saved view, in hxmapSrsCode
    double hxmapCenterY = kNaN;
    double hxmapCurrentLevel = kNaN;
    std::string hxmapSrsCode;
    bool hxmapLocate = false;  // the next getMapData restores at level 18, and clears both
    bool hxmapLayer = false;
    double userGPS_X = kNaN;  // the last position the screen accepted, WGS 84 degrees
    double userGPS_Y = kNaN;
    std::string SearchBar_txt;
    bool rightMenuOpen = false;
    std::shared_ptr<vqmap::Timer> GPS_timer;  // 3000 ms, for ever; the screen starts it
    // The layer catalogue over the map of the screen that made it (LayersUpdate); that screen
    // drops it before its map goes.
    std::unique_ptr<LayerCollection> layers;

    // Reads the settings (SettingsUtils) into config, then bbox and extent from its texts.
    void MapInit();
    // A new catalogue in `layers`: the settings' layer list and drawing defaults over the map.
    void LayersUpdate(vqmap::HxMap& map, const SettingsUtils& settings);
    // Saves the map's centre and level, in the map's own reference system.
    void setMapData(const vqmap::HxMap& map);
    // Centres the map on the saved view (at level 18 after a locate request); nothing when no
    // view was saved.
    void getMapData(vqmap::HxMap& map);
    // Saves a WGS 84 position, converted into the map's system, as the view's centre.
    void getCenterLocation(double longitude, double latitude);

    static constexpr double kLocateLevel = 16;
    static constexpr double kRestoreLocateLevel = 18;

    // A place to show: x and y are texts of numbers (read as reals) in srsCode.
    struct LocateTarget {
        std::string x;
        std::string y;
        std::string srsCode;
        double level = kLocateLevel;  // the map screen's start level (lower when its tiles read best there)
    };
    // Centres the map on the target at its level and puts the one "Locate" pin there.
    void locateToMap(const LocateTarget& target);

private:
    void LocateRemark(double y, double x, const std::string& srsCode, double level);

    int density_;
};

}  // namespace lorvane
