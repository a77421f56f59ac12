/*
 * Manages child layers as display children and passes the map's operations on to them. Adding and
 * removing raise a tree event while the layer is attached, which lets the root supply space and
 * cells; after each change in the child list the orders are renumbered. Nested groups forward in
 * the same way, so a call on the outermost group travels down the tree.
 */
#include "vqmap/layers/GroupLayer.hpp"

#include <algorithm>
#include <utility>

namespace vqmap {

GroupLayer::GroupLayer(std::string id) : Layer(std::move(id), nullptr) {
    setMouseEnabled(false);
    setMouseChildren(true);
}

template <typename F>
void GroupLayer::forEachChild(F&& fn) {
    // The count is read again on each pass, so a callback that shortens the child list cannot push
    // the index past the end.
    for (std::size_t i = 0; i < numChildren(); ++i) {
        if (auto* layer = dynamic_cast<Layer*>(getChildAt(i))) fn(*layer);
    }
}

bool GroupLayer::addLayer(const std::shared_ptr<Layer>& layer) {
    if (!layer || getChildByName(layer->getId()) != nullptr) return false;
    // Attached first, so that the event can reach the root.
    addChild(layer);
    // Handlers run before this call returns, so under a root the layer has its space and cells
    // before the orders are renumbered.
    layer->raiseTreeEvent(BEFORE_ADDED);
    reorderLayers();
    return true;
}

void GroupLayer::remove(const std::shared_ptr<Layer>& layer) {
    if (!layer) return;
    // The parameter refers to a pointer held elsewhere; this copy keeps the layer alive to the end
    // even if a handler resets that pointer.
    const std::shared_ptr<Layer> hold = layer;
    // Raised while still attached, so that the root hears it.
    hold->raiseTreeEvent(AFTER_REMOVED);
    hold->destroy();
    // Tested only now because a handler or destroy may already have detached the layer.
    if (hold->getParent() == this) removeChild(hold.get());
    reorderLayers();
}

void GroupLayer::removeLayerById(std::string_view id) {
    if (auto layer = getLayerById(id)) remove(layer);
}

void GroupLayer::setLayerOrder(const std::shared_ptr<Layer>& layer, std::int32_t index) {
    if (!layer || layer->getParent() != this) return;
    const auto last = static_cast<std::int32_t>(numChildren()) - 1;
    // The parent test above guarantees at least one child, so last is never below 0 and the clamp
    // range is valid. With four children, index 9 becomes 3 and -2 becomes 0.
    setChildIndex(layer.get(), static_cast<std::size_t>(std::clamp(index, 0, last)));
    reorderLayers();
}

void GroupLayer::setLayerOrderById(std::string_view id, std::int32_t index) {
    if (auto layer = getLayerById(id)) setLayerOrder(layer, index);
}

void GroupLayer::reorderLayers() {
    std::int32_t index = 0;
    // A child that is not a layer uses up a number too, so orders equal child positions and can
    // have gaps.
    for (std::size_t i = 0; i < numChildren(); ++i, ++index) {
        if (auto* layer = dynamic_cast<Layer*>(getChildAt(i))) layer->setOrder(index);
    }
}

std::vector<std::shared_ptr<Layer>> GroupLayer::getLayers() const {
    std::vector<std::shared_ptr<Layer>> layers;
    for (std::size_t i = 0; i < numChildren(); ++i) {
        if (auto layer = std::dynamic_pointer_cast<Layer>(getChildPtrAt(i))) layers.push_back(std::move(layer));
    }
    return layers;
}

std::shared_ptr<Layer> GroupLayer::getLayerById(std::string_view id, bool recursive) const {
    for (std::size_t i = 0; i < numChildren(); ++i) {
        if (getChildAt(i)->getName() == id) {
            if (auto layer = std::dynamic_pointer_cast<Layer>(getChildPtrAt(i))) return layer;
        }
    }
    if (!recursive) return nullptr;
    // Starts only after all direct children failed, so a direct match wins over a nested one. Each
    // group is searched to its full depth before the next sibling group.
    for (std::size_t i = 0; i < numChildren(); ++i) {
        if (const auto* group = dynamic_cast<const GroupLayer*>(getChildAt(i))) {
            if (auto layer = group->getLayerById(id, true)) return layer;
        }
    }
    return nullptr;
}

void GroupLayer::createCells(const CellList& cells) {
    forEachChild([&](Layer& layer) { layer.createCells(cells); });
}
void GroupLayer::removeCells(const CellList& cells) {
    forEachChild([&](Layer& layer) { layer.removeCells(cells); });
}
void GroupLayer::doMove(double dx, double dy) {
    forEachChild([&](Layer& layer) { layer.doMove(dx, dy); });
}
void GroupLayer::doZoom(Point point, double scale) {
    forEachChild([&](Layer& layer) { layer.doZoom(point, scale); });
}
void GroupLayer::startMove() {
    forEachChild([](Layer& layer) { layer.startMove(); });
}
void GroupLayer::stopMove() {
    forEachChild([](Layer& layer) { layer.stopMove(); });
}
void GroupLayer::startZoom() {
    forEachChild([](Layer& layer) { layer.startZoom(); });
}
void GroupLayer::stopZoom() {
    forEachChild([](Layer& layer) { layer.stopZoom(); });
}
void GroupLayer::resize() {
    forEachChild([](Layer& layer) { layer.resize(); });
}
void GroupLayer::redraw() {
    forEachChild([](Layer& layer) { layer.redraw(); });
}
void GroupLayer::refresh() {
    forEachChild([](Layer& layer) { layer.refresh(); });
}

}  // namespace vqmap
