#pragma once

#include <string>
#include <string_view>

namespace vqmap {

// The one redaction of addresses for messages, layer ids, logs and standard error: in a text
// that holds addresses (an address alone, or a message quoting some), the values of the query
// parameters that carry secrets — key, apikey, api_key, token, access_token, password, sig and
// signature, names compared without case — and the user-info part of an authority
// ("https://user:pass@host") read "***"; every other character stays as it is.
//
// A parameter counts after "?" or "&", its value running to the next "&", "#", blank or double
// quote; an authority after "://", running to the next "/", "?", "#", blank or double quote, its
// user-info up to its last "@". The same holds inside a percent-encoded address (a proxy's "url" parameter):
// "%3F" or "%26" before "key%3D", the value up to "%26", "%23" or "&"; "%3A%2F%2F" before an
// authority whose user-info ends at "%40". Escapes match in either case. Redacting twice changes
// nothing more.
std::string redactAddress(std::string_view text);

}  // namespace vqmap
