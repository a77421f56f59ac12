#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vqmap/layers/tiles/Tile.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/utils/ObjectPool.hpp"

namespace vqmap {

class Cell;
class Timer;

// The tiles of one tile level of a tile layer, each named by its cell's id and placed at the
// cell's offset in unscaled tile pixels; the layer scales the whole grid by the space's
// tileScale. Every child is a Tile. Tiles taken out are cancelled and go back to the grid's
// pool, whose size is set by resize: a pool of its own, or the one its layer's grids share, so
// that the tiles of a grid that leaves after a zoom serve the grids that follow.
class TileGrid : public DisplayNode {
public:
    static constexpr double UNLOAD_DELAY = 5000;  // ms an unloaded grid stays before it detaches itself

    TileGrid();
    explicit TileGrid(std::shared_ptr<ObjectPool<Tile>> pool);
    ~TileGrid() override;

    // The pool is refilled with columns x rows fresh tiles (its limit).
    void resize(std::int32_t columns, std::int32_t rows);
    // A tile from the pool (or a fresh one), attached on top.
    std::shared_ptr<Tile> createTile();
    // A tile named by the cell's id at (cell px - grid x, cell py - grid y), started on the
    // address. A tile already shown for that cell is taken out first, so a layer that is given
    // every cell again never keeps a stale duplicate.
    void createCell(const Cell& cell, const std::string& url);
    // Takes out the lowest tile named by the cell's id, if any.
    void removeCell(const Cell& cell);
    // Cancels the tile, gives it back to the pool and detaches it.
    void removeTile(const std::shared_ptr<Tile>& tile);
    void removeAllTiles();
    // Every tile is cancelled; they stay attached (shown tiles stay shown).
    void cancelAllTiles();
    // Every tile drawn with crisp edges (Bitmap::setCrispEdges) or not.
    void setCrispEdges(bool crisp);
    // Every tile, and each one created from now on, drawn through scaled copies
    // (Bitmap::setScaledCopies) or not.
    void setScaledCopies(bool on);
    // Cancels every tile; UNLOAD_DELAY ms later the grid detaches itself from its parent and
    // gives its tiles back to the pool.
    void unload();

    Tile* getTile(const std::string& id) const;
    std::shared_ptr<Tile> getTileAt(std::size_t index) const;
    std::size_t numTiles() const { return numChildren(); }
    const ObjectPool<Tile>& getPool() const { return *pool_; }
    // Tiles handed out by createTile: from the pool, and made fresh because the pool was empty.
    std::uint64_t getPoolHits() const { return poolHits_; }
    std::uint64_t getFreshTiles() const { return freshTiles_; }

private:
    void unloadSelf();

    std::shared_ptr<ObjectPool<Tile>> pool_;
    std::shared_ptr<Timer> unloadTimer_;
    std::uint64_t poolHits_ = 0;
    bool scaledCopies_ = false;
    std::uint64_t freshTiles_ = 0;
};

}  // namespace vqmap
