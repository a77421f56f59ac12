/*
 * Drives one tip from a layer's enter and leave signals, connected only between joining the map
 * and removal; without a layer the control joins but its tip stays unused.
 */
#include "vqmap/controls/FeatureTip.hpp"

#include <utility>

#include "vqmap/datas/Feature.hpp"
#include "vqmap/display/Tooltip.hpp"
#include "vqmap/layers/FeatureLayer.hpp"

namespace vqmap {

FeatureTip::FeatureTip(std::shared_ptr<FeatureLayer> layer)
    : tip_(std::make_shared<Tooltip>()), layer_(std::move(layer)) {
    addChild(tip_);
}

FeatureTip::~FeatureTip() = default;

void FeatureTip::onIniitalize() {
    if (!layer_) return;
    layerListeners_.add(*layer_, layer_->onFeatureEnter, this, &FeatureTip::onFeatureEnter);
    layerListeners_.add(*layer_, layer_->onFeatureLeave, this, &FeatureTip::onFeatureLeave);
}

void FeatureTip::onRemove() {
    layerListeners_.removeAll();
    // Once the listeners are gone no leave signal can hide a tip still showing, so it is hidden
    // here.
    tip_->hide();
}

void FeatureTip::onFeatureEnter(const std::string&, const std::shared_ptr<Feature>& feature) {
    // An untitled feature leaves the tip untouched.
    if (!feature || feature->getTitle().empty()) return;
    tip_->setPlainText(feature->getTitle());
    tip_->show();
}

void FeatureTip::onFeatureLeave(const std::string&, const std::shared_ptr<Feature>&) { tip_->hide(); }

}  // namespace vqmap
