/*
 * Runs a deferred call and keeps its called and cancelled flags, which rearm clears together.
 */
#include "vqmap/workers/Action.hpp"

namespace vqmap {

Action::Action(std::function<void()> method) : method_(std::move(method)) {}

void Action::call() {
    if (method_) method_();
    called_ = true;
}

void Action::cancel() { cancel_ = true; }

void Action::rearm() {
    called_ = false;
    cancel_ = false;
}

}  // namespace vqmap
