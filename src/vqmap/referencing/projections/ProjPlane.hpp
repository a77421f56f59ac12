#pragma once

#include "vqmap/referencing/projections/Projection.hpp"

namespace vqmap {

// A plain cartesian plane: coordinates pass through unchanged, as if they were radians.
class ProjPlane final : public Projection {
public:
    explicit ProjPlane(const Parameters& params) : Projection(params) {}
};

}  // namespace vqmap
