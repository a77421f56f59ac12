// vqmap-view --tiles DIR|FILE.mbtiles (or --vector-tiles SOURCE --style FILE) [--center LON,LAT]
// [--level L] [--size WxH] [--dpr R] [--screenshot FILE]: a window with a map over a local z/x/y
// tile folder, an MBTiles file or vector tiles drawn with a style,
// panned and zoomed by touch, mouse and wheel, printing taps, double taps and long taps with their
// coordinates. With --screenshot it renders without a screen (QT_QPA_PLATFORM=offscreen works)
// once the visible tiles have loaded, writes a PNG and exits. The map is drawn at the screen's
// device pixel ratio, or at R (a picture of R times the window's pixels). The map is driven
// through the facade, hosted by the view component sized to the window.
#include <QApplication>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "DataLayers.hpp"
#include "SketchMeasure.hpp"
#include "VectorTiles.hpp"
#include "ViewerControls.hpp"
#include "WmsFailures.hpp"
#include "common/ArgParser.hpp"
#include "common/ToolPrologue.hpp"
#include "vqmap/core/Coord.hpp"
#include "vqmap/display/AttributionLabel.hpp"
#include "vqmap/layers/DrawingLayer.hpp"
#include "vqmap/layers/common/MbTilesLayer.hpp"
#include "vqmap/layers/opengis/WfsLayer.hpp"
#include "vqmap/layers/tiles/Tile.hpp"
#include "vqmap/layers/tiles/TileRetry.hpp"
#include "vqmap/layers/vector/VectorLabels.hpp"
#include "vqmap/layers/vector/VectorMapLayer.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/host/HeadlessRenderer.hpp"
#include "vqmap/platform/host/QtStartup.hpp"
#include "vqmap/platform/host/StageWidget.hpp"
#include "vqmap/platform/net/TileDiskCache.hpp"
#include "vqmap/space/Settings.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"
#include "vqmap/wrapper/FxMap.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace {

constexpr double kScreenshotWaitMs = 20000;  // real time allowed for the visible tiles to load
constexpr double kMinLevel = 0;              // the levels of viewerSettings()
constexpr double kMaxLevel = 19;
constexpr double kMaxRatio = 8;  // device pixels per window pixel

struct Options {
    std::filesystem::path tiles;
    std::optional<std::string> vectorTiles;  // with style: the base map is drawn from vector tiles
    std::string style;
    double lon = 121.5654;  // Taipei
    double lat = 25.0330;
    double level = 15;
    int width = 800;
    int height = 600;
    std::optional<double> ratio;  // none: the screen's
    std::optional<std::string> screenshot;
    bool controls = true;                // zoom buttons, scale bar, keys, double-click zoom
    std::vector<vqmap::Coord> measured;  // WGS 84 points of --measure-line or --measure-area
    bool measureArea = false;
    bool exact = false;  // --exact: the ellipsoidal area
    vqmap_view::DataFiles data;
};

