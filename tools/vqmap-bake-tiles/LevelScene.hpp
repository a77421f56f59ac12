#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "TileRange.hpp"
#include "TileStyle.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/platform/Matrix.hpp"
#include "vqmap/platform/Rect.hpp"

namespace vqmap {

class DisplayNode;
class LabelPlacer;
class Settings;
struct GeoFeature;
struct MapData;

// Everything drawn at one level, built once as display nodes in the level's global pixels
// (origin at the tiling's top-left corner, y downwards), so that lines, dashes and labels run
// on unbroken across tile edges. Each tile then draws the same tree through its own offset,
// with the nodes that miss the tile hidden.
class LevelScene {
public:
    // cityBox in the tiling's map units; range: the tiles that will be drawn.
    LevelScene(const MapData& data, const Settings& tiling, const Extent& cityBox, const TileRange& range);
    ~LevelScene();
    LevelScene(const LevelScene&) = delete;
    LevelScene& operator=(const LevelScene&) = delete;

    // Hides what misses tile (m, n); the tree is then drawn with tileMatrix(m, n).
    const DisplayNode& showTile(std::int64_t m, std::int64_t n);
    Matrix tileMatrix(std::int64_t m, std::int64_t n) const;

private:
    struct Item {
        DisplayNode* node;
        Rect bounds;  // what it paints, in global pixels
    };

    Point toPixel(const Coord& mapUnits) const;
    std::vector<Point> toPixels(const std::vector<Coord>& part) const;
    Coord toMapUnits(Point pixel) const;
    Rect tileRect(std::int64_t m, std::int64_t n) const;
    DisplayNode& add(Rect bounds);

    // A line as pieces of its own nodes, so a tile strokes only the pieces near it.
    void addStroke(const std::vector<Point>& points, double width, uint32_t colour, double alpha = 1);
    void addWash(const Extent& cityBox);
    void addSea(const std::vector<GeoFeature>& sea);
    void addLines(const std::vector<GeoFeature>& lines, double width, uint32_t colour);
    void addBorders(const std::vector<GeoFeature>& borders);
    void addGrid();
    void addFrame(const Extent& cityBox);
    void addPlaces(const std::vector<GeoFeature>& places, LabelPlacer& placer);
    void addDivisionNames(const std::vector<GeoFeature>& admin, LabelPlacer& placer);

    TileStyle style_;
    TileRange range_;
    double tileSize_;
    double resolution_;  // map units per pixel
    double originX_;     // map units of the tiling's top-left corner
    double originY_;
    Rect area_;  // the tiles of range_, global pixels
    std::shared_ptr<DisplayNode> root_;
    std::vector<Item> items_;
};

}  // namespace vqmap
