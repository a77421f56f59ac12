#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "vqmap/platform/display/ColorTransform.hpp"
#include "vqmap/platform/display/Event.hpp"
#include "vqmap/platform/display/Matrix.hpp"
#include "vqmap/platform/display/Rect.hpp"
#include "vqmap/utils/Signal.hpp"

namespace vqmap {

class Graphics;
class PaintContext;
class Stage;

// A node of the display list. Held by std::shared_ptr; a parent owns its children, the parent
// link does not own. Children are drawn in index order (0 first, at the back).
//
// The local transform maps this node's coordinates into its parent's: scale, then rotate
// (degrees, clockwise on screen since y points down), then translate by (x, y), unless a full
// matrix was set (setMatrix), which then stands until scale or rotation is set again.
class DisplayNode : public std::enable_shared_from_this<DisplayNode> {
public:
    using Listener = std::function<void(Event&)>;

    DisplayNode();
    virtual ~DisplayNode();
    DisplayNode(const DisplayNode&) = delete;
    DisplayNode& operator=(const DisplayNode&) = delete;

    // Children. Adding a node that has a parent first removes it there (the index then counts
    // the children without it); adding null, this node or one of its ancestors is refused
    // (nullptr), as are indexes out of range. addChild puts the child on top.
    template <typename T>
    std::shared_ptr<T> addChild(std::shared_ptr<T> child) {
        const std::size_t index = child && child->getParent() == this ? numChildren() - 1 : numChildren();
        return addChildAt(std::move(child), index);
    }
    template <typename T>
    std::shared_ptr<T> addChildAt(std::shared_ptr<T> child, std::size_t index) {
        return insertChild(child, index) ? child : nullptr;
    }
    // The removed child, or nullptr when it was not a child here.
    std::shared_ptr<DisplayNode> removeChild(const DisplayNode* child);
    std::shared_ptr<DisplayNode> removeChildAt(std::size_t index);
    void removeChildren();
    std::size_t numChildren() const { return children_.size(); }
    DisplayNode* getChildAt(std::size_t index) const;
    std::shared_ptr<DisplayNode> getChildPtrAt(std::size_t index) const;
    // The first child with this name, or nullptr.
    DisplayNode* getChildByName(const std::string& name) const;
    // The index of child, or -1.
    int getChildIndex(const DisplayNode* child) const;
    bool setChildIndex(const DisplayNode* child, std::size_t index);
    // True for this node and any of its descendants.
    bool contains(const DisplayNode* node) const;
    DisplayNode* getParent() const { return parent_; }
    // The stage this node is on, or nullptr.
    Stage* getStage() const { return stage_; }

    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Transform.
    double getX() const { return matrix_.tx; }
    double getY() const { return matrix_.ty; }
    double getRotation() const { return rotation_; }
    double getScaleX() const { return scaleX_; }
    double getScaleY() const { return scaleY_; }
    void setX(double x);
    void setY(double y);
    void setPosition(double x, double y);
    void setRotation(double degrees);
    void setScaleX(double scaleX);
    void setScaleY(double scaleY);
    void setScale(double scaleX, double scaleY);
    const Matrix& getMatrix() const { return matrix_; }
    // Sets the full affine transform (skew included); x, y, scale and rotation are read back.
    void setMatrix(const Matrix& matrix);
    // This node's coordinates to the root's (the stage's, when on stage).
    Matrix getConcatenatedMatrix() const;
    Point localToGlobal(Point local) const;
    Point globalToLocal(Point global) const;
    // The stage's pointer position in this node's coordinates (0, 0 off stage).
    double getMouseX() const;
    double getMouseY() const;

