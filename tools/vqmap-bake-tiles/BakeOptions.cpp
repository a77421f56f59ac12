#include "BakeOptions.hpp"

#include <charconv>
#include <cmath>

namespace vqmap {

namespace {

// The whole text as one number, nothing left over.
template <typename T>
bool parseWhole(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool parseLevels(const std::string& text, int& first, int& last) {
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!parseWhole(std::string_view(text), first)) return false;
        last = first;
    } else if (!parseWhole(std::string_view(text).substr(0, dash), first) ||
               !parseWhole(std::string_view(text).substr(dash + 1), last)) {
        return false;
    }
    return first >= 0 && first <= last && last <= BakeOptions::kMaxLevel;
}

bool parseBox(const std::string& text, Extent& box) {
    double v[4];
    std::size_t from = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = i < 3 ? text.find(',', from) : text.size();
        if (comma == std::string::npos) return false;
        if (!parseWhole(std::string_view(text).substr(from, comma - from), v[i])) return false;
        from = comma + 1;
    }
    box = Extent{v[0], v[1], v[2], v[3]};
    // Web Mercator reaches about 85.05 degrees of latitude.
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]) && v[0] < v[2] &&
           v[1] < v[3] && v[0] >= -180 && v[2] <= 180 && v[1] >= -85.05 && v[3] <= 85.05;
}

}  // namespace

std::string BakeOptions::usage() {
    return "usage: vqmap-bake-tiles DATA_DIR OUT_DIR [--levels 12-16] [--bbox minLon,minLat,maxLon,maxLat] "
           "[--margin 4]\n"
           "       vqmap-bake-tiles --check TILE_DIR [--levels 12-16] [--bbox ...] [--margin 0]\n"
           "  Bakes the Web Mercator tile pyramid of the box (default: the Taipei city box) plus a margin of\n"
           "  tiles on every side into OUT_DIR/{level}/{m}/{n}.png, or checks that a tile folder holds every\n"
           "  tile of the box, each readable (exit status 1 when any is missing or unreadable).\n";
}

bool BakeOptions::parse(const std::vector<std::string>& args, BakeOptions& options, std::string& error) {
    options = BakeOptions();
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            options.mode = Mode::Help;
            return true;
        }
        if (a == "--check") {
            options.mode = Mode::Check;
            continue;
        }
        if (a == "--levels" || a == "--bbox" || a == "--margin") {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            const std::string& value = args[++i];
            const bool ok = a == "--levels" ? parseLevels(value, options.firstLevel, options.lastLevel)
                            : a == "--bbox" ? parseBox(value, options.box)
                                            : parseWhole(std::string_view(value), options.margin) &&
                                                  options.margin >= 0 && options.margin <= 64;
            if (!ok) {
                error = "bad " + a + " value \"" + value + "\"";
                return false;
            }
            continue;
        }
        if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        }
        positional.push_back(a);
    }
    const std::size_t wanted = options.mode == Mode::Check ? 1 : 2;
    if (positional.size() != wanted) {
        error = options.mode == Mode::Check ? "--check takes one tile folder" : "DATA_DIR and OUT_DIR are needed";
        return false;
    }
    if (options.mode == Mode::Check) {
        options.outDir = positional[0];
    } else {
        options.dataDir = positional[0];
        options.outDir = positional[1];
    }
    return true;
}

}  // namespace vqmap
