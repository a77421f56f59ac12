#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vqmap/commands/query/AbstractServiceQuery.hpp"

namespace vqmap {

class AbstractWmsLayer;

// A step that lists the features of a WMS layer under the picked point: a GetFeatureInfo request
// for the context's point (a stage point, turned into the map's own display coordinates) over
// the whole view, sent when the step starts. Its GML reply replaces the context's features.
//
// The reply is read in the reference system the request named, which is the map's own code
// (GetFeatureInfo's SRS), not the layer's srsCode: servers answer feature info in the system
// they were asked for (MapServer reprojects to it), and the layer's code only says how its tiles
// are requested. So no conversion is needed and the features are in the map's code.
//
// A well-formed reply without feature members (a service exception report) gives an empty list;
// a reply that is not XML (an empty body, a plain-text or cut-off reply, an HTML error page that
// is not well-formed) or a failed request fails the step. Without a context, a map or a layer on
// it, the step fails at once.
class QueryWmsByPoint : public AbstractServiceQuery {
public:
    explicit QueryWmsByPoint(std::shared_ptr<AbstractWmsLayer> layer);

    const std::shared_ptr<AbstractWmsLayer>& getLayer() const { return layer_; }

protected:
    void handleOnExecute() override;
    std::optional<std::vector<std::shared_ptr<Feature>>> readReply(Protocol& request, std::string& why) override;
    const char* name() const override { return "QueryWmsByPoint"; }

private:
    std::shared_ptr<AbstractWmsLayer> layer_;
    std::string srsCode_;  // the request's SRS, in which the reply is read
};

}  // namespace vqmap
