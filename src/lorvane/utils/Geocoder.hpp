#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vqmap {
class TextLoader;
struct LoadError;
}  // namespace vqmap

namespace lorvane {

// The online geocoding service (Google's XML form): GET <base>/maps/api/geocode/xml with
// "address" = the address text and "sensor" = "true", then "key" = the access key, each value
// percent-encoded. The service setting is a host, reached over HTTPS, or a whole base address;
// plain HTTP is accepted for the loopback host only, so the key never travels in the clear. The
// key is never written anywhere but into the request.
class Geocoder {
public:
    static constexpr const char* kPath = "/maps/api/geocode/xml";
    static constexpr double kTimeoutMs = 10000;
    static constexpr const char* kRoot = "GeocodeResponse";  // the top element of every reply

    struct Reply {
        enum class Kind {
            Found,     // text holds "<lng>,<lat>" of the first result
            NoResult,  // the service answered and found nothing
            Failed,    // no usable answer: unreachable, an error status, a reply that is not the geocoding document
        };
        Kind kind = Kind::Failed;
        std::string text;
        std::string address;  // the first result's formatted_address, when it has one
        std::string reason;   // why it failed, without the request's address
    };
    using Done = std::function<void(const Reply&)>;

    // Not configured (isConfigured false) without a usable service or without a key.
    Geocoder(std::string_view service, std::string key);
    ~Geocoder();
    Geocoder(const Geocoder&) = delete;
    Geocoder& operator=(const Geocoder&) = delete;

    bool isConfigured() const { return base_.has_value() && !key_.empty(); }
    // "https://<host>" for a host; a base address as given (no trailing '/'); none for anything
    // else, plain HTTP beyond the loopback host included.
    static std::optional<std::string> baseAddress(std::string_view service);
    std::string requestAddress(std::string_view address) const;
    // The reply's status and first result; never throws. Anything but a GeocodeResponse document
    // (HTML, JSON, another XML document) is a failure, not "no result".
    static Reply parseReply(std::string_view xml);

    // Sends one request; done runs once, later, with its reply. A request under way is abandoned
    // (its done never runs). Nothing is sent when not configured: done gets a failure at once.
    void search(std::string_view address, Done done);
    void setTimeout(double ms);

private:
    void onLoaded(const std::string& text);
    void onFailed(const vqmap::LoadError& error);

    std::optional<std::string> base_;
    std::string key_;
    std::unique_ptr<vqmap::TextLoader> loader_;
    Done done_;
};

}  // namespace lorvane
