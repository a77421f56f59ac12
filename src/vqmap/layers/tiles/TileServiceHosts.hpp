#pragma once

#include <string>
#include <string_view>

namespace vqmap {

// The hosts of the public tile services, as scheme + host without a trailing slash. One
// process-wide record that the application may replace before it adds such layers (tests point
// it at a loopback server). Defaults are the services' published hosts, over HTTPS.
//
// "{s}" in a host stands for what the source varies per tile: the OpenStreetMap sub-domain
// ("a", "b", "c"), the Google host number (0 to 3) or the Yahoo aerial index ("", "1", "2", "3").
struct TileServiceHosts {
    std::string openStreetMap = "https://{s}.tile.openstreetmap.org";
    std::string googleMap = "https://mt{s}.google.com";
    std::string googleSatellite = "https://khm{s}.google.com";
    std::string bingMetadata = "https://dev.virtualearth.net";
    std::string yahooRoad = "https://maps.yimg.com";
    std::string yahooAerial = "https://maps{s}.yimg.com";

    // Read when each address is built, so a change applies to tiles made afterwards.
    static const TileServiceHosts& current();
    static void setCurrent(TileServiceHosts hosts);

    // The host with every "{s}" replaced by the variant.
    static std::string expand(std::string_view host, std::string_view variant);
};

}  // namespace vqmap
