#pragma once

#include <iostream>
#include <optional>
#include <string_view>

#include "common/ArgParser.hpp"

namespace vqmap {

// What every program of the tree does first with its command line: --help prints the usage on
// `out` and ends with status 0; a broken rule prints "PROGRAM: problem", a new line and the usage
// on `err` and ends with status 2. Each returns the exit status when the program stops there,
// nothing when its work goes on (and then writes nothing).
class ToolPrologue {
public:
    // Parses argv (the program name first) with the program's declarations.
    static std::optional<int> parse(ArgParser& parser, int argc, const char* const* argv, std::ostream& out = std::cout,
                                    std::ostream& err = std::cerr);
    // For a program whose own options class parsed: whether it parsed, --help, its problem.
    static std::optional<int> answer(std::string_view program, bool parsed, bool helpAsked, std::string_view problem,
                                     std::string_view usage, std::ostream& out = std::cout,
                                     std::ostream& err = std::cerr);
    // A problem the program found itself after parsing (a value out of range): always status 2.
    static int refuse(std::string_view program, std::string_view problem, std::string_view usage,
                      std::ostream& err = std::cerr);
};

}  // namespace vqmap
