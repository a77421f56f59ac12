#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vqmap/vectortiles/VectorTile.hpp"

namespace vqmap {

// What decoding one tile gave: the tile, or the reason it was refused; and the recoverable
// faults met on the way (each names the layer and feature, and what was skipped).
struct MvtDecodeResult {
    std::optional<VectorTile> tile;  // nullopt when refused
    std::string error;               // why it was refused, naming the fault; empty when decoded
    std::vector<std::string> warnings;

    bool ok() const { return tile.has_value(); }
};

// Decodes Mapbox Vector Tiles (format versions 1 and 2) into the engine's tile model.
// Faults are of two kinds:
// - fatal (refuse the tile): bytes that are not the wire format, a known field of the wrong wire
//   type, a layer without a name, without a version or with one other than 1 or 2, extent 0, a value that is not
//   exactly one of the seven value types, a tag naming a key or value the layer lacks, a geometry command that is
//   unknown, out of place, of the wrong count or short of parameters;
// - recoverable (keep the rest, warn): a feature without geometry or of an unknown type (dropped),
//   a second geometry field or an odd last tag (ignored), a layer repeating an earlier layer's name
//   (dropped), degenerate parts (repeated points removed;
//   lines under 2 points, rings under 3 points or of no area dropped).
// A feature without a type is of the schema's default type, Unknown, as one stating it.
// Polygons: a ring of the same winding as the feature's first ring starts a new polygon, the
// others are its holes; in a version 2 layer the first ring must be exterior (positive area in
// tile coordinates, y down), a reversed one is read the same way with a warning. A version 1
// LineString may end a line with ClosePath, which repeats the line's first point.
// Coordinates wrap as 32-bit integers, as the format's encoders produce them.
// Nothing is sized by a number read from the bytes; every count is checked against what is there.
class MvtDecoder {
public:
    static constexpr std::size_t kDefaultMaxInflatedBytes = 64u << 20;

    // Limit on a compressed tile's inflated size; a larger one is refused.
    explicit MvtDecoder(std::size_t maxInflatedBytes = kDefaultMaxInflatedBytes) : maxInflated_(maxInflatedBytes) {}

    // bytes: one tile, raw or gzip/zlib-compressed (told by its first bytes). Keeps no state, so one
    // decoder may serve several threads at once; the result owns all it holds (bytes may go after).
    MvtDecodeResult decode(std::span<const std::uint8_t> bytes) const;

private:
    std::size_t maxInflated_;
};

}  // namespace vqmap
