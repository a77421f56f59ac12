#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vqmap/maps/Command.hpp"
#include "vqmap/utils/SignalListeners.hpp"

namespace vqmap {

class Action;

// A sequence of commands sharing one context. Each step after the first is started through the
// Threader work queue once the previous step succeeded, never inside the finishing step's call;
// the first failing step fails the group. With repeat set the group starts over after its last
// step and ends only when terminated or when a step fails.
class CommandGroup : public Command {
public:
    CommandGroup() = default;
    ~CommandGroup() override;

    // Steps are meant to be added before the group runs; one added later still gets the group's
    // map and context.
    void add(std::shared_ptr<Command> command);
    void setRepeat(bool flag) { repeat_ = flag; }
    bool getRepeat() const { return repeat_; }

    void initialize(Map* map, std::shared_ptr<CommandContext> context) override;

    const std::vector<std::shared_ptr<Command>>& getCommands() const { return commands_; }
    std::int32_t getIndex() const { return index_; }
    Command* getCurrent() const { return current_.get(); }
    // True while the start of the next step waits in the work queue.
    bool isStartPending() const;

protected:
    void handleOnExecute() override;
    void handleOnDestroy() override;

    void processQueue();
    void executeCommand();
    void handleOnCommandSuccess(Command& step);
    void handleOnCommandError(Command& step);

private:
    void releaseCurrent();
    void cancelPendingStart();

    std::vector<std::shared_ptr<Command>> commands_;
    std::int32_t index_ = 0;  // the next step to start
    std::shared_ptr<Command> current_;
    bool repeat_ = false;
    std::shared_ptr<Action> pendingStart_;  // queued processQueue, cancelled on clean-up
    SignalListeners stepListeners_;         // the current step's success and error
};

}  // namespace vqmap
