#include "vqmap/renderers/Renderer.hpp"

#include "vqmap/datas/DataProvider.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap {

Renderer::Renderer(OptionRecord* options) : style(Style::create(options)) {}

Renderer::~Renderer() = default;

std::shared_ptr<Renderer> Renderer::create(OptionRecord* options) {
    const auto kind = InitObject(options).getObject("renderer");
    if (kind) {
        if (const auto maker = kind->asObject<RendererClass>(); maker && *maker) {
            if (auto renderer = (*maker)(options)) return renderer;
        }
    }
    return std::make_shared<Renderer>(options);
}

std::shared_ptr<Style> Renderer::getStyle(const DataProvider&, std::int32_t) const { return style; }

void Renderer::renderAt(const DataProvider& provider, Graphics& graphics, std::int32_t index, double centerX,
                        double centerY, double scale) const {
    const std::shared_ptr<Style> chosen = getStyle(provider, index);
    if (chosen) provider.renderAt(graphics, index, centerX, centerY, scale, *chosen);
}

}  // namespace vqmap
