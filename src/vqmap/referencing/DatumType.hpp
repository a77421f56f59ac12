#pragma once

namespace vqmap {

// The kind of a datum; the order is part of the interface (the index is the number).
enum class DatumType {
    PJD_NODATUM = 0,    // no datum information: never shifted
    PJD_3PARAM = 1,     // translation in metres
    PJD_7PARAM = 2,     // translation, three rotations and a scale (position-vector Helmert)
    PJD_GRIDSHIFT = 3,  // grid shift; nothing assigns it
    PJD_WGS84 = 4,
};

}  // namespace vqmap
