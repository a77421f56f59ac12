#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vqmap/commands/operation/AbstractMeasure.hpp"

namespace vqmap {

// Sketches a polyline on the layer and measures its length in metres: the title reads
// "長度： " value " 公尺". A sketch of fewer than two nodes measures 0. With repeat, each finished
// measurement is followed by a new sketch (the old one is removed first).
class MeasureDistance : public AbstractMeasure {
public:
    explicit MeasureDistance(const std::shared_ptr<FeatureLayer>& layer, bool repeat = false);

    static std::string lengthTitle(double metres);

protected:
    double measurePlanar(const Geometry& geometry) const override;
    double measureGeodesic(const Geometry& geometry, std::string_view srsCode) const override;
    std::string title(double value) const override { return lengthTitle(value); }
};

}  // namespace vqmap
