// The data-layer shortcuts of HxMap and zoomToLayer (the rest of the class is in HxMap.cpp and
// HxMapCommands.cpp).
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "vqmap/datas/GeoJsonProvider.hpp"
#include "vqmap/datas/KmlProvider.hpp"
#include "vqmap/datas/ShpProvider.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/layers/DrawingLayer.hpp"
#include "vqmap/layers/opengis/WfsLayer.hpp"
#include "vqmap/renderers/KmlRenderer.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/utils/InitObject.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace vqmap {

namespace {

// Every key is given: the style's own defaults are not the data layers'.
OptionRecord styleOptions(std::int32_t color, std::optional<std::int32_t> lineColor, std::optional<double> lineWidth,
                          std::optional<std::int32_t> fillColor, std::optional<double> fillAlpha) {
    return OptionRecord{{"lineColor", lineColor.value_or(color)},
                        {"lineWidth", lineWidth.value_or(1.0)},
                        {"fillColor", fillColor.value_or(color)},
                        {"fillAlpha", fillAlpha.value_or(0.6)}};
}

// renderer: the class of the layer's renderer; null for the plain one.
std::shared_ptr<DrawingLayer> makeDrawing(std::string id, std::optional<std::int32_t> lineColor,
                                          std::optional<double> lineWidth, std::optional<std::int32_t> fillColor,
                                          std::optional<double> fillAlpha,
                                          std::shared_ptr<RendererClass> renderer = nullptr) {
    OptionRecord options = styleOptions(HxMap::DATA_COLOR, lineColor, lineWidth, fillColor, fillAlpha);
    if (renderer) options.set("renderer", std::move(renderer));
    return std::make_shared<DrawingLayer>(std::move(id), &options);
}

void report(const std::string& kind, const Layer& layer, const std::string& why) {
    DebugSignal::dispatchMessage("DrawingLayer", kind + " layer " + layer.getId() + ": " + why);
}

// The .prj names the system the files are in; without a code from it they are taken to be in
// the map's own. The readers take their code when made, so a named one makes them again (only
// headers have been read so far).
std::shared_ptr<ShpProvider> shpProvider(const std::filesystem::path& path, const Layer& layer) {
    auto provider = std::make_shared<ShpProvider>(path);
    if (const std::optional<std::string>& code = provider->getPrjCode()) {
        return std::make_shared<ShpProvider>(path, *code);
    }
    const PRJ& prj = provider->getPrjFile();
    if (prj.exists()) {
        report("Shapefile", layer,
               "the .prj (" + prj.getTitle() +
                   ") names no built-in reference system; the data is taken to be in the map's own");
    }
    return provider;
}

// Attaches the providers a document gives (create(&error)), reports why it gave none and, when
// warnings are kept (GeoJSON: from where), what they skipped, then redraws. Nothing is thrown.
template <typename Create>
void fillDocumentLayer(DrawingLayer& layer, const std::string& kind, const std::string& where, Create create) {
    try {
        std::string error;
        const auto providers = create(&error);
        if (!error.empty()) report(kind, layer, where + error);
        for (const auto& provider : providers) {
            layer.addProvider(provider);
            if (where.empty()) continue;
            for (const std::string& warning : provider->getWarnings()) report(kind, layer, where + warning);
        }
    } catch (const std::exception& error) {
        report(kind, layer, error.what());
    }
    layer.redraw();
}

bool isFiniteBox(const Extent& box) {
    return std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) && std::isfinite(box.maxY);
}

}  // namespace

std::shared_ptr<WfsLayer> HxMap::addWfsLayer(std::string id, std::string url, std::string layers,
                                             std::optional<std::string> srsCode, std::optional<std::int32_t> lineColor,
                                             std::optional<double> lineWidth, std::optional<std::int32_t> fillColor,
                                             std::optional<double> fillAlpha) {
    OptionRecord options = styleOptions(WFS_COLOR, lineColor, lineWidth, fillColor, fillAlpha);
    options.set("url", std::move(url));
    options.set("layers", std::move(layers));
    options.set("srsCode", srsCode.value_or(""));
    auto layer = std::make_shared<WfsLayer>(std::move(id), &options);
    placeRaster(layer);
    return layer;
}

std::shared_ptr<DrawingLayer> HxMap::addShpLayer(std::string id, const std::filesystem::path& path,
                                                 std::optional<std::int32_t> lineColor, std::optional<double> lineWidth,
                                                 std::optional<std::int32_t> fillColor,
                                                 std::optional<double> fillAlpha) {
    auto layer = makeDrawing(std::move(id), lineColor, lineWidth, fillColor, fillAlpha);
    if (!placeRaster(layer)) return layer;
    try {
        auto provider = shpProvider(path, *layer);
        layer->addProvider(provider);
        if (!provider->getError().empty()) report("Shapefile", *layer, provider->getError());
        for (const std::string& warning : provider->getWarnings()) report("Shapefile", *layer, warning);
    } catch (const std::exception& error) {
        report("Shapefile", *layer, error.what());
    }
    layer->redraw();
    return layer;
}

std::shared_ptr<DrawingLayer> HxMap::addKmlLayer(std::string id, std::string_view kmlText,
                                                 std::optional<std::int32_t> lineColor, std::optional<double> lineWidth,
                                                 std::optional<std::int32_t> fillColor,
                                                 std::optional<double> fillAlpha) {
    auto layer =
        makeDrawing(std::move(id), lineColor, lineWidth, fillColor, fillAlpha, Renderer::classOf<KmlRenderer>());
    if (!placeRaster(layer)) return layer;
    fillDocumentLayer(*layer, "KML", "", [kmlText](std::string* error) { return KmlProvider::create(kmlText, error); });
    return layer;
}

std::shared_ptr<DrawingLayer> HxMap::addGeoJsonLayer(std::string id, const std::filesystem::path& path,
                                                     std::optional<std::int32_t> lineColor,
                                                     std::optional<double> lineWidth,
                                                     std::optional<std::int32_t> fillColor,
                                                     std::optional<double> fillAlpha) {
    auto layer = makeDrawing(std::move(id), lineColor, lineWidth, fillColor, fillAlpha);
    if (!placeRaster(layer)) return layer;
    fillDocumentLayer(*layer, "GeoJSON", path.string() + ": ",
                      [&path](std::string* error) { return GeoJsonProvider::createFromFile(path, error); });
    return layer;
}

// The providers' own getExtent is in the system of their source (degrees for KML): the box of
// the converted geometries is the one in map coordinates.
void HxMap::zoomToLayer(const std::shared_ptr<Layer>& layer) {
    const auto* drawing = dynamic_cast<const DrawingLayer*>(layer.get());
    if (drawing == nullptr) return;
    constexpr double inf = std::numeric_limits<double>::infinity();
    Extent box{inf, inf, -inf, -inf};
    for (const auto& provider : drawing->getProviders()) {
        if (provider->isOpen() && provider->getBuffer()) box.join(provider->getBuffer()->getExtent());
    }
    // No data leaves the box at (+inf, +inf, -inf, -inf): its best level and centre would be NaN.
    if (!isFiniteBox(box)) return;
    mMap->setExtent(box);
}

}  // namespace vqmap