vqmap::ArgParser makeParser() {
    vqmap::ArgParser parser(
        "vqmap-view",
        "  DIR holds tiles as DIR/{level}/{column}/{row}.png (rows from the top, Web Mercator);\n"
        "  a file is read as MBTiles.\n"
        "  A window over the map, panned and zoomed by touch, mouse and wheel; taps are printed.\n");
    parser.setForms(
        {"--tiles DIR|FILE.mbtiles [--center LON,LAT] [--level L] [--size WxH] [--dpr R]\n"
         "       [--screenshot FILE] [--no-controls] [--shp FILE]... [--kml FILE]... [--gml FILE]...\n"
         "       [--wms URL LAYERS]... [--wfs URL TYPE]... [--geojson FILE]... [--cluster R]",
         "--vector-tiles FILE|DIR|URL --style FILE [the options above but --tiles]",
         "--measure-line \"LON LAT, LON LAT, ...\"", "--measure-area \"LON LAT, LON LAT, ...\" [--exact]"});
    parser.addOption("tiles", "DIR|FILE", "the tile folder or MBTiles file");
    parser.addOption("vector-tiles", "FILE|DIR|URL", "vector tiles (.mbtiles, {z}/{x}/{y} folder, or template)");
    parser.addOption("style", "FILE", "the style the vector tiles are drawn with");
    parser.addOption("center", "LON,LAT", "the centre in degrees (default 121.5654,25.0330, Taipei)");
    parser.addOption("level", "L", "the zoom level, 0 to 19, fractions allowed (default 15)");
    parser.addOption("size", "WxH", "the window in whole pixels, 1 to 8192 each (default 800x600)");
    parser.addOption("dpr", "R", "device pixels per window pixel, above 0 up to 8 (default: the screen's)");
    parser.addOption("screenshot", "FILE", "write a PNG once the visible tiles have loaded, and exit");
    parser.addFlag("no-controls", "the map alone: no zoom buttons, scale bar, keys or double-click zoom");
    parser.addRepeatedOption("shp", "FILE", "a Shapefile over the tiles (repeatable)");
    parser.addRepeatedOption("kml", "FILE", "a KML document over the tiles (repeatable)");
    parser.addOption("cluster", "R", "show the points of the data files as pins clustered within R pixels (1 to 500)");
    parser.addRepeatedOption("gml", "FILE", "a GML document over the tiles (repeatable)");
    parser.addRepeatedOption("geojson", "FILE", "a GeoJSON file over the tiles (repeatable)");
    parser.addRepeatedOption("wms", "URL LAYERS", "a WMS server's layers over the tiles (repeatable)", 2);
    parser.addRepeatedOption("wfs", "URL TYPE", "a WFS server's features of a type over the tiles (repeatable)", 2);
    parser.addOption("measure-line", "POINTS", "print the length of the line through the points in metres, and exit");
    parser.addOption("measure-area", "POINTS",
                     "print the area of the ring through the points in square metres, and exit");
    parser.addFlag("exact",
                   "with --measure-area: the area on the WGS 84 ellipsoid with geodesic edges, not on a sphere");
    return parser;
}

// The whole text as one finite number.
std::optional<double> readNumber(std::string_view text) {
    double value = 0;
    if (!vqmap::ArgParser::parseWhole(text, value)) return std::nullopt;
    return value;
}

// Two numbers joined by the separator.
bool readPair(std::string_view text, char separator, double& a, double& b) {
    double pair[2];
    if (!vqmap::ArgParser::parseList(text, separator, pair, 2)) return false;
    a = pair[0];
    b = pair[1];
    return true;
}

// "lon lat, lon lat, ...": WGS 84 degrees, at least one point.
bool readPoints(std::string_view text, std::vector<vqmap::Coord>& points) {
    while (true) {
        const auto cut = text.find(',');
        const std::string_view point = vqmap::trimBlanks(text.substr(0, cut));
        const auto blank = point.find_first_of(" \t");
        if (blank == std::string_view::npos) return false;
        const auto lon = readNumber(point.substr(0, blank));
        const auto lat = readNumber(vqmap::trimBlanks(point.substr(blank)));
        if (!lon || !lat || std::abs(*lon) > 180 || std::abs(*lat) > 85.05) return false;
        points.push_back(vqmap::Coord{*lon, *lat});
        if (cut == std::string_view::npos) return true;
        text.remove_prefix(cut + 1);
    }
}

