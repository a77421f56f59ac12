#include "vqmap/commands/query/AbstractServiceQuery.hpp"

#include <utility>

#include "vqmap/maps/CommandContext.hpp"
#include "vqmap/protocols/Protocol.hpp"
#include "vqmap/utils/DevLog.hpp"

namespace vqmap {

AbstractServiceQuery::~AbstractServiceQuery() = default;

void AbstractServiceQuery::send(std::unique_ptr<Protocol> request) {
    request_ = std::move(request);
    request_->onLoaded.add(this, &AbstractServiceQuery::handleOnLoaded);
    request_->onFailed.add(this, &AbstractServiceQuery::handleOnFailed);
    request_->startQuery();
}

void AbstractServiceQuery::fail(const std::string& why) {
    DevLog::write(std::string(name()) + ": " + why);
    error();
}

void AbstractServiceQuery::handleOnDestroy() {
    // Also when the step ends inside the reply's own dispatch: a request may be destroyed by a
    // listener of its outcome (nothing of it runs after its listeners).
    request_.reset();
}

void AbstractServiceQuery::handleOnLoaded(Protocol& request) {
    if (!isRunning() || &request != request_.get()) return;
    std::string why;
    std::optional<std::vector<std::shared_ptr<Feature>>> features = readReply(request, why);
    if (!features) {
        fail("the reply cannot be read: " + why);
        return;
    }
    context_->features = std::move(*features);
    success();
}

void AbstractServiceQuery::handleOnFailed(Protocol& request) {
    if (!isRunning() || &request != request_.get()) return;
    const std::optional<LoadError>& why = request.getLoadError();
    fail(why && !why->message.empty() ? "the request failed: " + why->message : "the request failed");
}

}  // namespace vqmap
