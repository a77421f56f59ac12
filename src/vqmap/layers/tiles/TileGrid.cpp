#include "vqmap/layers/tiles/TileGrid.hpp"

#include "vqmap/platform/time/Scheduler.hpp"
#include "vqmap/space/Cell.hpp"

namespace vqmap {

TileGrid::TileGrid() : TileGrid(std::make_shared<ObjectPool<Tile>>()) {}

TileGrid::TileGrid(std::shared_ptr<ObjectPool<Tile>> pool)
    : pool_(pool ? std::move(pool) : std::make_shared<ObjectPool<Tile>>()) {
    setMouseEnabled(false);
    setMouseChildren(false);
}

TileGrid::~TileGrid() = default;

void TileGrid::resize(std::int32_t columns, std::int32_t rows) { pool_->allocate(columns * rows); }

std::shared_ptr<Tile> TileGrid::createTile() {
    if (pool_->getNodeCount() > 0) {
        ++poolHits_;
    } else {
        ++freshTiles_;
    }
    auto tile = addChild(pool_->getObject());
    tile->setScaledCopies(scaledCopies_);  // a pooled tile may come from a grid that was panning
    return tile;
}

void TileGrid::createCell(const Cell& cell, const std::string& url) {
    removeCell(cell);
    std::shared_ptr<Tile> tile = createTile();
    tile->setName(cell.id);
    tile->setPosition(cell.px - getX(), cell.py - getY());
    tile->start(url);
}

void TileGrid::removeCell(const Cell& cell) {
    for (std::size_t i = 0; i < numChildren(); ++i) {
        if (getChildAt(i)->getName() == cell.id) {
            removeTile(getTileAt(i));
            return;
        }
    }
}

void TileGrid::removeTile(const std::shared_ptr<Tile>& tile) {
    if (!tile) return;
    tile->cancel();
    pool_->setObject(tile);
    removeChild(tile.get());
}

void TileGrid::removeAllTiles() {
    while (numChildren() > 0) removeTile(getTileAt(0));
}

void TileGrid::cancelAllTiles() {
    for (std::size_t i = 0; i < numChildren(); ++i) getTileAt(i)->cancel();
}

void TileGrid::setCrispEdges(bool crisp) {
    for (std::size_t i = 0; i < numChildren(); ++i) getTileAt(i)->setCrispEdges(crisp);
}

void TileGrid::setScaledCopies(bool on) {
    scaledCopies_ = on;
    for (std::size_t i = 0; i < numChildren(); ++i) getTileAt(i)->setScaledCopies(on);
}

void TileGrid::unload() {
    cancelAllTiles();
    unloadTimer_ = Scheduler::current().createTimer(UNLOAD_DELAY, 1);
    unloadTimer_->onTimer.add(this, &TileGrid::unloadSelf);
    unloadTimer_->start();
}

Tile* TileGrid::getTile(const std::string& id) const { return static_cast<Tile*>(getChildByName(id)); }

std::shared_ptr<Tile> TileGrid::getTileAt(std::size_t index) const {
    return std::static_pointer_cast<Tile>(getChildPtrAt(index));
}

void TileGrid::unloadSelf() {
    // Held while the tiles go back: detaching may drop the last other reference to this grid (its
    // timer allows being destroyed while it fires). Detached first, so that the tiles leave a
    // grid that is off stage already, at no repaint each.
    const std::shared_ptr<DisplayNode> hold = weak_from_this().lock();  // empty when not held by one
    if (DisplayNode* parent = getParent()) parent->removeChild(this);
    removeAllTiles();
}

}  // namespace vqmap
