#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vqmap/core/Coord.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/utils/Signal.hpp"

namespace vqmap {

class AnimateAction;
class BitmapData;
class Command;
class CommandManager;
class Control;
class ControlManager;
class Layer;
class LayerManager;
class Settings;
class Space;

// One map on screen. A display node that draws its background and clips to the screen, with two
// children: the map node (origin at the screen centre, rotated with the map) holding the layer
// root, and the unrotated top node holding the control canvas and, above it, the command canvas.
//
// Animated moves and zooms are queued as steps and run one per displayed frame (enter-frame
// once the map is on stage); the layers are refreshed once after the view came to rest.
// Overlapping sequences of one kind merge: only the first step of the earliest sequence says
// first, only the last step of the latest one says last. A finished zoom snaps to the nearest
// whole level unless it is within 0.1 of it.
//
// Held by std::shared_ptr like every display node. Screen sizes are pixels; `spanX`, `spanY` are
// in the map's own units (pixels divided by the display scale, which is this node's scale).
class Map : public DisplayNode {
public:
    explicit Map(const Settings& settings);
    ~Map() override;

    // Screen, centre and box.
    void setScreen(double w, double h);
    void setScale(double s);
    void setRotate(double deg);
    // Jumps without animation or move and zoom signals; the level is clamped into the range.
    void setCenter(double x, double y, double level);
    void setExtent(const Extent& extent);
    Point getScreenCenter() const;
    // Stage point to map coordinates and back.
    Coord inverse(double sx, double sy) const;
    Point forward(double x, double y) const;
    // The map drawn untransformed into a new bitmap of int(spanX) x int(spanY), without the top
    // node (controls and command sketches).
    std::shared_ptr<BitmapData> getBitmapData();

    // Animated moves and zooms: queued steps, one per frame.
    void moveBy(double dx, double dy);
    void moveTo(double x, double y);
    void zoomBy(Point point, double delta);
    void zoomTo(Point point, double level);
    void snapToLevel(Point point);
    void animateToExtent(const Extent& extent);
    void animateToCenter(double x, double y, double level);
    // One step; also called directly by the navigation control between frames.
    void animateMove(double dx, double dy, bool first, bool last);
    void animateZoom(Point point, double delta, bool first, bool last);
    // Runs every queued step at once (also those a snap queues meanwhile), then freezes.
    void freeze();
    void defreeze();
    // One displayed frame: one queued step, or the refresh once everything came to rest.
    void animate();

    // Delegation.
    template <typename T>
    std::shared_ptr<T> addLayer(std::shared_ptr<T> layer) {
        addLayerToRoot(layer);
        return layer;
    }
    void removeLayer(const std::shared_ptr<Layer>& layer);
    void addControl(std::shared_ptr<Control> control);
    void removeControl(const std::shared_ptr<Control>& control);
    void executeCommand(std::shared_ptr<Command> command);
    void cancelCommand();
    // Called once the map is on screen: at once if it already is.
    void addMapReadyListener(std::function<void()> f);

    // State.
    double getCenterX() const;
    double getCenterY() const;
    double getCurrentLevel() const;
    double get_centerX() const { return getCenterX(); }
    double get_centerY() const { return getCenterY(); }
    double get_currentLevel() const { return getCurrentLevel(); }
    double getSpanX() const { return spanX_; }
    double getSpanY() const { return spanY_; }
    double getMinLevel() const { return minLevel_; }
    double getMaxLevel() const { return maxLevel_; }
    std::int32_t getBgcolor() const { return bgcolor_; }
    const std::string& getSrsCode() const { return srsCode_; }
    const std::optional<std::string>& getSrsUnit() const { return srsUnit_; }
    std::int32_t getMoveCounter() const { return moveCounter_; }
    std::int32_t getZoomCounter() const { return zoomCounter_; }
    bool isMoveStopped() const { return moveStopped_; }
    bool isZoomStopped() const { return zoomStopped_; }
    bool isMapDirty() const { return mapDirty_; }
    bool isFrozen() const { return mapFreeze_; }
    // No step is queued and the layers have been refreshed since the last one.
    bool isAtRest() const { return animateActions_.empty() && !mapDirty_; }
    bool isReady() const { return ready_; }
    const std::deque<std::shared_ptr<AnimateAction>>& getAnimateActions() const { return animateActions_; }

    Space& getSpace() const { return *space_; }
    const std::shared_ptr<Space>& getSpacePtr() const { return space_; }
    LayerManager& getRootLayer() const { return *rootLayer_; }
    ControlManager& getControlManager() const { return *controlManager_; }
    CommandManager& getCommandManager() const { return *commandManager_; }
    DisplayNode& getMapSprite() const { return *mapSprite_; }
    DisplayNode& getTopSprite() const { return *topSprite_; }

    Signal<> onMapReady;
    Signal<double, double, bool, bool> onMove;  // dx, dy (pixels), first, last
    Signal<Point, double, bool, bool> onZoom;   // stage point, delta (levels), first, last
    Signal<> onResize;
    Signal<> onRedraw;
    // Dispatched by the pointer operations control: stage point, map coordinate.
    Signal<Point, Coord> onTap;
    Signal<Point, Coord> onDoubleTap;
    Signal<Point, Coord> onLongTap;

private:
    void addLayerToRoot(const std::shared_ptr<Layer>& layer);
    void drawBackground();
    // Zooms by delta about the stage point that ends with stage point `target` at the centre.
    void zoomBringingToCenter(Point target, double delta);
    // Takes the oldest step, lowers its kind's counter and runs it.
    void runOldestStep();
    void handleAddedToStage(Event& event);
    void handleEnterFrame(Event& event);

    std::shared_ptr<Space> space_;
    double sin_ = 0;  // absolute sine and cosine of the rotation
    double cos_ = 1;
    double spanX_ = 0;
    double spanY_ = 0;
    double minLevel_;
    double maxLevel_;
    std::int32_t bgcolor_;
    std::string srsCode_;
    std::optional<std::string> srsUnit_;

    std::deque<std::shared_ptr<AnimateAction>> animateActions_;
    std::int32_t moveCounter_ = 0;
    std::int32_t zoomCounter_ = 0;
    bool moveStopped_ = true;
    bool zoomStopped_ = true;
    bool mapDirty_ = false;
    bool mapFreeze_ = false;
    bool ready_ = false;  // has been on stage

    std::shared_ptr<DisplayNode> mapSprite_;
    std::shared_ptr<DisplayNode> topSprite_;
    std::shared_ptr<LayerManager> rootLayer_;
    std::unique_ptr<ControlManager> controlManager_;
    std::unique_ptr<CommandManager> commandManager_;
};

}  // namespace vqmap
