#pragma once

#include <memory>
#include <string>

#include "vqmap/maps/Control.hpp"
#include "vqmap/utils/SignalListeners.hpp"

namespace vqmap {

class Feature;
class FeatureLayer;
class Tooltip;

// Shows the title of the feature under the pointer of one feature layer in a tip below the
// pointer: while the pointer is over a feature whose title is not empty. The title is plain
// text: markup characters in it show as written.
class FeatureTip : public Control {
public:
    // Keeps the layer alive for as long as the tip may listen to it.
    explicit FeatureTip(std::shared_ptr<FeatureLayer> layer);
    // Takes its listeners off the layer, should the tip go without being removed from its map.
    ~FeatureTip() override;

    const std::shared_ptr<Tooltip>& getTip() const { return tip_; }
    const std::shared_ptr<FeatureLayer>& getLayer() const { return layer_; }

protected:
    // Listens to the layer's feature enter and leave signals.
    void onIniitalize() override;
    // Stops listening and hides the tip.
    void onRemove() override;

    void onFeatureEnter(const std::string& id, const std::shared_ptr<Feature>& feature);
    void onFeatureLeave(const std::string& id, const std::shared_ptr<Feature>& feature);

private:
    std::shared_ptr<Tooltip> tip_;
    std::shared_ptr<FeatureLayer> layer_;
    SignalListeners layerListeners_;  // the layer's feature enter and leave, while listened
};

}  // namespace vqmap
