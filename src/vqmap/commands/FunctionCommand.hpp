#pragma once

#include <functional>

#include "vqmap/maps/Command.hpp"

namespace vqmap {

// A plain function as a step of a command sequence: it is called with the shared context and
// the command succeeds at once, inside its own execute.
class FunctionCommand : public Command {
public:
    using Closure = std::function<void(CommandContext& context)>;

    explicit FunctionCommand(Closure function);

protected:
    void handleOnExecute() override;

private:
    Closure closure_;
};

}  // namespace vqmap
