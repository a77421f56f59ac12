/*
 * Input handlers turn raw mouse, wheel and touch positions into events on the topmost node found
 * under them by a front-to-back walk of the tree. Each handler first tells the nodes left and
 * entered since the last position, then sends its own event. Between calls the stage keeps only
 * weak references to nodes, and during a call it holds owning pointers, so listeners may move or
 * drop nodes while events go out. Separately, it gathers dirty rectangles or a whole-stage flag
 * until clearDirty, and hands painting to NodePainter.
 */
#include "vqmap/platform/display/Stage.hpp"

#include <algorithm>
#include <cmath>

#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/FrameBroadcaster.hpp"
#include "vqmap/platform/display/MouseEvent.hpp"
#include "vqmap/platform/display/TouchEvent.hpp"
#include "vqmap/platform/display/qt/NodePainter.hpp"
#include "vqmap/platform/time/Scheduler.hpp"

namespace vqmap {

Stage::Stage(int width, int height) : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    stage_ = this;
    FrameBroadcaster::instance().follow();
}

// Clears the stage pointer throughout each child's subtree, since a child held elsewhere would
// otherwise point to a destroyed stage.
Stage::~Stage() {
    // Children outlive the stage only when held elsewhere; they are then off stage.
    for (std::size_t i = 0; i < numChildren(); ++i) getChildAt(i)->setStageRecursive(nullptr, nullptr);
    stage_ = nullptr;
}

// The new size is stored before Resize goes out, so listeners read the new values. An unchanged
// size, after negatives become 0, sends no event and marks nothing dirty.
void Stage::setSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    markDirty();
    Event event(EventType::Resize);
    dispatchAtTarget(event);
}

void Stage::setColor(uint32_t rgb) {
    // Keeps the low 24 bits, so 0xFF336699 is stored as 0x336699; renderToBitmap puts full alpha
    // back on top.
    colour_ = rgb & 0xFFFFFF;
    markDirty();
}

namespace {
// Parents come before their children, so the ratio event reaches a container before what it holds.
void collectSubtree(const std::shared_ptr<DisplayNode>& node, std::vector<std::shared_ptr<DisplayNode>>& nodes) {
    nodes.push_back(node);
    for (std::size_t i = 0; i < node->numChildren(); ++i) collectSubtree(node->getChildPtrAt(i), nodes);
}
}  // namespace

void Stage::setDevicePixelRatio(double ratio) {
    // NaN, infinite, zero and negative ratios count as 1, so passing 0 to a stage already at 1
    // changes nothing and sends no event.
    if (!(std::isfinite(ratio) && ratio > 0)) ratio = 1;
    if (ratio == pixelRatio_) return;
    pixelRatio_ = ratio;
    markDirty();
    // Every node held first: a listener may change the tree (a layer reloading its tiles).
    std::vector<std::shared_ptr<DisplayNode>> nodes;
    for (std::size_t i = 0; i < numChildren(); ++i) collectSubtree(getChildPtrAt(i), nodes);
    Event event(EventType::PixelRatioChange);
    dispatchAtTarget(event);
    for (const auto& node : nodes) {
        // A listener called earlier in this loop may have taken the node off the stage; it is then
        // skipped. Nodes added meanwhile are not in the list and get no event from it.
        if (node->getStage() != this) continue;
        Event nodeEvent(EventType::PixelRatioChange);
        node->dispatchAtTarget(nodeEvent);
    }
}

void Stage::render(BitmapData& target, double scale) const { NodePainter::renderStage(target, *this, colour_, scale); }

void Stage::renderArea(BitmapData& target, const Rect& area, double scale) const {
    NodePainter::renderStageArea(target, *this, colour_, scale, area);
}

std::shared_ptr<BitmapData> Stage::renderToBitmap(double scale) const {
    // A scale that is NaN, negative or too large for a pixel count gives an empty bitmap.
    const auto pixels = [scale](int side) {
        // Fractions are cut off: a side of 101 at scale 1.5 gives 151 pixels. NaN fails both
        // comparisons and ends as 0, which also keeps the cast to int within range.
        const double v = side * scale;
        return v >= 0 && v <= 2147483647.0 ? static_cast<int>(v) : 0;
    };
    auto target = std::make_shared<BitmapData>(pixels(width_), pixels(height_), false, 0xFF000000u | colour_);
    render(*target, scale);
    return target;
}

