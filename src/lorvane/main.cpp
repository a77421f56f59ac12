// Lorvane: the offline Taipei street map.
#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/ArgParser.hpp"
#include "common/ToolPrologue.hpp"
#include "lorvane/Lorvane.hpp"
#include "lorvane/customs/SplashScreen.hpp"
#include "lorvane/customs/SplashScreenImage.hpp"
#include "lorvane/utils/AppUtils.hpp"
#include "lorvane/utils/AssetPaths.hpp"
#include "lorvane/utils/CommandLine.hpp"
#include "lorvane/utils/DPITestClass.hpp"
#include "lorvane/utils/InstallLayout.hpp"
#include "lorvane/utils/TileFolder.hpp"
#include "lorvane/views/AppWindow.hpp"
#include "lorvane/views/MapView.hpp"
#include "vqmap/layers/tiles/Tile.hpp"
#include "vqmap/layers/tiles/TileRetry.hpp"
#include "vqmap/platform/device/AdExtension.hpp"
#include "vqmap/platform/device/LocationSource.hpp"
#include "vqmap/platform/host/HeadlessRenderer.hpp"
#include "vqmap/platform/host/QtStartup.hpp"
#include "vqmap/platform/net/TileDiskCache.hpp"
#include "vqmap/utils/Text.hpp"

namespace {

constexpr int kWindowWidth = 480;  // a phone's portrait view, in logical pixels
constexpr int kWindowHeight = 800;
constexpr int kScreenshotWaitMs = 20000;  // real time allowed for start-up and the visible tiles

int refuse(const std::string& problem) {
    return vqmap::ToolPrologue::refuse("lorvane", problem, lorvane::CommandLine::usage());
}

std::string quoted(const std::string& path) { return vqmap::quoteForMessage(path, 200); }

// Arguments that name files are checked before anything starts.
int checkPaths(const lorvane::CommandLine& commandLine, const std::filesystem::path& tiles) {
    std::error_code ignored;
    if (!std::filesystem::is_directory(tiles, ignored) && !std::filesystem::is_regular_file(tiles, ignored))
        return refuse("no tile folder or .mbtiles file at " + quoted(tiles.string()));
    if (commandLine.vectorTilesPath && !std::filesystem::exists(*commandLine.vectorTilesPath, ignored))
        return refuse("no vector pack at " + quoted(*commandLine.vectorTilesPath));
    if (commandLine.stylePath && !std::filesystem::is_regular_file(*commandLine.stylePath, ignored))
        return refuse("no style file at " + quoted(*commandLine.stylePath));
    if (commandLine.nmeaPath && !std::filesystem::is_regular_file(*commandLine.nmeaPath, ignored))
        return refuse("no NMEA log file at " + quoted(*commandLine.nmeaPath));
    if (commandLine.documentsPath && !std::filesystem::is_directory(*commandLine.documentsPath, ignored))
        return refuse("no documents folder at " + quoted(*commandLine.documentsPath));
    return 0;
}

// Without a log path the platform's default source is used. A log that cannot be replayed is
// reported and gives null; start-up then goes on with no location source rather than falling back
// to the default.
std::unique_ptr<vqmap::LocationSource> makeLocationSource(const lorvane::CommandLine& commandLine) {
    if (!commandLine.nmeaPath) return vqmap::LocationSource::createDefault();
    std::string error;
    auto replay = vqmap::LocationSource::createNmeaReplay(*commandLine.nmeaPath, error);
    if (!replay)
        std::fprintf(stderr, "lorvane: cannot replay %s: %s\n", quoted(*commandLine.nmeaPath).c_str(), error.c_str());
    return replay;
}

// Running out of time is only reported: the picture is still written with whatever has been drawn,
// and the status stays 0. Only a failed save gives 1.
int writeScreenshot(lorvane::AppWindow& window, const lorvane::MapView& view, const lorvane::SplashScreen& splash,
                    const std::string& file) {
    // Both conditions matter, because main shows the window from the splash screen's callback; a
    // settled map alone does not mean that the splash is over.
    if (!vqmap::HeadlessRenderer::runFramesUntil([&] { return splash.isOver() && view.isSettled(); },
                                                 kScreenshotWaitMs)) {
        std::fprintf(stderr, "lorvane: map not settled after %d s\n", kScreenshotWaitMs / 1000);
    }
    if (!vqmap::HeadlessRenderer::saveWidgetPng(window, file)) {
        std::fprintf(stderr, "lorvane: cannot write %s\n", file.c_str());
        return 1;
    }
    const QRect map = view.mapArea();
    std::printf("wrote %s; map at %d,%d size %dx%d\n", file.c_str(), map.x(), map.y(), map.width(), map.height());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Before the application object, which needs a display: --help and bad arguments do not.
    const lorvane::CommandLine commandLine =
        lorvane::CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto stop = vqmap::ToolPrologue::answer("lorvane", commandLine.error.empty(), commandLine.helpAsked,
                                                      commandLine.error, lorvane::CommandLine::usage())) {
        return *stop;
    }
    // Installed, the data lies beside the binary; in the build tree, where the build put it.
    const lorvane::InstallLayout layout = lorvane::InstallLayout::find(lorvane::InstallLayout::ownBinary(argv[0]),
                                                                       LORVANE_INSTALL_DIR, VQMAP_DEFAULT_TILES_DIR);
    const std::filesystem::path tiles =
        commandLine.tilesPath ? std::filesystem::path(*commandLine.tilesPath) : layout.tilesDir;
    if (const int status = checkPaths(commandLine, tiles)) return status;
    if (!commandLine.vectorTilesPath && std::filesystem::is_directory(tiles) && !lorvane::holdsTiles(tiles)) {
        std::fprintf(stderr, "lorvane: no tiles in %s: the map stays blank\n", quoted(tiles.string()).c_str());
    }

