#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "vqmap/controls/ViewRecord.hpp"
#include "vqmap/maps/Control.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/display/NodeListeners.hpp"
#include "vqmap/utils/Signal.hpp"
#include "vqmap/utils/SignalListeners.hpp"

namespace vqmap {

class Event;

// Records each move and zoom of the map, so that the user can step back (undo) and forth (redo)
// through earlier views.
//
// Recording: a move or zoom notification that only begins a change opens a record (`current`)
// with the view just before it (the map announces a step once taken, and the first step of a
// queued animation already moves or zooms); one that only ends a change of the same kind
// completes it with the view then and appends it after the record an undo would revert,
// dropping those past it (a new change ends the redo branch). A change that ended where it
// began (a tap) is left out. Notifications with both flags or neither record nothing. A change
// that begins while another is still open (a wheel turn during a drag) completes the open one
// where the new one begins, so that consecutive records meet; an end that finds no open record
// of its kind (after clear() in the middle of a gesture) is ignored. At most 99 records are
// kept: the oldest go first.
//
// Replaying: undo returns to the record's beginning, redo to its end, as an animation of the
// map: a move record by an animated move that brings the recorded centre to the screen centre,
// by the distance rounded to whole pixels (the map's steps may still drop a remainder of under
// one pixel per step); a zoom record by an animated zoom that ends at the recorded centre and
// level, so that jumps and screen resizes since the record do not shift where it lands. Nothing
// is recorded while the replay runs, and undo and redo are refused. The replay lasts until the
// map's queue of animation steps has run empty (the snap to a whole level that follows a
// replayed zoom belongs to it); one that queues no step at all (a move of under 5 pixels) is
// over at once. An undo or redo while a change is still open first completes its record at the
// current view.
//
// onChange tells that the history or its position changed: on every beginning or end of a
// change, every undo and redo (also a refused one), the end of a replay, and clear().
class ViewHistory : public Control {
public:
    static constexpr std::int32_t TYPE_MOVE = 0;
    static constexpr std::int32_t TYPE_ZOOM = 1;
    static constexpr std::size_t MAX_RECORDS = 99;

    // An empty history, recording.
    ViewHistory();
    ~ViewHistory() override;

    // Empties the history and ends a replay; the listeners of onChange stay.
    void clear();
    bool canUndo() const;
    bool canRedo() const;
    // Replays the record at the indexer backwards, then lowers the indexer; only while
    // recording. Dispatches onChange either way.
    void undo();
    // Raises the indexer, then replays that record forwards; only while recording. Dispatches
    // onChange either way.
    void redo();

    // The map's operations of the same names; nothing before the control is initialized.
    void moveTo(double x, double y);
    void zoomTo(Point point, double level);
    void setCenter(double x, double y, double level);

    // Oldest first.
    const std::deque<ViewRecord>& getHistory() const { return history_; }
    // The index of the record an undo would revert; -1 when there is none.
    std::int32_t getIndexer() const { return indexer_; }
    // The record of the change under way, or null.
    const ViewRecord* getCurrent() const { return open_ ? &current_ : nullptr; }
    // True while recording, false while a replay runs.
    bool isPending() const { return pending_; }

    Signal<> onChange;

protected:
    // Listens to the map's onMove and onZoom, and to onRedraw for its jumps.
    void onIniitalize() override;
    // Stops listening; an open record is completed and a replay ends.
    void onRemove() override;

    void onMapMove(double dx, double dy, bool start, bool stop);
    void onMapZoom(Point point, double delta, bool start, bool stop);
    // One notification of a change; point is the zoom point, none for a move (the amounts moved
    // or zoomed are not needed).
    void backupHistory(std::int32_t type, bool start, bool stop, std::optional<Point> point);
    // Replays the record at the indexer: to its end when forward, else to its beginning.
    void processAction(bool forward);

private:
    // Keeps the view as it is now, after a move or zoom step or a jump.
    void noteView();
    void beginRecord(std::int32_t type, std::optional<Point> point);
    void endRecord(std::int32_t type, std::optional<Point> point);
    // Completes the open record, if any, at the view noted last (before a step that begins
    // another change).
    void closeOpenRecord();
    // Completes the open record at the view noted last and commits it.
    void complete(std::optional<Point> point);
    // Appends a completed change after the indexer, dropping the redo branch and the oldest
    // records beyond the cap; a change that ended where it began is left out.
    void commit(const ViewRecord& record);
    void onReplayFrame(Event& event);
    void endReplay();

    std::deque<ViewRecord> history_;
    std::int32_t indexer_ = -1;
    ViewRecord current_;  // the change under way, while open
    // The view after the last step or jump the map announced: where a change began whose first
    // step, already taken when it is announced, moved or zoomed the map.
    double viewX_ = ViewRecord::kUnset;
    double viewY_ = ViewRecord::kUnset;
    double viewZ_ = ViewRecord::kUnset;
    bool open_ = false;
    bool pending_ = true;
    NodeListeners frames_;          // the frame watch of a running replay
    SignalListeners mapListeners_;  // the map's move, zoom and redraw, while on it
};

}  // namespace vqmap