bool Stage::isDirty() const { return isDirtyEverywhere() || !dirtyArea_.isEmpty(); }

// The bitmap counter tells that something changed but not which bitmap or where, so any difference
// from the count last seen makes the whole stage dirty.
bool Stage::isDirtyEverywhere() const { return dirty_ || bitmapsSeen_ != BitmapData::getChangeCount(); }

const std::vector<Rect>& Stage::getDirtyRects() const { return dirtyArea_.rects(); }

void Stage::markDirty() {
    dirty_ = true;
    // The flag covers the whole stage, so single rectangles have nothing to add; later ones are
    // ignored until clearDirty.
    dirtyArea_.clear();
}

void Stage::markDirty(const Rect& area) {
    if (dirty_) return;
    // A NaN or infinite bound cannot be clipped to a meaningful rectangle, so the whole stage is
    // repainted instead.
    if (!(std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.width) && std::isfinite(area.height))) {
        markDirty();
        return;
    }
    // One pixel more on every side: antialiased edges, hairlines (which have no area) and bitmaps
    // rounded to whole pixels may reach that far beyond a node's bounds. Nothing is drawn outside
    // the stage.
    const Rect stage{0, 0, static_cast<double>(width_), static_cast<double>(height_)};
    // A vertical hairline at x 10, y 20 with width 0 and height 5 becomes 9, 19, 2, 7, which has
    // an area to repaint.
    dirtyArea_.add(Rect{area.x - 1, area.y - 1, area.width + 2, area.height + 2}.intersection(stage));
}

// Belongs right after a paint: bitmap changes made up to this call count as painted and will not
// make the stage dirty again.
void Stage::clearDirty() {
    dirty_ = false;
    dirtyArea_.clear();
    bitmapsSeen_ = BitmapData::getChangeCount();
}

// ---- hit testing ----

DisplayNode* Stage::findTarget(DisplayNode& node, Point local) {
    // The point is in the node's own coordinates, and a hidden node hides its whole subtree from
    // hits.
    if (!node.isVisible()) return nullptr;
    if (const auto& clip = node.getClipRect(); clip && !clip->contains(local.x, local.y)) return nullptr;
    // With mouse children off, a hit anywhere in the subtree is reported as this node, and no
    // descendant can be the target.
    if (!node.isMouseChildren()) return node.isMouseEnabled() && node.hitsSubtree(local) ? &node : nullptr;
    // Last child first, as later children lie on top. The test before the decrement keeps the
    // unsigned index from wrapping when there are no children.
    for (std::size_t i = node.numChildren(); i-- > 0;) {
        DisplayNode& child = *node.getChildAt(i);
        if (!child.isVisible()) continue;
        Matrix inverse = child.getMatrix();
        // A matrix without an inverse, such as one with scale 0, flattens the child to nothing
        // that could be hit.
        if (!inverse.invert()) continue;
        const Point p = inverse.transformPoint(local);
        if (!child.isInteractive()) {
            // A bitmap's pixels count as its parent's content.
            if (node.isMouseEnabled() && child.hitsSubtree(p)) return &node;
            continue;
        }
        if (DisplayNode* target = findTarget(child, p)) return target;
    }
    // The node's own content lies under its children, so it is asked only after all of them
    // missed.
    return node.isMouseEnabled() && node.hitContent(local.x, local.y) ? &node : nullptr;
}

// Never returns null: where no node is hit the stage itself is the target, which holdTarget and
// the handlers rely on.
DisplayNode* Stage::hitTest(double x, double y) {
    Matrix inverse = getMatrix();
    inverse.invert();
    DisplayNode* target = findTarget(*this, inverse.transformPoint({x, y}));
    return target ? target : this;
}