// Values out of range are refused, never clamped or truncated: the user sees what was wrong.
bool readValues(const vqmap::ArgParser& parser, Options& options, std::string& problem) {
    if (const auto center = parser.value("center")) {
        if (!readPair(*center, ',', options.lon, options.lat) || std::abs(options.lon) > 180 ||
            std::abs(options.lat) > 85.05) {
            problem = "--center wants LON,LAT in degrees inside the Web Mercator square, not " +
                      vqmap::quoteForMessage(*center);
            return false;
        }
    }
    if (const auto level = parser.value("level")) {
        const auto number = readNumber(*level);
        if (!number || *number < kMinLevel || *number > kMaxLevel) {
            problem = "--level wants a number from 0 to 19, not " + vqmap::quoteForMessage(*level);
            return false;
        }
        options.level = *number;
    }
    if (const auto size = parser.value("size")) {
        double w = 0;
        double h = 0;
        if (!readPair(*size, 'x', w, h) || w != std::floor(w) || h != std::floor(h) || w < 1 || h < 1 || w > 8192 ||
            h > 8192) {
            problem = "--size wants WxH in whole pixels, 1 to 8192 each, not " + vqmap::quoteForMessage(*size);
            return false;
        }
        options.width = static_cast<int>(w);
        options.height = static_cast<int>(h);
    }
    if (const auto dpr = parser.value("dpr")) {
        const auto number = readNumber(*dpr);
        if (!number || !(*number > 0) || *number > kMaxRatio) {
            problem = "--dpr wants a number above 0 up to 8, not " + vqmap::quoteForMessage(*dpr);
            return false;
        }
        options.ratio = *number;
    }
    options.screenshot = parser.value("screenshot");
    options.controls = !parser.has("no-controls");
    options.data = vqmap_view::DataFiles{parser.values("shp"), parser.values("kml"), parser.values("gml"),
                                         parser.values("wms"), parser.values("wfs"), {}};
    options.data.geojson = parser.values("geojson");
    if (const auto cluster = parser.value("cluster")) {
        const auto number = readNumber(*cluster);
        if (!number || !(*number >= 1) || *number > 500) {
            problem = "--cluster wants a radius in pixels from 1 to 500, not " + vqmap::quoteForMessage(*cluster);
            return false;
        }
        options.data.clusterRadius = *number;
    }
    for (const char* name : {"measure-line", "measure-area"}) {
        const auto points = parser.value(name);
        if (!points) continue;
        if (!options.measured.empty() || !readPoints(*points, options.measured)) {
            problem = std::string("--") + name +
                      " wants \"LON LAT, LON LAT, ...\" in degrees (one of the two options), not " +
                      vqmap::quoteForMessage(*points);
            return false;
        }
        options.measureArea = std::string_view(name) == "measure-area";
    }
    options.exact = parser.has("exact");
    if (options.exact && !options.measureArea) {
        problem = "--exact goes with --measure-area";
        return false;
    }
    return true;
}

// The options, or none with the problem (and the usage) printed and the exit status set.
std::optional<Options> parseArguments(int argc, char** argv, int& status) {
    vqmap::ArgParser parser = makeParser();
    if (const auto stop = vqmap::ToolPrologue::parse(parser, argc, argv)) {
        status = *stop;
        return std::nullopt;
    }
    std::string problem;
    Options options;
    if (parser.value("measure-line") || parser.value("measure-area")) {
        if (readValues(parser, options, problem)) return options;
    } else if (parser.value("vector-tiles") && !parser.value("style")) {
        problem = "--vector-tiles wants --style FILE";
    } else if (parser.value("vector-tiles")) {
        options.vectorTiles = parser.value("vector-tiles");
        options.style = *parser.value("style");
        if (readValues(parser, options, problem)) return options;
    } else if (!parser.value("tiles")) {
        problem = "--tiles DIR|FILE.mbtiles is required (or --vector-tiles SOURCE with --style FILE)";
    } else if (const std::filesystem::path tiles = *parser.value("tiles");
               !std::filesystem::is_directory(tiles) && !std::filesystem::is_regular_file(tiles)) {
        problem = "no tile folder or MBTiles file at " + vqmap::quoteForMessage(tiles.string(), 200);
    } else if (readValues(parser, options, problem)) {
        options.tiles = *parser.value("tiles");
        return options;
    }
    status = vqmap::ToolPrologue::refuse(parser.program(), problem, parser.usage());
    return std::nullopt;
}

// The Web Mercator ladder of the public tile services, with every level a tile folder may hold.
vqmap::Settings viewerSettings() {
    const vqmap::Settings& g = vqmap::Settings::googleSettings();
    return vqmap::Settings(g.bgcolor, g.tileSize, g.factor, g.srsCode, kMinLevel, kMaxLevel, g.minX, g.minY, g.maxX,
                           g.maxY, g.maxResolution);
}

