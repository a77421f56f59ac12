#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vqmap/maps/Command.hpp"

namespace vqmap {

class Feature;
class Protocol;

// Base of the point query steps that wait for a web service. The step sends one request and
// owns it while it runs. On the reply it replaces the context's features with what the subclass
// reads from it and succeeds; a failed request, or a reply the subclass cannot read, fails the
// step and leaves the context as it was. Failures write their reason to the DevLog; no message
// is shown.
//
// Any ending drops the request, which abandons a load still under way: after a cancel no reply
// is heard, the context and the selection stay as they were and the sequence goes no further.
class AbstractServiceQuery : public Command {
public:
    ~AbstractServiceQuery() override;

    // The request under way; null before execute and once the step has ended.
    const Protocol* getRequest() const { return request_.get(); }

protected:
    // Listens to the request's outcome, then sends it (startQuery).
    void send(std::unique_ptr<Protocol> request);
    // The features of a loaded reply, in the map's code; absent when the reply cannot be read,
    // with the reason in why.
    virtual std::optional<std::vector<std::shared_ptr<Feature>>> readReply(Protocol& request, std::string& why) = 0;
    // Writes "<name>: <why>" to the DevLog, then fails.
    void fail(const std::string& why);
    // The step's name in the DevLog.
    virtual const char* name() const = 0;

    void handleOnDestroy() override;

private:
    void handleOnLoaded(Protocol& request);
    void handleOnFailed(Protocol& request);

    std::unique_ptr<Protocol> request_;
};

}  // namespace vqmap
