// vqmap-bake-tiles: bakes the embedded default tile folder of the app from open data, or checks
// that any local tile folder covers a box. See BakeOptions::usage().
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AtomicFile.hpp"
#include "BakeOptions.hpp"
#include "MapData.hpp"
#include "ProgressBar.hpp"
#include "PyramidCheck.hpp"
#include "TileBaker.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/display/AttributionLabel.hpp"
#include "vqmap/platform/Files.hpp"

namespace {

// Drops Qt's note about the runtime folder of a headless run, which says nothing to a user here.
void quietQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg && message.startsWith("QStandardPaths:")) return;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

constexpr std::size_t kListed = 10;  // paths listed per level and kind before "and N more"

void listPaths(const char* what, const std::vector<std::string>& paths) {
    for (std::size_t i = 0; i < paths.size() && i < kListed; ++i) std::printf("  %s %s\n", what, paths[i].c_str());
    if (paths.size() > kListed) std::printf("  ... and %zu more %s\n", paths.size() - kListed, what);
}

int check(const vqmap::BakeOptions& options) {
    const auto reports = vqmap::PyramidCheck::run(options.outDir, vqmap::Settings::googleSettings(), options.box,
                                                  options.firstLevel, options.lastLevel, options.effectiveMargin());
    bool complete = true;
    for (const auto& r : reports) {
        std::printf("level %d: %lld tiles, %zu missing, %zu unreadable\n", r.level, static_cast<long long>(r.expected),
                    r.missing.size(), r.unreadable.size());
        listPaths("missing", r.missing);
        listPaths("unreadable", r.unreadable);
        complete = complete && r.complete();
    }
    std::printf("%s: %s\n", options.outDir.c_str(), complete ? "complete" : "incomplete");
    return complete ? 0 : 1;
}

int bake(const vqmap::BakeOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    const vqmap::Settings& tiling = vqmap::Settings::googleSettings();
    vqmap::MapData data;
    std::string error;
    if (!vqmap::MapData::load(options.dataDir, tiling.srsCode, data, error)) {
        std::fprintf(stderr, "vqmap-bake-tiles: %s\n", error.c_str());
        return 1;
    }
    const vqmap::TileBaker baker(data, tiling);
    vqmap::TileBaker::Job job;
    job.outDir = options.outDir;
    job.firstLevel = options.firstLevel;
    job.lastLevel = options.lastLevel;
    job.lonLatBox = options.box;
    job.margin = options.effectiveMargin();
    vqmap::ProgressBar bar(stderr);
    const std::int64_t written = baker.bake(
        job, [&](std::int64_t done, std::int64_t total) { bar.update(done, total); }, error);
    bar.finish();
    if (written < 0) {
        std::fprintf(stderr, "vqmap-bake-tiles: %s\n", error.c_str());
        return 1;
    }
    // The tile folder carries the data's credit line, for the viewers that show it.
    const std::filesystem::path credit = std::filesystem::path(options.dataDir) / vqmap::AttributionLabel::kFileName;
    if (std::filesystem::exists(credit) &&
        !vqmap::AtomicFile::write((std::filesystem::path(options.outDir) / vqmap::AttributionLabel::kFileName).string(),
                                  vqmap::Files::readText(credit), error)) {
        std::fprintf(stderr, "vqmap-bake-tiles: %s\n", error.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("vqmap-bake-tiles: %lld tiles, levels %d-%d, in %.1f s -> %s\n", static_cast<long long>(written),
                options.firstLevel, options.lastLevel, seconds, options.outDir.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    vqmap::BakeOptions options;
    std::string error;
    if (!vqmap::BakeOptions::parse(args, options, error)) {
        std::fprintf(stderr, "vqmap-bake-tiles: %s\n%s", error.c_str(), vqmap::BakeOptions::usage().c_str());
        return 2;
    }
    if (options.mode == vqmap::BakeOptions::Mode::Help) {
        std::fputs(vqmap::BakeOptions::usage().c_str(), stdout);
        return 0;
    }
    // Fonts and images need a GUI application object, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQtNotes);
    QGuiApplication app(argc, argv);
    return options.mode == vqmap::BakeOptions::Mode::Check ? check(options) : bake(options);
}
