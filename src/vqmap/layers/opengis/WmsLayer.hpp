#pragma once

#include <memory>
#include <string>

#include "vqmap/layers/opengis/AbstractWmsLayer.hpp"

namespace vqmap {

class GetMap;

// A WMS 1.1.1 tile layer (GetMap, FORMAT "image/" + extension, default "png").
//
// By design the cell corners are read as Web Mercator ("EPSG:900913") coordinates, whatever the
// map's own code, and transformed from there to srsCode: on a Web Mercator map this is exact
// (with an empty srsCode the boxes go out in the map's own coordinates); on a map in any other
// system the boxes are wrong, and Wms2Layer, which transforms from the map's code, is the layer
// to use there.
class WmsLayer : public AbstractWmsLayer {
public:
    WmsLayer(std::string id, OptionRecord* options);
    ~WmsLayer() override;

    // A layer over the server at url showing the named layers (comma-separated), with any further
    // options (e.g. "basis", "srsCode"); ready to be added to a Web Mercator map.
    static std::shared_ptr<WmsLayer> create(std::string id, const std::string& url, const std::string& layers,
                                            OptionRecord options = {});

    // The box of the cell's two corners, each transformed from "EPSG:900913" to srsCode, through
    // wrapUrl. The empty address before initialize.
    std::string getTileUrl(const Cell& cell) override;

    // Null before initialize.
    GetMap* getGetMap() const { return getMap_.get(); }

protected:
    void makeAddressBuilder(double tileSize) override;

private:
    std::unique_ptr<GetMap> getMap_;
};

}  // namespace vqmap
