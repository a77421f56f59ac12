// Lorvane: the offline Taipei street map.
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lorvane/utils/CommandLine.hpp"
#include "lorvane/utils/TileFolder.hpp"
#include "lorvane/views/MapScreen.hpp"
#include "vqmap/display/AttributionLabel.hpp"
#include "vqmap/platform/Stage.hpp"
#include "vqmap/platform/host/HeadlessRenderer.hpp"
#include "vqmap/platform/host/StageWidget.hpp"
#include "vqmap/utils/ArgParser.hpp"
#include "vqmap/utils/Text.hpp"

namespace {

constexpr int kWindowWidth = 480;  // a phone's portrait view, in logical pixels
constexpr int kWindowHeight = 800;
constexpr int kScreenshotWaitMs = 20000;  // real time allowed for the visible tiles to load

}  // namespace

int main(int argc, char** argv) {
    // Before the application object, which needs a display: --help and bad arguments do not.
    const lorvane::CommandLine commandLine =
        lorvane::CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "lorvane: %s\n%s", commandLine.error.c_str(), lorvane::CommandLine::usage().c_str());
        return 2;
    }
    if (commandLine.helpAsked) {
        std::fputs(lorvane::CommandLine::usage().c_str(), stdout);
        return 0;
    }
    const std::filesystem::path tiles = commandLine.tilesPath.value_or(VQMAP_DEFAULT_TILES_DIR);
    if (!std::filesystem::is_directory(tiles)) {
        std::fprintf(stderr, "lorvane: no tile folder at %s\n%s", vqmap::quoteForMessage(tiles.string(), 200).c_str(),
                     lorvane::CommandLine::usage().c_str());
        return 2;
    }
    if (!lorvane::holdsTiles(tiles)) {
        std::fprintf(stderr, "lorvane: no tiles in %s: the map stays blank\n",
                     vqmap::quoteForMessage(tiles.string(), 200).c_str());
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Lorvane");

    vqmap::StageWidget window;
    window.setWindowTitle("Lorvane");
    window.resize(kWindowWidth, kWindowHeight);
    lorvane::MapScreen screen(window.stage(), tiles);
    const std::string credit = vqmap::AttributionLabel::readFromFolder(tiles);
    if (!credit.empty()) std::make_shared<vqmap::AttributionLabel>(credit)->attach(window.stage());
    window.show();

    if (commandLine.screenshotPath) {
        if (!vqmap::HeadlessRenderer::runFramesUntil([&] { return screen.isSettled(); }, kScreenshotWaitMs)) {
            std::fprintf(stderr, "lorvane: tiles still loading after %d s\n", kScreenshotWaitMs / 1000);
        }
        if (!vqmap::HeadlessRenderer::saveWidgetPng(window, *commandLine.screenshotPath)) {
            std::fprintf(stderr, "lorvane: cannot write %s\n", commandLine.screenshotPath->c_str());
            return 1;
        }
        return 0;
    }
    return QApplication::exec();
}
