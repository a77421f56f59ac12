#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lorvane {

// What the command line asks of the application. Parsed before anything of the window system
// starts, so that --help and bad arguments work without a display.
struct CommandLine {
    std::optional<std::string> tilesPath;        // a tile folder to show instead of the installed one
    std::optional<std::string> vectorTilesPath;  // a vector pack as the base map instead of the raster tiles
    std::optional<std::string> stylePath;        // its style (only with vectorTilesPath)
    std::optional<std::string> screenshotPath;   // render once the map has settled, write this PNG, exit
    std::optional<std::string> nmeaPath;         // replay this NMEA log as the location service
    std::optional<std::string> documentsPath;    // the documents folder instead of the user's
    std::optional<std::string> searchText;       // searched once start-up locating is over
    bool helpAsked = false;                      // -h or --help: print usage() and exit
    std::string error;                           // not empty when the arguments were not understood

    static CommandLine parse(const std::vector<std::string>& arguments);
    static std::string usage();
};

}  // namespace lorvane
