/*
 * Supplies the defaults of a layer: it reads the level range from the options, hands cell lists on
 * one cell at a time while the current level is in range, and carries tree events up through the
 * ancestors. Cells are ignored until initialize has stored a space.
 */
#include "vqmap/layers/Layer.hpp"

#include <limits>
#include <utility>

#include "vqmap/space/Space.hpp"

namespace vqmap {

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
}

Layer::Layer(std::string id, OptionRecord* options) {
    setName(std::move(id));
    InitObject init(options);
    basis_ = init.getBool("basis", false);
    minLevel_ = init.getFloat("minLevel", -kInfinity);
    maxLevel_ = init.getFloat("maxLevel", kInfinity);
}

void Layer::initialize(std::shared_ptr<Space> space) { space_ = std::move(space); }

bool Layer::takesCells() const {
    if (!space_) return false;
    const double level = space_->getCurrentLevel();
    // Both limits belong to the range: with 3 to 5, level 5 takes cells and 5.5 does not.
    return !(level < minLevel_ || level > maxLevel_);
}

void Layer::createCells(const CellList& cells) {
    if (!takesCells()) return;
    for (const auto& cell : cells) createCell(*cell);
}

void Layer::removeCells(const CellList& cells) {
    // The level is tested at the time of the call, so old cells have to be removed before the
    // space changes level, as LayerManager::setCenter does.
    if (!takesCells()) return;
    for (const auto& cell : cells) removeCell(*cell);
}

void Layer::createCell(const Cell&) {}
void Layer::removeCell(const Cell&) {}
void Layer::doMove(double, double) {}
void Layer::doZoom(Point, double) {}
void Layer::startMove() {}
void Layer::stopMove() {}
void Layer::startZoom() {}
void Layer::stopZoom() {}
void Layer::resize() {}
void Layer::redraw() {}
void Layer::refresh() {}
void Layer::destroy() {}
void Layer::handleTreeEvent(LayerTreeEvent&) {}

void Layer::raiseTreeEvent(std::string_view type) {
    LayerTreeEvent event{type, *this};
    // Hold this layer (when shared): a handler may detach it while the event is under way.
    const auto hold = weak_from_this().lock();
    // The parent is read after the handler has run, so a node detached by its handler ends the
    // climb there.
    for (DisplayNode* node = this; node != nullptr && !event.stopped; node = node->getParent()) {
        if (auto* layer = dynamic_cast<Layer*>(node)) layer->handleTreeEvent(event);
    }
}

}  // namespace vqmap
