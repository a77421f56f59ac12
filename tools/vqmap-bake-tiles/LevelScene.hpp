#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "TileRange.hpp"
#include "TileStyle.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/display/Rect.hpp"

namespace vqmap {
class DisplayNode;
class Settings;
}  // namespace vqmap

namespace vqmap_bake {

class LabelPlacer;
struct GeoFeature;
struct MapData;

// Everything drawn at one level, built once as display nodes in the level's global pixels
// (origin at the tiling's top-left corner, y downwards), so that lines, dashes and labels run
// on unbroken across tile edges. Each tile then draws the same tree through its own offset,
// with the nodes that miss the tile hidden.
class LevelScene {
public:
    // cityBox in the tiling's map units; range: the tiles that will be drawn.
    LevelScene(const MapData& data, const vqmap::Settings& tiling, const vqmap::Extent& cityBox,
               const TileRange& range);
    ~LevelScene();
    LevelScene(const LevelScene&) = delete;
    LevelScene& operator=(const LevelScene&) = delete;

    // Hides what misses tile (m, n); the tree is then drawn with tileMatrix(m, n).
    const vqmap::DisplayNode& showTile(std::int64_t m, std::int64_t n);
    vqmap::Matrix tileMatrix(std::int64_t m, std::int64_t n) const;

private:
    struct Item {
        vqmap::DisplayNode* node;
        vqmap::Rect bounds;  // what it paints, in global pixels
    };

    vqmap::Point toPixel(const vqmap::Coord& mapUnits) const;
    std::vector<vqmap::Point> toPixels(const std::vector<vqmap::Coord>& part) const;
    vqmap::Coord toMapUnits(vqmap::Point pixel) const;
    vqmap::Rect tileRect(std::int64_t m, std::int64_t n) const;
    vqmap::DisplayNode& add(vqmap::Rect bounds);

    // A line as pieces of its own nodes, so a tile strokes only the pieces near it.
    void addStroke(const std::vector<vqmap::Point>& points, double width, uint32_t colour, double alpha = 1);
    void addWash(const vqmap::Extent& cityBox);
    void addSea(const std::vector<GeoFeature>& sea);
    void addLines(const std::vector<GeoFeature>& lines, double width, uint32_t colour);
    void addBorders(const std::vector<GeoFeature>& borders);
    void addGrid();
    void addFrame(const vqmap::Extent& cityBox);
    void addPlaces(const std::vector<GeoFeature>& places, LabelPlacer& placer);
    void addDivisionNames(const std::vector<GeoFeature>& admin, LabelPlacer& placer);

    TileStyle style_;
    TileRange range_;
    double tileSize_;
    double resolution_;  // map units per pixel
    double originX_;     // map units of the tiling's top-left corner
    double originY_;
    vqmap::Rect area_;  // the tiles of range_, global pixels
    std::shared_ptr<vqmap::DisplayNode> root_;
    std::vector<Item> items_;
};

}  // namespace vqmap_bake
