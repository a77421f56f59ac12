#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "vqmap/platform/display/DirtyArea.hpp"
#include "vqmap/platform/display/DisplayNode.hpp"
#include "vqmap/platform/display/KeyModifiers.hpp"
#include "vqmap/platform/display/KeyboardEvent.hpp"

namespace vqmap {

class BitmapData;

// The root of a display tree: a size in pixels, rendering, hit testing and the dispatch of
// pointer input. A host (StageWidget, or a test) feeds raw input in stage coordinates through
// the handle* methods; the stage finds the target, keeps the pointer position, and makes
// click, double-click, over/out and roll-over/roll-out from them, as a device would.
//
// Where nothing else is hit, the stage itself is the target, so stage listeners see every
// pointer event. A primary touch point also drives the mouse events (mouse emulation), which
// hosts should therefore not send for the same finger.
class Stage : public DisplayNode {
public:
    Stage(int width, int height);
    ~Stage() override;

    int getStageWidth() const { return width_; }
    int getStageHeight() const { return height_; }
    // Dispatches Resize on the stage when the size changed.
    void setSize(int width, int height);
    uint32_t getColor() const { return colour_; }  // 0xRRGGBB background
    void setColor(uint32_t rgb);
    // Device pixels per stage pixel where the stage is shown (2 on a typical HiDPI screen; 1 by
    // default). The host sets it; what draws from images (tile layers) reads it to ask for images
    // made for that density. A value that is not finite or not above 0 counts as 1. A change marks
    // everything dirty, then dispatches PixelRatioChange to the stage and every node on it.
    double getDevicePixelRatio() const { return pixelRatio_; }
    void setDevicePixelRatio(double ratio);

    // Draws the tree over a background of the stage colour; scale is device pixels per stage
    // pixel (the target should be scale × the stage size).
    void render(BitmapData& target, double scale = 1) const;
    // The same, but only inside the stage rectangle `area`: the target's other pixels stay.
    void renderArea(BitmapData& target, const Rect& area, double scale = 1) const;
    std::shared_ptr<BitmapData> renderToBitmap(double scale = 1) const;

    // What changed since the host last cleared it. Set by any change to a node on this stage,
    // and by a change to a bitmap anywhere. A change is either somewhere (a node moved, scaled or
    // redrew its shapes or text, a bitmap's pixels, the stage's size or colour) or only inside
    // getDirtyRects() (a node faded, showed or hid, took a new bitmap, came, went or changed
    // places among its siblings: there, in stage coordinates, where its subtree lies now).
    bool isDirty() const;
    bool isDirtyEverywhere() const;
    const std::vector<Rect>& getDirtyRects() const;
    void markDirty();
    // A rectangle that is not finite counts as everywhere.
    void markDirty(const Rect& area);
    void clearDirty();

    // The pointer target at a stage point: the topmost visible, mouse-enabled node whose drawn
    // shape or bitmap pixels lie under it (a node with mouseChildren off takes its subtree's
    // hits), else the stage.
    DisplayNode* hitTest(double x, double y);

    double getMouseX() const { return mouseX_; }
    double getMouseY() const { return mouseY_; }
    // Whether the device reports raw touch points (controls choose touch or mouse input by it).
    bool getSupportsTouchEvents() const { return supportsTouch_; }
    void setSupportsTouchEvents(bool supports) { supportsTouch_ = supports; }
    // Whether the primary touch point also produces mouse events (default on).
    bool getMouseFromPrimaryTouch() const { return mouseFromTouch_; }
    void setMouseFromPrimaryTouch(bool enabled) { mouseFromTouch_ = enabled; }
    // Longest time between two clicks of a double click, in scheduler seconds.
    double getDoubleClickInterval() const { return doubleClickInterval_; }
    void setDoubleClickInterval(double seconds) { doubleClickInterval_ = seconds; }

