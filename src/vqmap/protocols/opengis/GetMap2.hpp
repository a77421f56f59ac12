#pragma once

#include <string>

#include "vqmap/protocols/Protocol2.hpp"

namespace vqmap {

// The WMS 1.1.0 twin of GetMap (second request family): the same fixed parameters in the same
// order, VERSION 1.1.0, and FORMAT "image/" + extension except that "jpg" is asked for as the
// registered type image/jpeg. Each tile address is the fixed address followed by its BBOX.
class GetMap2 : public Protocol2 {
public:
    static constexpr const char* VERSION = "1.1.0";

    GetMap2(const std::string& url, const std::string& layers, const std::string& extension, const std::string& srs,
            double tileSize);

    std::string getTileUrl(double minX, double minY, double maxX, double maxY);
};

}  // namespace vqmap
