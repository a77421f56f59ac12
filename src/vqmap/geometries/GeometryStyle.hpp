#pragma once

#include <memory>

namespace vqmap {

class DisplayNode;

// What a geometry reads of the style it is drawn with: the pen and fill settings and a fresh
// copy of the point symbol. The option-built Style record of features and layers provides it;
// geometries compare styles by identity, so one style object drawn twice is drawn once.
class GeometryStyle {
public:
    virtual ~GeometryStyle() = default;

    virtual int getLineColor() const = 0;     // 0xRRGGBB
    virtual double getLineWidth() const = 0;  // pixels
    virtual int getFillColor() const = 0;     // 0xRRGGBB
    virtual double getFillAlpha() const = 0;  // 0 to 1
    // The size of a point's mark in a drawing layer over its usual size.
    virtual double getPointScale() const { return 1; }
    // A new node showing the style's symbol, or null when the style has none (the point is then
    // invisible).
    virtual std::shared_ptr<DisplayNode> cloneSymbol() const = 0;
};

}  // namespace vqmap
