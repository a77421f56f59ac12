#pragma once

#include <functional>
#include <utility>

namespace vqmap {

// A deferred call: the unit of the work queues and of the map's animation queue. Arguments are
// bound at construction (a member function takes its object pointer as the first argument), so
// the queue only ever sees a call without arguments. Held through std::shared_ptr: the queue
// and the caller that may cancel it share one action.
class Action {
public:
    explicit Action(std::function<void()> method);

    template <typename F, typename... Args>
    requires(sizeof...(Args) > 0) explicit Action(F method, Args... args)
        : Action(std::function<void()>([method, args...]() { std::invoke(method, args...); })) {}

    virtual ~Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // Runs the call, then marks it called. Does not look at the cancel flag: the queues do.
    void call();
    // A cancelled action stays in its queue until reached and is then dropped unrun.
    void cancel();
    // Pending again, the same call: lets its owner queue it anew once no queue holds it any more
    // (its shared_ptr then has one owner), without making another.
    void rearm();
    // Neither cancelled nor called.
    bool isPending() const { return !cancel_ && !called_; }
    bool isCalled() const { return called_; }
    bool isCancelled() const { return cancel_; }

private:
    std::function<void()> method_;
    bool called_ = false;
    bool cancel_ = false;
};

}  // namespace vqmap
