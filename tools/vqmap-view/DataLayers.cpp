/*
 * Puts the command line's data files and servers on the map, stopping at the first that fails.
 * File sources are turned into providers and handed to addDrawing, which opens each one and
 * gathers a file's providers in one drawing layer. With clustering on, addPins first tries to move
 * a provider's features to the facade's remark layer, and only a provider it declines is drawn.
 * WMS and WFS servers skip that path and are created by the facade itself. The order of the loops
 * is the order in which the layers are added.
 */
#include "DataLayers.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>

#include "vqmap/datas/BufferProvider.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/GeoJsonProvider.hpp"
#include "vqmap/datas/GmlProvider.hpp"
#include "vqmap/datas/KmlProvider.hpp"
#include "vqmap/datas/ShpProvider.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/datas/Symbol.hpp"
#include "vqmap/datas/parsers/DataFileError.hpp"
#include "vqmap/datas/parsers/GmlReader.hpp"
#include "vqmap/datas/parsers/KmlReader.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/geometries/MultiPoint.hpp"
#include "vqmap/layers/DrawingLayer.hpp"
#include "vqmap/layers/opengis/WfsLayer.hpp"
#include "vqmap/layers/opengis/WmsLayer.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/renderers/KmlRenderer.hpp"
#include "vqmap/utils/AddressRedaction.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace vqmap_view {

namespace {

// A 13-pixel disc with a white rim: the pin of a clustered point.
std::shared_ptr<vqmap::Style> pinStyle() {
    auto icon = std::make_shared<vqmap::BitmapData>(13, 13, true, 0);
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 13; ++x) {
            const double d = std::hypot(x - 6, y - 6);
            // Distances are from the centre pixel (6, 6): (2, 6) lies at 4 and is red, (1, 6) at 5
            // is rim, and the corner (0, 0) at about 8.5 keeps the bitmap's fill of 0.
            if (d <= 6.5) icon->setPixel32(x, y, d > 4.5 ? 0xFFFFFFFF : 0xFFD03030);
        }
    }
    return std::make_shared<vqmap::Style>(std::make_shared<vqmap::Symbol>(icon, true));
}

// The provider's points become the facade's pins when it holds points only (each member of a
// multipoint a pin of its own, with the feature's attributes).
bool addPins(vqmap::HxMap& hx, const vqmap::DataProvider& provider) {
    using vqmap::GeometryType;
    const auto features = provider.getFeatures();
    const auto points = [](const std::shared_ptr<vqmap::Feature>& f) {
        const auto& g = f->getGeometry();
        return g && (g->getType() == GeometryType::GEOPOINT || g->getType() == GeometryType::MULTIPOINT);
    };
    // The empty test is needed because all_of holds for an empty range. One feature without a
    // geometry, or with a line or polygon, leaves the whole provider to the drawing layer.
    if (features.empty() || !std::all_of(features.begin(), features.end(), points)) return false;
    // Built on the first call that needs it and shared by the pins of every later file.
    static const auto style = pinStyle();
    const auto pin = [&hx](std::shared_ptr<vqmap::Geometry> point,
                           const std::shared_ptr<vqmap::Attributes>& attributes) {
        // The pin is a feature of its own, so setting its style leaves the provider's feature as
        // it was.
        auto feature = std::make_shared<vqmap::Feature>(std::move(point), attributes);
        feature->setStyle(style);
        hx.getRemarkLayer().addFeature(feature);
    };
    for (const auto& feature : features) {
        const auto& geometry = feature->getGeometry();
        if (geometry->getType() == GeometryType::GEOPOINT) {
            pin(geometry, feature->getAttributes());
            continue;
        }
        // The cast relies on the check above, which let through no type but these two.
        const auto& members = static_cast<const vqmap::MultiPoint&>(*geometry);
        for (std::size_t i = 0; i < members.getCount(); ++i)
            if (auto point = members.getPoint(i)) pin(std::move(point), feature->getAttributes());
    }
    return true;
}

// A drawing layer over the providers, each opened in the map's system first so that a source
// that cannot be read is told now, not found empty later.
template <typename Provider>
bool addDrawing(vqmap::HxMap& hx, const std::string& file, const std::vector<std::shared_ptr<Provider>>& providers,
                double clusterRadius, std::string& error) {
    auto layer = std::make_shared<vqmap::DrawingLayer>(file);
    // Placemarks in their document's own styles.
    if constexpr (std::is_same_v<Provider, vqmap::KmlProvider>)
        layer->setRenderer(std::make_shared<vqmap::KmlRenderer>());
    for (const auto& provider : providers) {
        // Opening has to come before addPins, which reads the provider's features.
        if (!provider->open(hx.getSrsCode())) {
            // A Shapefile's errors name their file already (DataFileError).
            error = std::is_same_v<Provider, vqmap::ShpProvider> ? provider->getError()
                                                                 : file + ": " + provider->getError();
            return false;
        }
        // A radius of 0 never reaches addPins. When every provider became pins, the layer is still
        // added below, empty, and so holds the file's name.
        if (clusterRadius > 0 && addPins(hx, *provider)) continue;
        layer->addProvider(provider);
    }
    // The layer is named after the file, so the same path given a second time is refused here.
    if (!hx.addLayer(layer)) {
        error = file + ": given twice";
        return false;
    }
    return true;
}

