/*
 * Turns the command line into a SeedOptions, with one parser definition serving both the parsing
 * and the usage text. The arguments are first rewritten by spreadMerge; once the parser accepts
 * them, a request for help is answered before anything else is checked, then --merge and
 * --from-folder are looked for, and what remains is a seeding run. Checking stops at the first bad
 * value with a message for the user, so after a false return the options may be partly filled and
 * are not to be used.
 */
#include "SeedOptions.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "Seeder.hpp"
#include "TileCover.hpp"
#include "common/ArgParser.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap_seed {

namespace {

// The && order matters: first and last are compared only once parseRange has filled them. 6-10
// passes, 10-6 fails on first <= last.
bool parseLevels(std::string_view text, int& first, int& last) {
    return vqmap::ArgParser::parseRange(text, first, last) && first >= 0 && first <= last &&
           last <= TileCover::kMaxLevel;
}

// The box is assigned before its limits are tested, so it means something only when this returns
// true. The strict comparisons refuse an empty box and one across the 180th meridian:
// 170,-20,-170,-10 fails because 170 is not below -170. Such a region takes two runs.
bool parseBox(std::string_view text, vqmap::Extent& box) {
    double v[4];
    if (!vqmap::ArgParser::parseList(text, ',', v, 4)) return false;
    box = vqmap::Extent{v[0], v[1], v[2], v[3]};
    return v[0] < v[2] && v[1] < v[3] && v[0] >= -180 && v[2] <= 180 && v[1] >= -90 && v[3] <= 90;
}

// Without --shard the defaults stay at shard 1 of 1, which is the whole set of tiles. For 3/8 the
// slash is at index 1, leaving "3" and "8" to parse; 0/4 and 5/4 are refused by the range tests.
// No lower test of shards is needed, since shard >= 1 and shard <= shards imply it.
bool readShard(const vqmap::ArgParser& parser, SeedOptions& options, std::string& error) {
    const auto text = parser.value("shard");
    if (!text) return true;
    const auto slash = text->find('/');
    if (slash == std::string::npos ||
        !vqmap::ArgParser::parseWhole(std::string_view(*text).substr(0, slash), options.shard) ||
        !vqmap::ArgParser::parseWhole(std::string_view(*text).substr(slash + 1), options.shards) || options.shard < 1 ||
        options.shard > options.shards || options.shards > SeedOptions::kMaxShards) {
        error = "--shard wants K/N with 1 <= K <= N <= 10000, not " + vqmap::quoteForMessage(*text);
        return false;
    }
    return true;
}

// The forms that write one .mbtiles file out of files take none of the fetching options (nor a
// credit line, when it comes from the files).
bool onlyIntoAFile(const vqmap::ArgParser& parser, const SeedOptions& options, const std::string& form,
                   bool creditFromFiles, std::string& error) {
    // A fetching option added to makeParser has to be named here as well, or these forms would
    // accept it and ignore it.
    for (const char* name : {"url", "bbox", "levels", "rate", "connections", "max-tiles", "hidpi", "timeout", "dry-run",
                             "shard", "attribution"}) {
        if (parser.has(name) && (creditFromFiles || std::string_view(name) != "attribution")) {
            error = std::string("--") + name + " does not go with --" + form;
            return false;
        }
    }
    // An --out was given by the time this runs: parse lets it be missing only with --dry-run,
    // which the loop above has just refused.
    if (!options.outIsMbTiles()) {
        error = "--" + form + " writes an .mbtiles file: --out must end in .mbtiles";
        return false;
    }
    return true;
}

// "--merge A B C" as the parser takes it: "--merge A --merge B --merge C".
std::vector<std::string> spreadMerge(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    bool merging = false;
    for (const std::string& arg : args) {
        if (arg == "--merge") {
            merging = true;
            continue;
        }
        // The next option ends the list, so in "--merge A B --out C" the value C gets no --merge
        // in front of it. A second --merge later on starts another list.
        if (arg.starts_with("--")) merging = false;
        if (merging) out.push_back("--merge");
        out.push_back(arg);
    }
    return out;
}

// Looks only at the names, in any letter case, so PACK.MBTILES passes; whether the files exist is
// left to PackMerge::run.
bool readMergeValues(const vqmap::ArgParser& parser, SeedOptions& options, std::string& error) {
    options.mode = SeedOptions::Mode::Merge;
    options.mergeFrom = parser.values("merge");
    for (const std::string& name : parser.values("merge")) {
        if (vqmap::toLowerAscii(std::filesystem::path(name).extension().string()) != ".mbtiles") {
            error = "--merge joins .mbtiles files, not " + vqmap::quoteForMessage(name);
            return false;
        }
    }
    return onlyIntoAFile(parser, options, "merge", true, error);
}

// The names declared here are the ones the readers look up with value, values and has, so both
// sides change together. Most limits and defaults in these texts are typed by hand, as they are in
// the error messages: a new SeedOptions::kMaxRate, for one, also needs the "at most 100" in both
// places changed. The longest pause is the exception, worked out from Seeder's default limits.
vqmap::ArgParser makeParser() {
    vqmap::ArgParser parser(
        "vqmap-seed",
        "  Fills an .mbtiles file or a {z}/{x}/{y} tile folder with the Web Mercator tiles of a box at a\n"
        "  range of levels, fetched from a tile server politely (a request rate, a few connections, a\n"
        "  User-Agent naming this tool). Tiles already stored are not fetched again, so a run cut short\n"
        "  goes on where it stopped when started again. TEMPLATE holds {z}, {x}, {y} (or {-y} for rows\n"
        "  from the south) and may hold {s} (a, b or c) and {r} (nothing, or @2x with --hidpi). Exit\n"
        "  status: 0 every tile stored, 1 some tile failed (run again to retry them), 2 bad arguments\n"
        "  or too many tiles, 130 interrupted.\n"
        "  A 429 or 503 with Retry-After pauses every request for that long, at most " +
            std::to_string(static_cast<int>(Seeder::Limits{}.maxPauseMs / 1000)) +
            " s: a longer\n"
            "  pause ends the run with exit status 1, saying when to run it again; repeated 429s lower\n"
            "  the rate, down to a sixteenth.\n"
            "  --shard K/N fetches the K-th of N disjoint shares of the tiles, for N machines seeding one\n"
            "  region; --merge joins their .mbtiles files into one. --from-folder turns a tile folder into\n"
            "  an .mbtiles file instead.\n");
    parser.setForms(
        {"--url TEMPLATE --bbox MINLON,MINLAT,MAXLON,MAXLAT --levels A-B --out FILE.mbtiles|DIR\n"
         "           [--rate N] [--connections N] [--max-tiles N] [--attribution TEXT] [--hidpi]\n"
         "           [--timeout SECONDS] [--dry-run] [--shard K/N]",
         "--from-folder DIR --out FILE.mbtiles [--attribution TEXT]", "--merge FILE.mbtiles... --out FILE.mbtiles"});
    parser.addOption("url", "TEMPLATE", "the tile address template (http, https or file)");
    parser.addOption("bbox", "MINLON,MINLAT,MAXLON,MAXLAT", "the box in degrees");
    parser.addOption("levels", "A-B", "levels, or one level (at most 24)");
    parser.addOption("out", "FILE.mbtiles|DIR", "where the tiles go: a name ending in .mbtiles is a file");
    parser.addOption("rate", "N", "requests a second, retries included, at most 100 (default 2)");
    parser.addOption("connections", "N", "requests at once, 1 to 6 (default 2)");
    parser.addOption("max-tiles", "N", "refuse a box and levels of more tiles than this (default 10000)");
    parser.addOption("attribution", "TEXT", "the credit line of the tiles, stored with them");
    parser.addFlag("hidpi", "{r} in the template reads @2x: the tiles for screens of twice the density");
    parser.addOption("timeout", "SECONDS", "one request, start to last byte, before it is retried (default 30)");
    parser.addFlag("dry-run", "print the tiles per level and a size estimated from a few tiles; store nothing");
    parser.addOption("shard", "K/N", "fetch only the K-th of N disjoint shares of the tiles (1 <= K <= N)");
    parser.addOption("from-folder", "DIR", "read the tiles of DIR/{z}/{x}/{y}.png instead of fetching");
    // Declared as repeated because spreadMerge puts a --merge before each file; readMergeValues
    // then gets them back as one list in the order given.
    parser.addRepeatedOption("merge", "FILE.mbtiles", "join the tiles and metadata of these files into --out");
    return parser;
}

// The first loop makes sure the three required values are there, which is why they are
// dereferenced below without a test. An optional value that is absent skips its check and keeps
// the default set in SeedOptions.
bool readSeedValues(const vqmap::ArgParser& parser, SeedOptions& options, std::string& error) {
    for (const char* name : {"url", "bbox", "levels"}) {
        if (!parser.value(name)) {
            error = std::string("--") + name + " is required";
            return false;
        }
    }
    options.url = *parser.value("url");
    if (!parseBox(*parser.value("bbox"), options.box)) {
        error = "--bbox wants MINLON,MINLAT,MAXLON,MAXLAT in degrees, minimum below maximum, not " +
                vqmap::quoteForMessage(*parser.value("bbox"));
        return false;
    }
    if (!parseLevels(*parser.value("levels"), options.firstLevel, options.lastLevel)) {
        error = "--levels wants A-B with 0 <= A <= B <= 24, not " + vqmap::quoteForMessage(*parser.value("levels"));
        return false;
    }
    // !(rate > 0) also refuses NaN, which a test for rate <= 0 would let through, as every ordered
    // comparison with NaN is false. The timeout below is tested the same way.
    if (const auto rate = parser.value("rate"); rate && (!vqmap::ArgParser::parseWhole(*rate, options.rate) ||
                                                         !(options.rate > 0) || options.rate > SeedOptions::kMaxRate)) {
        error =
            "--rate wants a number of requests a second above 0 and at most 100, not " + vqmap::quoteForMessage(*rate);
        return false;
    }
    if (const auto n = parser.value("connections");
        n && (!vqmap::ArgParser::parseWhole(*n, options.connections) || options.connections < 1 ||
              options.connections > SeedOptions::kMaxConnections)) {
        error = "--connections wants a whole number from 1 to 6, not " + vqmap::quoteForMessage(*n);
        return false;
    }
    if (const auto n = parser.value("max-tiles");
        n && (!vqmap::ArgParser::parseWhole(*n, options.maxTiles) || options.maxTiles < 1)) {
        error = "--max-tiles wants a whole number of at least 1, not " + vqmap::quoteForMessage(*n);
        return false;
    }
    if (const auto t = parser.value("timeout");
        t && (!vqmap::ArgParser::parseWhole(*t, options.timeout) || !(options.timeout > 0) || options.timeout > 3600)) {
        error = "--timeout wants a number of seconds above 0 and at most 3600, not " + vqmap::quoteForMessage(*t);
        return false;
    }
    options.dryRun = parser.has("dry-run");
    return readShard(parser, options, error);
}

}  // namespace

