/*
 * Keeps a tree of display nodes and handles its structure, transforms, repaint requests, bounds,
 * hit tests and events. Parents own their children through shared_ptr; children point back with a
 * raw parent_, which the destructor and detachChildAt() clear. Changes of look or place end in an
 * invalidate method, which drops kept extents up the ancestors and marks the stage dirty. Adding
 * and removing run listeners in the middle of the work, so parent_, stage_ and the child's index
 * are looked at again afterwards. Events run along a DispatchPath fixed beforehand.
 */
#include "vqmap/platform/display/DisplayNode.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vqmap/platform/display/DispatchPath.hpp"
#include "vqmap/platform/display/FrameBroadcaster.hpp"
#include "vqmap/platform/display/Graphics.hpp"
#include "vqmap/platform/display/Stage.hpp"

namespace vqmap {

// The listeners of one event type on one side, capturing or not. Sets are held by pointer, so one
// being dispatched stays where it is when a listener adds a set for another type and listeners_
// grows.
struct DisplayNode::ListenerSet {
    EventType type;
    bool capture;
    Signal<Event&> signal;
};

DisplayNode::DisplayNode() = default;

DisplayNode::~DisplayNode() {
    if (frameRegistered_) FrameBroadcaster::instance().remove(this);
    // Children may outlive this node through other shared_ptrs, so their back pointer and stage
    // are cleared. No removal events are sent.
    for (const auto& child : children_) {
        child->parent_ = nullptr;
        child->setStageRecursive(nullptr, nullptr);
    }
}

// ---- children ----

bool DisplayNode::insertChild(const std::shared_ptr<DisplayNode>& child, std::size_t index) {
    // contains() counts the node itself, so this refuses adding a node to itself as well as to one
    // of its descendants, which would close a loop.
    if (!child || child->contains(this)) return false;
    const bool here = child->parent_ == this;
    // A child already here is taken out before it is put back, so its last valid index is one
    // lower: among three children it may go to 0..2, a new one to 0..3.
    if (index > children_.size() - (here ? 1 : 0)) return false;
    if (here) {
        const auto it = std::find(children_.begin(), children_.end(), child);
        children_.erase(it);
        children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
        invalidateChild(*child);
        return true;
    }
    if (child->parent_) child->parent_->removeChild(child.get());
    // A listener of the removal may have put the child somewhere else, or changed this list.
    if (child->parent_ || index > children_.size()) return false;
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
    child->parent_ = this;
    invalidateChild(*child);
    Event added(EventType::Added, true);
    // Sent before the subtree has its stage. A listener may move the child or bring it onto the
    // stage itself, which is why the conditions below test parent_ and stage_ again.
    child->dispatchEvent(added);
    if (stage_ && child->parent_ == this && child->stage_ != stage_ && child->children_.empty()) {
        // A leaf (a tile, a bitmap) needs no list of the nodes joining.
        child->setStageRecursive(stage_, nullptr);
        Event event(EventType::AddedToStage);
        child->dispatchAtTarget(event);
    } else if (stage_ && child->parent_ == this && child->stage_ != stage_) {
        std::vector<std::shared_ptr<DisplayNode>> joined;
        // The whole subtree gets its stage before the first listener runs, and the list holds the
        // nodes meanwhile.
        child->setStageRecursive(stage_, &joined);
        for (const auto& node : joined) {
            // An earlier listener may have taken this node off the stage.
            if (node->stage_ == nullptr) continue;
            Event event(EventType::AddedToStage);
            node->dispatchAtTarget(event);
        }
    }
    return true;
}

std::shared_ptr<DisplayNode> DisplayNode::removeChild(const DisplayNode* child) {
    const int index = getChildIndex(child);
    return index < 0 ? nullptr : removeChildAt(static_cast<std::size_t>(index));
}

std::shared_ptr<DisplayNode> DisplayNode::removeChildAt(std::size_t index) {
    if (index >= children_.size()) return nullptr;
    std::shared_ptr<DisplayNode> child = children_[index];
    // Sent while the child is still attached, so the event can bubble through this node and its
    // ancestors.
    Event removed(EventType::Removed, true);
    child->dispatchEvent(removed);
    if (child->stage_ && child->children_.empty()) {
        // A leaf (a tile, a bitmap) needs no list of the nodes leaving.
        Event event(EventType::RemovedFromStage);
        child->dispatchAtTarget(event);
    } else if (child->stage_) {
        // Removed-from-stage runs while the subtree is still on stage, outermost node first.
        std::vector<std::shared_ptr<DisplayNode>> leaving;
        std::vector<DisplayNode*> stack{child.get()};
        while (!stack.empty()) {
            DisplayNode* node = stack.back();
            stack.pop_back();
            leaving.push_back(node->shared_from_this());
            // Pushed in reverse so that the first child is popped first: the list comes out parent
            // before children, siblings in order.
            for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it) stack.push_back(it->get());
        }
        for (const auto& node : leaving) {
            Event event(EventType::RemovedFromStage);
            node->dispatchAtTarget(event);
        }
    }
    // Listeners may have moved the child meanwhile; remove it from wherever it is now here.
    const int now = getChildIndex(child.get());
    if (now < 0) return child;
    return detachChildAt(static_cast<std::size_t>(now));
}

