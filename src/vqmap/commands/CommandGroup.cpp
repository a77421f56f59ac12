#include "vqmap/commands/CommandGroup.hpp"

#include <utility>

#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/workers/Threader.hpp"

namespace vqmap {

CommandGroup::~CommandGroup() {
    // The queued start holds a plain pointer to this group.
    cancelPendingStart();
}

void CommandGroup::add(std::shared_ptr<Command> command) {
    if (!command) return;
    if (context_) command->initialize(map_, context_);
    commands_.push_back(std::move(command));
}

void CommandGroup::initialize(Map* owner, std::shared_ptr<CommandContext> shared) {
    Command::initialize(owner, shared);
    for (const std::shared_ptr<Command>& step : commands_) step->initialize(owner, shared);
}

bool CommandGroup::isStartPending() const { return pendingStart_ && pendingStart_->isPending(); }

void CommandGroup::handleOnExecute() { processQueue(); }

void CommandGroup::processQueue() {
    pendingStart_.reset();
    if (!isRunning()) return;
    if (index_ < static_cast<std::int32_t>(commands_.size())) {
        executeCommand();
        return;
    }
    index_ = 0;
    // A repeating group without steps has nothing to loop over: it succeeds like any other.
    if (repeat_ && !commands_.empty()) {
        executeCommand();
    } else {
        success();
    }
}

void CommandGroup::executeCommand() {
    current_ = commands_[static_cast<std::size_t>(index_)];
    ++index_;
    stepListeners_.addOnce(*current_, current_->onSuccess, this, &CommandGroup::handleOnCommandSuccess);
    stepListeners_.addOnce(*current_, current_->onError, this, &CommandGroup::handleOnCommandError);
    // Hold the step: it may end (and be released as current) inside its own execute.
    std::shared_ptr<Command> step = current_;
    step->execute();
}

void CommandGroup::handleOnCommandSuccess(Command& step) {
    if (current_.get() != &step) return;
    releaseCurrent();
    pendingStart_ = Threader::enqueue(&CommandGroup::processQueue, this);
}

void CommandGroup::handleOnCommandError(Command& step) {
    if (current_.get() != &step) return;
    releaseCurrent();
    error();
}

void CommandGroup::handleOnDestroy() {
    if (current_) {
        std::shared_ptr<Command> step = current_;
        releaseCurrent();
        step->terminate();
    }
    cancelPendingStart();
    index_ = 0;
}

// Drops both once-listeners: only one of them fired (or none, when terminating).
void CommandGroup::releaseCurrent() {
    stepListeners_.removeAll();
    current_.reset();
}

void CommandGroup::cancelPendingStart() {
    if (pendingStart_) pendingStart_->cancel();
    pendingStart_.reset();
}

}  // namespace vqmap
