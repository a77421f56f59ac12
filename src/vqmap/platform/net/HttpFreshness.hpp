#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vqmap {

// What an HTTP reply says about keeping it in a private cache (RFC 9111), read from its headers:
// whether it may be stored at all, for how many seconds it stays fresh, and whether a stale copy
// may stand in when the server cannot be reached.
//
// Freshness: Cache-Control max-age wins over Expires (then counted from the reply's Date, or from
// now when it has none); the Age header is taken off either. No explicit lifetime, an invalid
// max-age or an Expires that is no date (such as "0") give 0: stored, but checked with the server
// before each use. no-cache also gives 0; no-store forbids storing; no-cache and must-revalidate
// forbid the stale copy. Pragma: no-cache counts only without Cache-Control. s-maxage and public
// are for shared caches and are ignored.
struct HttpFreshness {
    // The header values as received, empty when absent; several headers of a name joined by ", ".
    struct Headers {
        std::string cacheControl{};
        std::string expires{};
        std::string date{};
        std::string age{};
        std::string pragma{};
    };

    bool storable = true;
    double lifetimeSeconds = 0;  // from the moment the reply arrived; never negative
    bool staleOnError = true;    // a stale copy may be used when the server cannot be reached

    // nowSeconds: seconds since the Unix epoch when the reply arrived (for Expires without Date).
    static HttpFreshness fromHeaders(const Headers& headers, double nowSeconds);

    // An HTTP-date in any of the three forms HTTP allows (IMF-fixdate "Sun, 06 Nov 1994 08:49:37
    // GMT", RFC 850 "Sunday, 06-Nov-94 08:49:37 GMT", asctime "Sun Nov  6 08:49:37 1994") as
    // seconds since the Unix epoch; none for anything else. The weekday is not checked.
    static std::optional<double> parseDate(std::string_view text);
};

}  // namespace vqmap
