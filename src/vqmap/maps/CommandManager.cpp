#include "vqmap/maps/CommandManager.hpp"

#include <utility>

#include "vqmap/maps/Command.hpp"
#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"

namespace vqmap {

CommandManager::CommandManager(Map* owner) : map_(owner), canvas_(std::make_shared<DisplayNode>()) {
    canvas_->setMouseEnabled(false);
    canvas_->setMouseChildren(false);
}

CommandManager::~CommandManager() {
    // The running command must not call back into a manager that is gone.
    if (command_) command_->onDestroy.remove(this, &CommandManager::handleOnDestroy);
}

void CommandManager::execute(std::shared_ptr<Command> next) {
    if (!next) return;
    terminate();
    command_ = next;
    next->initialize(map_, std::make_shared<CommandContext>());
    next->onDestroy.addOnce(this, &CommandManager::handleOnDestroy);
    onExecute.dispatch(*next);
    next->execute();
}

void CommandManager::terminate() {
    if (!command_) return;
    std::shared_ptr<Command> running = command_;
    running->terminate();
}

void CommandManager::handleOnDestroy(Command& ended) {
    // Keeps the command alive while the manager's own listeners see it.
    std::shared_ptr<Command> hold;
    if (command_.get() == &ended) hold = std::exchange(command_, nullptr);
    onDestroy.dispatch(ended);
}

}  // namespace vqmap
