#include "vqmap/layers/bing/BingMetadataRequest.hpp"

#include <span>

#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

// ASCII case-insensitive: percent-escapes come in either case ("%3d", "%3D").
bool matchesAt(std::string_view text, std::size_t at, std::string_view word) {
    return at <= text.size() && startsWithIgnoringCase(text.substr(at), word);
}

bool endsWithAt(std::string_view text, std::size_t end, std::string_view word) {
    return end >= word.size() && matchesAt(text, end - word.size(), word);
}

// One way a key parameter is written: its name with the "=", what may come just before it,
// and what ends its value.
struct Form {
    std::string_view name;
    std::span<const std::string_view> before;
    std::span<const std::string_view> stops;
};

constexpr std::string_view kPlainBefore[] = {"?", "&"};
constexpr std::string_view kPlainStops[] = {"&", "#"};
constexpr std::string_view kEncodedBefore[] = {"%3F", "%26"};
constexpr std::string_view kEncodedStops[] = {"%26", "%23", "&"};
constexpr Form kPlain{"key=", kPlainBefore, kPlainStops};
constexpr Form kEncoded{"key%3D", kEncodedBefore, kEncodedStops};

bool startsParameter(std::string_view text, std::size_t at, const Form& form) {
    for (std::string_view before : form.before) {
        if (endsWithAt(text, at, before)) return matchesAt(text, at, form.name);
    }
    return false;
}

// Where the value starting at `from` ends.
std::size_t valueEnd(std::string_view text, std::size_t from, const Form& form) {
    for (std::size_t i = from; i < text.size(); ++i) {
        for (std::string_view stop : form.stops) {
            if (matchesAt(text, i, stop)) return i;
        }
    }
    return text.size();
}

}  // namespace

std::string BingMetadataRequest::redactKey(std::string_view address) {
    std::string out;
    out.reserve(address.size());
    std::size_t i = 0;
    while (i < address.size()) {
        const Form* found = nullptr;
        for (const Form* form : {&kPlain, &kEncoded}) {
            if (startsParameter(address, i, *form)) found = form;
        }
        if (!found) {
            out += address[i++];
            continue;
        }
        out.append(address.substr(i, found->name.size()));
        out += "***";
        i = valueEnd(address, i + found->name.size(), *found);
    }
    return out;
}

void BingMetadataRequest::announce(const std::string& address) {
    // The first family's channel, as Protocol announces every request.
    DebugSignal::dispatchMessage("Protocol", redactKey(address));
}

}  // namespace vqmap
