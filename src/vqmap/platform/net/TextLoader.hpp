#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "vqmap/platform/net/LoadError.hpp"
#include "vqmap/utils/Signal.hpp"

namespace vqmap {

class ByteFetch;

// Loads text with an HTTP(S) GET (plain paths and file: addresses are read from disk the same
// way) and hands it over as UTF-8: a charset named in the reply's Content-Type is converted
// when Qt knows it, a byte-order mark is dropped and invalid bytes become U+FFFD. A status
// outside 200-299 is an error ("HTTP 404", with the status). Callbacks, close(), time-out and
// lifetime as for ImageLoader: asynchronous, never inside load(), none after close(), real-time
// time-out on the Qt event loop. Refused as there (LoadError::refused): a reply or file of more
// than the byte cap, more than five redirects, a path that is no regular file.
class TextLoader {
public:
    static constexpr double kDefaultTimeoutMs = 30000;
    static constexpr std::size_t kDefaultMaxBytes = 64u << 20;

    TextLoader();
    ~TextLoader();
    TextLoader(const TextLoader&) = delete;
    TextLoader& operator=(const TextLoader&) = delete;

    void load(const std::string& address);  // abandons a load under way; the last text is dropped
    void close();
    bool isLoading() const;

    void setTimeout(double ms);  // clamped to 1 ms .. 2^31 - 1 ms; NaN gives the default
    double getTimeout() const { return timeoutMs_; }
    void setMaxBytes(std::size_t bytes);  // counted on the bytes received or read

    const std::string& getData() const { return data_; }  // the last text loaded
    int getHttpStatus() const { return httpStatus_; }     // of the last completed load; 0 for files
    const std::string& getAddress() const { return address_; }

    Signal<const std::string&> onComplete;
    Signal<const LoadError&> onError;

private:
    std::unique_ptr<ByteFetch> fetch_;
    std::string data_;
    std::string address_;
    int httpStatus_ = 0;
    double timeoutMs_ = kDefaultTimeoutMs;
    std::size_t maxBytes_ = kDefaultMaxBytes;
};

}  // namespace vqmap
