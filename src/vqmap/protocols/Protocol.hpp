#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/platform/net/LoadError.hpp"
#include "vqmap/protocols/UrlComposer.hpp"
#include "vqmap/utils/Signal.hpp"

namespace vqmap {

class Action;
class TextLoader;

// Base of every web-service request of the first family: the address is composed by `query`,
// the load goes through the throttled queue (at most five starts per 100 ms) and is announced as
// ("Protocol", address) on the engine's message channel. Protocol2 is the twin that uses the
// time-sliced queue and the second channel.
//
// Each outcome is reported once, through onLoaded or onFailed, and clears the listeners of both
// signals before they are called: a listener that sends the request again adds its listeners
// for that next outcome. A second send abandons the first, whose outcome is never reported.
// Destroying the request abandons its load (queued or under way).
class Protocol {
public:
    // The base address loses one trailing slash or backslash.
    explicit Protocol(const std::optional<std::string>& base);
    virtual ~Protocol();
    Protocol(const Protocol&) = delete;
    Protocol& operator=(const Protocol&) = delete;

    // Absent gives the empty text; one trailing "/" or "\" is removed.
    static std::string trimUrl(const std::optional<std::string>& text);

    void startQuery() { enqueue(); }
    // Closes the earlier load, reads the address once (consuming the pending parameters), queues
    // the load and announces the address, secrets redacted.
    void enqueue();

    // A value (an access key) that is shown as "***" wherever the address is announced; it is
    // still sent to the service. Both its plain and its percent-encoded forms are hidden.
    void addSecret(std::string value);
    // The address with its secret parameters and user-info hidden (redactAddress), and every
    // secret added here replaced by "***".
    std::string redact(std::string address) const;

    // The reply body of the last completed load; absent before.
    const std::optional<std::string>& getResponse() const { return response_; }
    // The loader of the last send; null before the first.
    const TextLoader* getLoader() const { return loader_.get(); }
    // Why the last send failed, as the loader said it (HTTP status, refusal, time-out): set before
    // handleOnFailed and the onFailed listeners run, so they can pass it on; absent before a
    // failure and again from the next send.
    const std::optional<LoadError>& getLoadError() const { return loadError_; }

    UrlComposer query;
    Signal<Protocol&> onLoaded;
    Signal<Protocol&> onFailed;

protected:
    // Run before the listeners hear of the outcome; a subclass parses `response` here.
    virtual void handleOnLoaded() {}
    virtual void handleOnFailed() {}

    std::optional<std::string> response_;
    std::optional<LoadError> loadError_;

private:
    // Where the load waits, and where it is announced: the first family's queue and channel.
    virtual std::shared_ptr<Action> queueLoad(TextLoader& textLoader, const std::string& address);
    virtual void announce(const std::string& address);

    void abandon();
    void handleComplete(const std::string& text);
    void handleError(const LoadError& error);

    std::unique_ptr<TextLoader> loader_;
    std::shared_ptr<Action> pending_;
    std::vector<std::string> secrets_;
};

}  // namespace vqmap
