#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lorvane {

// What the command line asks of the application.
struct CommandLine {
    std::optional<std::string> tilesPath;       // a tile folder to show instead of the installed one
    std::optional<std::string> screenshotPath;  // render once the tiles are in, write this PNG, exit
    std::string error;                          // not empty when the arguments were not understood

    static CommandLine parse(const std::vector<std::string>& arguments);
    static const char* usage() { return "usage: lorvane [--tiles DIR] [--screenshot FILE]"; }
};

}  // namespace lorvane
