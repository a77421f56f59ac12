/*
 * Clears a layer as one step of a sequence; a null layer still succeeds, so the sequence
 * continues.
 */
#include "vqmap/commands/feature/RemoveFeatures.hpp"

#include <utility>

#include "vqmap/layers/FeatureLayer.hpp"

namespace vqmap {

RemoveFeatures::RemoveFeatures(std::shared_ptr<FeatureLayer> layer) : layer_(std::move(layer)) {}

void RemoveFeatures::handleOnExecute() {
    if (layer_) layer_->removeFeatures();
    success();
}

}  // namespace vqmap