    // A picture needs no screen: without a display the offscreen platform draws it.
    if (commandLine.screenshotPath) vqmap::QtStartup::preferOffscreenWithoutDisplay();
    vqmap::QtStartup::quietNotes();
    // Qt would take --style FILE for a widget style of its own: it sees the arguments without it.
    std::vector<char*> qtArgs = vqmap::withoutStyleOption(argc, argv);
    int qtArgc = static_cast<int>(qtArgs.size()) - 1;
    QApplication qtApp(qtArgc, qtArgs.data());
    QApplication::setApplicationName("Lorvane");
    lorvane::AppUtils::setInstallPath(layout.dataDir);
    if (commandLine.documentsPath) lorvane::AppUtils::setDocumentsRoot(*commandLine.documentsPath);

    // Tiles of remote sources (layers of the catalogue) are kept on disk for offline use, and a
    // tile that failed for a passing reason is asked for again. The cache's folder is listed off
    // the UI thread: tiles asked for before it is open go to the network.
    const auto cacheOpening = vqmap::TileDiskCache::openInBackground(
        vqmap::TileDiskCache::defaultFolder(), vqmap::TileDiskCache::kDefaultMaxBytes,
        [](std::shared_ptr<vqmap::TileDiskCache> cache) { vqmap::Tile::setCache(std::move(cache)); });
    vqmap::Tile::setRetry(vqmap::TileRetry{});

    lorvane::Lorvane app(lorvane::DPITestClass::runtimeDPI());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    lorvane::SplashScreen splash(
        lorvane::AssetPaths::resolve(lorvane::SplashScreenImage::choose(screen.width(), screen.height())));

    vqmap::AdExtension ads;  // the desktop has no advertising extension: it says so
    lorvane::MapView::Devices devices;
    devices.tiles = tiles;
    if (commandLine.vectorTilesPath) devices.vectorTiles = *commandLine.vectorTilesPath;
    if (commandLine.stylePath) devices.style = *commandLine.stylePath;
    devices.geo = makeLocationSource(commandLine);
    devices.ads = &ads;
    devices.adstring = LORVANE_AD_UNIT;
    devices.placeNames = layout.dataDir / "data" / "places.geojson";
    lorvane::AppWindow window(app.density());
    auto* view = new lorvane::MapView(
        app, std::move(devices), [](const std::string& line) { std::fprintf(stderr, "lorvane: %s\n", line.c_str()); });
    window.setTitleContent(view->wrap);
    window.setView(view);
    window.resize(kWindowWidth, kWindowHeight);
    if (commandLine.searchText) view->searchWhenStarted(*commandLine.searchText);
    splash.whenDone([&window] { window.show(); });

    if (commandLine.screenshotPath) return writeScreenshot(window, *view, splash, *commandLine.screenshotPath);
    return QApplication::exec();
}
