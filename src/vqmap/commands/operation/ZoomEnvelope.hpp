#pragma once

#include <memory>

#include "vqmap/commands/CommandGroup.hpp"

namespace vqmap {

class FeatureLayer;
struct CommandContext;

// Zooms the map to a box the user drags: clears the layer, sketches the box on it (the map
// frozen meanwhile), starts the zoom, and removes the box again while the zoom still runs; then
// the group succeeds. It never repeats (an outer group may loop it).
class ZoomEnvelope : public CommandGroup {
public:
    explicit ZoomEnvelope(const std::shared_ptr<FeatureLayer>& layer);

    // When the first of the context's features is a box, animates the map to it: the best zoom
    // level for the box, centred on its centre. Otherwise nothing happens.
    void zoomToExtent(CommandContext& context);
};

}  // namespace vqmap
