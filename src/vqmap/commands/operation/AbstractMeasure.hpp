#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vqmap/commands/CommandGroup.hpp"

namespace vqmap {

class DrawPolyline;
class FeatureLayer;
class Geometry;
struct CommandContext;

// A measuring sequence: clear the layer, sketch on it, measure the sketch. The measured value
// goes into the sketch's title (prefix, the value's shortest round-trip decimal text, suffix; no
// locale) and into the context's measure. A map in one of the TWD97 and TWD67 grids measures in
// the plane; every other reference system (Web Mercator, degrees) on the ellipsoid through the
// transformation service, in metres and square metres. Cancelled while sketching, nothing is
// measured: no title and no measure are written.
class AbstractMeasure : public CommandGroup {
public:
    // "EPSG:3825" to "EPSG:3828", letters compared without case as the registry does.
    static bool isPlanarCode(std::string_view srsCode);
    // Whether a sketch's last node should follow the pointer: only where the layer's stage reports
    // no touch input. A layer off stage counts as a touch device (taps alone work everywhere).
    static bool followsPointer(const FeatureLayer& layer);

    const std::shared_ptr<DrawPolyline>& getSketch() const { return sketch_; }

    // Measures the newest sketch (the first of the context's features); without one, or without a
    // geometry, nothing happens. The name is the same for lengths and areas.
    void calculateArea(CommandContext& context);

protected:
    AbstractMeasure(const std::shared_ptr<FeatureLayer>& layer, std::shared_ptr<DrawPolyline> sketch, bool repeat);

    // Whether a map in srsCode measures in the plane (isPlanarCode unless a subclass says otherwise).
    virtual bool measuresInThePlane(std::string_view srsCode) const { return isPlanarCode(srsCode); }
    virtual double measurePlanar(const Geometry& geometry) const = 0;
    virtual double measureGeodesic(const Geometry& geometry, std::string_view srsCode) const = 0;
    virtual std::string title(double value) const = 0;

private:
    std::shared_ptr<DrawPolyline> sketch_;
};

}  // namespace vqmap
