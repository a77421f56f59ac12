#include "vqmap/utils/AddressRedaction.hpp"

#include <span>

#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

constexpr std::string_view kSecretNames[] = {"key",          "apikey",   "api_key", "token",
                                             "access_token", "password", "sig",     "signature"};
constexpr std::string_view kHidden = "***";

bool matchesAt(std::string_view text, std::size_t at, std::string_view word) {
    return at <= text.size() && text.size() - at >= word.size() &&
           equalsIgnoringCase(text.substr(at, word.size()), word);
}

bool endsWithAt(std::string_view text, std::size_t end, std::string_view word) {
    return end >= word.size() && matchesAt(text, end - word.size(), word);
}

// Ends an address quoted in a message. Not "'": a URI component may hold it unescaped.
bool isBreak(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"'; }

// How an address is written: plain, or percent-encoded inside another one.
struct Form {
    std::span<const std::string_view> beforeName;  // what opens a parameter
    std::string_view equals;
    std::string_view scheme;                           // what opens an authority
    std::string_view userEnd;                          // what ends its user-info
    std::span<const std::string_view> valueStops;      // what ends a parameter's value
    std::span<const std::string_view> authorityStops;  // what ends an authority
};

constexpr std::string_view kPlainBefore[] = {"?", "&"};
constexpr std::string_view kPlainValueStops[] = {"&", "#"};
constexpr std::string_view kPlainAuthorityStops[] = {"/", "?", "#"};
constexpr std::string_view kEncodedBefore[] = {"%3F", "%26"};
constexpr std::string_view kEncodedValueStops[] = {"%26", "%23", "&"};
constexpr std::string_view kEncodedAuthorityStops[] = {"%2F", "%3F", "%23", "&"};
constexpr Form kForms[] = {
    {kPlainBefore, "=", "://", "@", kPlainValueStops, kPlainAuthorityStops},
    {kEncodedBefore, "%3D", "%3A%2F%2F", "%40", kEncodedValueStops, kEncodedAuthorityStops},
};

// Where a run starting at `from` ends: at a stop, a blank, a quote or the end.
std::size_t runEnd(std::string_view text, std::size_t from, std::span<const std::string_view> stops) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (isBreak(text[i])) return i;
        for (std::string_view stop : stops) {
            if (matchesAt(text, i, stop)) return i;
        }
    }
    return text.size();
}

// The length of "name=" of a secret parameter starting at `at`, or 0.
std::size_t secretNameAt(std::string_view text, std::size_t at, const Form& form) {
    bool opened = false;
    for (std::string_view before : form.beforeName) opened = opened || endsWithAt(text, at, before);
    if (!opened) return 0;
    for (std::string_view name : kSecretNames) {
        if (matchesAt(text, at, name) && matchesAt(text, at + name.size(), form.equals))
            return name.size() + form.equals.size();
    }
    return 0;
}

// Past "://" at `at`: copies the authority with its user-info hidden; returns where it ends.
std::size_t copyAuthority(std::string_view text, std::size_t at, const Form& form, std::string& out) {
    const std::size_t end = runEnd(text, at, form.authorityStops);
    const std::string_view authority = text.substr(at, end - at);
    std::size_t userEnd = std::string_view::npos;
    for (std::size_t i = 0; i < authority.size(); ++i) {
        if (matchesAt(authority, i, form.userEnd)) userEnd = i;
    }
    if (userEnd == std::string_view::npos) {
        out.append(authority);
    } else {
        out.append(kHidden);
        out.append(authority.substr(userEnd));
    }
    return end;
}

}  // namespace

std::string redactAddress(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        bool taken = false;
        for (const Form& form : kForms) {
            if (matchesAt(text, i, form.scheme)) {
                out.append(text.substr(i, form.scheme.size()));
                i = copyAuthority(text, i + form.scheme.size(), form, out);
                taken = true;
                break;
            }
            if (const std::size_t name = secretNameAt(text, i, form)) {
                out.append(text.substr(i, name));
                out.append(kHidden);
                i = runEnd(text, i + name, form.valueStops);
                taken = true;
                break;
            }
        }
        if (!taken) out += text[i++];
    }
    return out;
}

}  // namespace vqmap
