#pragma once

#include <string>

#include "vqmap/protocols/Protocol.hpp"

namespace vqmap {

// The WMS 1.1.1 GetMap address of one layer set, for tiles: the fixed parameters
// (WmsParameters::setGetMap, FORMAT "image/" + extension as given, so "jpg" stays image/jpg)
// are merged into the address at construction; each tile address is that address followed by
// its own BBOX, always the last parameter. A base address that already holds a query keeps it
// and is continued with "&".
//
// Tile layers keep one for good and only compose addresses with it: their tiles load through
// the tile machinery, not through this request's own loading.
class GetMap : public Protocol {
public:
    static constexpr const char* VERSION = "1.1.1";

    // srs: the code of the boxes (e.g. "EPSG:900913"); tileSize: WIDTH and HEIGHT, pixels.
    GetMap(const std::string& url, const std::string& layers, const std::string& extension, const std::string& srs,
           double tileSize);

    // The address of the box, in the request's srs (minimum corner first).
    std::string getTileUrl(double minX, double minY, double maxX, double maxY);
};

}  // namespace vqmap
