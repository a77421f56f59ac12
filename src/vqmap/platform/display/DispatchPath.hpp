#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "vqmap/platform/display/DisplayNode.hpp"

namespace vqmap {

// Platform-internal: the ancestors of an event's target, parent first, fixed before any listener
// runs and each held, so that listeners may detach nodes. On the stack for the usual depths (a
// dispatch allocates nothing); a deeper tree spills into the heap.
class DispatchPath {
public:
    explicit DispatchPath(DisplayNode* parent) {
        for (DisplayNode* node = parent; node; node = node->getParent()) push(node);
    }
    std::size_t size() const { return size_; }
    DisplayNode* operator[](std::size_t i) const { return i < kInline ? inline_[i].node : spill_[i - kInline].node; }

private:
    struct Entry {
        DisplayNode* node = nullptr;
        std::shared_ptr<DisplayNode> hold;  // empty for a node not owned by a shared_ptr (a stage)
    };
    static constexpr std::size_t kInline = 24;

    void push(DisplayNode* node) {
        Entry entry{node, node->weak_from_this().lock()};
        if (size_ < kInline) {
            inline_[size_] = std::move(entry);
        } else {
            spill_.push_back(std::move(entry));
        }
        ++size_;
    }

    std::array<Entry, kInline> inline_;
    std::vector<Entry> spill_;
    std::size_t size_ = 0;
};

}  // namespace vqmap
