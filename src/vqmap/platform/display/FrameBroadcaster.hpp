#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace vqmap {

class DisplayNode;

// Platform-internal: turns each frame tick of the current scheduler into an enter-frame event
// for every node that listens to it, on or off stage, in the order the nodes first listened.
class FrameBroadcaster {
public:
    static FrameBroadcaster& instance();

    void add(DisplayNode* node);
    void remove(DisplayNode* node);
    // Listens to Scheduler::current() if not yet (called on every add, by each new stage and on
    // stage input, so a scheduler installed by a test is picked up).
    void follow();
    // One enter-frame round; public so that hosts without a scheduler tick can drive it.
    void tick();

private:
    FrameBroadcaster() = default;

    std::vector<DisplayNode*> nodes_;
    std::unordered_set<DisplayNode*> live_;
    std::vector<DisplayNode*> snapshot_;
    bool ticking_ = false;
};

}  // namespace vqmap
