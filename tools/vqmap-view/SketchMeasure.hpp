#pragma once

#include <vector>

#include "vqmap/core/Coord.hpp"

namespace vqmap {
class Settings;
}

namespace vqmap_view {

// Measures a line (metres) or a ring (square metres) with the engine's measuring command, headless
// on virtual time: a map with the given settings is fitted to the points (WGS 84 degrees) and each
// point is tapped on its stage, the last one twice (the double tap that ends a sketch). exact: an
// area on the ellipsoid with geodesic edges instead of the spherical approximation. NaN when the
// command does not finish.
double measureSketch(const vqmap::Settings& settings, const std::vector<vqmap::Coord>& lonLats, bool area,
                     bool exact = false);

}  // namespace vqmap_view
