#include "lorvane/utils/CommandLine.hpp"

namespace lorvane {

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    CommandLine result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--screenshot" && hasValue) {
            result.screenshotPath = arguments[++i];
        } else if (argument == "--tiles" && hasValue) {
            result.tilesPath = arguments[++i];
        } else {
            result.error = "unknown or incomplete argument: " + argument;
            break;
        }
    }
    return result;
}

}  // namespace lorvane
