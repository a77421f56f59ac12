#include "vqmap/maps/Command.hpp"

#include <utility>

#include "vqmap/maps/CommandContext.hpp"

namespace vqmap {

void Command::initialize(Map* owner, std::shared_ptr<CommandContext> shared) {
    map_ = owner;
    context_ = std::move(shared);
}

void Command::execute() {
    running_ = true;
    handleOnExecute();
}

void Command::success() { end(onSuccess); }

void Command::error() { end(onError); }

void Command::terminate() { end(onTerminate); }

void Command::end(Signal<Command&>& outcome) {
    if (!running_) return;
    running_ = false;
    // A listener of onDestroy (the manager, a group) may drop the last owner of this command.
    std::shared_ptr<Command> self = weak_from_this().lock();
    outcome.dispatch(*this);
    handleOnDestroy();
    onDestroy.dispatch(*this);
}

}  // namespace vqmap