std::shared_ptr<DisplayNode> Stage::self() const {
    // An owning pointer when the stage is held by one, else a non-owning alias.
    if (auto owned = std::const_pointer_cast<DisplayNode>(weak_from_this().lock())) return owned;
    // This alias has no owner count, so it neither deletes the stage nor keeps it alive.
    // Comparisons still work, as shared pointers compare by address.
    return std::shared_ptr<DisplayNode>(std::shared_ptr<void>(), const_cast<Stage*>(this));
}

Stage::NodeRef Stage::refOf(const std::shared_ptr<DisplayNode>& node) const {
    if (!node) return NodeRef{};
    // The stage is noted by a flag because a weak pointer made from the non-owning alias of self()
    // would count as expired at once.
    if (node.get() == this) return NodeRef{{}, true};
    return NodeRef{node, false};
}

// Gives null for an empty reference, a destroyed node and a node no longer on this stage, so
// callers treat all three as no node.
std::shared_ptr<DisplayNode> Stage::lockOnStage(const NodeRef& ref) const {
    if (ref.stage) return self();
    auto node = ref.node.lock();
    return node && node->getStage() == this ? node : nullptr;
}

std::shared_ptr<DisplayNode> Stage::holdTarget(double x, double y) {
    FrameBroadcaster::instance().follow();
    DisplayNode* target = hitTest(x, y);
    if (target == this) return self();
    return target->shared_from_this();
}

std::vector<std::shared_ptr<DisplayNode>> Stage::chainOf(const std::shared_ptr<DisplayNode>& node) const {
    std::vector<std::shared_ptr<DisplayNode>> chain;  // node first, stage last
    if (!node) return chain;
    chain.push_back(node);
    // The stage goes through self() because shared_from_this throws for an object no shared
    // pointer owns.
    for (DisplayNode* p = node->getParent(); p; p = p->getParent())
        chain.push_back(p == this ? self() : p->shared_from_this());
    return chain;
}

// ---- mouse ----

void Stage::dispatchMouse(EventType type, DisplayNode& target, KeyModifiers modifiers, int delta,
                          DisplayNode* related) {
    // Roll events do not bubble: notifyCrossing already sends one to each node entered or left,
    // and bubbling would give ancestors extra ones.
    const bool bubbles = type != EventType::RollOver && type != EventType::RollOut;
    MouseEvent event(type, bubbles);
    event.stageX = mouseX_;
    event.stageY = mouseY_;
    // The position comes from the stored mouse coordinates, so handlers must set those before they
    // dispatch.
    const Point local = target.globalToLocal({mouseX_, mouseY_});
    event.localX = local.x;
    event.localY = local.y;
    event.modifiers = modifiers;
    event.buttonDown = buttonDown_;
    event.delta = delta;
    event.relatedObject = related;
    target.dispatchEvent(event);
}

void Stage::notifyCrossing(const std::shared_ptr<DisplayNode>& old, const std::shared_ptr<DisplayNode>& target,
                           const CrossingNotice& notify) const {
    // Both chains are taken before the first notice, so a listener that changes the tree cannot
    // alter who is told. Going from A to B under one parent P gives Out and RollOut on A, then
    // RollOver and Over on B; P and the stage hear no roll event. Roll-outs run from the inside
    // out, roll-overs from the outside in.
    const auto oldChain = chainOf(old);
    const auto newChain = chainOf(target);
    auto inChain = [](const std::vector<std::shared_ptr<DisplayNode>>& chain, const DisplayNode* n) {
        return std::any_of(chain.begin(), chain.end(), [n](const auto& c) { return c.get() == n; });
    };
    if (old) notify(Crossing::Out, *old, target.get());
    for (const auto& node : oldChain)
        if (!inChain(newChain, node.get())) notify(Crossing::RollOut, *node, target.get());
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (!inChain(oldChain, it->get())) notify(Crossing::RollOver, **it, old.get());
    if (target) notify(Crossing::Over, *target, old.get());
}

