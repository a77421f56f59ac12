#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/layers/ClusterStyle.hpp"
#include "vqmap/layers/Layer.hpp"
#include "vqmap/utils/Signal.hpp"

namespace vqmap {

class Attributes;
class Feature;
class FeaturePoints;
struct ClusterTap;
class Geometry;
class MouseEvent;
class Stage;
class Style;

// The signals of a feature layer carry the feature's id and the feature.
using FeatureSignal = Signal<const std::string&, const std::shared_ptr<Feature>&>;
using ClusterSignal = Signal<const ClusterTap&>;

// A vector layer of individual features that can be added, found by id, removed, tapped and
// hovered (the facade's "__remark__", "__select__" and "__scrawl__"). Features sit on one child
// node, the active canvas, in adding order (later ones on top); a feature's display name is its
// id. The layer's origin is the centre of the view: map point (x, y) lies at
// ((x - centerX) * currentPixelScale, (centerY - y) * currentPixelScale).
//
// Pans shift the active canvas, pinches move and scale the feature nodes (point symbols keep
// their size); features are drawn again only when a zoom stops, on redraw and on updateFeature.
//
// Point batching (for many pins): points whose symbol image is there are not nodes of the canvas
// but copies on one batch node at its bottom (FeaturePoints), drawn only within the view and a
// margin, found by id, by tap and by hover through an index, added and removed in O(log n); the
// batch is drawn again a frame after such changes and when a pan outruns the margin. The other
// features stay nodes as above. getFeatures then lists all in adding order. With clustering
// (a radius in pixels, which turns batching on) the batched points of each whole level are
// clustered and a tap on a cluster fires onClusterClick instead of onFeatureClick.
//
// Clicks: with a mouse, a click on a feature. On a device with touch input (the stage says so
// when the event comes), a press on a feature is remembered and counts as a click when it is
// released, anywhere on the stage, before the finger has moved farther than MOVE_TOLERANCE.
class FeatureLayer : public Layer {
public:
    static constexpr double MOVE_TOLERANCE = 10;  // pixels, straight-line distance from the press

    // The Layer base reads its options first, then "idField" and "titleField" (texts, default
    // empty), "batchPoints" (default false) and "clusterRadius" (pixels, default 0: none), then
    // the default style (Style::create on the same record, so the record may hold the symbol,
    // line and fill keys).
    explicit FeatureLayer(std::string id, OptionRecord* options = nullptr);
    ~FeatureLayer() override;

    // Gives a feature without id the layer's name followed by the next counter value; adds it
    // on top unless a feature of that id is already here (then nothing else happens); fires
    // onFeatureCreate, then setupFeature and renderFeature. Returns the feature either way.
    std::shared_ptr<Feature> addFeature(const std::shared_ptr<Feature>& feature);
    void addFeatures(const std::vector<std::shared_ptr<Feature>>& features);
    // The idField and titleField attributes become id and title; the display name becomes the
    // id; a feature without style gets the default style.
    void setupFeature(Feature& feature);
    // Places the feature at its base point's layer position less the canvas shift and draws it
    // at the current pixel scale. Before the layer has a space nothing is placed or drawn. A
    // batched point is drawn with the batch at the next frame instead.
    void renderFeature(Feature& feature);
    // The feature's update, then renderFeature (id, title and style are not looked up again).
    void updateFeature(Feature& feature, std::shared_ptr<Geometry> geometry, std::shared_ptr<Attributes> attributes);
    // Only for a feature on this layer: takes it off and fires onFeatureRemove.
    void removeFeature(const std::shared_ptr<Feature>& feature);
    void removeFeatureById(std::string_view id);
    // Removes the bottom feature until none is left, each with its signal: oldest first.
    void removeFeatures();
    // Bottom to top (with batching: in adding order).
    std::vector<std::shared_ptr<Feature>> getFeatures() const;
    // The first feature of that display name, or null.
    std::shared_ptr<Feature> getFeatureById(std::string_view id) const;

