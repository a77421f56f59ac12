/*
 * Keeps a book of the listeners put on display nodes, so they can be detached singly or together.
 * Adding registers with the node and then records an entry; removal takes the entry out first and
 * detaches it afterwards.
 */
#include "vqmap/platform/display/NodeListeners.hpp"

#include <algorithm>
#include <utility>

namespace vqmap {

NodeListeners::~NodeListeners() { removeAll(); }

void NodeListeners::addEntry(DisplayNode& node, EventType type, const ListenerKey& key, DisplayNode::Listener fn,
                             bool useCapture, int priority) {
    node.addEventListener(type, key, std::move(fn), useCapture, priority);
    const auto same = [&](const Entry& e) {
        return e.node == &node && e.type == type && e.key == key && e.capture == useCapture;
    };
    // Priority is not compared: a repeat with another priority gets no second entry.
    if (std::any_of(entries_.begin(), entries_.end(), same)) return;
    std::weak_ptr<DisplayNode> weak = node.weak_from_this();
    // Expired here means no shared_ptr owns the node, so detach must use the raw pointer.
    const bool shared = !weak.expired();
    entries_.push_back(Entry{&node, std::move(weak), shared, type, key, useCapture});
}

void NodeListeners::removeEntry(DisplayNode* node, EventType type, const ListenerKey& key, bool useCapture) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.node == node && e.type == type && e.key == key && e.capture == useCapture;
    });
    if (it == entries_.end()) return;
    // Copied because erase destroys the entry that detach still reads.
    const Entry entry = *it;
    entries_.erase(it);
    detach(entry);
}

void NodeListeners::removeAll() {
    std::vector<Entry> entries;
    // The book is already empty while nodes are being called.
    entries.swap(entries_);
    for (const Entry& entry : entries) detach(entry);
}

void NodeListeners::detach(const Entry& entry) {
    if (!entry.shared) {
        entry.node->removeEventListener(entry.type, entry.key, entry.capture);
        return;
    }
    // The lock also keeps the node alive during the call.
    if (const auto node = entry.weak.lock()) node->removeEventListener(entry.type, entry.key, entry.capture);
}

}  // namespace vqmap