void Stage::updateMouseOver(const std::shared_ptr<DisplayNode>& target, KeyModifiers modifiers) {
    const std::shared_ptr<DisplayNode> old = lockOnStage(over_);
    if (old == target) return;
    // Stored before any event goes out, so a listener that feeds in more input compares against
    // the new target and does not repeat this crossing.
    over_ = refOf(target);
    // Indexed by the value of Crossing, so the order here must match that enum.
    static constexpr EventType kTypes[] = {EventType::MouseOut, EventType::RollOut, EventType::RollOver,
                                           EventType::MouseOver};
    notifyCrossing(old, target, [&](Crossing crossing, DisplayNode& node, DisplayNode* related) {
        dispatchMouse(kTypes[static_cast<int>(crossing)], node, modifiers, 0, related);
    });
}

void Stage::handleMouseDown(double x, double y, KeyModifiers modifiers) {
    mouseX_ = x;
    mouseY_ = y;
    buttonDown_ = true;
    const auto target = holdTarget(x, y);
    updateMouseOver(target, modifiers);
    pressed_ = refOf(target);
    dispatchMouse(EventType::MouseDown, *target, modifiers);
}

void Stage::handleMouseMove(double x, double y, KeyModifiers modifiers) {
    mouseX_ = x;
    mouseY_ = y;
    const auto target = holdTarget(x, y);
    updateMouseOver(target, modifiers);
    dispatchMouse(EventType::MouseMove, *target, modifiers);
}

void Stage::handleMouseUp(double x, double y, KeyModifiers modifiers) {
    mouseX_ = x;
    mouseY_ = y;
    // Cleared before any dispatch, so the crossing events and MouseUp already report the button as
    // released.
    buttonDown_ = false;
    const auto target = holdTarget(x, y);
    updateMouseOver(target, modifiers);
    const auto pressed = lockOnStage(pressed_);
    pressed_ = NodeRef{};
    dispatchMouse(EventType::MouseUp, *target, modifiers);
    // A click needs press and release on the same node, and that node still on the stage after the
    // MouseUp listeners ran. Pressing on A and releasing on B gives B a MouseUp and neither a
    // Click.
    if (pressed != target || lockOnStage(refOf(target)) != target) return;
    // A second click on the same double-click-enabled node in time is a double click instead.
    const double now = Scheduler::current().now();
    const bool twice = lockOnStage(lastClick_) == target && now - lastClickTime_ <= doubleClickInterval_;
    if (twice && target->isDoubleClickEnabled()) {
        // Forgetting the click makes a third quick one start afresh: three in a row give Click,
        // DoubleClick, Click.
        lastClick_ = NodeRef{};
        dispatchMouse(EventType::DoubleClick, *target, modifiers);
        return;
    }
    lastClick_ = refOf(target);
    lastClickTime_ = now;
    dispatchMouse(EventType::Click, *target, modifiers);
}

void Stage::handleKeyDown(Key key, KeyModifiers modifiers) {
    KeyboardEvent event(EventType::KeyDown, key, modifiers);
    dispatchEvent(event);
}

void Stage::handleWheel(double x, double y, int delta, KeyModifiers modifiers) {
    mouseX_ = x;
    mouseY_ = y;
    const auto target = holdTarget(x, y);
    updateMouseOver(target, modifiers);
    dispatchMouse(EventType::MouseWheel, *target, modifiers, delta);
}

void Stage::handleMouseLeave() {
    // With no new target, the old node and all its ancestors, the stage included, get their
    // roll-outs before MouseLeave. A press under way is kept.
    updateMouseOver(nullptr, KeyModifiers{});
    Event event(EventType::MouseLeave);
    dispatchAtTarget(event);
}

// ---- touch ----

void Stage::dispatchTouch(EventType type, DisplayNode& target, int id, const TouchPoint& point, double x, double y,
                          KeyModifiers modifiers, DisplayNode* related) {
    const bool bubbles = type != EventType::TouchRollOver && type != EventType::TouchRollOut;
    TouchEvent event(type, bubbles);
    event.touchPointID = id;
    event.isPrimaryTouchPoint = point.primary;
    event.stageX = x;
    event.stageY = y;
    const Point local = target.globalToLocal({x, y});
    event.localX = local.x;
    event.localY = local.y;
    event.modifiers = modifiers;
    event.relatedObject = related;
    target.dispatchEvent(event);
}

