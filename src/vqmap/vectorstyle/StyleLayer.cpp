/*
 * Evaluates a layer's properties, falling back to each property's default.
 */
#include "vqmap/vectorstyle/StyleLayer.hpp"

namespace vqmap {

bool StyleLayer::visibleAt(double zoom) const {
    // Visibility is evaluated without a feature; minzoom is inclusive and maxzoom exclusive.
    const EvaluationContext context{zoom, nullptr};
    return evaluate(StylePropertyId::Visibility, context).asString() != "none" && zoom >= minzoom && zoom < maxzoom;
}

StyleValue StyleLayer::evaluate(StylePropertyId property, const EvaluationContext& context) const {
    const StylePropertyInfo& info = stylePropertyInfo(property);
    const Expression& expression = properties_[index(property)];
    if (!expression.empty()) {
        StyleValue value = coerceStyleValue(info.kind, expression.evaluate(context));
        // A null after coercion falls through to the default, just like an unset property.
        if (!value.isNull()) return value;
    }
    return info.defaultValue.borrowed();
}

}  // namespace vqmap
