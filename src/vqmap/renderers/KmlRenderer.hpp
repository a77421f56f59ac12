#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "vqmap/renderers/Renderer.hpp"

namespace vqmap {

struct KmlStyle;

// Draws each placemark of a KML provider in the style its document gives it (line colour and
// width, fill colour and opacity, outline and fill switches, the icon's scale for a point's mark),
// and everything else, placemarks without a style and other providers, in the renderer's one
// style. Each document style becomes one Style, made on first use and kept, so a run of lines in
// one document style shares one pen.
class KmlRenderer : public Renderer {
public:
    explicit KmlRenderer(OptionRecord* options = nullptr);

    std::shared_ptr<Style> getStyle(const DataProvider& provider, std::int32_t index) const override;

private:
    mutable std::map<std::shared_ptr<const KmlStyle>, std::shared_ptr<Style>> made_;
};

}  // namespace vqmap
