#pragma once

#include <memory>

#include "vqmap/maps/Command.hpp"

namespace vqmap {

class DrawingLayer;

// A step that lists what a drawing layer has under the picked point (the layer's queryByPoint of
// the context's coord: polygons containing it, points and line boxes within one pixel's worth of
// map units, provider by provider) as the context's features, and ends inside its own execute.
// Nothing there gives an empty list. Without a context or a layer on a map it fails.
class QueryDrawingByPoint : public Command {
public:
    explicit QueryDrawingByPoint(std::shared_ptr<DrawingLayer> layer);

    const std::shared_ptr<DrawingLayer>& getLayer() const { return layer_; }

protected:
    void handleOnExecute() override;

private:
    std::shared_ptr<DrawingLayer> layer_;
};

}  // namespace vqmap
