#pragma once

#include <memory>

#include "vqmap/utils/Signal.hpp"

namespace vqmap {

class Command;
class DisplayNode;
class Map;

// Runs one top-level command at a time for its map: starting a command terminates the running
// one first (its clean-up runs and onDestroy fires for it), then the new one starts with a fresh
// context.
class CommandManager {
public:
    explicit CommandManager(Map* map);
    ~CommandManager();
    CommandManager(const CommandManager&) = delete;
    CommandManager& operator=(const CommandManager&) = delete;

    void execute(std::shared_ptr<Command> command);
    // Terminates the running command, if any.
    void terminate();

    Command* getCommand() const { return command_.get(); }
    Map* getMap() const { return map_; }
    // A drawing surface for commands, taking no pointer input; the map puts it above its layers.
    const std::shared_ptr<DisplayNode>& getCanvas() const { return canvas_; }

    Signal<Command&> onExecute;  // a command was started (before its own start-up runs)
    Signal<Command&> onDestroy;  // a command ended, in any of the three ways

protected:
    void handleOnDestroy(Command& ended);

private:
    Map* map_;  // the owner
    std::shared_ptr<Command> command_;
    std::shared_ptr<DisplayNode> canvas_;
};

}  // namespace vqmap
