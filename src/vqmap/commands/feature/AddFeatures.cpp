/*
 * Hands features from the shared context to a layer as one step of a sequence; a null layer adds
 * nothing and still succeeds.
 */
#include "vqmap/commands/feature/AddFeatures.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "vqmap/layers/FeatureLayer.hpp"
#include "vqmap/maps/CommandContext.hpp"

namespace vqmap {

AddFeatures::AddFeatures(std::shared_ptr<FeatureLayer> layer, std::int32_t limit, bool clear)
    : layer_(std::move(layer)), limit_(limit), clear_(clear) {}

void AddFeatures::handleOnExecute() {
    if (!context_) {
        error();
        return;
    }
    if (layer_) {
        if (clear_) layer_->removeFeatures();
        // A copy: the layer's create listeners may change the context's list.
        const std::vector<std::shared_ptr<Feature>> features = context_->features;
        // A negative limit is raised to 0 before the cast, since -1 would become a huge unsigned
        // count; limit 5 with 3 features gives 3.
        const std::size_t count = std::min(features.size(), static_cast<std::size_t>(std::max(limit_, 0)));
        for (std::size_t i = 0; i < count; ++i) layer_->addFeature(features[i]);
    }
    success();
}

}  // namespace vqmap
