/*
 * Builds new Style objects from the plain values of a KML style; the full form is the drawing form
 * with a symbol set on it afterwards.
 */
#include "vqmap/datas/parsers/KmlStyle.hpp"

#include "vqmap/datas/Style.hpp"
#include "vqmap/datas/Symbol.hpp"

namespace vqmap {

std::shared_ptr<Style> KmlStyle::toStyle() const {
    auto style = toDrawingStyle();
    style->symbol = iconHref.empty() ? std::make_shared<Symbol>() : std::make_shared<Symbol>(SymbolIcon(iconHref));
    return style;
}

std::shared_ptr<Style> KmlStyle::toDrawingStyle() const {
    auto style = std::make_shared<Style>(nullptr, lineColor, lineWidth, fillColor, fillAlpha);
    style->pointScale = iconScale;
    return style;
}

}  // namespace vqmap
