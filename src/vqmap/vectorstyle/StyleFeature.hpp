#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "vqmap/vectorstyle/StyleValue.hpp"

namespace vqmap {

// What a style sees of a feature. The tile model implements it (a thin adapter over a decoded
// feature); the style knows nothing else of tiles.
class StyleFeature {
public:
    enum class GeometryType { Unknown, Point, LineString, Polygon };

    virtual ~StyleFeature() = default;
    // The property under key, or null when the feature has none. A string or array given back
    // may borrow the feature's storage: it is read only during the evaluation that asked.
    virtual StyleValue property(std::string_view key) const = 0;
    virtual GeometryType geometryType() const = 0;
    virtual std::optional<std::uint64_t> id() const = 0;
};

// What an expression is evaluated against: the view's zoom (a real, 14.5 halfway between levels
// 14 and 15) and the feature, or none for layer-wide properties (background, a constant width).
struct EvaluationContext {
    double zoom = 0;
    const StyleFeature* feature = nullptr;
};

}  // namespace vqmap
