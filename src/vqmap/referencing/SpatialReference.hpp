#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vqmap/core/TypedArray.hpp"
#include "vqmap/referencing/Datum.hpp"
#include "vqmap/referencing/Ellipsoid.hpp"
#include "vqmap/referencing/Parameters.hpp"
#include "vqmap/referencing/projections/Projection.hpp"

namespace vqmap {

// One reference system: a code and its parsed "+key=value" definition, with the resolved
// ellipsoid, datum and projection. Immutable once built; the registry's references are shared
// read-only by everyone who looks them up.
class SpatialReference {
public:
    SpatialReference(std::string_view code, std::string_view definition);
    SpatialReference(const SpatialReference&) = delete;
    SpatialReference& operator=(const SpatialReference&) = delete;

    static std::shared_ptr<const SpatialReference> createReference(std::string_view code, std::string_view definition);
    // Case-insensitive lookup among the seven built-in systems; null for any other code. Does
    // not allocate.
    static std::shared_ptr<const SpatialReference> get(std::string_view code);
    // The registry's "EPSG:4326".
    static const std::shared_ptr<const SpatialReference>& WGS84();
    // The built-in (code, definition) rows, in registry order.
    static const std::pair<const char*, const char*>* builtInDefinitions(std::size_t& count);

    // Converts parallel lists (longitude/easting in xs, latitude/northing in ys) from this system
    // to target, in place. Returns false, leaving the lists unchanged, when either side has no
    // projection. Lists of different length: the common prefix. A point a projection refuses
    // (a Mercator pole, a longitude beyond ±180°) comes out as NaN rather than half-converted.
    bool transform(const SpatialReference& target, TypedArray<double>& xs, TypedArray<double>& ys) const;
    bool transform(const SpatialReference& target, double* xs, double* ys, std::size_t count) const;

    static void batchMultiply(double* xs, double* ys, std::size_t count, double fx, double fy);
    static void batchConcat(double* xs, std::size_t count, double d);

    std::string srsCode;                 // upper-cased
    std::optional<std::string> srsAuth;  // "EPSG", "IGNF", "CRS" or absent
    double srsNumber = 0;                // number after the authority; 0 without one, NaN if unreadable
    Parameters params;
    std::shared_ptr<const Ellipsoid> ellipsoid;
    std::shared_ptr<const Datum> datum;
    std::unique_ptr<Projection> projection;  // null when `proj` names no known projection

private:
    void parseAuthority(std::string_view code);
    void parseDefinition(std::string_view definition);
    void setParameter(std::string_view key, std::string_view value);
    void resolveNames();
    void createProjection();

    bool longlat_ = false;  // degrees handled here; the projection is never called
};

}  // namespace vqmap