// Shared by the KML and GML results. The text in error is left alone on success, and a result that
// is not ok must carry its error, since it is dereferenced.
template <typename Result>
bool readable(const Result& result, const std::string& file, std::string& error) {
    if (!result.ok()) error = file + ": " + result.error->message;
    return result.ok();
}

// Every data file is there before any is read, so a missing one is told as that alone.
bool allThere(const DataFiles& files, std::string& error) {
    for (const auto* list : {&files.shapefiles, &files.kml, &files.gml}) {
        for (const std::string& file : *list) {
            std::error_code code;
            // The overload with an error code does not throw; a path that cannot be queried counts
            // as missing.
            if (std::filesystem::exists(file, code)) continue;
            error = vqmap::DataFileError::noSuchFileMessage(file);
            return false;
        }
    }
    return true;
}

}  // namespace

// Layers added before a failure stay on the map, so a caller that gets false has a partly filled
// map.
bool addDataLayers(vqmap::HxMap& hx, const DataFiles& files, std::string& error) {
    if (!allThere(files, error)) return false;
    if (files.clusterRadius > 0) hx.addRemarkCluster(files.clusterRadius);
    for (const std::string& file : files.shapefiles) {
        auto provider = std::make_shared<vqmap::ShpProvider>(file);
        // The first provider serves to learn the code from the .prj; if there is one, a second
        // provider made with that code replaces it.
        if (provider->getPrjCode()) provider = std::make_shared<vqmap::ShpProvider>(file, provider->getPrjCode());
        if (!addDrawing(hx, file, std::vector{provider}, files.clusterRadius, error)) return false;
    }
    for (const std::string& file : files.kml) {
        const vqmap::KmlResult result = vqmap::KmlReader::readFile(file);
        if (!readable(result, file, error)) return false;
        // One document may give several providers; they share the file's single layer.
        const auto providers = vqmap::BufferProvider::fromResult<vqmap::KmlProvider>(result, result.srsCode);
        if (!addDrawing(hx, file, providers, files.clusterRadius, error)) return false;
    }
    for (const std::string& file : files.gml) {
        const vqmap::GmlResult result = vqmap::GmlReader::readFile(file);
        if (!readable(result, file, error)) return false;
        const auto providers = vqmap::BufferProvider::fromResult<vqmap::GmlProvider>(result, result.srsCode);
        if (!addDrawing(hx, file, providers, files.clusterRadius, error)) return false;
    }
    for (const std::string& file : files.geojson) {
        std::string why;
        const auto providers = vqmap::GeoJsonProvider::createFromFile(file, &why);
        // Failure is told by the text, not by an empty list, so a file that gives no providers
        // without a reason still gets a layer.
        if (!why.empty()) {
            error = file + ": " + why;
            return false;
        }
        if (!addDrawing(hx, file, providers, files.clusterRadius, error)) return false;
    }
    // Ids are printed and announced: made from the address with its keys hidden.
    for (std::size_t i = 0; i + 1 < files.wms.size(); i += 2) {
        // Entries i and i + 1 describe one server: four entries are read at i = 0 and i = 2, and a
        // last entry without a partner is not read.
        const std::string id = "WMS " + vqmap::redactAddress(files.wms[i]) + " " + files.wms[i + 1];
        const auto layer = hx.addWmsLayer(id, files.wms[i], files.wms[i + 1]);
        // If the id was taken, the map still finds the earlier layer under it, so the two pointers
        // differ. The same server with other LAYERS has another id and is accepted.
        if (layer != hx.getLayerById(id)) {
            error = vqmap::redactAddress(files.wms[i]) + ": given twice";
            return false;
        }
    }
    for (std::size_t i = 0; i + 1 < files.wfs.size(); i += 2) {
        // The prefix keeps this id apart from that of a WMS layer with the same address and name.
        const std::string id = "WFS " + vqmap::redactAddress(files.wfs[i]) + " " + files.wfs[i + 1];
        const auto layer = hx.addWfsLayer(id, files.wfs[i], files.wfs[i + 1]);
        if (layer != hx.getLayerById(id)) {  // refused: the id is taken
            error = vqmap::redactAddress(files.wfs[i]) + ": given twice";
            return false;
        }
    }
    return true;
}

}  // namespace vqmap_view
