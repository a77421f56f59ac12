#pragma once

#include <cstdint>
#include <memory>

#include "vqmap/maps/Command.hpp"

namespace vqmap {

class FeatureLayer;

// Puts the features an earlier step of the sequence drew or found (the context's features, front
// first) onto a feature layer, and ends inside its own execute. With clear the layer is emptied
// first; then at most limit features are added in list order through the layer's addFeature (a
// feature whose id is already on the layer is not added twice; one without id gets one). A limit
// of 0 or less adds none. A command without a context (not run by a manager or group) has no
// feature list and fails.
class AddFeatures : public Command {
public:
    explicit AddFeatures(std::shared_ptr<FeatureLayer> layer, std::int32_t limit = 1, bool clear = true);

    const std::shared_ptr<FeatureLayer>& getLayer() const { return layer_; }
    std::int32_t getLimit() const { return limit_; }
    bool getClear() const { return clear_; }

protected:
    void handleOnExecute() override;

private:
    std::shared_ptr<FeatureLayer> layer_;
    std::int32_t limit_;
    bool clear_;
};

}  // namespace vqmap
