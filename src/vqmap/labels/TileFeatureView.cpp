/*
 * Translates a decoded tile feature's tags and geometry type into the style's own types, anew on
 * each call.
 */
#include "vqmap/labels/TileFeatureView.hpp"

namespace vqmap {

StyleValue TileFeatureView::property(std::string_view key) const {
    const VectorTileValue* value = feature_.property(key);
    // A missing tag gives a default StyleValue, not an empty string or a 0.
    if (!value) return {};
    if (value->type() == VectorTileValue::Type::String) return StyleValue::string(value->string());
    if (value->type() == VectorTileValue::Type::Bool) return StyleValue::boolean(value->boolean().value_or(false));
    // Whatever is neither string nor boolean is read as a number, with 0 where it yields none.
    return StyleValue::number(value->number().value_or(0));
}

StyleFeature::GeometryType TileFeatureView::geometryType() const {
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
