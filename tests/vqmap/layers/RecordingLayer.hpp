/*
 * Test doubles that turn calls on a layer tree into data a test can compare. RecordingLayer keeps
 * copies of its cells and writes other calls as "id.method"; ListeningGroup writes the events that
 * reach it. Both append to a log the test owns, which must outlive them. Sharing one log between
 * several layers shows the order of calls across the tree.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "vqmap/layers/GroupLayer.hpp"
#include "vqmap/layers/Layer.hpp"

namespace vqmap::test {

// A cell as a layer saw it: copied, because cells are on loan.
struct SeenCell {
    std::int32_t m;
    std::int32_t n;
    double px;
    double py;
    // Offsets are left out: cell (1, 2) at px 0 equals cell (1, 2) at px 256. A test that cares
    // about positions has to compare px and py itself.
    friend bool operator==(const SeenCell& a, const SeenCell& b) { return a.m == b.m && a.n == b.n; }
};

// A layer that writes down every call it receives (into a log shared by several layers, when
// given one) and keeps the cells it was given.
class RecordingLayer : public Layer {
public:
    explicit RecordingLayer(std::string id, OptionRecord* options = nullptr, std::vector<std::string>* log = nullptr)
        : Layer(std::move(id), options), log_(log) {}

    void initialize(std::shared_ptr<Space> space) override {
        // Noted before the base class runs, so this entry stands ahead of any that the base's own
        // work leads to. createCells and removeCells keep the same order.
        note("initialize");
        ++initializeCount;
        Layer::initialize(std::move(space));
    }
    void createCells(const CellList& cells) override {
        note("createCells");
        Layer::createCells(cells);
    }
    void removeCells(const CellList& cells) override {
        note("removeCells");
        Layer::removeCells(cells);
    }
    void createCell(const Cell& cell) override {
        created.push_back(SeenCell{cell.m, cell.n, cell.px, cell.py});
        // Kept for comparing identity only. The cell is on loan, so the pointer must not be
        // followed after the call.
        createdAddresses.push_back(&cell);
    }
    void removeCell(const Cell& cell) override { removed.push_back(SeenCell{cell.m, cell.n, cell.px, cell.py}); }
    // Moves add up: (3, 0) and then (4, -1) leave {7, -1}. doZoom keeps just the latest call. From
    // here to destroy nothing is passed on to Layer, so its own handling of these calls does not
    // take place.
    void doMove(double dx, double dy) override {
        note("doMove");
        moved.first += dx;
        moved.second += dy;
    }
    void doZoom(Point point, double scale) override {
        note("doZoom");
        zoomPoint = point;
        zoomScale = scale;
    }
    void startMove() override { note("startMove"); }
    void stopMove() override { note("stopMove"); }
    void startZoom() override { note("startZoom"); }
    void stopZoom() override { note("stopZoom"); }
    void resize() override { note("resize"); }
    void redraw() override { note("redraw"); }
    void refresh() override { note("refresh"); }
    void destroy() override {
        note("destroy");
        ++destroyCount;
    }

    // Empties the cell lists only; the counters, the summed move and the log run on, so compare
    // those with their earlier values.
    void clearCells() {
        created.clear();
        removed.clear();
        createdAddresses.clear();
    }

    std::vector<SeenCell> created;
    std::vector<SeenCell> removed;
    std::vector<const Cell*> createdAddresses;
    std::pair<double, double> moved{0, 0};
    Point zoomPoint;
    double zoomScale = 0;
    int initializeCount = 0;
    int destroyCount = 0;

private:
    void note(const char* what) {
        // Without a log the entry is dropped, while counters and cell lists still fill.
        if (log_) log_->push_back(getId() + "." + what);
    }
    std::vector<std::string>* log_;
};

// A group that writes down the tree events passing through it on their way up.
class ListeningGroup : public GroupLayer {
public:
    // The log is required here, unlike in RecordingLayer: events are written without a null check.
    ListeningGroup(std::string id, std::vector<std::string>* log) : GroupLayer(std::move(id)), log_(log) {}

protected:
    void handleTreeEvent(LayerTreeEvent& event) override {
        // Attached or detached is read from the sender's parent at the moment the event arrives,
        // giving for example "g heard added from a attached" for an event of type "added".
        log_->push_back(getId() + " heard " + std::string(event.type) + " from " + event.layer.getId() +
                        (event.layer.getParent() ? " attached" : " detached"));
    }

private:
    std::vector<std::string>* log_;
};

}  // namespace vqmap::test
