// vqmap-bake-tiles: bakes the embedded default tile folder of the app from open data, or checks
// that any local tile folder covers a box. See BakeOptions::usage().
#include <QGuiApplication>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AtomicFile.hpp"
#include "BakeOptions.hpp"
#include "FolderMetadata.hpp"
#include "MapData.hpp"
#include "ProgressBar.hpp"
#include "PyramidCheck.hpp"
#include "StartView.hpp"
#include "TileBaker.hpp"
#include "common/ToolPrologue.hpp"
#include "vqmap/display/AttributionLabel.hpp"
#include "vqmap/platform/host/QtStartup.hpp"
#include "vqmap/platform/io/Files.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace {

// The kept paths, then how many more there were.
void listPaths(const char* what, const std::vector<std::string>& paths, std::int64_t count) {
    for (const std::string& path : paths) std::printf("  %s %s\n", what, path.c_str());
    // The list is capped while count is not: with 10 paths kept out of 25, the last line says 15
    // more.
    const auto listed = static_cast<std::int64_t>(paths.size());
    if (count > listed) std::printf("  ... and %lld more %s\n", static_cast<long long>(count - listed), what);
}

// Exit status: 0 when every level is complete, 1 when tiles are missing or unreadable, 2 when the
// check could not run.
int check(const vqmap_bake::BakeOptions& options) {
    std::vector<vqmap_bake::PyramidCheck::LevelReport> reports;
    std::string error;
    // The tiling and effective margin are the ones bake() uses, so the same box and levels ask for
    // the same tiles here as were baked.
    if (!vqmap_bake::PyramidCheck::run(options.outDir, vqmap::Settings::googleSettings(), options.box,
                                       options.firstLevel, options.lastLevel, options.effectiveMargin(), reports,
                                       error)) {
        std::fprintf(stderr, "vqmap-bake-tiles: %s\n", error.c_str());
        return 2;
    }
    bool complete = true;
    for (const auto& r : reports) {
        std::printf("level %d: %lld tiles, %lld missing, %lld unreadable\n", r.level,
                    static_cast<long long>(r.expected), static_cast<long long>(r.missingCount),
                    static_cast<long long>(r.unreadableCount));
        listPaths("missing", r.missing, r.missingCount);
        listPaths("unreadable", r.unreadable, r.unreadableCount);
        // Once false it stays false, yet the loop goes on so that each level still gets its lines.
        complete = complete && r.complete();
    }
    std::printf("%s: %s\n", options.outDir.c_str(), complete ? "complete" : "incomplete");
    return complete ? 0 : 1;
}

// Runs in a fixed order: load the data, bake the tiles, copy the credit file, write the metadata.
// A failure at any step returns 1 and leaves what earlier steps wrote in place.
int bake(const vqmap_bake::BakeOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    const vqmap::Settings& tiling = vqmap::Settings::googleSettings();
    vqmap_bake::MapData data;
    std::string error;
    if (!vqmap_bake::MapData::load(options.dataDir, tiling.srsCode, data, error)) {
        std::fprintf(stderr, "vqmap-bake-tiles: %s\n", error.c_str());
        return 1;
    }
    // Notes do not stop the bake; they go to stderr, leaving stdout to the summary.
    for (const std::string& note : data.notes) std::fprintf(stderr, "vqmap-bake-tiles: %s\n", note.c_str());
    const vqmap_bake::TileBaker baker(data, tiling);
    vqmap_bake::TileBaker::Job job;
    job.outDir = options.outDir;
    job.firstLevel = options.firstLevel;
    job.lastLevel = options.lastLevel;
    job.lonLatBox = options.box;
    job.margin = options.effectiveMargin();
    vqmap_bake::StartView start(tiling, options.box);
    // The job holds a bare pointer, so start must live through the bake. It is read again
    // afterwards, when choose() has all the counts.
    job.startView = &start;
    vqmap_bake::ProgressBar bar(stderr);
    const std::int64_t written = baker.bake(
        job, [&](std::int64_t done, std::int64_t total) { bar.update(done, total); }, error);
    // Comes before the error check, so that a message does not land on the bar's line.
    bar.finish();
    if (written < 0) {
        std::fprintf(stderr, "vqmap-bake-tiles: %s\n", error.c_str());
        return 1;
    }
    // The tile folder carries the data's credit line, for the viewers that show it.
    const std::filesystem::path credit = std::filesystem::path(options.dataDir) / vqmap::AttributionLabel::kFileName;
    // A data folder without a credit file is no error: the test short-circuits and the step is
    // skipped. The copy keeps the same file name.
    if (std::filesystem::exists(credit) &&
        !vqmap_bake::AtomicFile::write(
            (std::filesystem::path(options.outDir) / vqmap::AttributionLabel::kFileName).string(),
            vqmap::Files::readText(credit), error)) {
        std::fprintf(stderr, "vqmap-bake-tiles: %s\n", error.c_str());
        return 1;
    }
    // Where a viewer of the folder starts: the level the drawn tiles read best at.
    const vqmap_bake::FolderMetadata metadata{std::filesystem::path(options.outDir).filename().string(), options.box,
                                              options.firstLevel, options.lastLevel,
                                              start.choose().value_or(vqmap::TileCenter{})};
    // With no tile written the metadata is skipped, as bake() then creates no column folders. If
    // tiles were written but none lay in the start view, the centre above is a default TileCenter.
    if (written > 0 && !metadata.write(options.outDir, error)) {
        std::fprintf(stderr, "vqmap-bake-tiles: %s\n", error.c_str());
        return 1;
    }
    // Covers the whole run from loading the data to writing the metadata, on a clock that system
    // time changes do not move.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("vqmap-bake-tiles: %lld tiles, levels %d-%d, in %.1f s -> %s (start at level %s)\n",
                static_cast<long long>(written), options.firstLevel, options.lastLevel, seconds, options.outDir.c_str(),
                vqmap::formatNumber(metadata.center.level).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    vqmap_bake::BakeOptions options;
    std::string error;
    const bool parsed = vqmap_bake::BakeOptions::parse(args, options, error);
    const bool help = parsed && options.mode == vqmap_bake::BakeOptions::Mode::Help;
    // A returned value is the exit status and ends the program here, before any Qt application
    // object is built.
    if (const auto stop =
            vqmap::ToolPrologue::answer("vqmap-bake-tiles", parsed, help, error, vqmap_bake::BakeOptions::usage())) {
        return *stop;
    }
    // Fonts and images need a GUI application object, never a display.
    vqmap::QtStartup::useOffscreen();
    vqmap::QtStartup::quietNotes();
    // Must come after the offscreen call, since Qt chooses its platform plugin while constructing
    // the application. The object lives until check() or bake() has returned, covering all their
    // image work.
    QGuiApplication app(argc, argv);
    // Any mode other than Check that gets this far bakes.
    return options.mode == vqmap_bake::BakeOptions::Mode::Check ? check(options) : bake(options);
}
