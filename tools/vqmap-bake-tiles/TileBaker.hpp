#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "vqmap/core/Extent.hpp"

namespace vqmap {
class Settings;
}  // namespace vqmap

namespace vqmap_bake {

struct MapData;
class StartView;

// Bakes the tile pyramid of a longitude/latitude box into a local tile folder laid out as
// {level}/{m}/{n}.png (XYZ rows from the top), one level at a time: the level's scene is built
// once and each tile draws it through its own offset. Same data and options, same bytes.
class TileBaker {
public:
    struct Job {
        std::string outDir;
        int firstLevel = 12;
        int lastLevel = 16;
        vqmap::Extent lonLatBox;         // "EPSG:4326" degrees
        int margin = 4;                  // tiles added on every side at every level
        int writers = 2;                 // threads encoding and writing the files
        StartView* startView = nullptr;  // when given, hears of every tile in its view
    };
    // Called after each tile with the tiles done and the total.
    using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

    TileBaker(const MapData& data, const vqmap::Settings& tiling) : data_(data), tiling_(tiling) {}

    // The number of tiles written; -1 with a message on the first failure (tiles written until
    // then stay, each complete).
    std::int64_t bake(const Job& job, const Progress& progress, std::string& error) const;
    // Tiles the job will write.
    std::int64_t countTiles(const Job& job) const;

    // The file of a tile in a local tile folder.
    static std::string tilePath(const std::string& folder, int level, std::int64_t m, std::int64_t n);

private:
    const MapData& data_;
    const vqmap::Settings& tiling_;
};

}  // namespace vqmap_bake
