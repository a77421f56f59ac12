/*
 * Sends one request at a time: a fresh TextLoader is queued, and the returned action is kept so
 * that the load can be cancelled. The loader's outcome is stored, passed to the subclass hook and
 * then dispatched to the listeners.
 */
#include "vqmap/protocols/Protocol.hpp"

#include <utility>

#include "vqmap/platform/net/TextLoader.hpp"
#include "vqmap/utils/AddressRedaction.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/utils/UriEncoding.hpp"
#include "vqmap/workers/Throttler.hpp"

namespace vqmap {

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    // The search resumes behind the inserted text; otherwise a replacement that contains the
    // searched text would be matched again without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

Protocol::Protocol(const std::optional<std::string>& base) : query(trimUrl(base)) {}

Protocol::~Protocol() { abandon(); }

std::string Protocol::trimUrl(const std::optional<std::string>& text) {
    if (!text) return {};
    std::string trimmed = *text;
    if (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
    return trimmed;
}

void Protocol::enqueue() {
    abandon();
    loadError_.reset();
    loader_ = std::make_unique<TextLoader>();
    loader_->onComplete.add(this, &Protocol::handleComplete);
    loader_->onError.add(this, &Protocol::handleError);
    const std::string address = query.getUrl();
    pending_ = queueLoad(*loader_, address);
    announce(redact(address));
}

void Protocol::addSecret(std::string value) {
    if (!value.empty()) secrets_.push_back(std::move(value));
}

std::string Protocol::redact(std::string address) const {
    address = redactAddress(address);
    for (const std::string& secret : secrets_) {
        // The encoded form goes first: for a secret "%", replacing the plain form first would turn
        // "%25" into "***25".
        replaceAll(address, encodeUriComponent(secret), "***");
        replaceAll(address, secret, "***");
    }
    return address;
}

std::shared_ptr<Action> Protocol::queueLoad(TextLoader& textLoader, const std::string& address) {
    return Throttler::enqueue(&TextLoader::load, &textLoader, address);
}

void Protocol::announce(const std::string& address) { DebugSignal::dispatchMessage("Protocol", address); }

void Protocol::abandon() {
    // Cancelling the action deals with a load still in the queue, closing the loader with one
    // under way. Emptying the loader's signals then keeps a late outcome from reaching this
    // object.
    if (pending_) pending_->cancel();
    pending_.reset();
    if (!loader_) return;
    loader_->close();
    loader_->onComplete.removeAll();
    loader_->onError.removeAll();
}

void Protocol::handleComplete(const std::string& text) {
    // Stored before the hook, which reads it from here.
    response_ = text;
    handleOnLoaded();
    // Take the listeners out first: whatever a listener adds belongs to the next outcome.
    // (A moved-from signal is empty and keeps its key counter, so stale keys stay unique.)
    Signal<Protocol&> loaded = std::move(onLoaded);
    // Must come before the dispatch: a listener that sends again may add to onFailed, and clearing
    // afterwards would lose that.
    onFailed.removeAll();
    loaded.dispatch(*this);
}

void Protocol::handleError(const LoadError& error) {
    // Only the error is set; response_ still holds the body of the last load that completed.
    loadError_ = error;
    handleOnFailed();
    Signal<Protocol&> failed = std::move(onFailed);
    onLoaded.removeAll();
    failed.dispatch(*this);
}

}  // namespace vqmap