    // Appearance. Alpha multiplies down the tree; an invisible node hides its subtree and is
    // not hit. The clip rectangle, in this node's coordinates, clips its content and children.
    double getAlpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    const std::optional<Rect>& getClipRect() const { return clipRect_; }
    void setClipRect(std::optional<Rect> clip);
    const ColorTransform& getColorTransform() const { return colour_; }
    void setColorTransform(const ColorTransform& colour);
    // The vector pen of this node; its drawing lies under the children.
    Graphics& graphics();
    const Graphics* getGraphics() const { return graphics_.get(); }

    // Bounds of the content and visible children, in targetSpace's coordinates (nullptr: the
    // root's); an empty rectangle at the node's origin when nothing is drawn.
    Rect getBounds(const DisplayNode* targetSpace) const;
    double getWidth() const;  // bounds in the parent's coordinates
    double getHeight() const;
    // Whether a stage point lies on the drawn shapes or bitmap pixels of this subtree (true),
    // or only inside its bounds (false); mouse switches are not considered.
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = true) const;
    // The same test for a point in this node's coordinates (visibility of this node ignored).
    bool hitsSubtree(Point local) const;

    // Pointer input: mouseEnabled says whether this node can be the target; mouseChildren
    // whether its descendants can (when false this node takes their hits).
    bool isMouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool enabled) { mouseEnabled_ = enabled; }
    bool isMouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool enabled) { mouseChildren_ = enabled; }
    bool isDoubleClickEnabled() const { return doubleClickEnabled_; }
    void setDoubleClickEnabled(bool enabled) { doubleClickEnabled_ = enabled; }

    // Events. A listener is held once per (type, capture) under its key; capture listeners run
    // while an event travels down to its target, the others at the target and while it bubbles
    // back up. Higher priority first, equal ones in the order of adding.
    void addEventListener(EventType type, ListenerKey key, Listener fn, bool useCapture = false, int priority = 0);
    // A listener without identity of its own; the key returned removes it.
    ListenerKey addEventListener(EventType type, Listener fn, bool useCapture = false, int priority = 0);
    // object->member, with member taking Event& or a subclass (MouseEvent&, TouchEvent&); an
    // event of another class is not passed to it.
    template <typename T, typename E>
    void addEventListener(EventType type, T* object, void (T::*member)(E&), bool useCapture = false, int priority = 0) {
        static_assert(std::is_base_of_v<Event, E>, "listener must take an Event or a subclass");
        addEventListener(type, ListenerKey::of(object, member),
                         typed<E>([object, member](E& e) { (object->*member)(e); }), useCapture, priority);
    }
    bool removeEventListener(EventType type, const ListenerKey& key, bool useCapture = false);
    template <typename T, typename E>
    bool removeEventListener(EventType type, T* object, void (T::*member)(E&), bool useCapture = false) {
        return removeEventListener(type, ListenerKey::of(object, member), useCapture);
    }
    bool hasEventListener(EventType type) const;
    // True when this node or an ancestor listens to the type.
    bool willTrigger(EventType type) const;
    // Dispatches with this node as target: capture (root down to the parent), target, and, when
    // the event bubbles, back up to the root. False when a listener stopped the propagation.
    bool dispatchEvent(Event& event);

    // Wraps a listener for a subclass of Event so it takes Event& (skipping other classes).
    template <typename E, typename F>
    static Listener typed(F fn) {
        if constexpr (std::is_same_v<E, Event>) {
            return Listener(std::move(fn));
        } else {
            return [fn = std::move(fn)](Event& e) mutable {
                if (auto* typedEvent = dynamic_cast<E*>(&e)) fn(*typedEvent);
            };
        }
    }

    // Platform-internal hooks for rendering and hit testing, in this node's coordinates.
    virtual void paintContent(PaintContext& context, bool forceSmoothing) const;
    // Paints content under a colour transform other than plain alpha; false lets the renderer
    // use an offscreen layer instead.
    virtual bool paintContentTransformed(PaintContext& context, const ColorTransform& colour,
                                         bool forceSmoothing) const;
    virtual bool hitContent(double x, double y) const;
    virtual Rect contentBounds() const;
    // Whether paintContent covers every pixel of contentBounds opaque (at full alpha); painters
    // then skip what lies under it.
    virtual bool isContentOpaque() const { return false; }
    // A rectangle of contentBounds that paintContent covers opaque (empty: none); painters skip
    // what lies under it. The whole content when it is opaque.
    virtual Rect opaqueContentBounds() const { return isContentOpaque() ? contentBounds() : Rect{}; }
    // What a stage paint covers opaque, which may show an older picture while a newer one is
    // made (drawing into a bitmap makes it at once and uses opaqueContentBounds).
    virtual Rect shownOpaqueBounds() const { return opaqueContentBounds(); }
    // Non-interactive nodes (bitmaps) pass pointer hits on their content to their parent.
    virtual bool isInteractive() const { return true; }
    // Dispatches only to the listeners of this node (target phase), e.g. for enter-frame.
    void dispatchAtTarget(Event& event);
    // Tells the stage this node's appearance changed, anywhere (subclasses and Graphics call it).
    void invalidate();
    // Tells the stage that only pixels within this subtree's bounds changed (it faded, showed or
    // hid, or took new content of the same place): the stage repaints that rectangle alone. Call
    // it before and after a change that moves the bounds.
    void invalidateArea();

