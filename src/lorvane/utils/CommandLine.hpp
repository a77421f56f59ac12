#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lorvane {

// What the command line asks of the application.
struct CommandLine {
    std::optional<std::string> screenshotPath;  // render the first frames, write this PNG, exit
    std::string error;                          // not empty when the arguments were not understood

    static CommandLine parse(const std::vector<std::string>& arguments);
};

}  // namespace lorvane
