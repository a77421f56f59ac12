/*
 * Reads the tile baker's command line into BakeOptions and checks the values. makeParser builds
 * the same declarations for parsing and for the usage text. parse lets ArgParser judge the form of
 * the arguments, then checks levels, box and margin, and last gives the positionals their meaning
 * by mode.
 */
#include "BakeOptions.hpp"

#include <charconv>
#include <cmath>

#include "common/ArgParser.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap_bake {

namespace {

// Accepts "12-16" and "7", but not "16-12" or "12-25". The comparisons run only once parseRange
// has set both numbers.
bool parseLevels(const std::string& text, int& first, int& last) {
    return vqmap::ArgParser::parseRange(text, first, last) && first >= 0 && first <= last &&
           last <= BakeOptions::kMaxLevel;
}

// box is filled before its limits are checked, so it may hold a refused box when this returns
// false. The strict comparisons refuse a box without width or height.
bool parseBox(const std::string& text, vqmap::Extent& box) {
    double v[4];
    if (!vqmap::ArgParser::parseList(text, ',', v, 4)) return false;
    box = vqmap::Extent{v[0], v[1], v[2], v[3]};
    // Web Mercator reaches about 85.05 degrees of latitude.
    return v[0] < v[2] && v[1] < v[3] && v[0] >= -180 && v[2] <= 180 && v[1] >= -85.05 && v[3] <= 85.05;
}

}  // namespace

namespace {

vqmap::ArgParser makeParser() {
    vqmap::ArgParser parser(
        "vqmap-bake-tiles",
        "  Bakes the Web Mercator tile pyramid of the box (default: the Taipei city box) plus a margin of\n"
        "  tiles on every side into OUT_DIR/{level}/{m}/{n}.png, or checks that a tile folder (or an\n"
        "  .mbtiles file) holds every tile of the box, each readable (exit status 1 when any is missing\n"
        "  or unreadable, 2 when TILE_DIR is neither a folder nor a readable .mbtiles file).\n");
    parser.setForms({"DATA_DIR OUT_DIR [--levels A-B] [--bbox minLon,minLat,maxLon,maxLat] [--margin N]",
                     "--check TILE_DIR [--levels A-B] [--bbox minLon,minLat,maxLon,maxLat] [--margin N]"});
    parser.addFlag("check", "check TILE_DIR instead of baking");
    parser.addOption("levels", "A-B", "levels, or one level (default 12-16, at most 24)");
    parser.addOption("bbox", "minLon,minLat,maxLon,maxLat", "the box in degrees");
    parser.addOption("margin", "N", "tiles added on every side (default 4 when baking, 0 when checking)");
    // Both positionals are declared optional because the number needed depends on the mode; parse
    // checks it afterwards.
    parser.addPositional("DATA_DIR", "the open data folder (with --check: TILE_DIR, the folder checked)", false);
    parser.addPositional("OUT_DIR", "the tile folder written", false);
    return parser;
}

}  // namespace

std::string BakeOptions::usage() { return makeParser().usage(); }

bool BakeOptions::parse(const std::vector<std::string>& args, BakeOptions& options, std::string& error) {
    options = BakeOptions();
    vqmap::ArgParser parser = makeParser();
    if (!parser.parse(args)) {
        error = parser.error();
        return false;
    }
    if (parser.helpAsked()) {
        options.mode = Mode::Help;
        return true;
    }
    if (parser.has("check")) options.mode = Mode::Check;
    const auto levels = parser.value("levels");
    const auto box = parser.value("bbox");
    const auto margin = parser.value("margin");
    // Finds the first bad option in the order levels, bbox, margin, writing the values into
    // options on the way. Options not given are skipped and keep their defaults. "--margin -1" is
    // refused, so -1 keeps meaning the mode's default.
    const char* bad = levels && !parseLevels(*levels, options.firstLevel, options.lastLevel) ? "--levels"
                      : box && !parseBox(*box, options.box)                                  ? "--bbox"
                      : margin && !(vqmap::ArgParser::parseWhole(std::string_view(*margin), options.margin) &&
                                    options.margin >= 0 && options.margin <= 64)
                          ? "--margin"
                          : nullptr;
    if (bad != nullptr) {
        // bad + 2 skips the dashes, turning "--levels" into the declared name. Only an option that
        // was given can be bad, so value() is not empty here.
        error = std::string("bad ") + bad + " value " + vqmap::quoteForMessage(*parser.value(bad + 2));
        return false;
    }
    const auto first = parser.positional("DATA_DIR");
    const auto second = parser.positional("OUT_DIR");
    if (options.mode == Mode::Check) {
        if (!first || second) {
            error = "--check takes one tile folder";
            return false;
        }
        options.outDir = *first;
    } else {
        // Positionals fill in order, so a second one implies a first, and both can be read below.
        if (!second) {
            error = "DATA_DIR and OUT_DIR are needed";
            return false;
        }
        options.dataDir = *first;
        options.outDir = *second;
    }
    return true;
}

}  // namespace vqmap_bake
