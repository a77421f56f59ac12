#pragma once

#include <string>
#include <string_view>

#include "vqmap/protocols/Protocol.hpp"

namespace vqmap {

// The imagery metadata request of a Bing layer: a Protocol whose announced address shows the
// value of its "key" query parameter as "***" and every other character as it is (a key that
// also occurs elsewhere in the address, as a short key will, hides nothing else).
class BingMetadataRequest : public Protocol {
public:
    explicit BingMetadataRequest(const std::string& base) : Protocol(base) {}

    // The address with the value of each "key" query parameter replaced by "***": a parameter
    // after "?" or "&", its value up to the next "&" or "#"; and the same inside a
    // percent-encoded address (a proxy's "url" parameter), "%3F" or "%26" before "key%3D" and
    // the value up to the next "%26", "%23" or "&".
    static std::string redactKey(std::string_view address);

private:
    void announce(const std::string& address) override;
};

}  // namespace vqmap
