/*
 * Adds the viewer's controls and converts the start position from degrees to map coordinates
 * before storing it as the keyboard's home.
 */
#include "ViewerControls.hpp"

#include "vqmap/controls/KeyboardHandler.hpp"
#include "vqmap/wrapper/HxMap.hpp"

namespace vqmap_view {

void addViewerControls(vqmap::HxMap& hx, double lon, double lat, double level) {
    hx.addZoomButtons();
    hx.addScaleBar();
    hx.addDoubleClickZoom();
    const vqmap::Coord home = hx.fromWGS84Coord(lon, lat);
    hx.addKeyboardHandler()->setHome(home.x, home.y, level);
}

}  // namespace vqmap_view
