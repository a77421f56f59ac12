#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vqmap/commands/query/AbstractServiceQuery.hpp"

namespace vqmap {

class GoogleFusionLayer;

// A step that lists the rows of a Fusion table layer under the picked point: the layer's point
// select (GoogleFusionLayer::createCoordQuery) at the context's coord, sent when the step starts.
// The rows read from its reply replace the context's features (in the map's code, the last row
// first). The context's coord stays in map units: the select converts its own copy to degrees.
//
// A select the layer refuses to build (its description has not arrived or has failed, no
// location column, a table id or column name without a safe form) fails the step at once, with
// the layer's reason in the DevLog; nothing is sent. A failed request fails the step.
class QueryFusionByPoint : public AbstractServiceQuery {
public:
    explicit QueryFusionByPoint(std::shared_ptr<GoogleFusionLayer> layer);

    const std::shared_ptr<GoogleFusionLayer>& getLayer() const { return layer_; }

protected:
    void handleOnExecute() override;
    std::optional<std::vector<std::shared_ptr<Feature>>> readReply(Protocol& request, std::string& why) override;
    const char* name() const override { return "QueryFusionByPoint"; }

private:
    std::shared_ptr<GoogleFusionLayer> layer_;
};

}  // namespace vqmap