// Prints taps, double taps and long taps with the map coordinate and its WGS 84 degrees, and
// why a WFS layer stays empty.
class Reports {
public:
    explicit Reports(vqmap::HxMap& hx) : hx_(hx) {
        hx.addMapTapListener(this, &Reports::onTap);
        hx.addMapDoubleTapListener(this, &Reports::onDoubleTap);
        hx.addMapLongTapListener(this, &Reports::onLongTap);
        hx.addMessageListener(this, &Reports::onMessage);
    }
    ~Reports() {
        hx_.removeMapTapListener(this, &Reports::onTap);
        hx_.removeMapDoubleTapListener(this, &Reports::onDoubleTap);
        hx_.removeMapLongTapListener(this, &Reports::onLongTap);
        hx_.removeMessageListener(this, &Reports::onMessage);
    }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

private:
    void onTap(vqmap::Point p, vqmap::Coord c) { print("tap", p, c); }
    void onDoubleTap(vqmap::Point p, vqmap::Coord c) { print("double tap", p, c); }
    void onLongTap(vqmap::Point p, vqmap::Coord c) { print("long tap", p, c); }
    void onMessage(const std::string& kind, const std::string& text) {
        if (kind == vqmap::WfsLayer::MESSAGE_KIND) std::cerr << "vqmap-view: " << text << ": the layer stays empty\n";
    }

    void print(const char* kind, vqmap::Point p, vqmap::Coord c) const {
        const vqmap::Coord lonLat = hx_.toWGS84Coord(c.x, c.y);
        // Micro-degrees: about 0.1 m, finer than a pixel at any level shown.
        const auto micro = [](double v) { return vqmap::formatNumber(std::round(v * 1e6) / 1e6); };
        std::cout << kind << " at " << vqmap::formatNumber(p.x) << "," << vqmap::formatNumber(p.y) << " px: lon "
                  << micro(lonLat.x) << " lat " << micro(lonLat.y) << " (" << hx_.getSrsCode() << " "
                  << vqmap::formatNumber(c.x) << " " << vqmap::formatNumber(c.y) << ")" << std::endl;
    }

    vqmap::HxMap& hx_;
};

// Whether every layer shows what it will: no tile of the shown level of a tile layer (the base
// map, a WMS layer) is still queued, loading or fading in (a tile whose image failed counts as
// done: it stays blank), no vector tile layer's labels are still due or fading, no WFS layer is
// still waiting for its features and no drawing layer (Shapefile, KML, WFS) is still drawing or
// fading in its picture.
bool layersSettled(const vqmap::HxMap& hx) {
    const auto settled = [](const std::shared_ptr<vqmap::Layer>& layer) {
        const auto* tiles = dynamic_cast<const vqmap::TileLayer*>(layer.get());
        const auto* wfs = dynamic_cast<const vqmap::WfsLayer*>(layer.get());
        const auto* drawing = dynamic_cast<const vqmap::DrawingLayer*>(layer.get());
        const auto* vector = dynamic_cast<const vqmap::VectorMapLayer*>(layer.get());
        return !(tiles && !tiles->isSettled()) && !(wfs && wfs->isLoading()) && !(drawing && !drawing->isSettled()) &&
               !(vector && !vector->getLabels().isSettled());
    };
    const auto raster = hx.getRasterLayers().getLayers();
    const auto vector = hx.getVectorLayers().getLayers();
    return std::all_of(raster.begin(), raster.end(), settled) && std::all_of(vector.begin(), vector.end(), settled);
}

