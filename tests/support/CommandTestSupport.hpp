#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vqmap/maps/Command.hpp"

namespace vqmap::test {

// A command that records its start and clean-up in a shared log and otherwise waits (for taps,
// a reply) until a test ends it; `onStart` may end it at once.
class LoggingCommand : public Command {
public:
    LoggingCommand(std::string name, std::vector<std::string>& log, std::function<void(Command&)> onStart = {})
        : name_(std::move(name)), log_(log), onStart_(std::move(onStart)) {
        onSuccess.add([this](Command&) { log_.push_back(name_ + " success"); });
        onError.add([this](Command&) { log_.push_back(name_ + " error"); });
        onTerminate.add([this](Command&) { log_.push_back(name_ + " terminate"); });
        onDestroy.add([this](Command&) { log_.push_back(name_ + " destroy"); });
    }

protected:
    void handleOnExecute() override {
        log_.push_back(name_ + " execute");
        if (onStart_) onStart_(*this);
    }
    void handleOnDestroy() override { log_.push_back(name_ + " clean-up"); }

private:
    std::string name_;
    std::vector<std::string>& log_;
    std::function<void(Command&)> onStart_;
};

}  // namespace vqmap::test
