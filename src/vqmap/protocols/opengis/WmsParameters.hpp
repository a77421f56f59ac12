#pragma once

#include <string>
#include <string_view>

namespace vqmap {

class UrlComposer;

// The parameter texts the WMS requests share. Values are set through the composer, so each is
// percent-encoded there; keys are written as they stand.
class WmsParameters {
public:
    WmsParameters() = delete;

    // The fixed part of a GetMap request, in this order: SERVICE=WMS, REQUEST=GetMap, VERSION,
    // LAYERS, SRS, WIDTH and HEIGHT (tileSize pixels), FORMAT, STYLES (empty), TRANSPARENT=true,
    // TILED=true, EXCEPTIONS=application/vnd.ogc.se_inimage (a server error comes back as an
    // image in the tile's place). Pending parameters only: the caller merges them.
    static void setGetMap(UrlComposer& query, std::string_view version, std::string_view layers,
                          std::string_view format, std::string_view srs, double tileSize);
    // "minX,minY,maxX,maxY", each number in its shortest round-trip text.
    static std::string boxText(double minX, double minY, double maxX, double maxY);
};

}  // namespace vqmap
