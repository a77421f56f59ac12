#pragma once

namespace vqmap {

// The kind of geometry a buffer holds.
enum class VQBType { POINT, POLYLINE, POLYGON };

}  // namespace vqmap
