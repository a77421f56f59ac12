/*
 * Keeps one Grid per cell in a container node and finds it again by the cell's id, used as node
 * name. Pans shift the container as a whole. A zoom swaps it for an empty one, so the old outlines
 * go together.
 */
#include "vqmap/layers/GridLayer.hpp"

#include <utility>

#include "vqmap/layers/Grid.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {

GridLayer::GridLayer(std::string id, OptionRecord* options)
    : Layer(std::move(id), options),
      showLabel_(InitObject(options).getBool("showLabel", true)),
      container_(std::make_shared<DisplayNode>()) {
    addChild(container_);
}

void GridLayer::createCell(const Cell& cell) {
    const Space* space = getSpace();
    if (!space) return;
    removeCell(cell);
    const double s = space->getTileScale();
    auto grid = std::make_shared<Grid>(showLabel_, cell.m, cell.n, cell.level, space->getTileSize() * s);
    grid->setName(cell.id);
    // The container's own shift is taken out first: px 300, container at 100 and tile scale 2 give
    // x = 400.
    grid->setPosition((cell.px - container_->getX()) * s, (cell.py - container_->getY()) * s);
    container_->addChild(grid);
}

void GridLayer::removeCell(const Cell& cell) {
    if (DisplayNode* grid = container_->getChildByName(cell.id)) container_->removeChild(grid);
}

void GridLayer::doMove(double dx, double dy) {
    container_->setPosition(container_->getX() + dx, container_->getY() + dy);
}

void GridLayer::startZoom() {
    removeChild(container_.get());
    container_ = std::make_shared<DisplayNode>();
}

void GridLayer::stopZoom() { addChild(container_); }

}  // namespace vqmap
