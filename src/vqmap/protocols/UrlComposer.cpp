/*
 * Collects encoded key=value entries in params_ and joins them behind url_, which keeps a tail of
 * "?" or "&" so that no separator is needed between the two. concat empties the list, so getUrl
 * and mergeParameters each use an entry once.
 */
#include "vqmap/protocols/UrlComposer.hpp"

#include <utility>

#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/UriEncoding.hpp"

namespace vqmap {

UrlComposer::UrlComposer(std::string address) : url_(fixTail(std::move(address))) {}

void UrlComposer::setParameter(std::string_view key, std::string_view value) {
    std::string entry(key);
    entry += '=';
    entry += encodeUriComponent(value);
    params_.push_back(std::move(entry));
}

void UrlComposer::setParameter(std::string_view key, bool value) { setParameter(key, value ? "true" : "false"); }

void UrlComposer::setNumber(std::string_view key, double value) {
    setParameter(key, std::string_view(formatNumber(value)));
}

std::string UrlComposer::getUrl() { return url_ + concat(); }

// From "p?" with a=1 pending, the join gives "p?a=1" and fixTail adds "&", ready for the next
// entry; with nothing pending url_ is unchanged.
void UrlComposer::mergeParameters() { url_ = fixTail(url_ + concat()); }

std::string UrlComposer::concat() {
    std::string joined;
    for (std::size_t i = 0; i < params_.size(); ++i) {
        if (i > 0) joined += '&';
        joined += params_[i];
    }
    params_.clear();
    return joined;
}

std::string UrlComposer::fixTail(std::string text) {
    if (!text.empty() && (text.back() == '&' || text.back() == '?')) return text;
    text += text.find('?') == std::string::npos ? '?' : '&';
    return text;
}

}  // namespace vqmap
