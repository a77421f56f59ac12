#pragma once

#include <memory>
#include <string>

#include "vqmap/core/Coord.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"

namespace vqmap {

class Attributes;
class Geometry;
class Style;

// One drawable vector object: a geometry, its attributes and its style, shown as a display node
// of its own inside a feature layer. The geometry draws on a child node, the canvas, whose
// origin the layer places at the geometry's base point; a map point (x, y) lies at
// ((x - baseX) * scale, (baseY - y) * scale) pixels from that origin.
//
// The feature takes pointer input and its children do not, so a hit on any drawn part reports
// the feature itself as the target.
class Feature : public DisplayNode {
public:
    // id and title start empty; the shift and rotation start at 0 and are marked adjusted.
    explicit Feature(std::shared_ptr<Geometry> geometry = nullptr, std::shared_ptr<Attributes> attributes = nullptr);
    ~Feature() override;

    // Replaces both; a null table becomes a new empty one. Does not draw: the drawing is stale
    // until the next render.
    void update(std::shared_ptr<Geometry> geometry, std::shared_ptr<Attributes> attributes);

    // Shift in map units (multiplied by scale when applied) and rotation in degrees; each setter
    // marks the feature adjusted and returns the value.
    double setOffsetX(double value);
    double setOffsetY(double value);
    double setDegrees(double value);
    double getOffsetX() const { return offsetX_; }
    double getOffsetY() const { return offsetY_; }
    double getDegrees() const { return degrees_; }
    // Whether a shift or rotation was set. It stays set, so every render applies the shift at the
    // scale of that render.
    bool isAdjusted() const { return adjusted_; }

    // Zero shift and rotation through the setters (so still adjusted), and an identity canvas.
    void reset();
    // Applies the shift and rotation when adjusted, clears the canvas's drawing and has the
    // geometry draw itself there about its base point with this feature's scale and style.
    // Markers of a geometry that was replaced are taken off the canvas first. A geometry whose
    // base point is not a number (a line of fewer than 2 nodes) leaves the canvas empty.
    void render();
    // Canvas position (offsetX * scale, offsetY * scale) pixels, rotation degrees.
    void adjust();

    // Those of the geometry; empty (+inf/-inf) and (NaN, NaN) without one.
    Extent getExtent() const;
    Coord getCentroid() const;

    const std::string& getId() const { return id_; }
    void setId(std::string id) { id_ = std::move(id); }
    const std::string& getTitle() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::shared_ptr<Geometry>& getGeometry() const { return geometry_; }
    // Never null.
    const std::shared_ptr<Attributes>& getAttributes() const { return attributes_; }
    // Null until set; a feature layer gives a feature without style its default style.
    const std::shared_ptr<Style>& getStyle() const { return style_; }
    void setStyle(std::shared_ptr<Style> style) { style_ = std::move(style); }
    // Pixels per map unit of the drawing, set by the layer before each drawing (the node's own
    // scaling is the two-argument setScale of DisplayNode).
    double getScale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }
    using DisplayNode::setScale;
    const std::shared_ptr<DisplayNode>& getCanvas() const { return canvas_; }

private:
    std::string id_;
    std::string title_;
    std::shared_ptr<Geometry> geometry_;
    std::shared_ptr<Attributes> attributes_;
    std::shared_ptr<Style> style_;
    double scale_ = 1;
    double offsetX_ = 0;
    double offsetY_ = 0;
    double degrees_ = 0;
    bool adjusted_ = false;
    std::shared_ptr<DisplayNode> canvas_;
    // The geometry whose markers are on the canvas.
    std::shared_ptr<Geometry> drawn_;
};

}  // namespace vqmap
