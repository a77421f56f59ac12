#pragma once

#include <string_view>

namespace vqmap {

// A prime meridian, by its longitude east of Greenwich.
class PrimeMeridian {
public:
    explicit PrimeMeridian(double longitude_) : longitude(longitude_) {}

    // Case-insensitive lookup ("paris", "PARIS"); null when absent. Entries live for the process.
    static const PrimeMeridian* get(std::string_view name);

    double longitude;  // degrees
};

}  // namespace vqmap
