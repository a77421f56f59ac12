#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace vqmap {
class Map;
class OpenStreetLocalLayer;
class Stage;
class TextField;
}  // namespace vqmap

namespace lorvane {

// The city map on a stage: Web Mercator levels 12 to 16 over the local tile folder, with pan,
// pinch, glide, wheel and taps, centred on the city at level 16.
class MapScreen {
public:
    // City box, WGS 84 degrees, and the levels the city's tiles cover.
    static constexpr double cityminx = 121.436;
    static constexpr double cityminy = 24.973;
    static constexpr double citymaxx = 121.645;
    static constexpr double citymaxy = 25.104;
    static constexpr double cityminLevel = 12;
    static constexpr double citymaxLevel = 16;

    // tiles holds {level}/{column}/{row}.png; it is read, never written. A folder without a tile
    // gets a notice in the middle of the map saying so, instead of a silent blank map.
    MapScreen(vqmap::Stage& stage, const std::filesystem::path& tiles);
    ~MapScreen();
    MapScreen(const MapScreen&) = delete;
    MapScreen& operator=(const MapScreen&) = delete;

    // The view came to rest and every tile in it is loaded (or failed).
    bool isSettled() const;
    // The notice shown over the map, empty when the folder holds tiles.
    const std::string& notice() const { return noticeText_; }

private:
    std::shared_ptr<vqmap::Map> map_;
    void placeNotice();

    std::shared_ptr<vqmap::OpenStreetLocalLayer> tiles_;
    std::shared_ptr<vqmap::TextField> notice_;
    std::string noticeText_;
};

}  // namespace lorvane
