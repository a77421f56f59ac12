#pragma once

#include <memory>

#include "vqmap/commands/draw/AbstractDraw.hpp"
#include "vqmap/core/Coord.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/utils/SignalListeners.hpp"

namespace vqmap {

class LineString;
class MouseEvent;

// Sketches a polyline by taps: each tap adds a node, a double tap finishes (success). The first
// tap places two nodes at one spot, the fixed start and the moving end, so taps A, B and a double
// tap at C give A, A, B, C (the double tap's first touch is reported as a tap).
//
// With useMouseMove the last node follows the pointer between taps (a mouse without touch), and
// each click appends the next moving end: clicks at A, B and a double click at C give A, B, C, C.
//
// While it runs the map's children take no pointer input (taps reach the map, not the features
// under them) and the map takes double clicks; both switches are restored when it ends.
class DrawPolyline : public AbstractDraw {
public:
    explicit DrawPolyline(std::shared_ptr<FeatureLayer> layer, bool useMouseMove = false);
    ~DrawPolyline() override;

    const std::shared_ptr<LineString>& getPolyline() const { return polyline_; }
    bool getUseMouseMove() const { return useMouseMove_; }
    // A first node was placed and the line is not finished.
    bool isProgressing() const { return progressing_; }

protected:
    void startDraw() override;
    void stopDraw() override;
    // A new empty geometry as the sketch, added to the layer.
    virtual void initFeature();
    // Appends a node to the line (a polygon also widens its own bounds).
    virtual void addNode(const Coord& coord);

    void onTap(Point point, Coord coord);
    void onMouseMove(MouseEvent& event);
    virtual void onDoubleTap(Point point, Coord coord);

    std::shared_ptr<LineString> polyline_;
    bool useMouseMove_;
    bool progressing_ = false;

private:
    // Drops the tap listeners and restores the map's switches; once per run.
    void detachFromMap();

    bool attached_ = false;
    bool savedMouseChildren_ = true;
    bool savedDoubleClick_ = false;
    SignalListeners tapListeners_;  // the map's taps and double taps, while attached
};

}  // namespace vqmap
