#include "vqmap/platform/display/FrameBroadcaster.hpp"

#include <algorithm>
#include <memory>

#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/time/Scheduler.hpp"

namespace vqmap {

FrameBroadcaster& FrameBroadcaster::instance() {
    // Never destroyed: nodes in static storage may still unregister while the process exits.
    static auto* broadcaster = new FrameBroadcaster();
    return *broadcaster;
}

void FrameBroadcaster::add(DisplayNode* node) {
    if (live_.insert(node).second) nodes_.push_back(node);
    follow();
}

void FrameBroadcaster::remove(DisplayNode* node) {
    if (live_.erase(node) == 0) return;
    nodes_.erase(std::find(nodes_.begin(), nodes_.end(), node));
}

void FrameBroadcaster::follow() {
    Scheduler& scheduler = Scheduler::current();
    // Asked of the scheduler itself, not by its address: a test's new scheduler may sit where
    // the last one was. Old schedulers are never touched (they may be gone); their listener
    // ignores ticks from any scheduler that is not current.
    const ListenerKey key(this, 0);
    if (scheduler.onFrame.has(key)) return;
    const Scheduler* source = &scheduler;
    scheduler.onFrame.add(
        key,
        [this, source] {
            if (&Scheduler::current() == source) tick();
        },
        100);
}

void FrameBroadcaster::tick() {
    if (ticking_) return;  // a listener that drives frames itself does not nest rounds
    ticking_ = true;
    snapshot_ = nodes_;
    for (DisplayNode* node : snapshot_) {
        // Nodes removed (or destroyed) by an earlier listener of this round are skipped.
        if (live_.count(node) == 0) continue;
        const std::shared_ptr<DisplayNode> hold = node->weak_from_this().lock();
        Event event(EventType::EnterFrame);
        node->dispatchAtTarget(event);
    }
    ticking_ = false;
}

}  // namespace vqmap
