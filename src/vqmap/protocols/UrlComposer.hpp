#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vqmap {

// Builds a request address from a base and key=value parameters. The address so far always ends
// with "?" or "&", so parameters can follow directly. Reading the address consumes the pending
// parameters: set the per-request ones, then read once.
class UrlComposer {
public:
    explicit UrlComposer(std::string address = {});

    // Appends key=value to the pending list; the value is percent-encoded as a URI component, the
    // key is written as given. Numbers take their shortest round-trip text, booleans "true"/"false".
    void setParameter(std::string_view key, std::string_view value);
    void setParameter(std::string_view key, const char* value) { setParameter(key, std::string_view(value)); }
    void setParameter(std::string_view key, bool value);
    template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) void setParameter(std::string_view key, T value) {
        setNumber(key, static_cast<double>(value));
    }

    // The address followed by the pending parameters joined with "&"; empties the pending list.
    std::string getUrl();
    std::string get_url() { return getUrl(); }
    // The pending parameters become a fixed part of the address.
    void mergeParameters();
    // The pending parameters joined with "&"; empties the pending list.
    std::string concat();

    // Unchanged when it ends with "&" or "?"; else "?" appended when it holds none, "&" otherwise.
    static std::string fixTail(std::string text);

    const std::string& getBase() const { return url_; }
    const std::vector<std::string>& getPending() const { return params_; }

private:
    void setNumber(std::string_view key, double value);

    std::string url_;
    std::vector<std::string> params_;
};

}  // namespace vqmap
