#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/space/Cell.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap {

class Layer;
class Space;

// An event of the layer tree. It travels from the layer that raised it up through every
// ancestor (layers and plain display nodes alike) until a layer stops it; the root stops all.
struct LayerTreeEvent {
    std::string_view type;
    Layer& layer;  // the layer that raised it
    bool stopped = false;
};

// Base of everything the map draws: a display node whose display name is its id. The root of the
// tree (LayerManager) drives every layer through the overridable operations below; the base
// versions do nothing, so a layer overrides only what it reacts to.
class Layer : public DisplayNode {
public:
    static constexpr const char* LAYER_CELL_UPDATED = "vqmapLayerCellUpdated";

    // Reads "basis", "minLevel" and "maxLevel" from the options (which may be null); the record
    // is changed by the reading, so a subclass reads its own options from it afterwards.
    Layer(std::string id, OptionRecord* options);

    // Stores the map space; called by the root when the layer joins its tree.
    virtual void initialize(std::shared_ptr<Space> space);

    // Cells are on loan for the duration of the call: copy what you keep. The list versions do
    // nothing outside minLevel..maxLevel (or before initialize), else call the single versions
    // in list order.
    virtual void createCells(const CellList& cells);
    virtual void createCell(const Cell& cell);
    virtual void removeCells(const CellList& cells);
    virtual void removeCell(const Cell& cell);

    // Shift the drawing by (dx, dy) screen pixels.
    virtual void doMove(double dx, double dy);
    // Scale the drawing by a factor about a point of the root's local pixel coordinates.
    virtual void doZoom(Point point, double scale);
    // Bracket a gesture or an animation.
    virtual void startMove();
    virtual void stopMove();
    virtual void startZoom();
    virtual void stopZoom();
    virtual void resize();   // the view size in the space changed
    virtual void redraw();   // the view jumped to a new centre or level
    virtual void refresh();  // movement ended; redraw fully
    virtual void destroy();  // the layer was removed from its group

    // Raises a tree event from this layer (see LayerTreeEvent).
    void raiseTreeEvent(std::string_view type);

    const std::string& getId() const { return getName(); }
    const std::string& get_id() const { return getName(); }
    std::int32_t getOrder() const { return order_; }
    void setOrder(std::int32_t order) { order_ = order; }
    double getMinLevel() const { return minLevel_; }
    double getMaxLevel() const { return maxLevel_; }
    bool isBasis() const { return basis_; }
    // The space given by initialize; null before.
    Space* getSpace() const { return space_.get(); }
    const std::shared_ptr<Space>& getSpacePtr() const { return space_; }
    // Free-form data of the application; the engine neither reads nor writes it.
    OptionRecord& extra() { return extra_; }

protected:
    // Called for each tree event that reaches this layer on its way up; the root overrides it.
    virtual void handleTreeEvent(LayerTreeEvent& event);
    // Whether the space's current level lies within minLevel..maxLevel.
    bool takesCells() const;
    // For sources whose levels are fixed: called after the options were read, so it wins over them.
    void setLevelRange(double minLevel, double maxLevel) {
        minLevel_ = minLevel;
        maxLevel_ = maxLevel;
    }

private:
    std::shared_ptr<Space> space_;
    std::int32_t order_ = 0;
    double minLevel_;
    double maxLevel_;
    bool basis_;
    OptionRecord extra_;
};

}  // namespace vqmap
