/*
 * Has the layer build a select for the picked coordinate and leaves sending, waiting and ending
 * the step to the base class, which calls readReply once the reply has loaded.
 */
#include "vqmap/commands/query/QueryFusionByPoint.hpp"

#include <stdexcept>
#include <utility>

#include "vqmap/layers/google/GoogleFusionLayer.hpp"
#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/protocols/google/FusionSelect.hpp"

namespace vqmap {

QueryFusionByPoint::QueryFusionByPoint(std::shared_ptr<GoogleFusionLayer> layer) : layer_(std::move(layer)) {}

void QueryFusionByPoint::handleOnExecute() {
    if (!context_) return fail("no picked point");
    if (!layer_) return fail("no Fusion layer");
    std::unique_ptr<FusionSelect> select;
    // Only std::invalid_argument counts as a refusal; another exception type leaves this method
    // uncaught.
    try {
        select = layer_->createCoordQuery(context_->coord);
    } catch (const std::invalid_argument& refused) {
        return fail(refused.what());
    }
    send(std::move(select));
}

// The unchecked cast relies on handleOnExecute sending nothing but a FusionSelect.
std::optional<std::vector<std::shared_ptr<Feature>>> QueryFusionByPoint::readReply(Protocol& request, std::string&) {
    // The select read its rows before its listeners heard of the reply; CSV always reads.
    return static_cast<FusionSelect&>(request).getFeatures();
}

}  // namespace vqmap