    // Raw input, stage coordinates. Wheel delta is in notches (one wheel step = ±1, positive
    // when turned away from the user).
    void handleMouseDown(double x, double y, KeyModifiers modifiers = {});
    void handleMouseMove(double x, double y, KeyModifiers modifiers = {});
    void handleMouseUp(double x, double y, KeyModifiers modifiers = {});
    void handleWheel(double x, double y, int delta, KeyModifiers modifiers = {});
    // The pointer left the stage: out/roll-out for what it was over, then MouseLeave.
    void handleMouseLeave();
    // A begin for an id already down is taken as a move; moves and ends of unknown ids are ignored.
    void handleTouchBegin(int id, double x, double y, KeyModifiers modifiers = {});
    void handleTouchMove(int id, double x, double y, KeyModifiers modifiers = {});
    void handleTouchEnd(int id, double x, double y, KeyModifiers modifiers = {});
    std::size_t getTouchCount() const { return touches_.size(); }
    // A key pressed while the stage has the keyboard focus: KeyDown on the stage.
    void handleKeyDown(Key key, KeyModifiers modifiers = {});

private:
    // A remembered node; the stage itself may live outside a shared_ptr, so it is a flag.
    struct NodeRef {
        std::weak_ptr<DisplayNode> node;
        bool stage = false;
    };
    struct TouchPoint {
        NodeRef began;
        NodeRef over;
        bool primary = false;
    };

    DisplayNode* findTarget(DisplayNode& node, Point local);
    NodeRef refOf(const std::shared_ptr<DisplayNode>& node) const;
    // The node if it still exists and is on this stage, else null.
    std::shared_ptr<DisplayNode> lockOnStage(const NodeRef& ref) const;
    std::shared_ptr<DisplayNode> self() const;
    std::shared_ptr<DisplayNode> holdTarget(double x, double y);
    void dispatchMouse(EventType type, DisplayNode& target, KeyModifiers modifiers, int delta = 0,
                       DisplayNode* related = nullptr);
    void dispatchTouch(EventType type, DisplayNode& target, int id, const TouchPoint& point, double x, double y,
                       KeyModifiers modifiers, DisplayNode* related = nullptr);
    // Moves the pointer's (or a touch point's) "over" node, with the out/over and roll events.
    void updateMouseOver(const std::shared_ptr<DisplayNode>& target, KeyModifiers modifiers);
    void updateTouchOver(int id, TouchPoint& point, const std::shared_ptr<DisplayNode>& target, double x, double y,
                         KeyModifiers modifiers);
    std::vector<std::shared_ptr<DisplayNode>> chainOf(const std::shared_ptr<DisplayNode>& node) const;
    // The notifications of a pointer moving from `old` to `target` (either may be null), in
    // order: out on old; roll-out on each node it left, innermost first; roll-over on each node it
    // entered, outermost first; over on target. `related` is the node on the other side.
    enum class Crossing { Out, RollOut, RollOver, Over };
    using CrossingNotice = std::function<void(Crossing, DisplayNode& node, DisplayNode* related)>;
    void notifyCrossing(const std::shared_ptr<DisplayNode>& old, const std::shared_ptr<DisplayNode>& target,
                        const CrossingNotice& notify) const;

    int width_;
    int height_;
    uint32_t colour_ = 0xFFFFFF;
    double pixelRatio_ = 1;
    bool dirty_ = true;    // somewhere
    DirtyArea dirtyArea_;  // only there, while dirty_ is false
    uint64_t bitmapsSeen_ = 0;

    double mouseX_ = 0;
    double mouseY_ = 0;
    bool buttonDown_ = false;
    bool supportsTouch_ = false;
    bool mouseFromTouch_ = true;
    double doubleClickInterval_ = 0.4;
    NodeRef over_;
    NodeRef pressed_;
    NodeRef lastClick_;
    double lastClickTime_ = 0;
    std::map<int, TouchPoint> touches_;
};

}  // namespace vqmap
