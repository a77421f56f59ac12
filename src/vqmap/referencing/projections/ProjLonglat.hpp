#pragma once

#include "vqmap/referencing/projections/Projection.hpp"

namespace vqmap {

// Geographic longitude/latitude. The reference system scales degrees to radians itself, so the
// conversions here are identities.
class ProjLonglat final : public Projection {
public:
    explicit ProjLonglat(const Parameters& params) : Projection(params) {}
};

}  // namespace vqmap
