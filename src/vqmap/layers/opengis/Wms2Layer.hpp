#pragma once

#include <memory>
#include <string>

#include "vqmap/layers/opengis/AbstractWmsLayer.hpp"

namespace vqmap {

class GetMap2;

// A WMS 1.1.0 tile layer (GetMap2, second request family; FORMAT "image/" + extension, default
// "jpeg", "jpg" asked for as image/jpeg). The cell corners are in the map's own code and are
// transformed to srsCode when it differs; only the two corners are transformed, and the box
// they span is requested.
class Wms2Layer : public AbstractWmsLayer {
public:
    Wms2Layer(std::string id, OptionRecord* options);
    ~Wms2Layer() override;

    // As WmsLayer::create, for a map in any reference system.
    static std::shared_ptr<Wms2Layer> create(std::string id, const std::string& url, const std::string& layers,
                                             OptionRecord options = {});

    // Through wrapUrl; the empty address before initialize.
    std::string getTileUrl(const Cell& cell) override;

    // Null before initialize.
    GetMap2* getGetMap2() const { return getMap2_.get(); }

protected:
    void makeAddressBuilder(double tileSize) override;

private:
    std::unique_ptr<GetMap2> getMap2_;
};

}  // namespace vqmap
