#pragma once

namespace vqmap {
class HxMap;
}

namespace vqmap_view {

// The viewer's on-screen controls: zoom buttons, a scale bar, double-click zoom (the tap control
// must be on the map) and the keys, Home going back to the start view (WGS 84 degrees, level).
void addViewerControls(vqmap::HxMap& hx, double lon, double lat, double level);

}  // namespace vqmap_view
