#pragma once

#include <memory>

#include "vqmap/utils/Signal.hpp"

namespace vqmap {

class Map;
struct CommandContext;

// A user tool on the map. It is started by execute, waits for whatever it needs and ends once,
// by success, error or terminate. Each ending fires the signal of its kind, then runs the
// clean-up hook, then fires onDestroy: listeners of the outcome see the command before it
// cleans up, and whoever started it learns of the end last. Endings of a command that is not
// running are ignored, so a late reply cannot end a command twice.
//
// Held by std::shared_ptr (the manager and groups share their steps); an ending keeps the
// command alive until it returns even when a listener drops the last other owner.
class Command : public std::enable_shared_from_this<Command> {
public:
    Command() = default;
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Stores both; a group passes them on to its steps.
    virtual void initialize(Map* map, std::shared_ptr<CommandContext> context);
    void execute();

    void success();
    void error();
    void terminate();

    bool isRunning() const { return running_; }
    Map* getMap() const { return map_; }
    CommandContext* getContext() const { return context_.get(); }

    Signal<Command&> onSuccess;
    Signal<Command&> onError;
    Signal<Command&> onTerminate;
    Signal<Command&> onDestroy;

protected:
    // Start-up and clean-up of a subclass; the base does nothing.
    virtual void handleOnExecute() {}
    virtual void handleOnDestroy() {}

    Map* map_ = nullptr;  // not owned: the map owns the manager that runs its commands
    std::shared_ptr<CommandContext> context_;

private:
    void end(Signal<Command&>& outcome);

    bool running_ = false;
};

}  // namespace vqmap
