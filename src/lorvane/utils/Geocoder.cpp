/*
 * Turns an address text into coordinates through a geocoding service that replies in XML. search()
 * builds the request and hands it to the loader, whose two events lead to onLoaded or onFailed; a
 * loaded text goes through parseReply, and either way one Reply reaches the caller. The callback
 * waits in done_ while a request runs, so there is one search at a time and a new one displaces
 * the old.
 */
#include "lorvane/utils/Geocoder.hpp"

#include <utility>

#include "vqmap/platform/io/XmlDocument.hpp"
#include "vqmap/platform/net/LoadError.hpp"
#include "vqmap/platform/net/TextLoader.hpp"
#include "vqmap/protocols/XmlUtils.hpp"
#include "vqmap/utils/Text.hpp"
#include "vqmap/utils/UriEncoding.hpp"

namespace lorvane {

namespace {

bool isLoopbackAuthority(std::string_view rest) {
    const std::string_view authority = rest.substr(0, rest.find('/'));
    for (std::string_view host : {"127.0.0.1", "localhost", "[::1]"}) {
        // The character after the host must be ':', so "localhost:8080" passes and
        // "localhost.example" does not. Indexing it is in range, as a text that starts with the
        // host without equalling it is longer.
        if (authority == host || (authority.starts_with(host) && authority[host.size()] == ':')) return true;
    }
    return false;
}

// A host name, optionally with a port: letters, digits, '-', '.', ':' and nothing else.
bool isHostText(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '.' || c == ':';
        if (!ok) return false;
    }
    return true;
}

std::string textOf(pugi::xml_node parent, const char* name) { return parent.child(name).child_value(); }

}  // namespace

Geocoder::Geocoder(std::string_view service, std::string key)
    : base_(baseAddress(service)), key_(std::move(key)), loader_(std::make_unique<vqmap::TextLoader>()) {
    loader_->setTimeout(kTimeoutMs);
    loader_->setMaxBytes(1u << 20);
    loader_->onComplete.add(this, &Geocoder::onLoaded);
    loader_->onError.add(this, &Geocoder::onFailed);
}

// Defined here because the header only declares TextLoader, and unique_ptr needs the whole type to
// delete it.
Geocoder::~Geocoder() = default;

std::optional<std::string> Geocoder::baseAddress(std::string_view service) {
    service = vqmap::trimBlanks(service);
    while (service.ends_with('/')) service.remove_suffix(1);
    // Only a host and port may follow the scheme: a path, a query or a user name brings in a
    // character isHostText refuses, and the result is none.
    if (service.starts_with("https://") && isHostText(service.substr(8))) return std::string(service);
    if (service.starts_with("http://") && isHostText(service.substr(7)) && isLoopbackAuthority(service.substr(7)))
        return std::string(service);
    if (isHostText(service)) return "https://" + std::string(service);
    return std::nullopt;
}

std::string Geocoder::requestAddress(std::string_view address) const {
    return base_.value_or("") + kPath + "?address=" + vqmap::encodeUriComponent(address) +
           "&sensor=true&key=" + vqmap::encodeUriComponent(key_);
}

Geocoder::Reply Geocoder::parseReply(std::string_view xml) {
    // Starts as Failed, so the early return and the catch only need to fill in the reason.
    Reply reply;
    try {
        const vqmap::XmlDocument document = vqmap::XmlDocument::parse(xml);
        // A portal's login page, a proxy's error or another service's reply can come with 200.
        if (std::string_view(document.root().name()) != kRoot) {
            reply.reason = "reply is not a geocoding document (its top element is " +
                           vqmap::quoteForMessage(document.root().name()) + ")";
            return reply;
        }
        const std::string status = vqmap::XmlUtils::searchNode(document.root(), "status").child_value();
        const pugi::xml_node result = vqmap::XmlUtils::searchNode(document.root(), "result");
        // An absent status is let through, and the presence of a result then decides; OK without a
        // result counts as NoResult.
        if (!status.empty() && status != "OK" && status != "ZERO_RESULTS") {
            reply.reason = "status " + vqmap::quoteForMessage(status);
        } else if (!result) {
            reply.kind = Reply::Kind::NoResult;
        } else {
            const pugi::xml_node location = result.child("geometry").child("location");
            reply.kind = Reply::Kind::Found;
            reply.text = textOf(location, "lng") + "," + textOf(location, "lat");
            reply.address = textOf(result, "formatted_address");
        }
    } catch (const vqmap::XmlParseError& e) {
        reply.reason = "reply is not XML (" + e.getMessage() + ")";
    }
    return reply;
}

void Geocoder::search(std::string_view address, Done done) {
    // Closing comes before done_ is replaced, so that the old request cannot answer the new
    // callback.
    loader_->close();
    done_ = std::move(done);
    if (!isConfigured()) {
        Reply reply;
        reply.reason = "not configured";
        const Done call = std::exchange(done_, nullptr);
        call(reply);
        return;
    }
    loader_->load(requestAddress(address));
}

void Geocoder::setTimeout(double ms) { loader_->setTimeout(ms); }

void Geocoder::onLoaded(const std::string& text) {
    // done_ is emptied before the call, so a callback that starts another search stores its own
    // done without losing it afterwards.
    const Done call = std::exchange(done_, nullptr);
    if (call) call(parseReply(text));
}

void Geocoder::onFailed(const vqmap::LoadError& error) {
    Reply reply;
    reply.reason = error.message;
    const Done call = std::exchange(done_, nullptr);
    if (call) call(reply);
}

}  // namespace lorvane
