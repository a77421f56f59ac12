#include "vqmap/layers/GridLayer.hpp"

#include <utility>

#include "vqmap/space/Space.hpp"
#include "vqmap/layers/Grid.hpp"

namespace vqmap {

GridLayer::GridLayer(std::string id, OptionRecord* options)
    : Layer(std::move(id), options),
      _showLabel(InitObject(options).getBool("showLabel", true)),
      _container(std::make_shared<DisplayNode>()) {
    addChild(_container);
}

void GridLayer::createCell(const Cell& cell) {
    const Space* space = getSpace();
    if (!space) return;
    removeCell(cell);
    const double s = space->getTileScale();
    auto grid = std::make_shared<Grid>(_showLabel, cell.m, cell.n, cell.level, space->getTileSize() * s);
    grid->setName(cell.id);
    grid->setPosition((cell.px - _container->getX()) * s, (cell.py - _container->getY()) * s);
    _container->addChild(grid);
}

void GridLayer::removeCell(const Cell& cell) {
    if (DisplayNode* grid = _container->getChildByName(cell.id)) _container->removeChild(grid);
}

void GridLayer::doMove(double dx, double dy) {
    _container->setPosition(_container->getX() + dx, _container->getY() + dy);
}

void GridLayer::startZoom() {
    removeChild(_container.get());
    _container = std::make_shared<DisplayNode>();
}

void GridLayer::stopZoom() { addChild(_container); }

}  // namespace vqmap
