#pragma once

#include <array>
#include <string>

#include "vqmap/vectorstyle/Expression.hpp"
#include "vqmap/vectorstyle/StyleProperty.hpp"

namespace vqmap {

// One layer of a style: which features it takes (source, source layer, zoom range, filter) and
// how it draws them (its paint and layout properties). Immutable once read and cheap to copy
// (expressions share their trees), so a drawer on a worker thread can hold a snapshot.
struct StyleLayer {
    std::string id;
    StyleLayerType type = StyleLayerType::Background;
    std::string source;       // empty for background
    std::string sourceLayer;  // the vector tile layer's name
    double minzoom = 0;       // shown from this zoom on
    double maxzoom = 24;      // hidden from this zoom on
    StyleFilter filter;

    // Shown at this zoom: visibility is not "none" and minzoom <= zoom < maxzoom.
    bool visibleAt(double zoom) const;
    // Whether the style gives the property (else evaluate() gives the default).
    bool isSet(StylePropertyId property) const { return !properties_[index(property)].empty(); }
    const Expression& expression(StylePropertyId property) const { return properties_[index(property)]; }
    void set(StylePropertyId property, Expression value) { properties_[index(property)] = std::move(value); }

    // The property's value for this zoom and feature, of the property's kind (colours as
    // colours): the layer's own when it evaluates to a fitting value, else the default (null
    // for the few properties without one, fill-outline-color, line-dasharray, symbol-sort-key).
    StyleValue evaluate(StylePropertyId property, const EvaluationContext& context) const;
    double number(StylePropertyId property, const EvaluationContext& context) const {
        return evaluate(property, context).asNumber();
    }
    StyleColor color(StylePropertyId property, const EvaluationContext& context) const {
        return evaluate(property, context).asColor();
    }

private:
    static std::size_t index(StylePropertyId property) { return static_cast<std::size_t>(property); }
    std::array<Expression, kStylePropertyCount> properties_;
};

}  // namespace vqmap
