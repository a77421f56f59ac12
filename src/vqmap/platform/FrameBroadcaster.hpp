#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace vqmap {

class DisplayNode;
class Scheduler;

// Platform-internal: turns each frame tick of the current scheduler into an enter-frame event
// for every node that listens to it, on or off stage, in the order the nodes first listened.
class FrameBroadcaster {
public:
    static FrameBroadcaster& instance();

    void add(DisplayNode* node);
    void remove(DisplayNode* node);
    // Follows Scheduler::current() when it changed since the last call (called on every add and
    // by each new stage, so a scheduler installed by a test is picked up).
    void follow();
    // One enter-frame round; public so that hosts without a scheduler tick can drive it.
    void tick();

private:
    FrameBroadcaster() = default;

    std::vector<DisplayNode*> nodes_;
    std::unordered_set<DisplayNode*> live_;
    std::vector<DisplayNode*> snapshot_;
    const Scheduler* followed_ = nullptr;
    bool ticking_ = false;
};

}  // namespace vqmap
