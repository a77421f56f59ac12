#include "lorvane/utils/CommandLine.hpp"

namespace lorvane {

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    CommandLine result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--screenshot" && i + 1 < arguments.size()) {
            result.screenshotPath = arguments[++i];
        } else {
            result.error = "unknown or incomplete argument: " + argument;
            break;
        }
    }
    return result;
}

}  // namespace lorvane
