// The caching headers of an HTTP reply, from a server that is not trusted. The input is five
// header values separated by newlines (Cache-Control, Expires, Date, Age, Pragma). The lifetime is
// a finite number of seconds, never negative; no-store in Cache-Control always forbids storing;
// a date that reads reads as a finite number of seconds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "vqmap/platform/net/HttpFreshness.hpp"

namespace {

using vqmap::HttpFreshness;

void require(bool condition) {
    if (!condition) std::abort();
}

std::string nextLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = vqmap::fuzz::asText(data, size);
    HttpFreshness::Headers headers;
    headers.cacheControl = nextLine(text);
    headers.expires = nextLine(text);
    headers.date = nextLine(text);
    headers.age = nextLine(text);
    headers.pragma = nextLine(text);

    const HttpFreshness f = HttpFreshness::fromHeaders(headers, 1709208000);
    require(std::isfinite(f.lifetimeSeconds) && f.lifetimeSeconds >= 0);
    if (headers.cacheControl == "no-store") require(!f.storable);
    for (const std::string* value : {&headers.expires, &headers.date}) {
        const std::optional<double> seconds = HttpFreshness::parseDate(*value);
        require(!seconds || std::isfinite(*seconds));
    }
    return 0;
}
