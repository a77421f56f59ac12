#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/layers/Layer.hpp"

namespace vqmap {

// A layer whose display children are layers, in drawing order (index 0 at the bottom). It owns
// its children: removing one destroys it. Lets pointer input reach its children but takes none
// itself. Lookups by id look among the direct children's display names.
class GroupLayer : public Layer {
public:
    static constexpr const char* BEFORE_ADDED = "vqmapBeforeLayerAdded";
    static constexpr const char* AFTER_REMOVED = "vqmapAfterLayerRemoved";

    explicit GroupLayer(std::string id);

    // Adds the layer on top, raises BEFORE_ADDED from it (the root then initializes it and gives
    // it the current cells) and renumbers. A layer whose id a direct child already has is
    // refused: it comes back unattached and uninitialized.
    template <typename T>
    std::shared_ptr<T> add(std::shared_ptr<T> layer) {
        addLayer(layer);
        return layer;
    }
    // Raises AFTER_REMOVED from the layer, destroys it, detaches it when it is a child here and
    // renumbers. A layer that is not a child here is still destroyed but stays where it is.
    void remove(const std::shared_ptr<Layer>& layer);
    void removeLayerById(std::string_view id);

    // Moves a child to a child position, then renumbers. An index beyond either end is clamped
    // to the bottom (0) or the top (count - 1); a layer that is not a child here is left alone.
    void setLayerOrder(const std::shared_ptr<Layer>& layer, std::int32_t index);
    void setLayerOrderById(std::string_view id, std::int32_t index);
    // Sets every child's order to its child index.
    void reorderLayers();

    // The children, bottom first.
    std::vector<std::shared_ptr<Layer>> getLayers() const;
    // The direct child with the id; with recursive, else the first match found by searching the
    // child groups in child order, depth first. Null when there is none.
    std::shared_ptr<Layer> getLayerById(std::string_view id, bool recursive = false) const;

    // Passed to every child, bottom first. The cell lists go to every child whole: the group's
    // own level limits do not apply. initialize, createCell, removeCell and destroy are not
    // passed on (removing a group leaves its children alone).
    void createCells(const CellList& cells) override;
    void removeCells(const CellList& cells) override;
    void doMove(double dx, double dy) override;
    void doZoom(Point point, double scale) override;
    void startMove() override;
    void stopMove() override;
    void startZoom() override;
    void stopZoom() override;
    void resize() override;
    void redraw() override;
    void refresh() override;

private:
    // False when refused (null, or a child with the same id exists).
    bool addLayer(const std::shared_ptr<Layer>& layer);
    // Calls fn on each child layer, bottom first. Indexes, not a copy: runs on every move and
    // must not allocate.
    template <typename F>
    void forEachChild(F&& fn);
};

}  // namespace vqmap
