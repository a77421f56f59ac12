#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vqmap/core/Coord.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/display/Rect.hpp"

namespace vqmap {

class Settings;

// The map space: centre, fractional zoom level and screen size, and everything derived from them
// (resolutions, the tile level and its magnification, the window of tile cells on screen).
//
// Three coordinate systems meet here:
// - map units (the reference system of the settings), y northwards;
// - pixel coordinates: screen pixels from the map centre, y downwards;
// - paper coordinates: tile units of the tile level from the top-left corner (minX, maxY) of the
//   tiling bounds, column m eastwards, row n southwards; tile (m, n) covers m..m+1, n..n+1.
//
// Level L has a pixel resolution of maxPixelResolution / factor^L map units per pixel. Every
// mutator recomputes the derived values at once, so readers always see a consistent state.
class Space {
public:
    explicit Space(const Settings& settings);

    // Screen size in pixels, then a full recompute.
    void setScreen(double w, double h);
    // Centre in map units and level (clamped into minLevel..maxLevel), then a full recompute.
    void setCenter(const Coord& coord, double level);

    // Everything derived from the level, then updateMoveVaraibles.
    void updateZoomVariables();
    // Only the paper centre and the cell window; the cheap half used by every move.
    void updateMoveVaraibles();

    // dx, dy in pixels; positive dx moves the centre east, positive dy moves it south. Runs on
    // every drag event and frame: no allocation.
    void doMove(double dx, double dy);
    // Zooms by delta levels about pixel point p; the map point under p stays under p, also when
    // the level is clamped.
    void doZoom(Point p, double delta);

    // Map units to pixel coordinates and back.
    Point forwardPixel(double x, double y) const;
    Coord inversePixel(double px, double py) const;
    // Map units to paper coordinates (tile units of tileLevel) and back.
    Point forwardPaper(double x, double y) const;
    Coord inversePaper(double m, double n) const;

    // The box on screen, map units. The two names are the same operation.
    Extent getViewport() const;
    Extent getExtent() const { return getViewport(); }
    Coord getCenter() const { return Coord{centerX_, centerY_}; }
    // The screen in pixel coordinates: at (-spanX/2, -spanY/2), spanX by spanY.
    Rect getScrollRect() const;
    // The tiling bounds in pixel coordinates; its minY slot holds the top edge (y grows down).
    Extent getBoundary() const;
    // The box the screen would show centred on (x, y) at the given level.
    Extent getLevelExtent(double x, double y, double level) const;
    // The (fractional, clamped) level at which the box fits the screen.
    double getBestLevel(const Extent& extent) const;
    // The pixel point about which a zoom by delta (never 0) brings pixel point p to the centre.
    Point getZoomCenter(Point p, double delta) const;
    // The level change that magnifies by s, and the magnification of a level change d.
    double scaleToDelta(double s) const;
    double deltaToScale(double d) const;

    // Settings copied at construction.
    const std::string& getSrsCode() const { return srsCode_; }
    const std::optional<std::string>& getSrsUnit() const { return srsUnit_; }
    double getTileSize() const { return tileSize_; }  // pixels
    double getFactor() const { return factor_; }
    double getMinLevel() const { return minLevel_; }
    double getMaxLevel() const { return maxLevel_; }
    double getMinX() const { return minX_; }  // tiling bounds, map units
    double getMinY() const { return minY_; }
    double getMaxX() const { return maxX_; }
    double getMaxY() const { return maxY_; }
    double getMaxPixelResolution() const { return maxPixelResolution_; }  // units per pixel at level 0
    double getMaxPixelScale() const { return maxPixelScale_; }            // pixels per unit at level 0
    // Entry i = maxPixelResolution / factor^i for i = 0 .. int(maxLevel); computed on each call.
    std::vector<double> getResolutionForLevels() const;

    // Current state.
    double getCenterX() const { return centerX_; }
    double getCenterY() const { return centerY_; }
    double getCurrentLevel() const { return currentLevel_; }
    double getSpanX() const { return spanX_; }  // screen pixels
    double getSpanY() const { return spanY_; }
    std::int32_t getTileLevel() const { return tileLevel_; }
    double getTileScale() const { return tileScale_; }
    double getCurrentPixelResolution() const { return currentPixelResolution_; }  // units per pixel
    double getCurrentPixelScale() const { return currentPixelScale_; }            // pixels per unit
    double getCurrentPaperResolution() const { return currentPaperResolution_; }  // units per tile
    double getCurrentPaperScale() const { return currentPaperScale_; }            // tiles per unit
    std::int32_t getSpanM() const { return spanM_; }                              // columns and rows of the cell window
    std::int32_t getSpanN() const { return spanN_; }
    std::int32_t getCurrentMaxM() const { return currentMaxM_; }  // last column and row of the bounds
    std::int32_t getCurrentMaxN() const { return currentMaxN_; }
    double getCenterM() const { return centerM_; }  // centre in paper coordinates
    double getCenterN() const { return centerN_; }
    std::int32_t getMinM() const { return minM_; }  // first column and row of the cell window
    std::int32_t getMinN() const { return minN_; }
    std::int32_t getMaxM() const { return maxM_; }  // one past the last column and row
    std::int32_t getMaxN() const { return maxN_; }

private:
    std::string srsCode_;
    std::optional<std::string> srsUnit_;
    double tileSize_ = 0;
    double factor_ = 0;
    double minLevel_ = 0;
    double maxLevel_ = 0;
    double minX_ = 0;
    double minY_ = 0;
    double maxX_ = 0;
    double maxY_ = 0;
    double maxPixelResolution_ = 0;
    double maxPixelScale_ = 0;

    double centerX_ = 0;
    double centerY_ = 0;
    double currentLevel_ = 0;
    double spanX_ = 0;
    double spanY_ = 0;
    std::int32_t tileLevel_ = 0;
    double tileScale_ = 1;
    double currentPixelResolution_ = 0;
    double currentPixelScale_ = 0;
    double currentPaperResolution_ = 0;
    double currentPaperScale_ = 0;
    std::int32_t spanM_ = 0;
    std::int32_t spanN_ = 0;
    std::int32_t currentMaxM_ = 0;
    std::int32_t currentMaxN_ = 0;
    double centerM_ = 0;
    double centerN_ = 0;
    std::int32_t minM_ = 0;
    std::int32_t minN_ = 0;
    std::int32_t maxM_ = 0;
    std::int32_t maxN_ = 0;
};

}  // namespace vqmap
