/*
 * Answers a point query from the layer directly, so the step has succeeded or failed before
 * handleOnExecute returns.
 */
#include "vqmap/commands/query/QueryDrawingByPoint.hpp"

#include <utility>

#include "vqmap/layers/DrawingLayer.hpp"
#include "vqmap/maps/CommandContext.hpp"

namespace vqmap {

QueryDrawingByPoint::QueryDrawingByPoint(std::shared_ptr<DrawingLayer> layer) : layer_(std::move(layer)) {}

void QueryDrawingByPoint::handleOnExecute() {
    // On failure the context's features stay as they were.
    if (!context_ || !layer_ || !layer_->getSpace()) {
        error();
        return;
    }
    context_->features = layer_->queryByPoint(context_->coord);
    success();
}

}  // namespace vqmap
