#include "vqmap/commands/CommandGroup.hpp"

#include <utility>

#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/workers/Threader.hpp"

namespace vqmap {

CommandGroup::~CommandGroup() {
    // The queued start holds a plain pointer to this group.
    cancelPendingStart();
    if (current) {
        current->onSuccess.remove(this, &CommandGroup::handleOnCommandSuccess);
        current->onError.remove(this, &CommandGroup::handleOnCommandError);
    }
}

void CommandGroup::add(std::shared_ptr<Command> command) {
    if (!command) return;
    if (context) command->initialize(map, context);
    commands.push_back(std::move(command));
}

void CommandGroup::initialize(Map* owner, std::shared_ptr<CommandContext> shared) {
    Command::initialize(owner, shared);
    for (const std::shared_ptr<Command>& step : commands) step->initialize(owner, shared);
}

bool CommandGroup::isStartPending() const { return pendingStart && pendingStart->isPending(); }

void CommandGroup::handleOnExecute() { processQueue(); }

void CommandGroup::processQueue() {
    pendingStart.reset();
    if (!isRunning()) return;
    if (index < static_cast<std::int32_t>(commands.size())) {
        executeCommand();
        return;
    }
    index = 0;
    // A repeating group without steps has nothing to loop over: it succeeds like any other.
    if (repeat && !commands.empty()) {
        executeCommand();
    } else {
        success();
    }
}

void CommandGroup::executeCommand() {
    current = commands[static_cast<std::size_t>(index)];
    ++index;
    current->onSuccess.addOnce(this, &CommandGroup::handleOnCommandSuccess);
    current->onError.addOnce(this, &CommandGroup::handleOnCommandError);
    // Hold the step: it may end (and be released as current) inside its own execute.
    std::shared_ptr<Command> step = current;
    step->execute();
}

void CommandGroup::handleOnCommandSuccess(Command& step) {
    if (current.get() != &step) return;
    releaseCurrent();
    pendingStart = Threader::enqueue(&CommandGroup::processQueue, this);
}

void CommandGroup::handleOnCommandError(Command& step) {
    if (current.get() != &step) return;
    releaseCurrent();
    error();
}

void CommandGroup::handleOnDestroy() {
    if (current) {
        std::shared_ptr<Command> step = current;
        releaseCurrent();
        step->terminate();
    }
    cancelPendingStart();
    index = 0;
}

// Drops both once-listeners: only one of them fired (or none, when terminating).
void CommandGroup::releaseCurrent() {
    current->onSuccess.remove(this, &CommandGroup::handleOnCommandSuccess);
    current->onError.remove(this, &CommandGroup::handleOnCommandError);
    current.reset();
}

void CommandGroup::cancelPendingStart() {
    if (pendingStart) pendingStart->cancel();
    pendingStart.reset();
}

}  // namespace vqmap
