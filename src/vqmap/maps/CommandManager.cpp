#include "vqmap/maps/CommandManager.hpp"

#include <utility>

#include "vqmap/maps/Command.hpp"
#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/platform/DisplayNode.hpp"

namespace vqmap {

CommandManager::CommandManager(Map* owner) : map(owner), canvas(std::make_shared<DisplayNode>()) {
    canvas->setMouseEnabled(false);
    canvas->setMouseChildren(false);
}

CommandManager::~CommandManager() {
    // The running command must not call back into a manager that is gone.
    if (command) command->onDestroy.remove(this, &CommandManager::handleOnDestroy);
}

void CommandManager::execute(std::shared_ptr<Command> next) {
    if (!next) return;
    terminate();
    command = next;
    next->initialize(map, std::make_shared<CommandContext>());
    next->onDestroy.addOnce(this, &CommandManager::handleOnDestroy);
    onExecute.dispatch(*next);
    next->execute();
}

void CommandManager::terminate() {
    if (!command) return;
    std::shared_ptr<Command> running = command;
    running->terminate();
}

void CommandManager::handleOnDestroy(Command& ended) {
    // Keeps the command alive while the manager's own listeners see it.
    std::shared_ptr<Command> hold;
    if (command.get() == &ended) hold = std::exchange(command, nullptr);
    onDestroy.dispatch(ended);
}

}  // namespace vqmap
