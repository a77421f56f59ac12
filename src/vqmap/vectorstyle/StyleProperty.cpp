/*
 * Holds the fixed table of style properties and fits raw values to the kind a property wants. The
 * table is built on first use and then shared by both lookups: by id, which is a plain index, and
 * by name, which is a scan. Code reading a style finds a row by its JSON name, takes the kind from
 * it and passes the value through coerceStyleValue. A null result there means "does not fit" and
 * leaves the choice of a default to the caller.
 */
#include "vqmap/vectorstyle/StyleProperty.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace vqmap {

namespace {

using Id = StylePropertyId;
using Kind = StyleValueKind;
using Layer = StyleLayerType;

StyleValue rgba(double r, double g, double b, double a) { return StyleValue::color({r, g, b, a}); }
StyleValue num(double v) { return StyleValue::number(v); }
StyleValue word(const char* s) { return StyleValue::string(s); }  // string literals live forever

// Rows must stand in the order of StylePropertyId, because stylePropertyInfo() uses the id as the
// row number. A row added or moved without the same change to the enum makes ids after it return
// another property's kind and default. An empty default ({}) is a null value, and std::nullopt as
// the layer lets visibility apply to each layer type.
std::vector<StylePropertyInfo> makeTable() {
    const StyleValue black = rgba(0, 0, 0, 1);
    return {
        {"background-color", Id::BackgroundColor, false, Layer::Background, Kind::Color, black},
        {"fill-color", Id::FillColor, false, Layer::Fill, Kind::Color, black},
        {"fill-opacity", Id::FillOpacity, false, Layer::Fill, Kind::Number, num(1)},
        {"fill-outline-color", Id::FillOutlineColor, false, Layer::Fill, Kind::Color, {}},
        {"line-color", Id::LineColor, false, Layer::Line, Kind::Color, black},
        {"line-width", Id::LineWidth, false, Layer::Line, Kind::Number, num(1)},
        {"line-opacity", Id::LineOpacity, false, Layer::Line, Kind::Number, num(1)},
        {"line-dasharray", Id::LineDasharray, false, Layer::Line, Kind::NumberArray, {}},
        {"line-cap", Id::LineCap, true, Layer::Line, Kind::Enum, word("butt")},
        {"line-join", Id::LineJoin, true, Layer::Line, Kind::Enum, word("miter")},
        {"circle-radius", Id::CircleRadius, false, Layer::Circle, Kind::Number, num(5)},
        {"circle-color", Id::CircleColor, false, Layer::Circle, Kind::Color, black},
        {"circle-stroke-color", Id::CircleStrokeColor, false, Layer::Circle, Kind::Color, black},
        {"circle-stroke-width", Id::CircleStrokeWidth, false, Layer::Circle, Kind::Number, num(0)},
        {"visibility", Id::Visibility, true, std::nullopt, Kind::Enum, word("visible")},
        {"text-field", Id::TextField, true, Layer::Symbol, Kind::Text, word("")},
        {"text-size", Id::TextSize, true, Layer::Symbol, Kind::Number, num(16)},
        {"text-color", Id::TextColor, false, Layer::Symbol, Kind::Color, black},
        {"text-halo-color", Id::TextHaloColor, false, Layer::Symbol, Kind::Color, rgba(0, 0, 0, 0)},
        {"text-halo-width", Id::TextHaloWidth, false, Layer::Symbol, Kind::Number, num(0)},
        {"text-font", Id::TextFont, true, Layer::Symbol, Kind::StringArray,
         StyleValue::ownedArray({word("Open Sans Regular"), word("Arial Unicode MS Regular")})},
        {"text-max-width", Id::TextMaxWidth, true, Layer::Symbol, Kind::Number, num(10)},
        {"text-anchor", Id::TextAnchor, true, Layer::Symbol, Kind::Enum, word("center")},
        {"text-offset", Id::TextOffset, true, Layer::Symbol, Kind::NumberArray,
         StyleValue::ownedArray({num(0), num(0)})},
        {"text-padding", Id::TextPadding, true, Layer::Symbol, Kind::Number, num(2)},
        {"symbol-placement", Id::SymbolPlacement, true, Layer::Symbol, Kind::Enum, word("point")},
        {"symbol-spacing", Id::SymbolSpacing, true, Layer::Symbol, Kind::Number, num(250)},
        {"symbol-sort-key", Id::SymbolSortKey, true, Layer::Symbol, Kind::Number, {}},
        {"text-allow-overlap", Id::TextAllowOverlap, true, Layer::Symbol, Kind::Boolean, StyleValue::boolean(false)},
        {"text-optional", Id::TextOptional, true, Layer::Symbol, Kind::Boolean, StyleValue::boolean(false)},
    };
}

// Built once, on the first call; C++ makes this initialisation safe between threads. The rows are
// not changed afterwards, so references and pointers into them stay valid while the program runs.
const std::vector<StylePropertyInfo>& table() {
    static const std::vector<StylePropertyInfo> rows = makeTable();
    return rows;
}

// Callers test for an array first: asArray() gives an empty list for other types, and an empty
// list passes here. So an empty array fits both array kinds.
bool allItems(const StyleValue& value, StyleValue::Type type) {
    const auto& items = value.asArray();
    return std::all_of(items.begin(), items.end(), [&](const StyleValue& v) { return v.type() == type; });
}

}  // namespace

// The id is not range checked; it must be one of the enum's values.
const StylePropertyInfo& stylePropertyInfo(StylePropertyId id) { return table()[static_cast<std::size_t>(id)]; }

// The match is exact, including case. The pointer refers to the shared table, so the caller must
// not free it.
const StylePropertyInfo* findStyleProperty(std::string_view name) {
    for (const StylePropertyInfo& info : table()) {
        if (info.name == name) return &info;
    }
    return nullptr;
}

// Mostly a type check: just Color and Text convert anything. Number does not read text, so "3" for
// line-width gives null. Ranges and the words an Enum allows are not checked here, so a caller
// that depends on them has to test them itself.
StyleValue coerceStyleValue(StyleValueKind kind, const StyleValue& value) {
    using T = StyleValue::Type;
    switch (kind) {
        case Kind::Color:
            if (value.type() == T::Color) return value;
            if (value.type() == T::String) {
                // Text that does not parse as a colour gives null, the same as a value of the
                // wrong type.
                const auto parsed = StyleColor::parse(value.asString());
                return parsed ? StyleValue::color(*parsed) : StyleValue();
            }
            return {};
        case Kind::Number:
            return value.type() == T::Number ? value : StyleValue();
        case Kind::Enum:
            return value.type() == T::String ? value : StyleValue();
        case Kind::Text:
            // Null stays null instead of becoming "", so that the caller can still tell a missing
            // value and take the default.
            if (value.type() == T::String || value.isNull()) return value;
            // Other types become their text, so the boolean true gives "true". The text is a
            // temporary, hence ownedString: a borrowed view of it would dangle.
            return StyleValue::ownedString(value.toString());
        case Kind::Boolean:
            return value.type() == T::Boolean ? value : StyleValue();
        case Kind::NumberArray:
            return value.type() == T::Array && allItems(value, T::Number) ? value : StyleValue();
        case Kind::StringArray:
            return value.type() == T::Array && allItems(value, T::String) ? value : StyleValue();
    }
    return {};
}

}  // namespace vqmap
