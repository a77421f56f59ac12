/*
 * Keeps features as child nodes of the active canvas or, while points_ is set, in a FeaturePoints
 * index that draws batched points on one node and leaves the rest as children. Adds, updates and
 * removals reach the screen through renderFeature for a node and through a fill for the batch, and
 * scheduleFill gathers many changes into one fill at the next frame. Both kinds of drawing need
 * the space, so what is added earlier waits for the redraw in initialize. Pointer events are first
 * resolved to a feature or a cluster, then passed on as signals. A touch press is held in
 * currentFeature_, currentCluster_ and trackedStage_, which stopTracking clears together.
 */
#include "vqmap/layers/FeatureLayer.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/datas/Style.hpp"
#include "vqmap/geometries/Geometry.hpp"
#include "vqmap/layers/FeaturePoints.hpp"
#include "vqmap/platform/display/MouseEvent.hpp"
#include "vqmap/platform/display/SpriteBatch.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/space/Space.hpp"

namespace vqmap {

namespace {

// Points keep their symbol's size while the map scales.
bool keepsSize(const Feature& feature) {
    // Without a geometry the answer is false, so doZoom scales such a feature like a line or an
    // area.
    const auto& geometry = feature.getGeometry();
    return geometry &&
           (geometry->getType() == GeometryType::GEOPOINT || geometry->getType() == GeometryType::MULTIPOINT);
}

// The text an attribute gives a feature's id or title; nothing for a field not set, a missing
// key or an absent value.
std::optional<std::string> attributeText(const Attributes& attributes, const std::string& field) {
    if (field.empty()) return std::nullopt;
    const auto value = attributes.getValue(field);
    return value ? value->toText() : std::nullopt;
}

}  // namespace

FeatureLayer::FeatureLayer(std::string id, OptionRecord* options)
    : Layer(std::move(id), options), activeCanvas_(std::make_shared<DisplayNode>()) {
    InitObject reader(options);
    idField_ = reader.getString("idField", "").value_or("");
    titleField_ = reader.getString("titleField", "").value_or("");
    const bool batch = reader.getBool("batchPoints", false);
    const double clusterRadius = reader.getFloat("clusterRadius", 0);
    addChild(activeCanvas_);
    defaultStyle_ = Style::create(options);
    setMouseEnabled(true);
    setMouseChildren(true);
    addEventListener(EventType::MouseOver, this, &FeatureLayer::onMouseOver);
    addEventListener(EventType::MouseOut, this, &FeatureLayer::onMouseOut);
    // Both are heard; which one counts is decided by the stage's touch switch when it comes.
    addEventListener(EventType::Click, this, &FeatureLayer::onClick);
    addEventListener(EventType::MouseDown, this, &FeatureLayer::onMouseDown);
    addEventListener(EventType::RemovedFromStage, this, &FeatureLayer::onRemovedFromStage);
    addEventListener(EventType::MouseMove, this, &FeatureLayer::onMouseMove);
    if (batch) setPointBatching(true);
    // A radius above 0 turns batching on even when "batchPoints" is false. The fill this schedules
    // draws nothing while the layer has no space.
    if (clusterRadius > 0) setClusterRadius(clusterRadius);
}

FeatureLayer::~FeatureLayer() {
    // A stage that was destroyed meanwhile has already taken itself off this node.
    if (trackedStage_ && getStage() == trackedStage_) stopTracking();
    if (fillPending_) removeEventListener(EventType::EnterFrame, this, &FeatureLayer::onFillFrame);
}

// The feature is stored before onFeatureCreate and set up after it, so listeners see the id it
// came with; an idField attribute replaces that id only afterwards.
std::shared_ptr<Feature> FeatureLayer::addFeature(const std::shared_ptr<Feature>& feature) {
    if (!feature) return feature;
    // A layer named "pins" hands out "pins0", then "pins1". The counter moves on even if the
    // feature is then turned away because its id is taken.
    if (feature->getId().empty()) feature->setId(getId() + std::to_string(featureCounter_++));
    const std::string id = feature->getId();
    if (getFeatureById(id)) return feature;
    // Named before the signal, so its listeners can already find the feature by this id.
    feature->setName(id);
    if (points_) {
        points_->add(feature);
        onFeatureCreate.dispatch(id, feature);
        // A listener may also have turned batching off, which leaves points_ null, so the pointer
        // is tested again before use.
        if (!points_ || !points_->contains(*feature)) return feature;  // a listener took it off again
        setupFeature(*feature);
        place(feature);
        return feature;
    }
    activeCanvas_->addChild(feature);
    onFeatureCreate.dispatch(id, feature);
    setupFeature(*feature);
    renderFeature(*feature);
    return feature;
}

void FeatureLayer::addFeatures(const std::vector<std::shared_ptr<Feature>>& features) {
    for (const auto& feature : features) addFeature(feature);
}

// The attributes must not be null, as they are dereferenced at once. A missing attribute keeps the
// id or title the feature has. The name is set last because getFeatureById compares names when
// batching is off.
void FeatureLayer::setupFeature(Feature& feature) {
    const Attributes& attributes = *feature.getAttributes();
    if (auto id = attributeText(attributes, idField_)) feature.setId(std::move(*id));
    if (auto title = attributeText(attributes, titleField_)) feature.setTitle(std::move(*title));
    feature.setName(feature.getId());
    if (!feature.getStyle()) feature.setStyle(defaultStyle_);
}

// Needs points_ to be set. Whether the feature was batched is read before settle decides it anew,
// because the two answers together tell whether an old copy must vanish, a new one appear, or a
// node be drawn.
void FeatureLayer::place(const std::shared_ptr<Feature>& feature) {
    const bool wasBatched = points_->isBatched(*feature);
    if (points_->settle(*feature)) {
        if (feature->getParent() == activeCanvas_.get()) activeCanvas_->removeChild(feature.get());
        // A new pin shows at once (a fill when it cannot be put on top of the last one); a moved
        // one, or a change to clusters, shows when the batch is filled at the next frame.
        if (wasBatched || points_->getClusterRadius() > 0 || getSpace() == nullptr) {
            // Without a space the scheduled fill draws nothing; the redraw in initialize then
            // fills the batch.
            scheduleFill();
        } else if (!points_->append(*getSpace(), activeCanvas_->getX(), activeCanvas_->getY(), *feature)) {
            fillPoints();
        }
        return;
    }
    // The feature has just left the batch, so its old copy has to go with the next fill.
    if (wasBatched) scheduleFill();
    if (feature->getParent() != activeCanvas_.get()) activeCanvas_->addChild(feature);
    renderFeature(*feature);
}

void FeatureLayer::renderFeature(Feature& feature) {
    const Space* space = getSpace();
    if (space == nullptr) return;
    if (points_ && points_->isBatched(feature)) {
        scheduleFill();
        return;
    }
    const double scale = space->getCurrentPixelScale();
    if (const auto& geometry = feature.getGeometry()) {
        const Coord base = geometry->getBase();
        // A base that is not a number cannot be placed; the feature then draws nothing.
        if (std::isfinite(base.x) && std::isfinite(base.y)) {
            // Map y grows upwards and layer y downwards, hence the swapped order in y. The canvas
            // shift is subtracted because the canvas adds it again to its children. With centre
            // (100, 50), scale 2, shift (5, 0) and base (110, 45), x is 10 * 2 - 5 = 15 and y is 5
            // * 2 - 0 = 10.
            feature.setPosition((base.x - space->getCenterX()) * scale - activeCanvas_->getX(),
                                (space->getCenterY() - base.y) * scale - activeCanvas_->getY());
        }
    }
    feature.setScale(scale);
    feature.render();
}

// A new geometry can turn a point into a line or back, so a feature in the index goes through
// place, which chooses between batch and node again. The feature must be owned by a shared_ptr for
// shared_from_this to work.
void FeatureLayer::updateFeature(Feature& feature, std::shared_ptr<Geometry> geometry,
                                 std::shared_ptr<Attributes> attributes) {
    feature.update(std::move(geometry), std::move(attributes));
    if (points_ && points_->contains(feature)) {
        place(std::static_pointer_cast<Feature>(feature.shared_from_this()));
        return;
    }
    renderFeature(feature);
}

void FeatureLayer::removeFeature(const std::shared_ptr<Feature>& feature) {
    if (!feature) return;
    // Keeps the feature alive until its signal is sent, after the index and the canvas have let go
    // of it.
    const std::shared_ptr<Feature> hold = feature;
    if (points_) {
        // Asked before remove, since afterwards the index no longer holds the feature.
        const bool batched = points_->isBatched(*hold);
        if (!points_->remove(*hold)) return;
        if (batched) scheduleFill();
        // A hovered feature thus fires onFeatureLeave before onFeatureRemove.
        if (hovered_ == hold) hover(nullptr);  // a tip over it hides
        if (hold->getParent() == activeCanvas_.get()) activeCanvas_->removeChild(hold.get());
    } else {
        if (feature->getParent() != activeCanvas_.get()) return;
        activeCanvas_->removeChild(hold.get());
    }
    const std::string id = hold->getId();
    onFeatureRemove.dispatch(id, hold);
}

// An unknown id gives null, which removeFeature ignores.
void FeatureLayer::removeFeatureById(std::string_view id) { removeFeature(getFeatureById(id)); }

void FeatureLayer::removeFeatures() {
    // Listeners may add features while they hear of removals: those go too.
    while (points_ && points_->size() > 0) {
        for (const auto& feature : points_->features()) removeFeature(feature);
    }
    // If a listener turned batching off midway, the remaining features are nodes by now and the
    // loop below removes them.
    if (points_) return;
    while (activeCanvas_->numChildren() > 0) {
        auto bottom = std::dynamic_pointer_cast<Feature>(activeCanvas_->getChildPtrAt(0));
        if (bottom) {
            removeFeature(bottom);
        } else {
            activeCanvas_->removeChildAt(0);  // not a feature: nothing to announce
        }
    }
}

std::vector<std::shared_ptr<Feature>> FeatureLayer::getFeatures() const {
    if (points_) return points_->features();
    std::vector<std::shared_ptr<Feature>> features;
    features.reserve(activeCanvas_->numChildren());
    for (std::size_t i = 0; i < activeCanvas_->numChildren(); ++i) {
        if (auto feature = std::dynamic_pointer_cast<Feature>(activeCanvas_->getChildPtrAt(i)))
            features.push_back(std::move(feature));
    }
    return features;
}

// Without batching this walks the children, and addFeature calls it for each new feature: adding
// 1000 features to an empty layer compares about 500,000 names (0 + 1 + ... + 999). A child of
// that name that is not a feature ends the search with null.
std::shared_ptr<Feature> FeatureLayer::getFeatureById(std::string_view id) const {
    if (points_) return points_->find(id);
    for (std::size_t i = 0; i < activeCanvas_->numChildren(); ++i) {
        const DisplayNode* node = activeCanvas_->getChildAt(i);
        if (node->getName() == id) return std::dynamic_pointer_cast<Feature>(activeCanvas_->getChildPtrAt(i));
    }
    return nullptr;
}

void FeatureLayer::initialize(std::shared_ptr<Space> space) {
    Layer::initialize(std::move(space));
    // Must follow the base call, as renderFeature and fillPoints draw nothing until the space is
    // stored.
    redraw();
}

void FeatureLayer::doZoom(Point point, double scale) {
    // The zoom point in canvas coordinates.
    const double px = point.x - activeCanvas_->getX();
    const double py = point.y - activeCanvas_->getY();
    for (std::size_t i = 0; i < activeCanvas_->numChildren(); ++i) {
        auto* feature = dynamic_cast<Feature*>(activeCanvas_->getChildAt(i));
        // The batch node is passed over here; its copies are moved by zoomCopies below.
        if (feature == nullptr) continue;
        // The distance to the zoom point grows by the factor: with px = 100, a feature at x = 140
        // and factor 2 it goes to 100 + 40 * 2 = 180.
        feature->setPosition(px + (feature->getX() - px) * scale, py + (feature->getY() - py) * scale);
        if (!keepsSize(*feature)) feature->setScale(feature->getScaleX() * scale, feature->getScaleY() * scale);
    }
    if (points_) points_->zoomCopies(px, py, scale);
}

void FeatureLayer::doMove(double dx, double dy) {
    // The nodes keep their positions within the canvas, so a pan costs one change however many
    // there are. renderFeature subtracts this shift, so a feature drawn during a pan lines up with
    // the others.
    activeCanvas_->setPosition(activeCanvas_->getX() + dx, activeCanvas_->getY() + dy);
    // A pan's refill draws the symbols as the last fill found them: it touches no feature node.
    if (points_ && points_->outrun(activeCanvas_->getX(), activeCanvas_->getY())) fillPoints(false);
}

// Replaces the drawings stretched by doZoom with ones made at the space's current pixel scale.
void FeatureLayer::stopZoom() { redraw(); }

void FeatureLayer::resize() {
    if (points_) fillPoints();
}

void FeatureLayer::redraw() {
    // Comes first because renderFeature and the fill compute positions from the canvas shift.
    activeCanvas_->setPosition(0, 0);
    // The children are copied first, so a change to the canvas while features are drawn cannot
    // upset the walk.
    std::vector<std::shared_ptr<Feature>> nodes;
    for (std::size_t i = 0; i < activeCanvas_->numChildren(); ++i) {
        if (auto feature = std::dynamic_pointer_cast<Feature>(activeCanvas_->getChildPtrAt(i)))
            nodes.push_back(std::move(feature));
    }
    for (const auto& feature : nodes) {
        // With a space, renderFeature replaces this by the pixel scale; without one the scale
        // stays 1.
        feature->setScale(1.0, 1.0);
        renderFeature(*feature);
    }
    if (points_) fillPoints();
}

void FeatureLayer::destroy() { stopTracking(); }

// Reaches only features set up from now on, as setupFeature leaves a style that is already there.
void FeatureLayer::setDefaultStyle(std::shared_ptr<Style> style) { defaultStyle_ = std::move(style); }

void FeatureLayer::setPointBatching(bool on) {
    if (on == (points_ != nullptr)) return;
    if (on) {
        // Taken before points_ is set, because getFeatures reads the index as soon as there is
        // one, and the new index is empty.
        const std::vector<std::shared_ptr<Feature>> features = getFeatures();
        points_ = std::make_unique<FeaturePoints>();
        // Index 0 keeps the batch beneath the feature nodes.
        activeCanvas_->addChildAt(points_->getBatch(), 0);
        // The batch is a single node covering many pins, so it counts as hit only where a pin or a
        // cluster lies under the pointer.
        points_->getBatch()->setHitTest([this](double x, double y) {
            return points_->pickFeature(*getSpace(), activeCanvas_->getX(), activeCanvas_->getY(), x, y) ||
                   points_->pickCluster(x, y);
        });
        for (const auto& feature : features) {
            points_->add(feature);
            place(feature);
        }
        return;
    }
    // Copied out, since the index is destroyed before the features go back on the canvas.
    const std::vector<std::shared_ptr<Feature>> features = points_->features();
    // Taken off before points_ is reset, because the batch's hit test reads points_.
    activeCanvas_->removeChild(points_->getBatch().get());
    hovered_.reset();
    currentCluster_.reset();
    points_.reset();
    // Back to nodes in adding order, on top of what is there.
    for (const auto& feature : features) {
        activeCanvas_->addChild(feature);
        renderFeature(*feature);
    }
}

void FeatureLayer::setClusterRadius(double pixels) {
    // Written as a negation so that NaN is turned away like 0 and negative values. With batching
    // on they pass, and 0 then ends the clustering.
    if (!(pixels > 0) && !points_) return;
    setPointBatching(true);
    points_->setClusterRadius(pixels);
    scheduleFill();
}

double FeatureLayer::getClusterRadius() const { return points_ ? points_->getClusterRadius() : 0; }

void FeatureLayer::setClusterStyle(ClusterStyle style) {
    if (!points_) return;
    points_->setClusterStyle(std::move(style));
    scheduleFill();
}

// fillPending_ is true just as long as the EnterFrame listener is registered. Moving 100 batched
// points in one frame registers it once and fills once.
void FeatureLayer::scheduleFill() {
    if (fillPending_) return;
    fillPending_ = true;
    addEventListener(EventType::EnterFrame, this, &FeatureLayer::onFillFrame);
}

void FeatureLayer::onFillFrame(Event&) { fillPoints(); }

void FeatureLayer::fillPoints(bool restyle) {
    // The listener is dropped even when there is no batch or no space, for instance after batching
    // was turned off, so it does not run on every later frame.
    if (fillPending_) {
        fillPending_ = false;
        removeEventListener(EventType::EnterFrame, this, &FeatureLayer::onFillFrame);
    }
    if (points_ && getSpace() != nullptr)
        points_->fill(*getSpace(), activeCanvas_->getX(), activeCanvas_->getY(), restyle);
}

// An event over a batched point has the canvas as its target, while one over a node has the
// feature itself. The space is tested here because the callers dereference it to pick.
bool FeatureLayer::targetsBatch(const MouseEvent& event) const {
    return points_ && getSpace() != nullptr && event.getTarget() == activeCanvas_.get();
}

std::shared_ptr<Feature> FeatureLayer::featureOf(const MouseEvent& event) const {
    if (auto* feature = dynamic_cast<Feature*>(event.getTarget()))
        return std::static_pointer_cast<Feature>(feature->weak_from_this().lock());
    if (!targetsBatch(event)) return nullptr;
    // Stage coordinates become canvas coordinates, the ones in which the batch's copies are
    // picked.
    const Point local = activeCanvas_->globalToLocal(Point{event.stageX, event.stageY});
    return points_->pickFeature(*getSpace(), activeCanvas_->getX(), activeCanvas_->getY(), local.x, local.y);
}

// onClick and onMouseDown ask featureOf first, so a single pin under the pointer wins over a
// cluster.
std::optional<ClusterTap> FeatureLayer::clusterOf(const MouseEvent& event) const {
    if (!targetsBatch(event)) return std::nullopt;
    const Point local = activeCanvas_->globalToLocal(Point{event.stageX, event.stageY});
    return points_->pickCluster(local.x, local.y);
}

// Off the stage this is false, so the mouse rule applies.
bool FeatureLayer::touchInput() const { return getStage() != nullptr && getStage()->getSupportsTouchEvents(); }

// Going from pin A to pin B fires leave for A, then enter for B; staying on the same pin fires
// nothing.
void FeatureLayer::hover(std::shared_ptr<Feature> feature) {
    if (feature == hovered_) return;
    if (const std::shared_ptr<Feature> left = std::move(hovered_)) {
        // Empty before the signal, so a listener that removes the feature does not set off a
        // second leave.
        hovered_.reset();
        const std::string id = left->getId();
        onFeatureLeave.dispatch(id, left);
    }
    if (!feature) return;
    hovered_ = std::move(feature);
    // A copy of its own, because a listener may change hovered_ during the dispatch.
    const std::shared_ptr<Feature> entered = hovered_;
    const std::string id = entered->getId();
    onFeatureEnter.dispatch(id, entered);
}

// Batched pins share one node, so passing from one to the next brings no over or out event; each
// move has to look up the pin again.
void FeatureLayer::onMouseMove(MouseEvent& event) {
    if (targetsBatch(event)) {
        hover(featureOf(event));
    } else if (hovered_) {
        hover(nullptr);
    }
}

// Nodes take enter and leave straight from their own over and out events; hovered_ serves batched
// points only.
void FeatureLayer::onMouseOver(MouseEvent& event) {
    if (targetsBatch(event)) return hover(featureOf(event));
    if (auto feature = featureOf(event)) {
        const std::string id = feature->getId();
        onFeatureEnter.dispatch(id, feature);
    }
}

void FeatureLayer::onMouseOut(MouseEvent& event) {
    if (targetsBatch(event)) return hover(nullptr);
    if (auto feature = featureOf(event)) {
        const std::string id = feature->getId();
        onFeatureLeave.dispatch(id, feature);
    }
}

void FeatureLayer::onClick(MouseEvent& event) {
    if (touchInput()) return;  // the press and release rule decides instead
    if (auto feature = featureOf(event)) {
        const std::string id = feature->getId();
        onFeatureClick.dispatch(id, feature);
    } else if (auto cluster = clusterOf(event)) {
        onClusterClick.dispatch(*cluster);
    }
}

void FeatureLayer::onMouseDown(MouseEvent& event) {
    if (!touchInput()) return;
    auto feature = featureOf(event);
    auto cluster = feature ? std::nullopt : clusterOf(event);
    if (!feature && !cluster) return;
    // Comes before the new press is stored, since it clears those same fields. It also ends an
    // earlier press, so the stage does not hold the listeners twice.
    stopTracking();
    currentFeature_ = std::move(feature);
    if (cluster) currentCluster_ = std::make_unique<ClusterTap>(std::move(*cluster));
    currentX_ = event.stageX;
    currentY_ = event.stageY;
    trackedStage_ = getStage();
    trackedStage_->addEventListener(EventType::MouseMove, this, &FeatureLayer::onStageMove);
    trackedStage_->addEventListener(EventType::MouseUp, this, &FeatureLayer::onStageUp);
}

void FeatureLayer::onStageMove(MouseEvent& event) {
    // From a press at (100, 100), a move to (106, 108) is exactly 10 pixels and still counts;
    // (107, 108) is about 10.6 and ends the press. Coming back does not revive it.
    if (std::hypot(event.stageX - currentX_, event.stageY - currentY_) > MOVE_TOLERANCE) stopTracking();
}

void FeatureLayer::onStageUp(MouseEvent&) {
    // Forgotten before the signal: a listener may remove this layer, which destroys it.
    const std::shared_ptr<Feature> feature = std::move(currentFeature_);
    const std::unique_ptr<ClusterTap> cluster = std::move(currentCluster_);
    // Runs after the press was moved out, as it would otherwise reset it.
    stopTracking();
    if (cluster) {
        // No member is touched after this dispatch or the one below, since the layer may be gone
        // by then.
        onClusterClick.dispatch(*cluster);
        return;
    }
    if (!feature) return;
    const std::string id = feature->getId();
    onFeatureClick.dispatch(id, feature);
}

// trackedStage_ is a plain pointer that does not keep the stage alive, so a press is given up when
// the layer leaves it.
void FeatureLayer::onRemovedFromStage(Event&) { stopTracking(); }

// Can be called at any time: without a followed press it only clears empty fields. A trackedStage_
// that is set means both stage listeners are registered.
void FeatureLayer::stopTracking() {
    currentFeature_.reset();
    currentCluster_.reset();
    if (trackedStage_ == nullptr) return;
    trackedStage_->removeEventListener(EventType::MouseMove, this, &FeatureLayer::onStageMove);
    trackedStage_->removeEventListener(EventType::MouseUp, this, &FeatureLayer::onStageUp);
    trackedStage_ = nullptr;
}

}  // namespace vqmap