std::shared_ptr<DisplayNode> DisplayNode::detachChildAt(std::size_t index) {
    std::shared_ptr<DisplayNode> child = children_[index];
    // Must come before the child is unlinked: its bounds on the stage are worked out through
    // parent_.
    invalidateChild(*child);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
    child->setStageRecursive(nullptr, nullptr);
    return child;
}

void DisplayNode::removeChildren() {
    while (!children_.empty()) removeChildAt(children_.size() - 1);
}

DisplayNode* DisplayNode::getChildAt(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

std::shared_ptr<DisplayNode> DisplayNode::getChildPtrAt(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

DisplayNode* DisplayNode::getChildByName(const std::string& name) const {
    for (const auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

int DisplayNode::getChildIndex(const DisplayNode* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

bool DisplayNode::setChildIndex(const DisplayNode* child, std::size_t index) {
    const int from = getChildIndex(child);
    if (from < 0 || index >= children_.size()) return false;
    std::shared_ptr<DisplayNode> node = children_[static_cast<std::size_t>(from)];
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
    invalidateChild(*children_[index]);
    return true;
}

bool DisplayNode::contains(const DisplayNode* node) const {
    for (; node; node = node->parent_)
        if (node == this) return true;
    return false;
}

void DisplayNode::setStageRecursive(Stage* stage, std::vector<std::shared_ptr<DisplayNode>>* changed) {
    // Also ends the descent: a subtree whose top is on that stage is taken to be there as a whole.
    if (stage_ == stage) return;
    stage_ = stage;
    if (changed) {
        if (auto self = weak_from_this().lock()) changed->push_back(std::move(self));
    }
    for (const auto& child : children_) child->setStageRecursive(stage, changed);
}

// ---- transform ----

void DisplayNode::rebuildMatrix() {
    Matrix rebuilt;
    // Built from the scale and rotation fields, keeping just the translation of the old matrix.
    // Those fields hold no skew, so one given to setMatrix() is lost at the next change of scale
    // or rotation.
    rebuilt.createBox(scaleX_, scaleY_, rotation_ * std::numbers::pi / 180, matrix_.tx, matrix_.ty);
    if (rebuilt == matrix_) return;
    matrix_ = rebuilt;
    invalidate();
}

void DisplayNode::setX(double x) { setPosition(x, matrix_.ty); }
void DisplayNode::setY(double y) { setPosition(matrix_.tx, y); }
void DisplayNode::setPosition(double x, double y) {
    // Compared by bits as well: NaN is a change from a number, and -0 from +0 (both render alike,
    // but a test may read them back).
    if (x == matrix_.tx && y == matrix_.ty && std::signbit(x) == std::signbit(matrix_.tx) &&
        std::signbit(y) == std::signbit(matrix_.ty))
        return;
    matrix_.tx = x;
    matrix_.ty = y;
    // The node leaves its old area as well as entering a new one, so the stage is marked dirty
    // without a rectangle.
    invalidate();
}
void DisplayNode::setRotation(double degrees) {
    // Kept in -180..180 as read back from a matrix.
    degrees = std::fmod(degrees, 360.0);
    // 270 becomes -90 and -190 becomes 170; 180 and -180 stay as they are.
    if (degrees > 180) degrees -= 360;
    if (degrees < -180) degrees += 360;
    rotation_ = degrees;
    rebuildMatrix();
}
void DisplayNode::setScaleX(double scaleX) {
    scaleX_ = scaleX;
    rebuildMatrix();
}
void DisplayNode::setScaleY(double scaleY) {
    scaleY_ = scaleY;
    rebuildMatrix();
}
void DisplayNode::setScale(double scaleX, double scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    rebuildMatrix();
}

void DisplayNode::setMatrix(const Matrix& matrix) {
    matrix_ = matrix;
    // Read back as a scale along each column and the rotation of the first one; a mirrored
    // matrix gets a negative vertical scale.
    scaleX_ = std::hypot(matrix.a, matrix.b);
    scaleY_ = std::hypot(matrix.c, matrix.d);
    // A horizontal flip (a = -1, d = 1) has determinant -1 and reads back as scaleX 1, scaleY -1
    // and rotation 180, which describes the same matrix.
    if (matrix.determinant() < 0) scaleY_ = -scaleY_;
    rotation_ = scaleX_ == 0 ? 0 : std::atan2(matrix.b, matrix.a) * 180 / std::numbers::pi;
    invalidate();
}

Matrix DisplayNode::getConcatenatedMatrix() const {
    Matrix m = matrix_;
    // Each parent is applied after what is already there, so going up from the node yields local
    // to global, with the outermost ancestor's matrix included.
    for (const DisplayNode* p = parent_; p; p = p->parent_) m.concat(p->matrix_);
    return m;
}

Point DisplayNode::localToGlobal(Point local) const { return getConcatenatedMatrix().transformPoint(local); }

Point DisplayNode::globalToLocal(Point global) const {
    Matrix m = getConcatenatedMatrix();
    m.invert();
    return m.transformPoint(global);
}

double DisplayNode::getMouseX() const {
    return stage_ ? globalToLocal(Point{stage_->getMouseX(), stage_->getMouseY()}).x : 0;
}
double DisplayNode::getMouseY() const {
    return stage_ ? globalToLocal(Point{stage_->getMouseX(), stage_->getMouseY()}).y : 0;
}

// ---- appearance ----

void DisplayNode::setAlpha(double alpha) {
    // NaN is caught first because std::clamp would let it pass.
    alpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    alpha_ = alpha;
    invalidateArea();
}

void DisplayNode::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // The outline stays the same, so the node's area is enough. subtreeBounds() does not look at
    // the visibility of the node it starts from, so a node just hidden still gives the area to
    // repaint.
    invalidateArea();
}

void DisplayNode::setClipRect(std::optional<Rect> clip) {
    if (clip == clipRect_) return;
    clipRect_ = clip;
    invalidate();
}

void DisplayNode::setColorTransform(const ColorTransform& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    invalidate();
}

Graphics& DisplayNode::graphics() {
    if (!graphics_) graphics_ = std::make_unique<Graphics>(this);
    return *graphics_;
}

void DisplayNode::invalidate() {
    // On stage or off: a node drawn into a bitmap is culled by the same extents.
    dropExtents(parent_);
    if (stage_) stage_->markDirty();
}

void DisplayNode::invalidateArea() {
    dropExtents(parent_);
    // Bounds are only worth working out while the stage has not already been told "anywhere".
    if (stage_ && !stage_->isDirtyEverywhere()) stage_->markDirty(getBounds(nullptr));
}

void DisplayNode::invalidateChild(const DisplayNode& child) {
    // Starts at this node, not at its parent, because its own list of children changed.
    dropExtents(this);
    if (stage_ && !stage_->isDirtyEverywhere()) stage_->markDirty(child.getBounds(nullptr));
}

void DisplayNode::dropExtents(const DisplayNode* from) {
    // Stops at the first ancestor whose extent is already dropped, relying on those above it being
    // dropped too. Marking a node as kept below which one is dropped would leave it stale.
    for (; from && from->childExtentKept_; from = from->parent_) from->childExtentKept_ = false;
}

// ---- bounds and hits ----

namespace {
// Bounds of a rectangle's corners under m.
Rect transformRect(const Rect& r, const Matrix& m) {
    // All four corners are needed because rotation can make any of them the extreme one: a 10 × 4
    // rectangle at the origin turned by 90 degrees spans x -4..0 and y 0..10.
    const Point corners[4] = {m.transformPoint({r.x, r.y}), m.transformPoint({r.right(), r.y}),
                              m.transformPoint({r.x, r.bottom()}), m.transformPoint({r.right(), r.bottom()})};
    double l = corners[0].x, t = corners[0].y, rr = l, b = t;
    for (const Point& p : corners) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        rr = std::max(rr, p.x);
        b = std::max(b, p.y);
    }
    return Rect{l, t, rr - l, b - t};
}

// Bounds of node's subtree in the space that `toSpace` maps node coordinates into.
Rect subtreeBounds(const DisplayNode& node, const Matrix& toSpace) {
    const Rect content = node.contentBounds();
    Rect bounds = content.isEmpty() ? Rect{} : transformRect(content, toSpace);
    for (std::size_t i = 0; i < node.numChildren(); ++i) {
        const DisplayNode* child = node.getChildAt(i);
        if (!child->isVisible()) continue;
        Matrix m = child->getMatrix();
        m.concat(toSpace);
        bounds = bounds.united(subtreeBounds(*child, m));
    }
    // Applied after the children, since the clip cuts them too. Under rotation this is the box
    // around the clip, so the result can be larger than what shows.
    if (const auto& clip = node.getClipRect()) bounds = bounds.intersection(transformRect(*clip, toSpace));
    return bounds;
}
}  // namespace

Rect DisplayNode::getBounds(const DisplayNode* targetSpace) const {
    Matrix m = targetSpace == this ? Matrix() : getConcatenatedMatrix();
    if (targetSpace && targetSpace != this) {
        // Goes through global coordinates and back by the inverse of the target's matrix, so the
        // target need not be an ancestor.
        Matrix inverse = targetSpace->getConcatenatedMatrix();
        inverse.invert();
        m.concat(inverse);
    }
    Rect bounds = subtreeBounds(*this, m);
    if (bounds.isEmpty()) {
        // A node with empty bounds still has a place: a zero-sized rectangle at its origin, not at
        // (0, 0) of the target space.
        const Point origin = m.transformPoint({0, 0});
        return Rect{origin.x, origin.y, 0, 0};
    }
    return bounds;
}

double DisplayNode::getWidth() const {
    return parent_ ? getBounds(parent_).width : subtreeBounds(*this, matrix_).width;
}
double DisplayNode::getHeight() const {
    return parent_ ? getBounds(parent_).height : subtreeBounds(*this, matrix_).height;
}

bool DisplayNode::hitsSubtree(Point local) const {
    if (clipRect_ && !clipRect_->contains(local.x, local.y)) return false;
    if (hitContent(local.x, local.y)) return true;
    // Last child first, as it lies in front. A child whose matrix cannot be inverted is squashed
    // flat and cannot be hit.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const DisplayNode& child = **it;
        if (!child.visible_) continue;
        Matrix inverse = child.matrix_;
        if (inverse.invert() && child.hitsSubtree(inverse.transformPoint(local))) return true;
    }
    return false;
}

bool DisplayNode::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
    if (!shapeFlag) {
        const Rect b = getBounds(nullptr);
        // Edges count as inside on both sides, so a node with empty bounds is hit exactly at its
        // origin.
        return stageX >= b.x && stageX <= b.right() && stageY >= b.y && stageY <= b.bottom();
    }
    Matrix inverse = getConcatenatedMatrix();
    if (!inverse.invert()) return false;
    return hitsSubtree(inverse.transformPoint({stageX, stageY}));
}

void DisplayNode::paintContent(PaintContext& context, bool forceSmoothing) const {
    if (graphics_) graphics_->paint(context, forceSmoothing);
}

bool DisplayNode::paintContentTransformed(PaintContext&, const ColorTransform&, bool) const { return false; }

bool DisplayNode::hitContent(double x, double y) const { return graphics_ && graphics_->hitTest(x, y); }

Rect DisplayNode::contentBounds() const { return graphics_ ? graphics_->getBounds() : Rect{}; }

// ---- events ----

DisplayNode::ListenerSet* DisplayNode::findListeners(EventType type, bool capture) const {
    for (const auto& set : listeners_)
        if (set->type == type && set->capture == capture) return set.get();
    return nullptr;
}

void DisplayNode::addEventListener(EventType type, ListenerKey key, Listener fn, bool useCapture, int priority) {
    ListenerSet* set = findListeners(type, useCapture);
    if (!set) {
        listeners_.push_back(std::make_unique<ListenerSet>(ListenerSet{type, useCapture, {}}));
        set = listeners_.back().get();
    }
    // A stopImmediatePropagation by an earlier listener of the same node skips the rest.
    set->signal.add(
        key,
        [fn = std::move(fn)](Event& e) {
            if (!e.isImmediatePropagationStopped()) fn(e);
        },
        priority);
    // The registration stays when the listener is removed; the destructor ends it.
    if (type == EventType::EnterFrame) {
        frameRegistered_ = true;
        FrameBroadcaster::instance().add(this);
    }
}

ListenerKey DisplayNode::addEventListener(EventType type, Listener fn, bool useCapture, int priority) {
    // The counter gives a fresh key per call, and removeEventListener() needs the returned key to
    // find this listener.
    const ListenerKey key = ListenerKey::unique(this, ++anonymousListeners_);
    addEventListener(type, key, std::move(fn), useCapture, priority);
    return key;
}

bool DisplayNode::removeEventListener(EventType type, const ListenerKey& key, bool useCapture) {
    ListenerSet* set = findListeners(type, useCapture);
    return set && set->signal.remove(key);
}

bool DisplayNode::hasEventListener(EventType type) const {
    const ListenerSet* bubble = findListeners(type, false);
    const ListenerSet* capture = findListeners(type, true);
    // A set stays in listeners_ after its last listener is removed, so the number of listeners
    // decides.
    return (bubble && bubble->signal.getNumListeners() > 0) || (capture && capture->signal.getNumListeners() > 0);
}

bool DisplayNode::willTrigger(EventType type) const {
    for (const DisplayNode* node = this; node; node = node->parent_)
        if (node->hasEventListener(type)) return true;
    return false;
}

void DisplayNode::dispatchPhase(Event& event, DisplayNode* target, EventPhase phase) {
    // At the target the non-capturing set is used; a capturing listener runs for events aimed at
    // descendants.
    ListenerSet* set = findListeners(event.getType(), phase == EventPhase::Capturing);
    if (!set || set->signal.getNumListeners() == 0) return;
    event.setDispatchState(target, this, phase);
    set->signal.dispatch(event);
}

// Leaves the ancestors out, in both directions. The node is not held here; insertChild() and
// removeChildAt() hold it through their own shared_ptrs.
void DisplayNode::dispatchAtTarget(Event& event) { dispatchPhase(event, this, EventPhase::AtTarget); }

bool DisplayNode::dispatchEvent(Event& event) {
    // The path is fixed before any listener runs.
    const DispatchPath path(parent_);
    // Keeps the node alive to the end even if a listener drops the last other reference; empty for
    // a node not owned by a shared_ptr.
    const std::shared_ptr<DisplayNode> self = weak_from_this().lock();
    // path[0] is the parent, so capturing counts down from the root and bubbling counts up again.
    for (std::size_t i = path.size(); i-- > 0 && !event.isPropagationStopped();)
        path[i]->dispatchPhase(event, this, EventPhase::Capturing);
    if (!event.isPropagationStopped()) dispatchPhase(event, this, EventPhase::AtTarget);
    if (event.getBubbles())
        for (std::size_t i = 0; i < path.size() && !event.isPropagationStopped(); ++i)
            path[i]->dispatchPhase(event, this, EventPhase::Bubbling);
    event.setDispatchState(this, nullptr, EventPhase::None);
    return !event.isPropagationStopped();
}

}  // namespace vqmap
