/*
 * Builds drawing settings from an option record and supplies marker nodes. In create, the symbol
 * takes its options first, then the line and fill settings are read from the same record, with
 * defaults for missing ones.
 */
#include "vqmap/datas/Style.hpp"

#include <utility>

#include "vqmap/datas/Symbol.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap {

namespace {

constexpr std::int32_t kDefaultColor = 0x206EC7;

}  // namespace

Style::Style(std::shared_ptr<Symbol> symbol_, std::int32_t lineColor_, double lineWidth_, std::int32_t fillColor_,
             double fillAlpha_)
    : symbol(std::move(symbol_)),
      lineColor(lineColor_),
      lineWidth(lineWidth_),
      fillColor(fillColor_),
      fillAlpha(fillAlpha_) {}

std::shared_ptr<Style> Style::create(OptionRecord* options) {
    auto symbol = Symbol::create(options);
    InitObject reader(options);
    const std::int32_t lineColor = reader.getColor("lineColor", kDefaultColor);
    const double lineWidth = reader.getFloat("lineWidth", 1);
    const std::int32_t fillColor = reader.getColor("fillColor", kDefaultColor);
    const double fillAlpha = reader.getFloat("fillAlpha", 0.6);
    return std::make_shared<Style>(std::move(symbol), lineColor, lineWidth, fillColor, fillAlpha);
}

// Symbol::clone makes a new node for each call, so points do not share one. Callers must expect
// null when there is no symbol.
std::shared_ptr<DisplayNode> Style::cloneSymbol() const { return symbol ? symbol->clone() : nullptr; }

}  // namespace vqmap
