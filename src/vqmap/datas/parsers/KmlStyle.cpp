/*
 * Builds a new Style on each call, so results share no symbol, and picks the Symbol constructor by
 * whether iconHref is empty.
 */
#include "vqmap/datas/parsers/KmlStyle.hpp"

#include "vqmap/datas/Style.hpp"
#include "vqmap/datas/Symbol.hpp"

namespace vqmap {

std::shared_ptr<Style> KmlStyle::toStyle() const {
    auto symbol = iconHref.empty() ? std::make_shared<Symbol>() : std::make_shared<Symbol>(SymbolIcon(iconHref));
    return std::make_shared<Style>(std::move(symbol), lineColor, lineWidth, fillColor, fillAlpha);
}

}  // namespace vqmap
