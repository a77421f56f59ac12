#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "vqmap/vectorstyle/StyleValue.hpp"

namespace vqmap {

enum class StyleLayerType { Background, Fill, Line, Circle, Symbol };

// The paint and layout properties this engine reads. Others are reported and ignored.
enum class StylePropertyId {
    BackgroundColor,
    FillColor,
    FillOpacity,
    FillOutlineColor,
    LineColor,
    LineWidth,
    LineOpacity,
    LineDasharray,
    LineCap,
    LineJoin,
    CircleRadius,
    CircleColor,
    CircleStrokeColor,
    CircleStrokeWidth,
    Visibility,
    TextField,
    TextSize,
    TextColor,
    TextHaloColor,
    TextHaloWidth,
    TextFont,
    TextMaxWidth,
    TextAnchor,
    TextOffset,
    TextPadding,
    SymbolPlacement,
    SymbolSpacing,
    SymbolSortKey,
    TextAllowOverlap,
    TextOptional,
};
inline constexpr std::size_t kStylePropertyCount = static_cast<std::size_t>(StylePropertyId::TextOptional) + 1;

// What a property's values are. Units: widths, radii, sizes, offsets of lines and circles in
// pixels; text sizes in pixels, text-max-width and text-offset in ems; opacities in [0, 1].
enum class StyleValueKind { Color, Number, Enum, Text, Boolean, NumberArray, StringArray };

struct StylePropertyInfo {
    std::string_view name;
    StylePropertyId id;
    bool layout;                          // layout (else paint)
    std::optional<StyleLayerType> layer;  // the layer type it belongs to; none for visibility
    StyleValueKind kind;
    StyleValue defaultValue;  // null where the format has none (fill-outline-color)
};

// The table of supported properties, indexed by StylePropertyId.
const StylePropertyInfo& stylePropertyInfo(StylePropertyId id);
// The property of that name, or null when the engine does not read it.
const StylePropertyInfo* findStyleProperty(std::string_view name);
// The value an evaluation gave, made into the property's kind: a colour from colour text, the
// items of arrays checked. Null when it does not fit, so the caller takes the default.
StyleValue coerceStyleValue(StyleValueKind kind, const StyleValue& value);

}  // namespace vqmap