std::string SeedOptions::usage() { return makeParser().usage(); }

// Only the last extension counts: tiles.d/pack.MBTiles is a file, while a bare .mbtiles has no
// extension for std::filesystem and so reads as a folder.
bool SeedOptions::outIsMbTiles() const {
    return vqmap::toLowerAscii(std::filesystem::path(out).extension().string()) == ".mbtiles";
}

bool SeedOptions::parse(const std::vector<std::string>& args, SeedOptions& options, std::string& error) {
    // Starting from the defaults keeps values of an earlier parse out of a reused object.
    options = SeedOptions();
    vqmap::ArgParser parser = makeParser();
    if (!parser.parse(spreadMerge(args))) {
        error = parser.error();
        return false;
    }
    // Comes before the check for --out, so that --help works on its own.
    if (parser.helpAsked()) {
        options.mode = Mode::Help;
        return true;
    }
    if (!parser.value("out") && !parser.has("dry-run")) {  // a dry run stores nothing
        error = "--out is required";
        return false;
    }
    // Stored before the forms branch, because onlyIntoAFile calls outIsMbTiles, which reads out.
    // It stays empty for a dry run without --out.
    options.out = parser.value("out").value_or("");
    options.attribution = parser.value("attribution").value_or("");
    options.hidpi = parser.has("hidpi");
    if (parser.has("merge")) return readMergeValues(parser, options, error);
    if (const auto folder = parser.value("from-folder")) {
        options.mode = Mode::FromFolder;
        options.fromFolder = *folder;
        return onlyIntoAFile(parser, options, "from-folder", false, error);
    }
    return readSeedValues(parser, options, error);
}

}  // namespace vqmap_seed
