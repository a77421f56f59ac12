#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vqmap/labels/LabelPlacer.hpp"
#include "vqmap/labels/Placement.hpp"
#include "vqmap/layers/vector/LabelledCells.hpp"

namespace vqmap {

class BitmapData;
class Cell;
class LabelNode;
class Space;
class Timer;
struct TileLabels;

// The labels of a vector tile layer: each cell's candidates as its draw job returned them, placed
// over every cell of the view in one pass, and drawn into the cells' pictures (see LabelledCells),
// so a pan frame paints no label of its own; a cell loading shows its labels when it fades in, as a
// raster tile would.
//
// Map pixels are the tile level's paper coordinates times the tile size, so a placement does not
// hang on where the grids were moved. Placement runs at the scheduler's next turn after the cells
// change (a cell's labels arrived, a cell left) and after a zoom came to rest, once however many
// changes came in between; fades then run on a timer of kFadeStepMs until they end: a pan frame
// lays out nothing and places nothing. During a zoom the cells' pictures stretch with their
// labels. From the zoom's end until the cells in sight of the new placement show theirs whole, a
// LabelNode the layer keeps above its tiles draws them all (the node sits at the view's top-left
// in the layer, whose origin is the view's centre, and moves and scales with the tiles), the cells
// showing their bare pictures meanwhile; the fade timer looks again every kFadeStepMs until then.
// After a zoom the first placement waits until every cell of the new level has its candidates (at
// most kZoomWaitMs, for cells whose tile fails), so kept labels go on from where they were.
class VectorLabels {
public:
    static constexpr double kFadeStepMs = 50;
    static constexpr double kZoomWaitMs = 1000;  // at most, for the new level's labels after a zoom

    // show puts a picture on a cell's tile, look tells what the tile shows (see LabelledCells).
    VectorLabels(LabelledCells::Show show, LabelledCells::Look look);
    ~VectorLabels();
    VectorLabels(const VectorLabels&) = delete;
    VectorLabels& operator=(const VectorLabels&) = delete;

    // The node the layer keeps above its grids.
    const std::shared_ptr<LabelNode>& getNode() const { return node_; }
    void setSpace(const Space* space) { space_ = space; }

    // A cell of the view, by the address its tile loads (which names the part of its tile it shows).
    void addCell(const std::string& address, const Cell& cell);
    void removeCell(const std::string& address);
    // Every cell forgotten (the layer asks for its cells again), the labels shown kept until the next placement.
    void clearCells();
    // A cell's candidates and picture from its draw job; ignored for a cell no longer in view.
    void receive(const std::string& address, std::shared_ptr<const TileLabels> labels,
                 std::shared_ptr<BitmapData> picture);
    // From a zoom's start to its end nothing is placed (the labels stretch with the tiles); the end
    // hands them to the node and asks for a placement. Call the end before the grids are made anew.
    void setZooming(bool zooming);
    // Placement at the scheduler's next turn, unless one is already due or a zoom is under way.
    void schedule();
    // Places now over the cells of the space's tile level that have their candidates.
    void place();

    const Placement& getPlacement() const { return placement_; }
    // No placement due, no fade running and no cell picture being drawn: what is drawn stays as it
    // is until the cells change (or the node hands the labels over to tiles that end fading in).
    bool isSettled() const;
    const LabelledCells& getPictures() const { return pictures_; }
    // Placements made so far: for tests, which check that pan frames make none.
    std::uint64_t getPlacementCount() const { return placements_; }

private:
    struct CellLabels {
        std::int32_t level = 0;
        std::int32_t m = 0;
        std::int32_t n = 0;
        std::shared_ptr<const TileLabels> labels;  // null until the cell's job returned
    };

    LabelView currentView() const;
    bool allCellsIn() const;
    std::vector<TileInView> cellsInView(std::int32_t level) const;
    void showPlacement();
    void onFadeStep();
    // The placement's labels into the cells' pictures, the rest to the node.
    void present();

    const Space* space_ = nullptr;
    std::shared_ptr<LabelNode> node_;
    LabelledCells pictures_;
    bool handover_ = false;  // the node draws every label until the cells' pictures show whole
    bool fading_ = false;    // some label is fading
    std::unordered_map<std::string, CellLabels> cells_;
    LabelPlacer placer_;
    Placement placement_;
    bool placed_ = false;
    bool zooming_ = false;
    double zoomEndedAt_ = 0;       // seconds, the scheduler's clock
    std::shared_ptr<Timer> due_;   // the placement asked for
    std::shared_ptr<Timer> fade_;  // running while labels fade
    std::uint64_t placements_ = 0;
};

}  // namespace vqmap