protected:
    // Only the bounds of the content changed, and the stage was told already (invalidate does both).
    void invalidateBounds() const { dropExtents(parent_); }

private:
    friend class Stage;
    friend class PaintCuller;
    struct ListenerSet;

    bool insertChild(const std::shared_ptr<DisplayNode>& child, std::size_t index);
    std::shared_ptr<DisplayNode> detachChildAt(std::size_t index);
    // Rebuilds the matrix from scale and rotation; the stage hears of it only if it changed.
    void rebuildMatrix();
    // The stage repaints where this child lies (it came, goes or changed places among siblings).
    void invalidateChild(const DisplayNode& child);
    ListenerSet* findListeners(EventType type, bool capture) const;
    void dispatchPhase(Event& event, DisplayNode* target, EventPhase phase);
    // Sets the stage on this subtree, collecting the nodes whose stage changed.
    void setStageRecursive(Stage* stage, std::vector<std::shared_ptr<DisplayNode>>* changed);
    // Drops the children's extent kept by `from` and by each of its ancestors (PaintCuller). A
    // node whose extent is dropped has every ancestor's dropped too, so the walk stops at the first
    // one already dropped.
    static void dropExtents(const DisplayNode* from);

    std::vector<std::shared_ptr<DisplayNode>> children_;
    DisplayNode* parent_ = nullptr;
    Stage* stage_ = nullptr;
    std::string name_;

    Matrix matrix_;
    double rotation_ = 0;
    double scaleX_ = 1;
    double scaleY_ = 1;
    double alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    bool mouseChildren_ = true;
    bool doubleClickEnabled_ = false;
    bool frameRegistered_ = false;
    std::optional<Rect> clipRect_;
    ColorTransform colour_;
    std::unique_ptr<Graphics> graphics_;
    std::vector<std::unique_ptr<ListenerSet>> listeners_;
    std::size_t anonymousListeners_ = 0;
    // The paint passes that leave out this subtree, or only this node's content (PaintCuller).
    mutable std::uint64_t skipPass_ = 0;
    mutable std::uint64_t skipContentPass_ = 0;
    // The pass that paints only part of this node's content, and that part in device pixels
    // (left, top, right, bottom; right and bottom exclusive).
    mutable std::uint64_t partPass_ = 0;
    mutable int partEdges_[4] = {0, 0, 0, 0};
    // What the visible children draw, in this node's coordinates, kept from pass to pass by
    // PaintCuller (bounds rounded outward, never short) until a child or anything under it changes.
    mutable Rect childExtent_;
    mutable bool childExtentBitmapsOnly_ = true;
    mutable bool childExtentKept_ = false;
};

}  // namespace vqmap
