/*
 * Works out from a response's header texts whether it may be stored, for how many seconds it stays
 * fresh and whether a stale copy may serve when a reload fails. fromHeaders reads Cache-Control
 * into flags first, then takes the lifetime from max-age or, without one, from Expires less Date,
 * and finally subtracts Age. Dates go through a small cursor that accepts three layouts and become
 * seconds since 1970. Malformed values yield an empty optional, which fromHeaders turns into a
 * cautious default instead of an error.
 */
#include "vqmap/platform/net/HttpFreshness.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

constexpr double kMaxDelta = 2147483648.0;  // RFC 9111 1.2.2: a larger delta-seconds counts as 2^31

bool isSpace(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// delta-seconds: one or more digits and nothing else.
std::optional<double> parseDelta(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    double value = 0;
    for (char c : text) {
        if (!isDigit(c)) return std::nullopt;
        // Capping at every digit keeps a very long number finite: once at 2^31, further digits
        // leave it there.
        value = std::min(value * 10 + (c - '0'), kMaxDelta);
    }
    return value;
}

struct Directives {
    bool noStore = false;
    bool noCache = false;
    bool mustRevalidate = false;
    bool hasMaxAge = false;
    std::optional<double> maxAge;  // none when the value was not delta-seconds
};

// Directives are separated by commas outside quoted strings; a value may be quoted.
Directives readCacheControl(std::string_view text) {
    Directives d;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        bool quoted = false;
        // Finds the comma that ends this directive. An unclosed quote runs to the end of the text,
        // so the directives after it are taken as part of its value.
        for (; end < text.size() && (quoted || text[end] != ','); ++end) {
            // A backslash inside quotes also skips the next character, so an escaped quote does
            // not close the string.
            if (text[end] == '\\' && quoted && end + 1 < text.size()) {
                ++end;
            } else if (text[end] == '"') {
                quoted = !quoted;
            }
        }
        const std::string_view item = trim(text.substr(i, end - i));
        // Steps past the comma; at the end of the text this exceeds the size and ends the outer
        // loop.
        i = end + 1;
        const std::size_t eq = item.find('=');
        // Without an '=' eq is npos, and substr then gives the whole item as the name.
        const std::string_view name = trim(item.substr(0, eq));
        std::string_view value = eq == std::string_view::npos ? std::string_view() : trim(item.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (equalsIgnoringCase(name, "no-store")) d.noStore = true;
        if (equalsIgnoringCase(name, "no-cache")) d.noCache = true;
        if (equalsIgnoringCase(name, "must-revalidate")) d.mustRevalidate = true;
        // The first max-age wins, even a malformed one: hasMaxAge is set while maxAge stays empty,
        // which later means a lifetime of 0 and not a fall back to Expires.
        if (equalsIgnoringCase(name, "max-age") && !d.hasMaxAge) {
            d.hasMaxAge = true;
            d.maxAge = parseDelta(value);
        }
    }
    return d;
}

// Days from 1970-01-01 to the civil date (Hinnant, "chrono-Compatible Low-Level Date Algorithms").
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so that the leap day comes last; January and February belong
    // to the year before. For 1970-01-01: y = 1969, era = 4, yoe = 369, doy = 306, doe = 135080,
    // and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// A cursor over the date text; each step consumes what it read and fails by returning false.
struct Reader {
    std::string_view text;

    bool skipSpaces() {
        const std::size_t before = text.size();
        while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
        return text.size() < before;
    }
    // Consumes nothing on a mismatch, which lets parseDate use it to choose between layouts. The
    // number, word and month steps may have consumed text when they fail, so the caller gives up
    // then.
    bool literal(char c) {
        if (text.empty() || text.front() != c) return false;
        text.remove_prefix(1);
        return true;
    }
    // Stops after maxDigits and leaves further digits unread: with (2, 2), "1994" gives 19 and the
    // "94" makes the next step fail.
    bool number(int minDigits, int maxDigits, int& out) {
        int digits = 0;
        out = 0;
        while (digits < maxDigits && !text.empty() && isDigit(text.front())) {
            out = out * 10 + (text.front() - '0');
            text.remove_prefix(1);
            ++digits;
        }
        return digits >= minDigits;
    }
    bool word(std::string_view& out) {
        std::size_t n = 0;
        while (n < text.size() && ((text[n] >= 'A' && text[n] <= 'Z') || (text[n] >= 'a' && text[n] <= 'z'))) ++n;
        out = text.substr(0, n);
        text.remove_prefix(n);
        return n > 0;
    }
    bool month(int& out) {
        static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                     "jul", "aug", "sep", "oct", "nov", "dec"};
        std::string_view name;
        if (!word(name)) return false;
        for (std::size_t i = 0; i < kMonths.size(); ++i) {
            if (equalsIgnoringCase(name, kMonths[i])) {
                out = static_cast<int>(i) + 1;
                return true;
            }
        }
        return false;
    }
    bool clock(int& h, int& m, int& s) {
        return number(2, 2, h) && literal(':') && number(2, 2, m) && literal(':') && number(2, 2, s);
    }
};

