#pragma once

#include <memory>
#include <string>

#include "vqmap/core/Coord.hpp"
#include "vqmap/layers/tiles/TileLayer.hpp"
#include "vqmap/platform/display/Matrix.hpp"

namespace vqmap {

class GetFeatureInfo;
struct LoadError;

// Base of the two WMS tile layers (WmsLayer speaks 1.1.1, Wms2Layer 1.1.0): one GetMap image
// per cell of the current tile level, loaded by the tile machinery, and GetFeatureInfo requests
// for a point of the view.
//
// Options, read after those of TileLayer: "url" (the server's base address, ""), "layers" (the
// WMS layer names, comma-separated as the server expects, ""), "extension" (the image type, the
// variant's default), "srsCode" (the code of the requested boxes; "" means the map's own code,
// filled in at initialize). The address builder is made at initialize from these; options
// changed later have no effect on it.
//
// Faults: errors the server reports as images (EXCEPTIONS=application/vnd.ogc.se_inimage) are
// shown in the tile's place. A tile whose reply is not an image (an XML exception report, an
// HTML error page, an empty body) or that fails otherwise stays blank, is not retried until its
// cell is created again, and is reported as ("TileLayer", "WMS layer <id>: tile <cell id>
// failed: <reason>") on the message channel (a refusal by the tile limits is reported by the
// tile itself). The layer also keeps a tally for whoever reports on it once (a viewer): the
// tiles asked for, those that failed (refusals included) and the first failure's reason.
class AbstractWmsLayer : public TileLayer {
public:
    ~AbstractWmsLayer() override;

    // Base, then srsCode = the map's code when it is empty, then the address builder.
    void initialize(std::shared_ptr<Space> space) override;
    // Base, then the new tile's failures are reported (see above).
    void createCell(const Cell& cell) override;

    // A GetFeatureInfo (WMS 1.1.0, for both variants) for a point of the view in pixels from its
    // top-left corner, truncated toward zero: the box is the whole view in the map's own code
    // (the request's SRS, whatever srsCode says), WIDTH and HEIGHT the view's size. coord is not
    // used. Null before initialize. Not sent: the caller adds listeners and calls startQuery().
    std::unique_ptr<GetFeatureInfo> createGetFeatureInfo(Point point, const Coord& coord) const;

    const std::string& getUrl() const { return url_; }
    const std::string& getLayers() const { return layers_; }
    const std::string& getExtension() const { return extension_; }
    const std::string& getSrsCode() const { return srsCode_; }
    // Since the layer joined a map: cells whose tile was asked for, failed tile loads, and the
    // reason of the first failure (empty while none failed).
    std::size_t getRequestedTiles() const { return requestedTiles_; }
    std::size_t getFailedTiles() const { return failedTiles_; }
    const std::string& getFirstFailure() const { return firstFailure_; }

protected:
    AbstractWmsLayer(std::string id, OptionRecord* options, const std::string& defaultExtension);

    // Makes the variant's address builder from the options; run by initialize, srsCode known.
    virtual void makeAddressBuilder(double tileSize) = 0;

private:
    void onTileFailed(Tile& tile, const LoadError& error);

    std::string url_;
    std::string layers_;
    std::string extension_;
    std::string srsCode_;
    std::size_t requestedTiles_ = 0;
    std::size_t failedTiles_ = 0;
    std::string firstFailure_;
};

}  // namespace vqmap
