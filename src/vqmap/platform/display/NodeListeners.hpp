#pragma once

#include <memory>
#include <vector>

#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Event.hpp"
#include "vqmap/utils/Signal.hpp"

namespace vqmap {

// The event listeners a control holds on display nodes (the map, the stage, itself), removable
// one by one and all together when the control goes away. A listener reaches its owner only while
// this book exists. Nodes held by std::shared_ptr are tracked weakly, so removal skips a node that
// is gone or being destroyed; a node outside any shared_ptr (a stage on the stack) is assumed to
// outlive the control.
class NodeListeners {
public:
    NodeListeners() = default;
    ~NodeListeners();
    NodeListeners(const NodeListeners&) = delete;
    NodeListeners& operator=(const NodeListeners&) = delete;

    // owner->member for events of the type on node (E: Event or a subclass), in the capture or
    // the target-and-bubble phase (DisplayNode::addEventListener); adding it again keeps one.
    template <typename T, typename E>
    void add(DisplayNode& node, EventType type, T* owner, void (T::*member)(E&), bool useCapture = false,
             int priority = 0) {
        std::weak_ptr<const bool> alive = alive_;
        auto fn = DisplayNode::typed<E>([alive, owner, member](E& event) {
            if (alive.lock()) (owner->*member)(event);
        });
        addEntry(node, type, ListenerKey::of(owner, member), std::move(fn), useCapture, priority);
    }
    template <typename T, typename E>
    void remove(DisplayNode& node, EventType type, T* owner, void (T::*member)(E&), bool useCapture = false) {
        removeEntry(&node, type, ListenerKey::of(owner, member), useCapture);
    }
    void removeAll();

private:
    struct Entry {
        DisplayNode* node;
        std::weak_ptr<DisplayNode> weak;
        bool shared;  // node was held by a shared_ptr when the listener was added
        EventType type;
        ListenerKey key;
        bool capture;
    };

    void addEntry(DisplayNode& node, EventType type, const ListenerKey& key, DisplayNode::Listener fn, bool useCapture,
                  int priority);
    void removeEntry(DisplayNode* node, EventType type, const ListenerKey& key, bool useCapture);
    static void detach(const Entry& entry);

    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    std::vector<Entry> entries_;
};

}  // namespace vqmap
