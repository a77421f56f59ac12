#pragma once

#include <memory>
#include <string>

#include "vqmap/layers/Layer.hpp"

namespace vqmap {

// A diagnostic layer that outlines every cell and labels it "(m,n)@level" (option "showLabel",
// default true). It has no zoom drawing: nothing of it shows from the start of a zoom to its
// end, when the root hands it the new level's cells.
class GridLayer : public Layer {
public:
    GridLayer(std::string id, OptionRecord* options);

    // A Grid of tileSize x tileScale pixels, named by the cell's id, at the cell's offset from
    // the container scaled by tileScale. A grid already there for the cell is replaced.
    void createCell(const Cell& cell) override;
    void removeCell(const Cell& cell) override;
    void doMove(double dx, double dy) override;
    // The container leaves the layer and an empty, unattached one takes its place.
    void startZoom() override;
    // The current container is attached.
    void stopZoom() override;

    bool getShowLabel() const { return showLabel_; }
    DisplayNode& getContainer() const { return *container_; }

private:
    bool showLabel_;
    std::shared_ptr<DisplayNode> container_;
};

}  // namespace vqmap
