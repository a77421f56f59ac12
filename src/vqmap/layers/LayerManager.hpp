#pragma once

#include <cstdint>
#include <memory>

#include "vqmap/core/Coord.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/layers/GroupLayer.hpp"
#include "vqmap/space/Cell.hpp"
#include "vqmap/utils/ObjectPool.hpp"

namespace vqmap {

class Space;

// The root of a map's layer tree (id "__root__"). It shares the map's space, turns the map's
// moves, zooms, resizes and jumps into calls on every layer, and keeps the window of tile cells
// in view: on every move it works out which cells left and which entered and tells the layers.
//
// The root's local origin is the centre of the view. Window invariant after every update: it
// equals the space's minM..maxM, minN..maxN, and maxX - minX = (maxM - minM) * tileSize (pixels),
// likewise for y. Cells come from a pool sized at each setScreen, so a long pan allocates
// nothing once the pool is filled.
//
// Tree events from any depth end here: "vqmapBeforeLayerAdded" initializes the added layer and
// gives it the current cells centre-first; "vqmapLayerCellUpdated" gives them again;
// "vqmapAfterLayerRemoved" is only stopped.
class LayerManager : public GroupLayer {
public:
    static constexpr const char* ROOT_ID = "__root__";

    explicit LayerManager(std::shared_ptr<Space> space);

    // The space takes the view size (pixels), every layer resizes, the pool is refilled with
    // twice the cells in view, then the window is updated.
    void setScreen(double width, double height);
    // Removes the window's cells, re-centres the space (map units, level), redraws every layer
    // and creates the new window's cells centre-first.
    void setCenter(const Coord& coord, double level);
    // As setCenter at the box's middle and the space's best level for it.
    void setExtent(const Extent& extent);
    // Every layer refreshes.
    void setRefresh();

    // The drawing moves by (dx, dy) screen pixels, the centre the opposite way; the window is
    // updated incrementally. Allocates nothing once the pool is filled.
    void doMove(double dx, double dy) override;
    // On the root the second argument is a change of level, not a scale: the stage point is
    // taken into local coordinates, the space zooms about it and every layer scales its drawing
    // by factor^delta. Cells are left alone until stopZoom.
    void doZoom(Point stagePoint, double delta) override;
    // Every layer stops zooming; then the window is recalculated and its cells created
    // centre-first (the old level's cells are not removed: tile layers handle that).
    void stopZoom() override;

    // Every cell of the window, nearest the centre first. The cells are fresh from the pool and
    // the caller's to keep.
    CellList listCurrentCells();

    // The window update: a full relisting when it was never calculated or the new range does not
    // overlap the old, else only the columns and rows that left and entered; then removeCells of
    // the leaving cells and createCells of the entering ones on every layer, and back to the pool.
    void updateCells();
    // Takes the window whole from the space.
    void calculateCells();
    // Appends column m, rows top..bottom-1, clipped to the level's rows; the first cell at pixel
    // (px, py), each next one a tile lower. Nothing for a column outside the level.
    void generateM(CellList& list, std::int32_t m, std::int32_t top, std::int32_t bottom, double px, double py);
    // Appends row n, columns left..right-1, clipped to the level's columns.
    void generateN(CellList& list, std::int32_t n, std::int32_t left, std::int32_t right, double px, double py);

    std::int32_t getMinM() const { return minM_; }
    std::int32_t getMaxM() const { return maxM_; }
    std::int32_t getMinN() const { return minN_; }
    std::int32_t getMaxN() const { return maxN_; }
    double getMinX() const { return minX_; }  // pixels, root-local
    double getMinY() const { return minY_; }
    double getMaxX() const { return maxX_; }
    double getMaxY() const { return maxY_; }
    const ObjectPool<Cell>& getPool() const { return pool_; }

protected:
    void handleTreeEvent(LayerTreeEvent& event) override;

private:
    // A range of columns minM..maxM-1 and rows minN..maxN-1.
    struct Window {
        std::int32_t minM, minN, maxM, maxN;
    };
    // The incremental halves of updateCells: list what left and shrink, list what entered and grow.
    void shrinkTo(const Window& next, CellList& leaving);
    void growTo(const Window& next, CellList& entering);
    // Appends the window's cells column by column, then sorts them nearest the centre first.
    void appendCurrentCells(CellList& list);
    void giveBack(CellList& list);
    // Gives the layer and any of its descendants not yet on this space the space.
    void initializeTree(Layer& layer);
    void createCurrentCells(Layer& layer);

    ObjectPool<Cell> pool_;
    bool calculated_ = false;
    std::int32_t minM_ = 0;
    std::int32_t maxM_ = 0;
    std::int32_t minN_ = 0;
    std::int32_t maxN_ = 0;
    double minX_ = 0;
    double minY_ = 0;
    double maxX_ = 0;
    double maxY_ = 0;
    // The lists of updateCells, kept between calls so that their storage is reused.
    CellList leaving_;
    CellList entering_;
};

}  // namespace vqmap
