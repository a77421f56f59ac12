/*
 * Resolves a placemark index through the provider's style list, then a cache of converted styles,
 * so repeated lookups return the same Style object.
 */
#include "vqmap/renderers/KmlRenderer.hpp"

#include "vqmap/datas/KmlProvider.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/datas/parsers/KmlStyle.hpp"

namespace vqmap {

KmlRenderer::KmlRenderer(OptionRecord* options) : Renderer(options) {}

std::shared_ptr<Style> KmlRenderer::getStyle(const DataProvider& provider, std::int32_t index) const {
    const auto* kml = dynamic_cast<const KmlProvider*>(&provider);
    if (kml == nullptr || index < 0 || static_cast<std::size_t>(index) >= kml->getStyles().size()) return style;
    const std::shared_ptr<const KmlStyle>& own = kml->getStyles()[static_cast<std::size_t>(index)];
    if (!own) return style;
    // Keys compare by pointer, not content; owning the key keeps its address from being reused. A
    // new key starts null and is filled through this reference.
    std::shared_ptr<Style>& made = made_[own];
    if (!made) made = own->toDrawingStyle();
    return made;
}

}  // namespace vqmap
