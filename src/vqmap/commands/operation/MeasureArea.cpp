/*
 * Supplies the measuring base class with a polygon sketch and the area formulas; the exact flag
 * fixed at construction decides which formula a finished ring gets.
 */
#include "vqmap/commands/operation/MeasureArea.hpp"

#include "vqmap/commands/draw/DrawPolygon.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/layers/FeatureLayer.hpp"
#include "vqmap/utils/NumberText.hpp"

namespace vqmap {

// A null layer short-circuits to false before followsPointer could dereference it.
MeasureArea::MeasureArea(const std::shared_ptr<FeatureLayer>& layer, bool repeat, bool exact)
    : AbstractMeasure(layer, std::make_shared<DrawPolygon>(layer, layer && followsPointer(*layer)), repeat),
      exact_(exact) {}

// Exact answers false even for a planar code, which is what sends planar grids to the ellipsoidal
// branch of measureGeodesic.
bool MeasureArea::measuresInThePlane(std::string_view srsCode) const { return !exact_ && isPlanarCode(srsCode); }

std::string MeasureArea::areaTitle(double squareMetres) { return "面積： " + formatNumber(squareMetres) + " 平方公尺"; }

double MeasureArea::measurePlanar(const Geometry& geometry) const { return geometry.getPlanarArea(); }

double MeasureArea::measureGeodesic(const Geometry& geometry, std::string_view srsCode) const {
    return exact_ ? geometry.getEllipsoidalArea(srsCode) : geometry.getGeodesicArea(srsCode);
}

}  // namespace vqmap
