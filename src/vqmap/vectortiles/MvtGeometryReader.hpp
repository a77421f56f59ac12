#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vqmap/vectortiles/VectorTileLayer.hpp"

namespace vqmap {

class MvtWarnings;

// Turns one feature's geometry commands (MoveTo, LineTo, ClosePath with zigzag parameters) into
// parts and polygons of the layer's open feature. The commands arrive one at a time from the
// packed field, with the count of integers there, so each command's count is checked against
// what is left before a point is read. Throws MvtFault on a fatal fault; warns on degenerate
// parts (see MvtDecoder). Feed every integer to next(), then call finish().
class MvtGeometryReader {
public:
    MvtGeometryReader(VectorTileLayer& layer, VectorTileGeometryType type, std::uint32_t version, std::size_t integers,
                      MvtWarnings& warnings, const std::string& where);

    // The command or parameter that comes next in the field.
    void next(std::uint32_t integer);
    void finish();

private:
    enum class Command : std::uint32_t { MoveTo = 1, LineTo = 2, ClosePath = 7 };

    void command(std::uint32_t integer);
    void point(TilePoint p);
    void endLine();
    void closeRing();
    void fault(const std::string& what) const;

    VectorTileLayer& layer_;
    VectorTileGeometryType type_;
    std::uint32_t version_;
    std::size_t left_;  // integers not yet read
    MvtWarnings& warnings_;
    const std::string& where_;

    Command command_ = Command::MoveTo;
    std::uint32_t pointsLeft_ = 0;  // of the current command
    bool haveX_ = false;
    std::uint32_t pendingX_ = 0;
    std::uint32_t x_ = 0, y_ = 0;  // the cursor, wrapping as 32-bit integers
    bool partOpen_ = false;
    bool lineToSeen_ = false;
    bool anyCommand_ = false;
    int firstRingSign_ = 0;  // winding of the feature's first kept ring
    bool polygonOpen_ = false;
    std::size_t repeated_ = 0, dropped_ = 0;
};

}  // namespace vqmap
