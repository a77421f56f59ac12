#include "vqmap/commands/FunctionCommand.hpp"

#include <utility>

#include "vqmap/maps/CommandContext.hpp"

namespace vqmap {

FunctionCommand::FunctionCommand(Closure function) : closure_(std::move(function)) {}

void FunctionCommand::handleOnExecute() {
    // A command run outside a manager or group has no context yet; give it a private one.
    if (!context_) context_ = std::make_shared<CommandContext>();
    if (closure_) closure_(*context_);
    success();
}

}  // namespace vqmap
