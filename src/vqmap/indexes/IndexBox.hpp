#pragma once

#include <cstdint>

namespace vqmap {

// The bounding box of one indexed geometry, with its centre worked out once.
struct IndexBox {
    int32_t id = 0;  // the geometry's index in its buffer
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    double midX = 0;
    double midY = 0;

    IndexBox() = default;
    IndexBox(int32_t boxId, double x1, double y1, double x2, double y2)
        : id(boxId), minX(x1), minY(y1), maxX(x2), maxY(y2), midX((x1 + x2) * 0.5), midY((y1 + y2) * 0.5) {}

    // Edges and corners count: boxes that only touch meet.
    bool meets(double x1, double y1, double x2, double y2) const {
        return !(x1 > maxX || x2 < minX || y1 > maxY || y2 < minY);
    }
};

}  // namespace vqmap