std::optional<double> toSeconds(int year, int month, int day, int h, int m, int s) {
    // Only upper limits are needed for the clock, as Reader never yields a negative number, and
    // month comes from its table as 1 to 12. A leap second, s = 60, is accepted and counts as the
    // first second of the next minute.
    if (day < 1 || day > 31 || h > 23 || m > 59 || s > 60) return std::nullopt;
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return static_cast<double>(days * 86400 + h * 3600 + m * 60 + s);
}

}  // namespace

std::optional<double> HttpFreshness::parseDate(std::string_view text) {
    Reader r{trim(text)};
    std::string_view weekday;
    // The weekday must be there, short or long, but is not compared with the date.
    if (!r.word(weekday)) return std::nullopt;
    int day = 0, month = 0, year = 0, h = 0, m = 0, s = 0;
    if (r.literal(',')) {
        r.skipSpaces();
        if (!r.number(2, 2, day)) return std::nullopt;
        if (r.literal('-')) {  // RFC 850: two-digit year, read as the closest to our time
            if (!(r.month(month) && r.literal('-') && r.number(2, 2, year))) return std::nullopt;
            // The pivot is 70: 69 becomes 2069, 70 becomes 1970 and 94 becomes 1994.
            year += year < 70 ? 2000 : 1900;
        } else if (!(r.skipSpaces() && r.month(month) && r.skipSpaces() && r.number(4, 4, year))) {
            return std::nullopt;
        }
        std::string_view zone;
        if (!(r.skipSpaces() && r.clock(h, m, s) && r.skipSpaces() && r.word(zone) && equalsIgnoringCase(zone, "GMT")))
            return std::nullopt;
    } else {  // asctime: the day may be padded with a space
        if (!(r.skipSpaces() && r.month(month) && r.skipSpaces() && r.number(1, 2, day) && r.skipSpaces() &&
              r.clock(h, m, s) && r.skipSpaces() && r.number(4, 4, year)))
            return std::nullopt;
    }
    // Anything left after a complete date makes the whole text invalid.
    if (!trim(r.text).empty()) return std::nullopt;
    return toSeconds(year, month, day, h, m, s);
}

HttpFreshness HttpFreshness::fromHeaders(const Headers& headers, double nowSeconds) {
    HttpFreshness result;
    const Directives d = readCacheControl(headers.cacheControl);
    const bool pragmaNoCache =
        trim(headers.cacheControl).empty() && equalsIgnoringCase(trim(headers.pragma), "no-cache");
    result.storable = !d.noStore;
    result.staleOnError = !(d.noCache || d.mustRevalidate || pragmaNoCache);
    // Returns before any lifetime is computed, so a max-age next to no-cache has no effect.
    // no-store does not stop here: it only clears storable.
    if (d.noCache || pragmaNoCache) return result;
    double lifetime = 0;
    if (d.hasMaxAge) {
        lifetime = d.maxAge.value_or(0);
    } else if (!trim(headers.expires).empty()) {
        const std::optional<double> expires = parseDate(headers.expires);
        const std::optional<double> date = parseDate(headers.date);
        // Measured from the server's own Date, so a wrong local clock does not matter; nowSeconds
        // steps in only when Date does not parse. An Expires that is no date, such as "0", gives
        // 0.
        lifetime = expires ? *expires - date.value_or(nowSeconds) : 0;
    }
    // Time already spent in caches on the way is used up: max-age 600 with Age 100 leaves 500,
    // while Age 700 gives -100, raised to 0 below. An unreadable Age counts as 0.
    lifetime -= parseDelta(headers.age).value_or(0);
    result.lifetimeSeconds = std::max(lifetime, 0.0);
    return result;
}

}  // namespace vqmap
