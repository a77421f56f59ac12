// The facade's shortcuts for the on-screen controls: zoom buttons, scale bar, keys, double click.
#include "vqmap/controls/ControlTheme.hpp"
#include "vqmap/controls/DoubleClickZoom.hpp"
#include "vqmap/controls/KeyboardHandler.hpp"
#include "vqmap/controls/ScaleBar.hpp"
#include "vqmap/controls/ZoomButtons.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace vqmap {

namespace {

// Creates a control, adds it to the map and returns the same shared pointer, so the caller can go
// on working with it. The helper is a template so that the concrete type, such as ScaleBar,
// survives the trip through addControl. The overloads without a theme pass a default-constructed
// ControlTheme to the themed ones.
template <typename C>
std::shared_ptr<C> added(Map& map, std::shared_ptr<C> control) {
    // The pointer is copied here, not moved, because it is still needed for the return.
    map.addControl(control);
    return control;
}

}  // namespace

std::shared_ptr<ZoomButtons> HxMap::addZoomButtons(const ControlTheme& theme) {
    return added(*mMap, std::make_shared<ZoomButtons>(theme));
}

std::shared_ptr<ZoomButtons> HxMap::addZoomButtons() { return addZoomButtons(ControlTheme{}); }

std::shared_ptr<ScaleBar> HxMap::addScaleBar(const ControlTheme& theme) {
    return added(*mMap, std::make_shared<ScaleBar>(theme));
}

std::shared_ptr<ScaleBar> HxMap::addScaleBar() { return addScaleBar(ControlTheme{}); }

std::shared_ptr<KeyboardHandler> HxMap::addKeyboardHandler() {
    return added(*mMap, std::make_shared<KeyboardHandler>());
}

std::shared_ptr<DoubleClickZoom> HxMap::addDoubleClickZoom() {
    return added(*mMap, std::make_shared<DoubleClickZoom>());
}

}  // namespace vqmap
