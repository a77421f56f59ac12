/*
 * Entries leave the book before their listeners are taken off the signals.
 */
#include "vqmap/utils/SignalListeners.hpp"

#include <algorithm>

namespace vqmap {

void SignalListeners::removeEntry(const void* signal, const ListenerKey& key) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return e.signal == signal && e.key == key; });
    if (it == entries_.end()) return;
    // Moved out first, since the erase would destroy the detach function still to be run.
    const Entry entry = std::move(*it);
    entries_.erase(it);
    detach(entry);
}

void SignalListeners::removeAll() {
    std::vector<Entry> entries;
    entries.swap(entries_);
    for (const Entry& entry : entries) detach(entry);
}

void SignalListeners::detach(const Entry& entry) {
    // The weak pointer was empty from the start here, so lock() would fail and leave the listener
    // on.
    if (!entry.shared) {
        entry.detach();
        return;
    }
    // Held while removing, so the holder cannot go in the middle.
    if (const auto holder = entry.holder.lock()) entry.detach();
}

}  // namespace vqmap
