#pragma once

#include "vqmap/vectorstyle/StyleFeature.hpp"
#include "vqmap/vectortiles/VectorTileLayer.hpp"

namespace vqmap {

// What the style sees of one decoded feature: its tags as style values (strings borrowed from
// the layer, so the view lives no longer than its tile), its geometry type and id.
class TileFeatureView : public StyleFeature {
public:
    explicit TileFeatureView(const VectorTileFeature& feature) : feature_(feature) {}

    StyleValue property(std::string_view key) const override;
    GeometryType geometryType() const override;
    std::optional<std::uint64_t> id() const override { return feature_.id(); }

private:
    const VectorTileFeature& feature_;
};

}  // namespace vqmap
