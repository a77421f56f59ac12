#include "vqmap/platform/display/NodeListeners.hpp"

#include <algorithm>
#include <utility>

namespace vqmap {

NodeListeners::~NodeListeners() { removeAll(); }

void NodeListeners::addEntry(DisplayNode& node, EventType type, const ListenerKey& key, DisplayNode::Listener fn) {
    node.addEventListener(type, key, std::move(fn));
    const auto same = [&](const Entry& e) { return e.node == &node && e.type == type && e.key == key; };
    if (std::any_of(entries_.begin(), entries_.end(), same)) return;
    std::weak_ptr<DisplayNode> weak = node.weak_from_this();
    const bool shared = !weak.expired();
    entries_.push_back(Entry{&node, std::move(weak), shared, type, key});
}

void NodeListeners::removeEntry(DisplayNode* node, EventType type, const ListenerKey& key) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return e.node == node && e.type == type && e.key == key; });
    if (it == entries_.end()) return;
    const Entry entry = *it;
    entries_.erase(it);
    detach(entry);
}

void NodeListeners::removeAll() {
    std::vector<Entry> entries;
    entries.swap(entries_);
    for (const Entry& entry : entries) detach(entry);
}

void NodeListeners::detach(const Entry& entry) {
    if (!entry.shared) {
        entry.node->removeEventListener(entry.type, entry.key);
        return;
    }
    if (const auto node = entry.weak.lock()) node->removeEventListener(entry.type, entry.key);
}

}  // namespace vqmap
