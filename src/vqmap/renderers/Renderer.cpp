#include "vqmap/renderers/Renderer.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "vqmap/datas/DataProvider.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/drawing/VQBPolyline.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/renderers/DrawingSnapshot.hpp"
#include "vqmap/utils/InitObject.hpp"

namespace vqmap {

Renderer::Renderer(OptionRecord* options) : style(Style::create(options)) {}

Renderer::~Renderer() = default;

std::shared_ptr<Renderer> Renderer::create(OptionRecord* options) {
    const auto kind = InitObject(options).getObject("renderer");
    if (kind) {
        // Tests the pointer and then the function in it, since calling an empty std::function
        // throws.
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

void Renderer::renderAll(const DataProvider& provider, Graphics& graphics, const std::vector<std::int32_t>& indexes,
                         double centerX, double centerY, double scale) const {
    // A null buffer or one of another type gives null here and takes the one-by-one path.
    const auto* lines = dynamic_cast<const VQBPolyline*>(provider.getBuffer().get());
    if (!lines) {
        for (const std::int32_t index : indexes) renderAt(provider, graphics, index, centerX, centerY, scale);
        return;
    }
    // Running end positions: with ends {2, 5}, geometry 0 has parts 0 and 1, geometry 1 has parts
    // 2 to 4.
    const auto& ends = lines->geoms.vector;
    const auto partCount = static_cast<std::int32_t>(lines->lines.vector.size());
    std::shared_ptr<Style> pen;  // the style whose pen is set
    for (const std::int32_t index : indexes) {
        if (index < 0 || static_cast<std::size_t>(index) >= ends.size()) continue;
        std::shared_ptr<Style> chosen = getStyle(provider, index);
        if (!chosen) continue;
        // Compares identity, not content; pen owns its style, so a new style cannot reuse that
        // address.
        if (chosen != pen) {
            graphics.lineStyle(chosen->getLineWidth(), static_cast<std::uint32_t>(chosen->getLineColor()));
            pen = std::move(chosen);
        }
        // The geometry's parts, clamped as the buffer clamps them.
        const std::int32_t last = std::clamp(ends[static_cast<std::size_t>(index)], 0, partCount);
        // Capped by last, so a falling end gives an empty run: ends {3, 1} give geometry 1 first =
        // last = 1.
        const std::int32_t first = index == 0 ? 0 : std::clamp(ends[static_cast<std::size_t>(index) - 1], 0, last);
        for (std::int32_t part = first; part < last; ++part) {
            lines->renderPolyline(graphics, part, centerX, centerY, scale);
        }
    }
}

CanvasStyle Renderer::styleOnCanvas(const Style& style, double ratio) {
    CanvasStyle out;
    const double alpha = std::clamp(std::isnan(style.getFillAlpha()) ? 0.0 : style.getFillAlpha(), 0.0, 1.0);
    out.fillArgb = static_cast<std::uint32_t>(std::lround(alpha * 255)) << 24 |
                   (static_cast<std::uint32_t>(style.getFillColor()) & 0xFFFFFFu);
    const double width = style.getLineWidth();
    out.stroked = !std::isnan(width);
    out.line.width = width > 0 ? width * ratio : 1;
    out.line.argb = 0xFF000000u | (static_cast<std::uint32_t>(style.getLineColor()) & 0xFFFFFFu);
    out.line.cap = StrokeStyle::Cap::Round;
    out.line.join = StrokeStyle::Join::Round;
    return out;
}

void Renderer::fillSnapshot(const std::vector<std::shared_ptr<DataProvider>>& providers, const Extent& view,
                            DrawingSnapshot& snapshot) const {
    // The palette slot of each style met, by address; the styles are held so that no address is
    // reused meanwhile. A renderer may hand out a style per geometry, so the look-up is hashed.
    std::vector<std::shared_ptr<Style>> resolved;
    std::unordered_map<const Style*, std::uint32_t> slots;
    const auto slotOf = [&](const std::shared_ptr<Style>& chosen) {
        const auto [it, added] = slots.try_emplace(chosen.get(), static_cast<std::uint32_t>(resolved.size()));
        if (added) {
            resolved.push_back(chosen);
            snapshot.palette.push_back(styleOnCanvas(*chosen, snapshot.ratio));
        }
        return it->second;
    };
    for (const auto& provider : providers) {
        if (!provider->isOpen() || !provider->getBuffer()) continue;
        DrawingSnapshot::Source source;
        source.buffer = provider->getBuffer();
        std::vector<std::int32_t> found;
        provider->search(view, found);
        source.indexes.reserve(found.size());
        std::shared_ptr<Style> last;
        for (const std::int32_t index : found) {
            std::shared_ptr<Style> chosen = getStyle(*provider, index);
            if (!chosen) continue;  // drawn with no style: not drawn
            if (chosen != last || source.runs.empty()) {
                source.runs.push_back({0, slotOf(chosen)});
                last = std::move(chosen);
            }
            source.indexes.push_back(index);
            source.runs.back().end = static_cast<std::uint32_t>(source.indexes.size());
        }
        snapshot.sources.push_back(std::move(source));
    }
}

}  // namespace vqmap
