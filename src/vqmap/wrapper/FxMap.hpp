#pragma once

#include <memory>
#include <optional>
#include <string>

#include "vqmap/core/Coord.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"

namespace vqmap {

class Event;
class HxMap;
class Settings;

// The view component that hosts one facade in an application's layout. It is a display node
// sized by its host (setLayoutSize, in pixels): it keeps the map's screen equal to that size and
// holds back a requested centre or box until there is a size to apply it to.
//
// Layout passes: every request asks for one, and the pass runs on the next frame (enter-frame,
// which comes on and off stage); validateNow runs it at once. A pass does nothing before initMap
// or while the width or the height is 0, whether on screen or not; else it sets the facade's
// screen when the size differs from the map's, then applies the pending request once.
//
// Pending requests: one at a time, each with its own code. A later setCenter or setExtent
// replaces an earlier one not yet applied, code included (the latest wins).
class FxMap : public DisplayNode {
public:
    FxMap();
    ~FxMap() override;

    // Makes the facade, puts it at (0, 0) as the only child and asks for a pass. Once: a later
    // call is ignored.
    void initMap(const Settings& settings);
    // Null before initMap.
    const std::shared_ptr<HxMap>& hxmap() const { return mMap; }

    // The facade's setScreen at once (nothing before initMap), then a pass is asked for.
    void setScreen(double w, double h);
    // Nothing moves until the pass. The level travels in z; an absent code means "EPSG:4326".
    void setCenter(double x, double y, double level, std::optional<std::string> srsCode = std::nullopt);
    void setExtent(double minX, double minY, double maxX, double maxY,
                   std::optional<std::string> srsCode = std::nullopt);

    // The size the host lays the component out at (pixels, negatives count as 0); asks for a
    // pass when it changed.
    void setLayoutSize(double w, double h);
    double getLayoutWidth() const { return mLayoutWidth; }
    double getLayoutHeight() const { return mLayoutHeight; }
    // Asks for a layout pass on the next frame.
    void invalidateLayout();
    // Runs the asked-for pass now, if one is asked for.
    void validateNow();
    bool isLayoutRequested() const { return mLayoutRequested; }
    // A centre or box waits for a pass that can apply it.
    bool isExtentDirty() const { return mExtentDirty; }
    const std::optional<Coord>& getPendingCenter() const { return mCenter; }
    const std::optional<Extent>& getPendingExtent() const { return mExtent; }

private:
    void onFrame(Event& event);
    // One pass; leaves the request standing when it cannot apply it.
    void layout();

    std::shared_ptr<HxMap> mMap;
    std::optional<Coord> mCenter;
    std::optional<Extent> mExtent;
    std::optional<std::string> mSrsCode;
    bool mExtentDirty = false;
    double mLayoutWidth = 0;
    double mLayoutHeight = 0;
    bool mLayoutRequested = false;
};

}  // namespace vqmap
