#include "vqmap/layers/tiles/TileLayer.hpp"

#include <utility>

#include "vqmap/layers/common/AddressText.hpp"
#include "vqmap/layers/tiles/Tile.hpp"
#include "vqmap/layers/tiles/TileGrid.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/space/Space.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/utils/UriEncoding.hpp"

namespace vqmap {

TileLayer::TileLayer(std::string id, OptionRecord* options, std::optional<LevelRange> fixedLevels)
    : Layer(std::move(id), options) {
    if (fixedLevels) setLevelRange(fixedLevels->min, fixedLevels->max);
    proxy_ = InitObject(options).getString("proxy", "").value_or("");
    setMouseEnabled(false);
    setMouseChildren(false);
    active_ = newGrid();
    addEventListener(EventType::PixelRatioChange, this, &TileLayer::onPixelRatioChange);
}

TileLayer::~TileLayer() = default;

bool TileLayer::isSettled() const {
    for (std::size_t i = 0; i < active_->numTiles(); ++i) {
        if (active_->getTileAt(i)->getStatus() != Tile::PENDING) return false;
    }
    return true;
}

std::string TileLayer::wrapUrl(std::string url) const {
    if (proxy_.empty()) return resolveRatio(std::move(url));
    return proxy_ + "?url=" + encodeUriComponent(resolveRatio(std::move(url)));
}

double TileLayer::getDevicePixelRatio() const {
    const Stage* stage = getStage();
    return stage ? stage->getDevicePixelRatio() : 1.0;
}

std::string_view TileLayer::ratioSuffix(double ratio) { return ratio > 1 ? "@2x" : ""; }

std::string TileLayer::resolveRatio(std::string url) const {
    if (url.find("{r}") == std::string::npos) return url;
    ratioAsked_ = ratioSuffix(getDevicePixelRatio());
    return AddressText::replaceAll(url, "{r}", *ratioAsked_);
}

void TileLayer::onPixelRatioChange(Event&) {
    // Other images only draw at the new ratio; addresses that name the density are asked again.
    if (ratioAsked_ && *ratioAsked_ != ratioSuffix(getDevicePixelRatio())) reloadCells();
}

void TileLayer::reloadCells() {
    if (!getSpace()) return;
    if (isBasis()) {
        active_->unload();
        active_ = newGrid();
        copyOldGrids(true);
    } else {
        active_->removeAllTiles();
    }
    positionTileGrid();
    raiseTreeEvent(LAYER_CELL_UPDATED);
}

void TileLayer::initialize(std::shared_ptr<Space> space) {
    Layer::initialize(std::move(space));
    positionTileGrid();
    // A layer added after the screen was set would otherwise pool nothing until the next resize.
    resize();
}

void TileLayer::createCell(const Cell& cell) {
    const std::string url = getTileUrl(cell);
    active_->createCell(cell, url);
    // The grid put the new tile on top; its image is scaled into the cell, never over neighbours.
    if (const Space* space = getSpace()) active_->getTileAt(active_->numTiles() - 1)->setCellSize(space->getTileSize());
    // The announced text is only made for someone to hear it.
    if (DebugSignal::getInstance().onMessage.getNumListeners() > 0)
        DebugSignal::dispatchMessage("TileLayer", url);  // the channel hides keys (redactAddress)
}

void TileLayer::removeCell(const Cell& cell) { active_->removeCell(cell); }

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
        grid->setPosition(point.x + (grid->getX() - point.x) * scale, point.y + (grid->getY() - point.y) * scale);
        grid->setScale(s, s);
    }
}

void TileLayer::startMove() {
    for (const std::shared_ptr<TileGrid>& grid : getGrids()) grid->setScaledCopies(true);
}

void TileLayer::stopMove() {
    for (const std::shared_ptr<TileGrid>& grid : getGrids()) grid->setScaledCopies(false);
}

void TileLayer::copyOldGrids(bool on) {
    for (const std::shared_ptr<TileGrid>& grid : getGrids()) {
        if (grid != active_ || !on) grid->setScaledCopies(on);
    }
    if (on) {
        addEventListener(EventType::EnterFrame, this, &TileLayer::onFrameWhileCopied);
    } else {
        removeEventListener(EventType::EnterFrame, this, &TileLayer::onFrameWhileCopied);
    }
}

void TileLayer::onFrameWhileCopied(Event&) {
    if (isSettled()) copyOldGrids(false);
}

void TileLayer::startZoom() {
    // A zoom changes the scale every frame: copies would be made anew each time.
    copyOldGrids(false);
    active_->cancelAllTiles();
    // While every grid is scaled, frame after frame, tiles are drawn without antialiased edges:
    // no seam shows between them, and a frame costs about half.
    for (const std::shared_ptr<TileGrid>& grid : getGrids()) grid->setCrispEdges(true);
}

void TileLayer::stopZoom() {
    // Settled views are drawn as they always were.
    for (const std::shared_ptr<TileGrid>& grid : getGrids()) grid->setCrispEdges(false);
    if (isBasis()) {
        active_->unload();
        // Takes its tiles from the layer's pool, which the old grid refills when it leaves; the
        // pool is made again only when the new level has another count of cells in view.
        active_ = newGrid();
        copyOldGrids(true);
        const Space* space = getSpace();
        if (space && pool_->getNodeLimit() != space->getSpanM() * space->getSpanN()) resize();
    } else {
        active_->removeAllTiles();
    }
    positionTileGrid();
}

void TileLayer::resize() {
    if (const Space* space = getSpace()) active_->resize(space->getSpanM(), space->getSpanN());
}

void TileLayer::redraw() { positionTileGrid(); }

void TileLayer::destroy() {
    for (const std::shared_ptr<TileGrid>& grid : getGrids()) {
        grid->removeAllTiles();
        if (grid != active_) removeTileGrid(*grid);
    }
}

void TileLayer::positionTileGrid() {
    const double scale = getSpace() ? getSpace()->getTileScale() : 1.0;
    active_->setPosition(0, 0);
    active_->setScale(scale, scale);
}

void TileLayer::removeTileGrid(TileGrid& grid) { removeChild(&grid); }

std::vector<std::shared_ptr<TileGrid>> TileLayer::getGrids() const {
    std::vector<std::shared_ptr<TileGrid>> grids;
    grids.reserve(numChildren());
    for (std::size_t i = 0; i < numChildren(); ++i) {
        if (auto grid = std::dynamic_pointer_cast<TileGrid>(getChildPtrAt(i))) grids.push_back(std::move(grid));
    }
    return grids;
}

std::shared_ptr<TileGrid> TileLayer::newGrid() {
    // Above the other grids, below what a subclass keeps over its tiles.
    std::size_t top = 0;
    while (top < numChildren() && dynamic_cast<const TileGrid*>(getChildAt(top)) != nullptr) ++top;
    return addChildAt(std::make_shared<TileGrid>(pool_), top);
}

}  // namespace vqmap
