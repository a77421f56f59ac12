#pragma once

#include <string>

#include "vqmap/layers/opengis/WmsLayer.hpp"

namespace vqmap {

// NASA's Blue Marble from a public GeoWebCache WMS endpoint: a base map ("basis" true) of the
// WMS layer "bluemarble" in JPEG, at host + PATH. The endpoint's address already carries the
// query "SERVICE=WMS", so its GetMap requests carry that key twice.
class BlueMarbleLayer : public WmsLayer {
public:
    static constexpr const char* PATH = "/geoserver/gwc/service/wms?SERVICE=WMS";

    explicit BlueMarbleLayer(std::string id);

    // The endpoint's host (scheme + host, no trailing slash), a setting read when a layer is
    // constructed; the default is the GeoServer demonstration host that served the layer.
    static const std::string& getHost();
    static void setHost(std::string host);

private:
    BlueMarbleLayer(std::string id, OptionRecord options);
};

}  // namespace vqmap
