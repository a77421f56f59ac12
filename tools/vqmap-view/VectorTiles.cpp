/*
 * Builds the vector base map in steps that each can fail: read the style's text, parse it, then
 * lay a layer over the source and ask that source for its problem. Each failure fills error and
 * gives null.
 */
#include "VectorTiles.hpp"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "vqmap/layers/vector/VectorMapLayer.hpp"
#include "vqmap/utils/Text.hpp"
#include "vqmap/vectorstyle/StyleReader.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace vqmap_view {

std::shared_ptr<vqmap::VectorMapLayer> addVectorTiles(vqmap::HxMap& hx, const std::string& source,
                                                      const std::string& styleFile, std::string& error) {
    std::ifstream in(styleFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Tests the file stream, not text: an empty file sets the fail bit of text alone and goes on
    // to be judged by the style reader.
    if (!in) {
        error = "cannot read the style " + vqmap::quoteForMessage(styleFile, 200);
        return nullptr;
    }
    const vqmap::StyleReadResult read = vqmap::StyleReader::read(text.str());
    if (!read.document) {
        error = "the style " + vqmap::quoteForMessage(styleFile, 200) + " is not usable: " + read.error;
        return nullptr;
    }
    for (const std::string& warning : read.document->warnings) std::cerr << "vqmap-view: style: " << warning << '\n';
    auto layer = hx.addLayer(
        vqmap::VectorMapLayer::over("VECTOR", source, std::make_shared<const vqmap::StyleDocument>(*read.document)));
    // The layer is on the map already, and stays there when null is returned.
    if (!layer->getSource().getProblem().empty()) {
        error = vqmap::quoteForMessage(source, 200) + ": " + layer->getSource().getProblem();
        return nullptr;
    }
    return layer;
}

std::string vectorCredit(const vqmap::Layer* layer) {
    // A null layer casts to null too, and so has an empty credit.
    const auto* vector = dynamic_cast<const vqmap::VectorMapLayer*>(layer);
    return vector ? vector->getAttribution() : std::string();
}

}  // namespace vqmap_view
