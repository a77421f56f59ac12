/*
 * Sets up a WMS layer with fixed options, of which only the host can be changed; a layer already
 * built keeps the address it read.
 */
#include "vqmap/layers/opengis/BlueMarbleLayer.hpp"

#include <utility>

namespace vqmap {

namespace {

// A static inside the function is made on first use, whatever the order in which other globals
// start.
std::string& sharedHost() {
    static std::string host = "https://demo.opengeo.org";
    return host;
}

OptionRecord fixedOptions() {
    return OptionRecord{{"basis", true},
                        {"layers", "bluemarble"},
                        {"extension", "jpeg"},
                        {"url", sharedHost() + BlueMarbleLayer::PATH}};
}

}  // namespace

// Passing the record by value gives the private constructor a named object whose address WmsLayer
// can take.
BlueMarbleLayer::BlueMarbleLayer(std::string id) : BlueMarbleLayer(std::move(id), fixedOptions()) {}

BlueMarbleLayer::BlueMarbleLayer(std::string id, OptionRecord options) : WmsLayer(std::move(id), &options) {}

const std::string& BlueMarbleLayer::getHost() { return sharedHost(); }

void BlueMarbleLayer::setHost(std::string host) { sharedHost() = std::move(host); }

}  // namespace vqmap
