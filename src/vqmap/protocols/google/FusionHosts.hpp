#pragma once

#include <string>

namespace vqmap {

// The hosts of the Fusion Tables services, as scheme + host without a trailing slash. One
// process-wide record that the application may replace before it makes Fusion requests or layers
// (tests point it at a loopback server); read when each request or address is built. Defaults
// are the services' published hosts, over HTTPS.
struct FusionHosts {
    // The SQL query endpoint; the requests add the path FusionQuery::PATH.
    std::string query = "https://www.google.com";
    // The layered-tile service; "{s}" stands for the host number 0 to 3 of the Google layers.
    std::string tiles = "https://mt{s}.googleapis.com";

    static const FusionHosts& current();
    static void setCurrent(FusionHosts hosts);
};

}  // namespace vqmap
