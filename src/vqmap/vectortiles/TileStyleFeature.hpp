#pragma once

#include "vqmap/vectorstyle/StyleFeature.hpp"
#include "vqmap/vectortiles/VectorTileLayer.hpp"

namespace vqmap {

// A decoded feature as the style sees it: its tags as style values (strings borrowed from the
// tile's layer, so the feature's layer must outlive every evaluation), its type and id.
class TileStyleFeature : public StyleFeature {
public:
    explicit TileStyleFeature(VectorTileFeature feature) : feature_(feature) {}

    StyleValue property(std::string_view key) const override;
    GeometryType geometryType() const override;
    std::optional<std::uint64_t> id() const override { return feature_.id(); }

private:
    VectorTileFeature feature_;
};

}  // namespace vqmap
