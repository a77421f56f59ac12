#include "lorvane/utils/CommandLine.hpp"

#include "vqmap/utils/ArgParser.hpp"

namespace lorvane {

namespace {

vqmap::ArgParser makeParser() {
    vqmap::ArgParser parser("lorvane", "  The offline Taipei street map.\n");
    parser.addOption("tiles", "DIR", "a tile folder {level}/{column}/{row}.png instead of the installed one");
    parser.addOption("screenshot", "FILE", "write a PNG once the visible tiles have loaded, and exit");
    return parser;
}

}  // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    vqmap::ArgParser parser = makeParser();
    CommandLine result;
    if (!parser.parse(arguments)) {
        result.error = parser.error();
        return result;
    }
    result.helpAsked = parser.helpAsked();
    result.tilesPath = parser.value("tiles");
    result.screenshotPath = parser.value("screenshot");
    return result;
}

std::string CommandLine::usage() { return makeParser().usage(); }

}  // namespace lorvane
