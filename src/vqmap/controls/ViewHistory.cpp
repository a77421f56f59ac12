#include "vqmap/controls/ViewHistory.hpp"

#include <cmath>
#include <memory>

#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/Event.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {

ViewHistory::ViewHistory() { clear(); }

ViewHistory::~ViewHistory() = default;

void ViewHistory::clear() {
    endReplay();
    pending_ = true;
    indexer_ = -1;
    open_ = false;
    history_.clear();
    onChange.dispatch();
}

bool ViewHistory::canUndo() const { return !history_.empty() && indexer_ >= 0; }

bool ViewHistory::canRedo() const {
    return !history_.empty() && indexer_ < static_cast<std::int32_t>(history_.size()) - 1;
}

void ViewHistory::undo() {
    if (map_ && pending_) closeOpenRecord();
    if (map_ && pending_ && canUndo()) {
        processAction(false);
        --indexer_;
    }
    onChange.dispatch();
}

void ViewHistory::redo() {
    if (map_ && pending_) closeOpenRecord();
    if (map_ && pending_ && canRedo()) {
        ++indexer_;
        processAction(true);
    }
    onChange.dispatch();
}

void ViewHistory::moveTo(double x, double y) {
    if (map_) map_->moveTo(x, y);
}

void ViewHistory::zoomTo(Point point, double level) {
    if (map_) map_->zoomTo(point, level);
}

void ViewHistory::setCenter(double x, double y, double level) {
    if (map_) map_->setCenter(x, y, level);
}

void ViewHistory::onIniitalize() {
    // Should the control go without being removed, its book takes the listeners off the map.
    mapListeners_.add(*map_, map_->onMove, this, &ViewHistory::onMapMove);
    mapListeners_.add(*map_, map_->onZoom, this, &ViewHistory::onMapZoom);
    mapListeners_.add(*map_, map_->onRedraw, this, &ViewHistory::noteView);
    noteView();
}

void ViewHistory::onRemove() {
    mapListeners_.removeAll();
    closeOpenRecord();
    endReplay();
}

void ViewHistory::onMapMove(double, double, bool start, bool stop) {
    backupHistory(TYPE_MOVE, start, stop, std::nullopt);
    noteView();
}

void ViewHistory::onMapZoom(Point point, double, bool start, bool stop) {
    backupHistory(TYPE_ZOOM, start, stop, point);
    noteView();
}

void ViewHistory::noteView() {
    viewX_ = map_->getCenterX();
    viewY_ = map_->getCenterY();
    viewZ_ = map_->getCurrentLevel();
}

void ViewHistory::backupHistory(std::int32_t type, bool start, bool stop, std::optional<Point> point) {
    if (pending_) {
        if (start && !stop) {
            beginRecord(type, point);
        } else if (stop && !start) {
            endRecord(type, point);
        }
    }
    if (start || stop) onChange.dispatch();
}

void ViewHistory::beginRecord(std::int32_t type, std::optional<Point> point) {
    closeOpenRecord();
    current_ = ViewRecord{};
    current_.type = type;
    // The map announces a step after taking it: the change began at the view before this step.
    current_.prevX = viewX_;
    current_.prevY = viewY_;
    current_.prevZ = viewZ_;
    current_.prevP = point;
    open_ = true;
}

void ViewHistory::endRecord(std::int32_t type, std::optional<Point> point) {
    if (!open_ || current_.type != type) return;
    noteView();
    complete(point);
}

void ViewHistory::closeOpenRecord() {
    // The zoom point of the beginning stands for the end the change has not given yet.
    if (open_) complete(current_.prevP);
}

void ViewHistory::complete(std::optional<Point> point) {
    current_.nextX = viewX_;
    current_.nextY = viewY_;
    current_.nextZ = viewZ_;
    current_.nextP = point;
    open_ = false;
    commit(current_);
}

void ViewHistory::commit(const ViewRecord& record) {
    // A tap on the map begins and ends a move that went nowhere: there is nothing to undo, and
    // the redo branch stays.
    if (record.prevX == record.nextX && record.prevY == record.nextY && record.prevZ == record.nextZ) return;
    history_.erase(history_.begin() + (indexer_ + 1), history_.end());
    history_.push_back(record);
    indexer_ = static_cast<std::int32_t>(history_.size()) - 1;
    while (history_.size() > MAX_RECORDS) {
        history_.pop_front();
        --indexer_;
    }
}

void ViewHistory::processAction(bool forward) {
    pending_ = false;
    const ViewRecord& record = history_[static_cast<std::size_t>(indexer_)];
    const double x = forward ? record.nextX : record.prevX;
    const double y = forward ? record.nextY : record.prevY;
    const double z = forward ? record.nextZ : record.prevZ;
    const std::size_t queued = map_->getAnimateActions().size();
    if (record.type == TYPE_MOVE) {
        // The map's moveTo truncates the pixel distance per step: 100 pixels worked out as
        // 99.9999999 would end 4 pixels short, so the distance is rounded to whole pixels first.
        const double s = map_->getSpace().getCurrentPixelScale();
        map_->moveBy(-std::round((x - map_->getCenterX()) * s), -std::round((map_->getCenterY() - y) * s));
    } else {
        map_->animateToCenter(x, y, z);
    }
    // No step queued: nothing will animate, so no notification would ever end the replay.
    if (map_->getAnimateActions().size() == queued) {
        pending_ = true;
        return;
    }
    frames_.add(*this, EventType::EnterFrame, this, &ViewHistory::onReplayFrame);
}

void ViewHistory::onReplayFrame(Event&) {
    if (!map_ || !map_->getAnimateActions().empty()) return;
    endReplay();
    onChange.dispatch();
}

void ViewHistory::endReplay() {
    frames_.removeAll();
    pending_ = true;
}

}  // namespace vqmap
