/*
 * Shows a layer's map images through a set of child tile grids, of which one, the active grid,
 * receives and loses cells. A subclass supplies each tile's address, and the active grid gets the
 * tile for it. Moves and zooms transform all grids alike by position and scale, without touching
 * single tiles. When a zoom ends, the active grid is replaced or emptied and then put back at the
 * origin, ready for the new level's cells.
 */
#include "vqmap/layers/TileLayer.hpp"

#include <utility>

#include "vqmap/core/Space.hpp"
#include "vqmap/layers/Tile.hpp"
#include "vqmap/layers/TileGrid.hpp"
#include "vqmap/utils/UriEncoding.hpp"
#include "vqmap/workers/DebugSignal.hpp"

namespace vqmap {

TileLayer::TileLayer(std::string id, OptionRecord* options, std::optional<LevelRange> fixedLevels)
    : Layer(std::move(id), options) {
    if (fixedLevels) setLevelRange(fixedLevels->min, fixedLevels->max);
    proxy = InitObject(options).getString("proxy", "").value_or("");
    setMouseEnabled(false);
    setMouseChildren(false);
    // The other methods use the active grid without a null check, so one must exist from
    // construction on.
    active = newGrid();
}

TileLayer::~TileLayer() = default;

// Looks at the active grid alone. A tile returns to PENDING after its fade, a cancel or a failed
// load, so failed tiles count as settled, and so does an empty grid.
bool TileLayer::isSettled() const {
    for (std::size_t i = 0; i < active->numTiles(); ++i) {
        if (active->getTileAt(i)->getStatus() != Tile::PENDING) return false;
    }
    return true;
}

std::string TileLayer::wrapUrl(const std::string& url) const {
    if (proxy.empty()) return url;
    // Encoding keeps the address's own "?" and "&" inside the single url parameter.
    return proxy + "?url=" + encodeUriComponent(url);
}

void TileLayer::initialize(std::shared_ptr<Space> space) {
    Layer::initialize(std::move(space));
    positionTileGrid();
}

void TileLayer::createCell(const Cell& cell) {
    const std::string url = getTileUrl(cell);
    active->createCell(cell, url);
    // The grid put the new tile on top; its image is scaled into the cell, never over neighbours.
    if (const Space* space = getSpace()) active->getTileAt(active->numTiles() - 1)->setCellSize(space->getTileSize());
    DebugSignal::dispatchMessage("TileLayer", redactUrl(url));
}

void TileLayer::removeCell(const Cell& cell) { active->removeCell(cell); }

void TileLayer::doMove(double dx, double dy) {
    for (std::size_t i = 0; i < numChildren(); ++i) {
        DisplayNode* grid = getChildAt(i);
        grid->setPosition(grid->getX() + dx, grid->getY() + dy);
    }
}

void TileLayer::doZoom(Point point, double scale) {
    for (std::size_t i = 0; i < numChildren(); ++i) {
        DisplayNode* grid = getChildAt(i);
        const double s = grid->getScaleX() * scale;
        // Scales the grid's distance from the fixed point: with x 100, point 40 and factor 2 the
        // new x is 40 + 60 * 2 = 160.
        grid->setPosition(point.x + (grid->getX() - point.x) * scale, point.y + (grid->getY() - point.y) * scale);
        grid->setScale(s, s);
    }
}

void TileLayer::startZoom() { active->cancelAllTiles(); }

void TileLayer::stopZoom() {
    if (isBasis()) {
        active->unload();
        active = newGrid();
        // Sized like the grid it replaces, so the tiles of the next pans are reused.
        if (const Space* space = getSpace()) active->resize(space->getSpanM(), space->getSpanN());
    } else {
        active->removeAllTiles();
    }
    // Clears the offset and scale that moves and zooms left behind; the root creates the new
    // level's cells after this call.
    positionTileGrid();
}

void TileLayer::resize() {
    if (const Space* space = getSpace()) active->resize(space->getSpanM(), space->getSpanN());
}

void TileLayer::redraw() { positionTileGrid(); }

void TileLayer::destroy() {
    // The loop runs over a copied list, so removing a grid from the children cannot make it skip
    // the next one. The active grid is emptied but stays attached.
    for (const std::shared_ptr<TileGrid>& grid : getGrids()) {
        grid->removeAllTiles();
        if (grid != active) removeTileGrid(*grid);
    }
}

void TileLayer::positionTileGrid() {
    const double scale = getSpace() ? getSpace()->getTileScale() : 1.0;
    active->setPosition(0, 0);
    active->setScale(scale, scale);
}

void TileLayer::removeTileGrid(TileGrid& grid) { removeChild(&grid); }

std::vector<std::shared_ptr<TileGrid>> TileLayer::getGrids() const {
    std::vector<std::shared_ptr<TileGrid>> grids;
    grids.reserve(numChildren());
    for (std::size_t i = 0; i < numChildren(); ++i)
        grids.push_back(std::static_pointer_cast<TileGrid>(getChildPtrAt(i)));
    return grids;
}

std::shared_ptr<TileGrid> TileLayer::newGrid() { return addChild(std::make_shared<TileGrid>()); }

}  // namespace vqmap
