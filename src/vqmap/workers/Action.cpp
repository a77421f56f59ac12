#include "vqmap/workers/Action.hpp"

namespace vqmap {

Action::Action(std::function<void()> method) : _method(std::move(method)) {}

void Action::call() {
    if (_method) _method();
    _called = true;
}

void Action::cancel() { _cancel = true; }

}  // namespace vqmap
