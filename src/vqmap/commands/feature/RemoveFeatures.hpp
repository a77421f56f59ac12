#pragma once

#include <memory>

#include "vqmap/maps/Command.hpp"

namespace vqmap {

class FeatureLayer;

// Empties a feature layer (oldest feature first, each with the layer's remove signal) and
// succeeds inside its own execute.
class RemoveFeatures : public Command {
public:
    explicit RemoveFeatures(std::shared_ptr<FeatureLayer> layer);

    const std::shared_ptr<FeatureLayer>& getLayer() const { return layer_; }

protected:
    void handleOnExecute() override;

private:
    std::shared_ptr<FeatureLayer> layer_;
};

}  // namespace vqmap
