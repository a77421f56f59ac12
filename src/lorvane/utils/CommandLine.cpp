/*
 * Declares the program's options once and uses that declaration both to parse arguments and to
 * print the usage text. Parsing copies the values into a plain result; problems are returned as
 * text in error, so a caller has to look at that before using the rest.
 */
#include "lorvane/utils/CommandLine.hpp"

#include "common/ArgParser.hpp"

namespace lorvane {

namespace {

// The names given here are the keys that parse looks up with value(), so renaming an option means
// changing both places.
vqmap::ArgParser makeParser() {
    vqmap::ArgParser parser("lorvane", "  The offline Taipei street map.\n");
    parser.addOption("tiles", "DIR", "a tile folder {level}/{column}/{row}.png instead of the installed one");
    parser.addOption("vector-tiles", "FILE", "a vector pack (.mbtiles or {z}/{x}/{y} folder) as the base map");
    parser.addOption("style", "FILE", "with --vector-tiles: its style (default: the installed styles/taipei.json)");
    parser.addOption("nmea", "FILE", "replay an NMEA log as the device's position (simulation)");
    parser.addOption("documents", "DIR", "the documents folder (Pondaro/ with the settings) instead of the user's");
    parser.addOption("search", "TEXT", "search TEXT once the map has located the user");
    parser.addOption("screenshot", "FILE", "write a PNG of the window once the map has settled, and exit");
    return parser;
}

}  // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    vqmap::ArgParser parser = makeParser();
    CommandLine result;
    // After a failed parse only error is set; the other fields keep their defaults.
    if (!parser.parse(arguments)) {
        result.error = parser.error();
        return result;
    }
    result.helpAsked = parser.helpAsked();
    result.tilesPath = parser.value("tiles");
    result.vectorTilesPath = parser.value("vector-tiles");
    result.stylePath = parser.value("style");
    // This test needs --vector-tiles absent and the next needs it present, so at most one of them
    // fires and neither overwrites the other's message. Both look only at which options were
    // given, not at the files they name.
    if (result.stylePath && !result.vectorTilesPath) result.error = "--style goes with --vector-tiles";
    if (result.tilesPath && result.vectorTilesPath) result.error = "--tiles and --vector-tiles exclude each other";
    // These are filled in even when a test above has set error.
    result.screenshotPath = parser.value("screenshot");
    result.nmeaPath = parser.value("nmea");
    result.documentsPath = parser.value("documents");
    result.searchText = parser.value("search");
    return result;
}

std::string CommandLine::usage() { return makeParser().usage(); }

}  // namespace lorvane
