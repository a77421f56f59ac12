#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vqmap {
class HxMap;
class Layer;
class VectorMapLayer;
}  // namespace vqmap

namespace vqmap_view {

// The base map of vector tiles (an .mbtiles file, a {z}/{x}/{y} folder, or an address template
// such as DIR/{z}-{x}-{y}.mvt or https://host/{z}/{x}/{y}.pbf) drawn with the style in the file;
// null with why in error when the style cannot be read or the source serves no tiles. The
// style's warnings are printed once.
std::shared_ptr<vqmap::VectorMapLayer> addVectorTiles(vqmap::HxMap& hx, const std::string& source,
                                                      const std::string& styleFile, std::string& error);

// The credit line of a vector tile layer's style (its first source's attribution); empty for
// anything else.
std::string vectorCredit(const vqmap::Layer* layer);

}  // namespace vqmap_view
