#include "vqmap/commands/draw/AbstractDraw.hpp"

#include <utility>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/Feature.hpp"
#include "vqmap/layers/FeatureLayer.hpp"
#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/maps/Map.hpp"

namespace vqmap {

AbstractDraw::AbstractDraw(std::shared_ptr<FeatureLayer> layer) : layer_(std::move(layer)) {}

AbstractDraw::~AbstractDraw() = default;

void AbstractDraw::handleOnExecute() {
    // A sketch command run outside a manager or group has no context yet; give it a private one.
    if (!context_) context_ = std::make_shared<CommandContext>();
    feature_.reset();
    dirty_ = false;
    if (map_ == nullptr) return;
    mapHandle_ = MapHandle(map_);
    listeners_.add(*map_, EventType::EnterFrame, this, &AbstractDraw::onEnterFrame);
    startDraw();
}

void AbstractDraw::handleOnDestroy() {
    if (feature_) context_->features.insert(context_->features.begin(), feature_);
    if (Map* map = liveMap()) listeners_.remove(*map, EventType::EnterFrame, this, &AbstractDraw::onEnterFrame);
    stopDraw();
    // Whatever a sketch kind added on nodes, the stage's move and release listeners included.
    listeners_.removeAll();
}

void AbstractDraw::onEnterFrame(Event&) {
    if (!dirty_ || !feature_ || !layer_) return;
    dirty_ = false;
    layer_->renderFeature(*feature_);
}

void AbstractDraw::makeFeature(std::shared_ptr<Geometry> geometry) {
    feature_ = std::make_shared<Feature>(std::move(geometry), std::make_shared<Attributes>());
    if (layer_) layer_->addFeature(feature_);
}

}  // namespace vqmap
