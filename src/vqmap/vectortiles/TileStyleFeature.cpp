/*
 * Answers the style's questions about a decoded feature by translating its tag values and geometry
 * type on each call.
 */
#include "vqmap/vectortiles/TileStyleFeature.hpp"

namespace vqmap {

StyleValue TileStyleFeature::property(std::string_view key) const {
    const VectorTileValue* value = feature_.property(key);
    // A missing key gives a null value, which the style can tell apart from an empty string or 0.
    if (value == nullptr) return {};
    switch (value->type()) {
        case VectorTileValue::Type::String:
            return StyleValue::string(value->string());
        case VectorTileValue::Type::Bool:
            return StyleValue::boolean(value->boolean().value_or(false));
        default:
            // All the numeric tag types end up as a double, so integers beyond 2^53 may be
            // rounded.
            return StyleValue::number(value->number().value_or(0));
    }
}

StyleFeature::GeometryType TileStyleFeature::geometryType() const {
    switch (feature_.type()) {
        case VectorTileGeometryType::Point:
            return GeometryType::Point;
        case VectorTileGeometryType::LineString:
            return GeometryType::LineString;
        case VectorTileGeometryType::Polygon:
            return GeometryType::Polygon;
        case VectorTileGeometryType::Unknown:
            break;
    }
    return GeometryType::Unknown;
}

}  // namespace vqmap