// Once the first layout pass has applied the centre, nothing is moving and the layers settled.
int writeScreenshot(const vqmap::Stage& stage, const vqmap::FxMap& view, const std::string& file) {
    const vqmap::HxMap& hx = *view.hxmap();
    const bool settled = vqmap::HeadlessRenderer::runFramesUntil(
        [&] { return !view.isExtentDirty() && hx.getMap().isAtRest() && layersSettled(hx); },
        static_cast<int>(kScreenshotWaitMs));
    if (!settled) std::cerr << "vqmap-view: tiles still loading after " << kScreenshotWaitMs / 1000 << " s\n";
    vqmap_view::WmsFailures().reportNew(hx, std::cerr);
    if (!vqmap::HeadlessRenderer::saveStagePng(stage, file)) {
        std::cerr << "vqmap-view: cannot write " << file << '\n';
        return 1;
    }
    std::cout << "wrote " << file << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Before the application object, which needs a display: --help and bad arguments do not.
    int status = 0;
    const auto options = parseArguments(argc, argv, status);
    if (!options) return status;
    if (!options->measured.empty()) {
        // Headless: the sketch's label needs fonts, not a screen.
        vqmap::QtStartup::useOffscreen();
        vqmap::QtStartup::quietNotes();
        QApplication app(argc, argv);
        const double value =
            vqmap_view::measureSketch(viewerSettings(), options->measured, options->measureArea, options->exact);
        std::cout << vqmap::formatNumber(value) << '\n';
        return std::isfinite(value) ? 0 : 1;
    }
    if (options->screenshot) vqmap::QtStartup::preferOffscreenWithoutDisplay();
    vqmap::QtStartup::quietNotes();
    // Qt would take --style FILE for a widget style of its own: it sees the arguments without it.
    std::vector<char*> qtArgs = vqmap::withoutStyleOption(argc, argv);
    int qtArgc = static_cast<int>(qtArgs.size()) - 1;
    QApplication app(qtArgc, qtArgs.data());
    // WMS tiles are kept on disk (under the user's cache location, opened off the UI thread) and
    // retried after a passing failure.
    const auto cacheOpening = vqmap::TileDiskCache::openInBackground(
        vqmap::TileDiskCache::defaultFolder(), vqmap::TileDiskCache::kDefaultMaxBytes,
        [](std::shared_ptr<vqmap::TileDiskCache> cache) { vqmap::Tile::setCache(std::move(cache)); });
    vqmap::Tile::setRetry(vqmap::TileRetry{});

    auto stage = std::make_shared<vqmap::Stage>(options->width, options->height);
    vqmap::StageWidget widget(stage);  // decides whether the stage reports touch and its pixel ratio
    if (options->ratio) widget.setFixedPixelRatio(*options->ratio);
    widget.setWindowTitle("vqmap-view");
    widget.resize(options->width, options->height);

    auto view = std::make_shared<vqmap::FxMap>();
    view->initMap(viewerSettings());
    vqmap::HxMap& hx = *view->hxmap();
    std::string problem;
    std::shared_ptr<vqmap::TileLayer> layer;
    if (options->vectorTiles) {
        layer = vqmap_view::addVectorTiles(hx, *options->vectorTiles, options->style, problem);
        if (!layer) std::cerr << "vqmap-view: " << problem << ": the map stays blank\n";
    } else {
        layer = hx.addLayer(vqmap::MbTilesLayer::overPath("OSML", options->tiles));
    }
    const auto* file = dynamic_cast<const vqmap::MbTilesLayer*>(layer.get());
    if (file && !file->getProblem().empty())
        std::cerr << "vqmap-view: " << vqmap::quoteForMessage(options->tiles.string(), 200) << ": "
                  << file->getProblem() << ": the map stays blank\n";
    if (file) {
        for (const std::string& note : file->getNotes())
            std::cerr << "vqmap-view: " << vqmap::quoteForMessage(options->tiles.string(), 200) << ": " << note << '\n';
    }
    if (!vqmap_view::addDataLayers(hx, options->data, problem)) {
        std::cerr << "vqmap-view: " << problem << '\n';
        return 1;
    }
    hx.addMapNavigation();
    hx.addMapOperation();
    if (options->controls) vqmap_view::addViewerControls(hx, options->lon, options->lat, options->level);
    const Reports reports(hx);
    // The component follows the window; its layout pass gives the map the size.
    stage->addEventListener(vqmap::EventType::Resize, [&stage, &view](vqmap::Event&) {
        view->setLayoutSize(stage->getStageWidth(), stage->getStageHeight());
    });
    view->setLayoutSize(options->width, options->height);
    stage->addChild(view);
    const std::string credit = file                   ? file->getAttribution()
                               : options->vectorTiles ? vqmap_view::vectorCredit(layer.get())
                                                      : vqmap::AttributionLabel::readFromFolder(options->tiles);
    if (!credit.empty()) std::make_shared<vqmap::AttributionLabel>(credit)->attach(*stage);
    // WGS 84 degrees, applied by the first layout pass once the map has its size.
    view->setCenter(options->lon, options->lat, options->level);

    widget.show();
    if (options->screenshot) return writeScreenshot(*stage, *view, *options->screenshot);
    // In the window, a WMS layer that failed is told once, when the layers have settled.
    vqmap_view::WmsFailures failures;
    stage->addEventListener(vqmap::EventType::EnterFrame, [&hx, &failures](vqmap::Event&) {
        if (hx.getMap().isAtRest() && layersSettled(hx)) failures.reportNew(hx, std::cerr);
    });
    return QApplication::exec();
}
