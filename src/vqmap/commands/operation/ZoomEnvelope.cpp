/*
 * Queues four steps that run on one layer and share a context. Their order matters: the zoom step
 * looks for the box among the context's features, so it follows the sketch.
 */
#include "vqmap/commands/operation/ZoomEnvelope.hpp"

#include "vqmap/commands/FunctionCommand.hpp"
#include "vqmap/commands/draw/DrawEnvelope.hpp"
#include "vqmap/commands/feature/RemoveFeatures.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/geometries/Envelope.hpp"
#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/maps/Map.hpp"

namespace vqmap {

ZoomEnvelope::ZoomEnvelope(const std::shared_ptr<FeatureLayer>& layer) {
    add(std::make_shared<RemoveFeatures>(layer));
    add(std::make_shared<DrawEnvelope>(layer));
    // The group owns the step, so the step never outlives this.
    add(std::make_shared<FunctionCommand>([this](CommandContext& context) { zoomToExtent(context); }));
    add(std::make_shared<RemoveFeatures>(layer));
}

void ZoomEnvelope::zoomToExtent(CommandContext& context) {
    // The empty test has to precede front(), which is undefined on an empty list.
    if (map_ == nullptr || context.features.empty() || !context.features.front()) return;
    const auto& geometry = context.features.front()->getGeometry();
    // A first feature of another geometry type leaves the view where it is.
    if (!geometry || geometry->getType() != GeometryType::ENVELOPE) return;
    map_->animateToExtent(geometry->getExtent());
}

}  // namespace vqmap
