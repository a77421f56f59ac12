#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vqmap {

// A reference ellipsoid. Shared read-only: table entries are built once and never change.
class Ellipsoid {
public:
    // b may be NaN: it is then derived from rf as (1 - 1/rf)·a. rf stays NaN when the ellipsoid
    // is given by its two axes.
    Ellipsoid(double a, double b, double rf, std::string name);

    static std::shared_ptr<const Ellipsoid> createEllipsoid(double a, double b, double rf, std::string name);
    // Case-insensitive lookup in the table ("GRS80", "AUST_SA", "WGS84", ...); null when absent.
    static std::shared_ptr<const Ellipsoid> get(std::string_view name);

    double a;   // metres
    double b;   // metres
    double rf;  // inverse flattening
    std::string name;
};

}  // namespace vqmap