    // Stores the space, then draws the features added before the layer joined a map.
    void initialize(std::shared_ptr<Space> space) override;
    // Feature nodes move about the point (root-local pixels) by the factor and scale with it,
    // except points and multipoints, whose symbols keep their size.
    void doZoom(Point point, double scale) override;
    void doMove(double dx, double dy) override;
    void stopZoom() override;
    // The batch drawn again for the new view size.
    void resize() override;
    // The canvas back at the origin; every feature at scale 1 and drawn again.
    void redraw() override;
    // Stops following a press.
    void destroy() override;

    // Moves the features between nodes and the batch (adding order is kept for getFeatures).
    void setPointBatching(bool on);
    bool getPointBatching() const { return points_ != nullptr; }
    // A radius above 0 turns batching on and clusters points closer than it (pixels at each
    // level); 0 shows every point again (batching stays on).
    void setClusterRadius(double pixels);
    double getClusterRadius() const;
    // Applies at the next drawing of the batch. Ignored while batching is off.
    void setClusterStyle(ClusterStyle style);
    // The batched points, or null while batching is off.
    const FeaturePoints* getPoints() const { return points_.get(); }

    const std::string& getIdField() const { return idField_; }
    const std::string& getTitleField() const { return titleField_; }
    std::int32_t getFeatureCounter() const { return featureCounter_; }
    const std::shared_ptr<Style>& getDefaultStyle() const { return defaultStyle_; }
    void setDefaultStyle(std::shared_ptr<Style> style);
    const std::shared_ptr<DisplayNode>& getActiveCanvas() const { return activeCanvas_; }
    // The feature pressed on a touch device, until release or a move beyond the tolerance.
    const std::shared_ptr<Feature>& getCurrentFeature() const { return currentFeature_; }
    double getCurrentX() const { return currentX_; }
    double getCurrentY() const { return currentY_; }

    FeatureSignal onFeatureCreate;
    FeatureSignal onFeatureRemove;
    FeatureSignal onFeatureClick;
    FeatureSignal onFeatureEnter;
    FeatureSignal onFeatureLeave;
    // A tap on a cluster: where it is, how many points, the level at which they part (the
    // application zooms there) or, when they never part, its features.
    ClusterSignal onClusterClick;

private:
    // The feature an event targets (a node, or a batched point under the pointer), or null.
    std::shared_ptr<Feature> featureOf(const MouseEvent& event) const;
    // The cluster under the pointer when the event targets the batch.
    std::optional<ClusterTap> clusterOf(const MouseEvent& event) const;
    bool touchInput() const;
    // Where a batched point's event lands on the canvas.
    bool targetsBatch(const MouseEvent& event) const;
    // After setup or update: batched, or a node of the canvas drawn at once.
    void place(const std::shared_ptr<Feature>& feature);
    // The batch drawn again at the next frame (once, however many changes come before it).
    void scheduleFill();
    void onFillFrame(Event& event);
    // restyle: FeaturePoints::fill; false for a pan's refill.
    void fillPoints(bool restyle = true);
    // Enter and leave as the pointer moves over batched points.
    void hover(std::shared_ptr<Feature> feature);
    void onMouseMove(MouseEvent& event);

    void onMouseOver(MouseEvent& event);
    void onMouseOut(MouseEvent& event);
    void onClick(MouseEvent& event);
    void onMouseDown(MouseEvent& event);
    void onStageMove(MouseEvent& event);
    void onStageUp(MouseEvent& event);
    void onRemovedFromStage(Event& event);
    // Forgets the pressed feature and stops listening to the stage.
    void stopTracking();

    std::string idField_;
    std::string titleField_;
    std::int32_t featureCounter_ = 0;
    std::shared_ptr<Style> defaultStyle_;
    std::shared_ptr<DisplayNode> activeCanvas_;
    std::shared_ptr<Feature> currentFeature_;
    std::unique_ptr<ClusterTap> currentCluster_;  // a pressed cluster, as currentFeature_
    std::unique_ptr<FeaturePoints> points_;
    std::shared_ptr<Feature> hovered_;  // the batched point under the pointer
    bool fillPending_ = false;
    double currentX_ = 0;
    double currentY_ = 0;
    // The stage listened to while a press is followed; null otherwise.
    Stage* trackedStage_ = nullptr;
};

}  // namespace vqmap
