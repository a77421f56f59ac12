// vqmap-info FILE...: a summary of each vector file the engine reads (kind, geometry type,
// feature count, bounds in the file's system and in WGS 84, reference system, fields, the first
// features), as text or as one JSON object per file (--json).
#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "FileKinds.hpp"
#include "InfoReport.hpp"
#include "VectorMbTilesSummary.hpp"
#include "VectorTileSummary.hpp"
#include "common/ArgParser.hpp"
#include "common/ToolPrologue.hpp"
#include "vqmap/datas/parsers/DataFileError.hpp"
#include "vqmap/utils/Text.hpp"

namespace {

constexpr const char* kProgram = "vqmap-info";

std::string summary() {
    return "  Describes each FILE (" + vqmap_info::FileKinds::extensionList() +
           "): kind, geometry type, feature count, bounds in the file's\n"
           "  reference system and in WGS 84, the reference system, the fields and the first features. Exit status 1\n"
           "  when a file cannot be read (the others are still described), 2 for bad arguments.\n";
}

// One positional slot per argument: the parser has no repeated positional of its own.
void declare(vqmap::ArgParser& parser, int argc) {
    parser.addFlag("json", "one JSON object per file, one per line");
    parser.addOption("srs", "CODE", "the files' reference system, over what their .prj files say");
    parser.addOption("features", "N", "features listed per file (default 3)");
    parser.addPositional("FILE", "", true);
    // Argument 0 is the program, so argc - 1 slots are enough even if each argument is a file:
    // argc 4 declares FILE, FILE2 and FILE3. main asks for the same names with the same loop
    // bounds, so change both together.
    for (int i = 2; i < argc; ++i) parser.addPositional("FILE" + std::to_string(i), "", false);
    parser.setForms({"[--json] [--srs CODE] [--features N] FILE..."});
}

// The whole text must be one number: "12" passes, while "12x", "-1", an empty text and a number
// too large for size_t are refused. After "12x" count already holds 12, so use it only when the
// result is true.
bool readCount(const std::string& text, std::size_t& count) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size();
}

// Gives the exit status for one file. Tile files are recognised by name and handed over with their
// own messages; other kinds fill a report, which is printed only if error is still empty.
int describe(const std::string& path, const vqmap_info::InfoOptions& options, bool json) {
    using vqmap_info::VectorTileSummary;
    if (VectorTileSummary::handles(path)) return VectorTileSummary::describe(path, json, std::cout, std::cerr);
    using vqmap_info::VectorMbTilesSummary;
    if (VectorMbTilesSummary::handles(path)) return VectorMbTilesSummary::describe(path, json, std::cout, std::cerr);
    const vqmap_info::FileKind* kind = vqmap_info::FileKinds::forPath(path);
    std::string error;
    vqmap_info::InfoReport report;
    std::error_code missing;
    // Existence is tested before the kind, so a missing file with an unknown extension is reported
    // as missing. Passing an error code keeps exists from throwing.
    if (!std::filesystem::exists(path, missing)) {
        error = vqmap::DataFileError::noSuchFileMessage(path);
    } else if (!kind) {
        error = vqmap::quoteForMessage(path, 200) + ": not a kind of file the engine reads (" +
                vqmap_info::FileKinds::extensionList() + ")";
    } else if (!kind->describe(path, options, report, error) && error.empty()) {
        // A reader that fails without giving a reason still needs a text here, since the test
        // below decides on error alone.
        error = vqmap::quoteForMessage(path, 200) + ": cannot be read";
    }
    if (!error.empty()) {
        std::cerr << kProgram << ": " << error << '\n';
        return 1;
    }
    for (const std::string& warning : report.warnings) std::cerr << kProgram << ": warning: " << warning << '\n';
    if (json) {
        report.writeJson(std::cout);
    } else {
        report.writeText(std::cout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    vqmap::ArgParser parser(kProgram, summary());
    declare(parser, argc);
    if (const auto stop = vqmap::ToolPrologue::parse(parser, argc, argv)) return *stop;
    vqmap_info::InfoOptions options;
    options.srs = parser.value("srs");
    // Without --features the limit keeps the default that InfoOptions gives it; "--features 5"
    // writes 5 straight into the options.
    if (const auto limit = parser.value("features"); limit && !readCount(*limit, options.featureLimit)) {
        std::cerr << kProgram << ": --features needs a whole number, not " << vqmap::quoteForMessage(*limit) << '\n'
                  << parser.usage();
        return 2;
    }
    const bool json = parser.has("json");
    // FILE is declared as required, so this dereference relies on parse having stopped when no
    // file was given.
    std::vector<std::string> files{*parser.positional("FILE")};
    for (int i = 2; i < argc; ++i) {
        if (auto file = parser.positional("FILE" + std::to_string(i))) files.push_back(std::move(*file));
    }
    int status = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The blank line separates text reports; with --json it would break the rule of one object
        // per line.
        if (i > 0 && !json) std::cout << '\n';
        if (describe(files[i], options, json) != 0) status = 1;
    }
    return status;
}
