/*
 * Supplies the length-specific parts of AbstractMeasure: the constructor hands it a polyline
 * sketch step, and the two measure overrides ask the drawn geometry for its planar or its geodesic
 * length.
 */
#include "vqmap/commands/operation/MeasureDistance.hpp"

#include "vqmap/commands/draw/DrawPolyline.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/layers/FeatureLayer.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap {

// The null test comes before followsPointer dereferences the layer; without a layer the flag is
// false.
MeasureDistance::MeasureDistance(const std::shared_ptr<FeatureLayer>& layer, bool repeat)
    : AbstractMeasure(layer, std::make_shared<DrawPolyline>(layer, layer && followsPointer(*layer)), repeat) {}

std::string MeasureDistance::lengthTitle(double metres) { return "長度： " + formatNumber(metres) + " 公尺"; }

double MeasureDistance::measurePlanar(const Geometry& geometry) const { return geometry.getPlanarDistance(); }

double MeasureDistance::measureGeodesic(const Geometry& geometry, std::string_view srsCode) const {
    return geometry.getGeodesicDistance(srsCode);
}

}  // namespace vqmap
