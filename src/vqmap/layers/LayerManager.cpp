/*
 * Drives the layer tree from its root and keeps the window of cells that covers the view. The
 * window is a range of columns and rows whose upper ends are exclusive, with pixel edges that move
 * in step. Cells are taken from a pool, listed, passed to the layers and given back. A pan adjusts
 * the window by the columns and rows that changed, while a jump or the end of a zoom calculates it
 * afresh.
 */
#include "vqmap/layers/LayerManager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "vqmap/space/Space.hpp"
#include "vqmap/utils/NumberCast.hpp"

namespace vqmap {

namespace {

// The pool and list sizes are counts of cells on screen; the clamp only keeps a nonsensical
// screen from asking for more than a 32-bit count.
std::int32_t clampCount(std::int64_t count) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// The space must not be null: the methods below dereference it without a test.
LayerManager::LayerManager(std::shared_ptr<Space> space) : GroupLayer(ROOT_ID) { initialize(std::move(space)); }

void LayerManager::setScreen(double width, double height) {
    Space& space = *getSpace();
    space.setScreen(width, height);
    resize();
    const std::int64_t inView = std::int64_t{space.getSpanM()} * space.getSpanN();
    // A span of 10 by 8 cells asks the pool for 160, enough for a full leaving list and a full
    // entering list at once. The product is taken in 64 bits before it is clamped.
    pool_.allocate(clampCount(2 * inView));
    leaving_.reserve(static_cast<std::size_t>(clampCount(inView)));
    entering_.reserve(static_cast<std::size_t>(clampCount(inView)));
    updateCells();
}

void LayerManager::setCenter(const Coord& coord, double level) {
    CellList cells;
    appendCurrentCells(cells);
    // The old cells go while the space still has the old centre and level, since both the listing
    // and the layers' level test depend on them. giveBack also empties the list for its second use
    // below.
    removeCells(cells);
    giveBack(cells);
    getSpace()->setCenter(coord, level);
    redraw();
    calculateCells();
    appendCurrentCells(cells);
    createCells(cells);
    giveBack(cells);
}

void LayerManager::setExtent(const Extent& extent) {
    const double level = getSpace()->getBestLevel(extent);
    setCenter(Coord{(extent.minX + extent.maxX) * 0.5, (extent.minY + extent.maxY) * 0.5}, level);
}

void LayerManager::setRefresh() { refresh(); }

void LayerManager::doMove(double dx, double dy) {
    // The view travels against the drawing: content shifted 30 pixels to the right moves the space
    // by -30.
    getSpace()->doMove(-dx, -dy);
    GroupLayer::doMove(dx, dy);
    // The pixel edges follow the drawing, so cells that enter later get positions in line with
    // containers shifted by the same amount; GridLayer subtracts that shift.
    minX_ += dx;
    maxX_ += dx;
    minY_ += dy;
    maxY_ += dy;
    updateCells();
}

void LayerManager::doZoom(Point stagePoint, double delta) {
    Space& space = *getSpace();
    const Point local = globalToLocal(stagePoint);
    // Layers take a factor rather than a level delta, and it is worked out before the space zooms.
    // No cells change hands until stopZoom.
    const double scale = space.deltaToScale(delta);
    space.doZoom(local, delta);
    GroupLayer::doZoom(local, scale);
}

void LayerManager::stopZoom() {
    // The layers end their zoom first, so that GridLayer's new container is attached when the
    // cells arrive. No removeCells is sent here; clearing the old level's drawing is up to each
    // layer, as GridLayer does in startZoom.
    GroupLayer::stopZoom();
    calculateCells();
    CellList cells;
    appendCurrentCells(cells);
    createCells(cells);
    giveBack(cells);
}

CellList LayerManager::listCurrentCells() {
    CellList cells;
    appendCurrentCells(cells);
    return cells;
}

void LayerManager::updateCells() {
    const Space& space = *getSpace();
    // The member lists lend their storage; swapping keeps a nested update (from a layer's
    // callback) correct, merely without the reuse.
    CellList leaving;
    CellList entering;
    leaving.swap(leaving_);
    entering.swap(entering_);

    const Window next{space.getMinM(), space.getMinN(), space.getMaxM(), space.getMaxN()};
    // Windows without overlap are listed whole instead of step by step. Columns 2 to 6 followed by
    // 9 to 13 are apart (6 < 9); 2 to 6 followed by 6 to 10 merely touch and take the stepwise
    // path, where four columns leave and four enter.
    if (!calculated_ || minM_ > next.maxM || minN_ > next.maxN || maxM_ < next.minM || maxN_ < next.minN) {
        appendCurrentCells(leaving);
        calculateCells();
        appendCurrentCells(entering);
    } else {
        shrinkTo(next, leaving);
        growTo(next, entering);
    }

    // The window members are final by now, so an update started inside a layer's callback works
    // from the new window.
    removeCells(leaving);
    createCells(entering);
    giveBack(leaving);
    giveBack(entering);
    leaving_ = std::move(leaving);
    entering_ = std::move(entering);
}

// Steps 2 to 5: peel the columns and rows that left off the window (left, top, right, bottom),
// so that a corner cell is listed once. Each count is taken when its step begins, from the
// window as the earlier steps left it.
void LayerManager::shrinkTo(const Window& next, CellList& leaving) {
    const double t = getSpace()->getTileSize();
    // The lower edge is inclusive, so a column is listed before the edge passes it: from 2 to 6
    // towards 4 to 8, columns 2 and 3 leave.
    for (auto i = std::int64_t{next.minM} - minM_; i > 0; --i) {
        generateM(leaving, minM_, minN_, maxN_, minX_, minY_);
        ++minM_;
        minX_ += t;
    }
    for (auto i = std::int64_t{next.minN} - minN_; i > 0; --i) {
        generateN(leaving, minN_, minM_, maxM_, minX_, minY_);
        ++minN_;
        minY_ += t;
    }
    // The upper edge is exclusive and steps back first: from maxM_ 8, the leaving column is 7.
    for (auto i = std::int64_t{maxM_} - next.maxM; i > 0; --i) {
        --maxM_;
        maxX_ -= t;
        generateM(leaving, maxM_, minN_, maxN_, maxX_, minY_);
    }
    for (auto i = std::int64_t{maxN_} - next.maxN; i > 0; --i) {
        --maxN_;
        maxY_ -= t;
        generateN(leaving, maxN_, minM_, maxM_, minX_, maxY_);
    }
}

// Steps 6 to 9: grow the window by the columns and rows that entered, in the order left, top,
// right, bottom; entering cells keep that order (only full listings are sorted).
void LayerManager::growTo(const Window& next, CellList& entering) {
    const double t = getSpace()->getTileSize();
    for (auto i = std::int64_t{minM_} - next.minM; i > 0; --i) {
        --minM_;
        minX_ -= t;
        generateM(entering, minM_, minN_, maxN_, minX_, minY_);
    }
    // The rows span the columns already added on the left, so a new corner cell comes with its row
    // and not with its column.
    for (auto i = std::int64_t{minN_} - next.minN; i > 0; --i) {
        --minN_;
        minY_ -= t;
        generateN(entering, minN_, minM_, maxM_, minX_, minY_);
    }
    // The exclusive edge already names the entering column, so listing comes before the step: from
    // maxM_ 6 to 8, columns 6 and 7 enter.
    for (auto i = std::int64_t{next.maxM} - maxM_; i > 0; --i) {
        generateM(entering, maxM_, minN_, maxN_, maxX_, minY_);
        ++maxM_;
        maxX_ += t;
    }
    for (auto i = std::int64_t{next.maxN} - maxN_; i > 0; --i) {
        generateN(entering, maxN_, minM_, maxM_, minX_, maxY_);
        ++maxN_;
        maxY_ += t;
    }
}

void LayerManager::calculateCells() {
    const Space& space = *getSpace();
    const double t = space.getTileSize();
    minM_ = space.getMinM();
    minN_ = space.getMinN();
    maxM_ = space.getMaxM();
    maxN_ = space.getMaxN();
    // Pixel offsets count from the view centre, cut to whole pixels. With minM_ 3, centre 5.3 and
    // tile size 256, -588.8 becomes -588.
    minX_ = std::trunc((minM_ - space.getCenterM()) * t);
    minY_ = std::trunc((minN_ - space.getCenterN()) * t);
    // Derived from the truncated edge, so both sides share one rounding; a span of 5 puts the
    // right edge at -588 + 1280 = 692.
    maxX_ = minX_ + space.getSpanM() * t;
    maxY_ = minY_ + space.getSpanN() * t;
    calculated_ = true;
}

void LayerManager::generateM(CellList& list, std::int32_t m, std::int32_t top, std::int32_t bottom, double px,
                             double py) {
    const Space& space = *getSpace();
    const double t = space.getTileSize();
    // The window may reach beyond the map. Such a column adds nothing, yet the callers still move
    // their edges past it.
    if (m < 0 || m > space.getCurrentMaxM()) return;
    // Skips the rows above the map and moves the start down to match: top -2 and py -600 with tile
    // size 256 become 0 and -88.
    if (top < 0) {
        py -= top * t;
        top = 0;
    }
    // The space's maximum is an inclusive index, so one is added, in 64 bits to avoid overflow at
    // the largest 32-bit value.
    const std::int64_t end = std::min<std::int64_t>(bottom, std::int64_t{space.getCurrentMaxN()} + 1);
    const std::int32_t level = space.getTileLevel();
    for (std::int32_t n = top; n < end; ++n) {
        auto cell = pool_.getObject();
        cell->setValue(&space, m, n, level, px, py);
        list.push_back(std::move(cell));
        py += t;
    }
}

// Row counterpart of generateM: n and py stay fixed while px advances, with the same clipping at
// the map's edges.
void LayerManager::generateN(CellList& list, std::int32_t n, std::int32_t left, std::int32_t right, double px,
                             double py) {
    const Space& space = *getSpace();
    const double t = space.getTileSize();
    if (n < 0 || n > space.getCurrentMaxN()) return;
    if (left < 0) {
        px -= left * t;
        left = 0;
    }
    const std::int64_t end = std::min<std::int64_t>(right, std::int64_t{space.getCurrentMaxM()} + 1);
    const std::int32_t level = space.getTileLevel();
    for (std::int32_t m = left; m < end; ++m) {
        auto cell = pool_.getObject();
        cell->setValue(&space, m, n, level, px, py);
        list.push_back(std::move(cell));
        px += t;
    }
}

void LayerManager::appendCurrentCells(CellList& list) {
    const Space& space = *getSpace();
    const double t = space.getTileSize();
    // Only the cells appended from here on are sorted; entries already in the list keep their
    // places.
    const auto first = static_cast<std::ptrdiff_t>(list.size());
    double px = minX_;
    for (std::int32_t m = minM_; m < maxM_; ++m) {
        generateM(list, m, minN_, maxN_, px, minY_);
        px += t;
    }
    const std::int64_t cm = toInt32(space.getCenterM());
    const std::int64_t cn = toInt32(space.getCenterN());
    // Squared distance in cells, so the middle of the view comes first. With the centre cell at
    // (5, 4), cell (7, 4) scores 4 and precedes (6, 6), which scores 1 + 4 = 5.
    const auto distance = [cm, cn](const Cell& c) {
        const std::int64_t dm = c.m - cm;
        const std::int64_t dn = c.n - cn;
        return dm * dm + dn * dn;
    };
    // Equal distances are ordered by column, then row: any order is allowed there, and a fixed
    // one keeps loading order reproducible.
    std::sort(list.begin() + first, list.end(), [&](const auto& a, const auto& b) {
        const auto da = distance(*a);
        const auto db = distance(*b);
        if (da != db) return da < db;
        return a->m != b->m ? a->m < b->m : a->n < b->n;
    });
}

// Once returned, a cell object can be handed out again with other values, which is why layers may
// not hold on to it.
void LayerManager::giveBack(CellList& list) {
    for (const auto& cell : list) pool_.setObject(cell);
    list.clear();
}

void LayerManager::initializeTree(Layer& layer) {
    if (layer.getSpacePtr() != getSpacePtr()) layer.initialize(getSpacePtr());
    // The descent continues below a group that already has the space, because initialize is not
    // passed on to its children.
    if (auto* group = dynamic_cast<GroupLayer*>(&layer)) {
        for (const auto& child : group->getLayers()) initializeTree(*child);
    }
}

// Sends the whole window to one layer, which may already show some of these cells; GridLayer
// replaces its Grid in that case.
void LayerManager::createCurrentCells(Layer& layer) {
    CellList cells;
    appendCurrentCells(cells);
    layer.createCells(cells);
    giveBack(cells);
}

// A removed layer needs no work here, but its event is stopped like the two handled ones. Other
// types return early and stay unstopped.
void LayerManager::handleTreeEvent(LayerTreeEvent& event) {
    if (event.type == BEFORE_ADDED) {
        // The added layer is always initialized; inside a group added whole, only the layers
        // not yet on this space are, so nothing is initialized twice.
        event.layer.initialize(getSpacePtr());
        initializeTree(event.layer);
        createCurrentCells(event.layer);
    } else if (event.type == LAYER_CELL_UPDATED) {
        createCurrentCells(event.layer);
    } else if (event.type != AFTER_REMOVED) {
        return;
    }
    event.stopped = true;
}

}  // namespace vqmap