void Stage::updateTouchOver(int id, TouchPoint& point, const std::shared_ptr<DisplayNode>& target, double x, double y,
                            KeyModifiers modifiers) {
    const std::shared_ptr<DisplayNode> old = lockOnStage(point.over);
    if (old == target) return;
    point.over = refOf(target);
    // `point` may refer to an entry of touches_, so it must not be read once listeners have run.
    const TouchPoint info = point;  // listeners may end the touch and drop `point`
    static constexpr EventType kTypes[] = {EventType::TouchOut, EventType::TouchRollOut, EventType::TouchRollOver,
                                           EventType::TouchOver};
    notifyCrossing(old, target, [&](Crossing crossing, DisplayNode& node, DisplayNode* related) {
        dispatchTouch(kTypes[static_cast<int>(crossing)], node, id, info, x, y, modifiers, related);
    });
}

void Stage::handleTouchBegin(int id, double x, double y, KeyModifiers modifiers) {
    // A second begin for an id still down is handled as a move, which keeps its primary flag and
    // the node it began on.
    if (touches_.count(id)) {
        handleTouchMove(id, x, y, modifiers);
        return;
    }
    const auto target = holdTarget(x, y);
    TouchPoint& point = touches_[id];
    // The new entry is already counted, so 1 means no other finger is down. If the first finger
    // lifts while a second stays, a third is not primary either.
    point.primary = touches_.size() == 1;
    point.began = refOf(target);
    const bool primary = point.primary;
    if (primary) {
        mouseX_ = x;
        mouseY_ = y;
    }
    updateTouchOver(id, point, target, x, y, modifiers);
    // Looked up again because a crossing listener may have ended this touch; TouchBegin is then
    // left out.
    if (auto it = touches_.find(id); it != touches_.end())
        dispatchTouch(EventType::TouchBegin, *target, id, it->second, x, y, modifiers);
    if (primary && mouseFromTouch_) handleMouseDown(x, y, modifiers);
}

void Stage::handleTouchMove(int id, double x, double y, KeyModifiers modifiers) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    const bool primary = it->second.primary;
    if (primary) {
        mouseX_ = x;
        mouseY_ = y;
    }
    const auto target = holdTarget(x, y);
    updateTouchOver(id, it->second, target, x, y, modifiers);
    // The old iterator may be invalid after the listeners ran, so the entry is searched for anew.
    it = touches_.find(id);
    if (it != touches_.end()) dispatchTouch(EventType::TouchMove, *target, id, it->second, x, y, modifiers);
    if (primary && mouseFromTouch_) handleMouseMove(x, y, modifiers);
}

void Stage::handleTouchEnd(int id, double x, double y, KeyModifiers modifiers) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    const auto target = holdTarget(x, y);
    updateTouchOver(id, it->second, target, x, y, modifiers);
    it = touches_.find(id);
    if (it == touches_.end()) return;
    // The point ends here: it is forgotten first, so listeners see the remaining count.
    const TouchPoint point = it->second;
    touches_.erase(it);
    if (point.primary) {
        mouseX_ = x;
        mouseY_ = y;
    }
    dispatchTouch(EventType::TouchEnd, *target, id, point, x, y, modifiers);
    // A tap needs the touch to end on the node it began on, with that node still on the stage
    // after TouchEnd.
    if (lockOnStage(point.began) == target && lockOnStage(refOf(target)) == target)
        dispatchTouch(EventType::TouchTap, *target, id, point, x, y, modifiers);
    // A lifted finger leaves whatever it was over.
    TouchPoint gone = point;
    // Works on a local copy, as the entry is already erased and updateTouchOver writes to the
    // point it is given.
    updateTouchOver(id, gone, nullptr, x, y, modifiers);
    if (point.primary && mouseFromTouch_) handleMouseUp(x, y, modifiers);
}

}  // namespace vqmap
