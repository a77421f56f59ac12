#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "vqmap/core/Extent.hpp"

namespace vqmap {

// A point in tile coordinates: x to the right, y downwards, 0..extent inside the tile (features
// may reach past the edges into the tile's buffer).
struct TilePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const TilePoint&) const = default;
};

enum class VectorTileGeometryType { Unknown = 0, Point = 1, LineString = 2, Polygon = 3 };

// A read-only view of one feature's geometry, valid while its layer lives. The points are one
// flat array cut into parts:
// - Point: one part holding every point (a multi-point has several);
// - LineString: one part per line, each of at least 2 points;
// - Polygon: one part per ring, stored open (the last point joins the first, at least 3 points);
//   rings are grouped into polygons, each an exterior ring followed by its holes;
// - Unknown: one part per MoveTo, as the commands drew it.
class VectorTileGeometry {
public:
    VectorTileGeometry() = default;
    // partEnds are offsets into the layer's point pool (the part ends at partEnds[i], exclusive);
    // polygonEnds offsets into its part pool; pointBase and partBase are where the feature starts.
    VectorTileGeometry(std::span<const TilePoint> points, std::span<const std::uint32_t> partEnds,
                       std::span<const std::uint32_t> polygonEnds, std::uint32_t pointBase, std::uint32_t partBase)
        : points_(points), partEnds_(partEnds), polygonEnds_(polygonEnds), pointBase_(pointBase), partBase_(partBase) {}

    std::span<const TilePoint> points() const { return points_; }
    bool empty() const { return points_.empty(); }
    // The box of every point in tile coordinates (all zero when empty), for culling and clipping.
    Extent bounds() const;

    std::size_t partCount() const { return partEnds_.size(); }
    std::span<const TilePoint> part(std::size_t i) const {
        const std::size_t begin = (i == 0 ? pointBase_ : partEnds_[i - 1]) - pointBase_;
        return points_.subspan(begin, partEnds_[i] - pointBase_ - begin);
    }

    // Polygons (Polygon type only; 0 otherwise) and the parts [first, end) of polygon i.
    std::size_t polygonCount() const { return polygonEnds_.size(); }
    std::size_t polygonFirstPart(std::size_t i) const { return (i == 0 ? partBase_ : polygonEnds_[i - 1]) - partBase_; }
    std::size_t polygonEndPart(std::size_t i) const { return polygonEnds_[i] - partBase_; }

private:
    std::span<const TilePoint> points_;
    std::span<const std::uint32_t> partEnds_;
    std::span<const std::uint32_t> polygonEnds_;
    std::uint32_t pointBase_ = 0;
    std::uint32_t partBase_ = 0;
};

}  // namespace vqmap
