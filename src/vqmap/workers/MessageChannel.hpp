#pragma once

#include <string>

#include "vqmap/utils/Signal.hpp"

namespace vqmap {

// A channel on which engine parts announce what they load: listeners take (kind, text) and are
// called synchronously, inside the call that sends, so they must not block. Nothing secret may
// be sent in the clear (a key inside a URL is redacted by the sender).
class MessageChannel {
public:
    using Listener = Signal<const std::string&, const std::string&>::Function;

    virtual ~MessageChannel() = default;
    MessageChannel(const MessageChannel&) = delete;
    MessageChannel& operator=(const MessageChannel&) = delete;

    Signal<const std::string&, const std::string&> onMessage;

protected:
    MessageChannel() = default;
};

}  // namespace vqmap
