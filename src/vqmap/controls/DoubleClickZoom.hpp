#pragma once

#include "vqmap/controls/ZoomStepper.hpp"
#include "vqmap/core/Coord.hpp"
#include "vqmap/maps/Control.hpp"
#include "vqmap/platform/display/Matrix.hpp"

namespace vqmap {

// Zooms in one whole level about the pointer on a double click (or double tap): the map's
// onDoubleTap, which the pointer operations control (MapOperation) reports, so that control must
// be on the map too. While a command runs the double tap is the command's (it ends a sketch) and
// nothing zooms.
class DoubleClickZoom : public Control {
public:
    DoubleClickZoom() = default;
    ~DoubleClickZoom() override;

protected:
    void onIniitalize() override;
    void onRemove() override;

private:
    void onDoubleTap(Point point, Coord coord);

    ZoomStepper stepper_;
};

}  // namespace vqmap
