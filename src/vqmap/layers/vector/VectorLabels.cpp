#include "vqmap/layers/vector/VectorLabels.hpp"

#include <algorithm>
#include <utility>

#include "vqmap/labels/LabelCandidate.hpp"
#include "vqmap/layers/vector/VectorTileLoader.hpp"
#include "vqmap/platform/display/LabelNode.hpp"
#include "vqmap/platform/time/Scheduler.hpp"
#include "vqmap/space/Cell.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {

VectorLabels::VectorLabels(LabelledCells::Show show, LabelledCells::Look look)
    : node_(std::make_shared<LabelNode>()), pictures_(std::move(show), std::move(look)) {
    node_->setName("labels");
}

VectorLabels::~VectorLabels() {
    if (due_) due_->stop();  // the scheduler holds it, and it calls back into this
}

void VectorLabels::addCell(const std::string& address, const Cell& cell) {
    CellLabels& entry = cells_[address];
    entry.level = cell.level, entry.m = cell.m, entry.n = cell.n;
    pictures_.setCell(address, cell.id, cell.level, cell.m, cell.n);
}

void VectorLabels::removeCell(const std::string& address) {
    pictures_.removeCell(address);
    if (cells_.erase(address) > 0) schedule();
}

void VectorLabels::clearCells() {
    cells_.clear();
    pictures_.clear();
}

void VectorLabels::receive(const std::string& address, std::shared_ptr<const TileLabels> labels,
                           std::shared_ptr<BitmapData> picture) {
    const auto it = cells_.find(address);
    if (it == cells_.end()) return;
    it->second.labels = std::move(labels);
    pictures_.setBase(address, std::move(picture));
    schedule();
}

void VectorLabels::setZooming(bool zooming) {
    zooming_ = zooming;
    // During the zoom the cells' pictures stretch with their labels. At its end the tiles are
    // made again: the node draws every label, the cells show their bare pictures meanwhile.
    if (zooming_ && due_) due_->stop();
    if (!zooming_) {
        if (placed_) {
            handover_ = true;
            pictures_.showBases();
            node_->setLabels(placement_.drawList(placement_.view));
            present();
        }
        zoomEndedAt_ = Scheduler::current().now();
        schedule();
    }
}

bool VectorLabels::isSettled() const { return !(due_ && due_->isRunning()) && !fading_ && pictures_.isSettled(); }

void VectorLabels::schedule() {
    if (zooming_ || (due_ && due_->isRunning())) return;
    due_ = Scheduler::current().callLater(0, [this] { place(); });
}

LabelView VectorLabels::currentView() const {
    const double t = space_->getTileSize();
    const double scale = space_->getTileScale() > 0 ? space_->getTileScale() : 1;
    const double width = space_->getSpanX(), height = space_->getSpanY();
    return {space_->getCenterM() * t - width / 2 / scale,
            space_->getCenterN() * t - height / 2 / scale,
            scale,
            width,
            height,
            static_cast<double>(space_->getTileLevel())};
}

std::vector<TileInView> VectorLabels::cellsInView(std::int32_t level) const {
    const double t = space_->getTileSize();
    std::vector<TileInView> tiles;
    tiles.reserve(cells_.size());
    for (const auto& [address, cell] : cells_) {
        if (cell.level != level || !cell.labels || cell.labels->extent == 0) continue;
        const std::optional<VectorTileAddress> part = VectorTileAddress::parse(address);
        const int overzoom = part ? part->overzoom : 0;
        const double split = static_cast<double>(std::uint64_t{1} << overzoom);
        const double column = part ? part->column : 0, row = part ? part->row : 0;
        const double extent = cell.labels->extent;
        TileInView tile{cell.labels,           cell.level,        cell.m, cell.n, t * split / extent,
                        (cell.m - column) * t, (cell.n - row) * t};
        if (overzoom > 0) tile.ownX = column * extent / split, tile.ownY = row * extent / split;
        if (overzoom > 0) tile.ownSize = extent / split;
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

bool VectorLabels::allCellsIn() const {
    for (const auto& [address, cell] : cells_) {
        if (!cell.labels) return false;
    }
    return true;
}

void VectorLabels::place() {
    if (due_) due_->stop();
    if (!space_ || zooming_) return;
    // Cells of another level stay only until the first placement after a zoom.
    const std::int32_t level = space_->getTileLevel();
    std::erase_if(cells_, [level](const auto& entry) { return entry.second.level != level; });
    pictures_.keepLevel(level);
    const LabelView view = currentView();
    if (placed_ && !view.samePlacementAs(placement_.view) && !allCellsIn() &&
        Scheduler::current().now() - zoomEndedAt_ < kZoomWaitMs / 1000) {
        // After a zoom the old labels stay, stretched, until the new level's are all in: no fade out and back.
        due_ = Scheduler::current().callLater(kFadeStepMs, [this] { place(); });
        return;
    }
    const std::vector<TileInView> tiles = cellsInView(space_->getTileLevel());
    placement_ = placer_.place(tiles, view, placed_ ? &placement_ : nullptr);
    placed_ = true;
    ++placements_;
    fading_ = true;
    showPlacement();
}

void VectorLabels::showPlacement() {
    // The node at the view's top-left, unscaled: a zoom's stretch ends here.
    node_->setScale(1, 1);
    node_->setPosition(-placement_.view.width / 2, -placement_.view.height / 2);
    present();
}

void VectorLabels::onFadeStep() {
    if (fading_) fading_ = placement_.advance(kFadeStepMs);
    present();
}

void VectorLabels::present() {
    // Moved with the map since the placement: the list stays in the placement's own screen pixels.
    std::vector<LabelGlyphs> list = placement_.drawList(placement_.view);
    if (zooming_ || placement_.view.zoom != space_->getTileLevel()) {
        // Tiles stretched by a zoom, or of a new level not yet placed: the cells wait for a placement.
        if (handover_ && fading_) node_->setLabels(std::move(list));
    } else {
        // The view now, in the placement's screen pixels: the cells in sight end a hand-over.
        const LabelView now = currentView();
        const LabelView& at = placement_.view;
        const Rect shown{(now.left - at.left) * at.scale, (now.top - at.top) * at.scale, now.width, now.height};
        // Handing over, the node keeps those labels the cells in sight do not show whole yet.
        std::vector<LabelGlyphs> held = pictures_.compose(list, at, space_->getTileSize(), shown);
        handover_ = handover_ && !(held.empty() && pictures_.isSettled());
        node_->setLabels(handover_ ? std::move(held) : std::vector<LabelGlyphs>{});
    }
    // The timer runs while a label fades or the node holds them for the tiles.
    const bool looking = fading_ || handover_;
    if (looking && !fade_) {
        fade_ = Scheduler::current().createTimer(kFadeStepMs);
        fade_->onTimer.add([this] { onFadeStep(); });
    }
    if (looking && !fade_->isRunning()) fade_->start();
    if (!looking && fade_) fade_->stop();
}

}  // namespace vqmap
