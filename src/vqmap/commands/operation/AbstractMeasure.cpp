/*
 * Builds a group of three steps that empties the layer, runs the sketch and measures the result.
 * The sketch puts its feature at the front of the shared context as it ends, and calculateArea
 * picks it up there in the following step. Subclasses supply both measures and the title text,
 * while the map's reference system code decides which measure runs.
 */
#include "vqmap/commands/operation/AbstractMeasure.hpp"

#include <array>
#include <utility>

#include "vqmap/commands/FunctionCommand.hpp"
#include "vqmap/commands/draw/DrawPolyline.hpp"
#include "vqmap/commands/feature/RemoveFeatures.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/layers/FeatureLayer.hpp"
#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/maps/Map.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

bool AbstractMeasure::isPlanarCode(std::string_view srsCode) {
    static constexpr std::array<std::string_view, 4> planar = {"EPSG:3825", "EPSG:3826", "EPSG:3827", "EPSG:3828"};
    for (std::string_view code : planar)
        if (equalsIgnoringCase(code, srsCode)) return true;
    return false;
}

bool AbstractMeasure::followsPointer(const FeatureLayer& layer) {
    const Stage* stage = layer.getStage();
    return stage != nullptr && !stage->getSupportsTouchEvents();
}

AbstractMeasure::AbstractMeasure(const std::shared_ptr<FeatureLayer>& layer, std::shared_ptr<DrawPolyline> sketch,
                                 bool repeat)
    : sketch_(std::move(sketch)) {
    setRepeat(repeat);
    add(std::make_shared<RemoveFeatures>(layer));
    add(sketch_);
    // The group owns the step, so the step never outlives this.
    add(std::make_shared<FunctionCommand>([this](CommandContext& context) { calculateArea(context); }));
}

void AbstractMeasure::calculateArea(CommandContext& context) {
    if (context.features.empty() || !context.features.front()) return;
    // Each sketch inserts itself at the front, so older entries behind it are left alone.
    Feature& feature = *context.features.front();
    const std::shared_ptr<Geometry>& geometry = feature.getGeometry();
    if (!geometry) return;
    // Without a map there is no reference system: the geodesic measure of no code is NaN.
    const std::string srsCode = map_ != nullptr ? map_->getSrsCode() : std::string();
    // By default "epsg:3826" takes the planar branch, while "EPSG:3857" or an empty code takes the
    // geodesic one.
    const double value = measuresInThePlane(srsCode) ? measurePlanar(*geometry) : measureGeodesic(*geometry, srsCode);
    feature.setTitle(title(value));
    context.measure = value;
}

}  // namespace vqmap
