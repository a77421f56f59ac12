#pragma once

#include <string>
#include <utility>

#include "vqmap/utils/AddressRedaction.hpp"
#include "vqmap/utils/Signal.hpp"

namespace vqmap {

// A process-wide channel on which engine parts announce what they load. Each channel class
// (`Channel` names it, CRTP) is one object made on first use with its own listener list.
// Listeners take (kind, text) and are called synchronously inside the sending call, so they must
// not block. Nothing secret reaches a listener in the clear: every text goes through
// redactAddress first, so an address (or a layer id made from one) shows no key or password.
template <typename Channel>
class MessageChannel {
public:
    using Listener = Signal<const std::string&, const std::string&>::Function;

    MessageChannel(const MessageChannel&) = delete;
    MessageChannel& operator=(const MessageChannel&) = delete;

    static Channel& getInstance() {
        static Channel instance;
        return instance;
    }

    static void dispatchMessage(const std::string& kind, const std::string& text) {
        getInstance().onMessage.dispatch(kind, redactAddress(text));
    }
    // Identity as in Signal: adding a key again keeps it once; the key removes it.
    static void addListener(ListenerKey key, Listener f) { getInstance().onMessage.add(key, std::move(f)); }
    static ListenerKey addListener(Listener f) { return getInstance().onMessage.add(std::move(f)); }
    template <typename T, typename R, typename... Ps>
    static void addListener(T* object, R (T::*member)(Ps...)) {
        getInstance().onMessage.add(object, member);
    }
    static bool removeListener(const ListenerKey& key) { return getInstance().onMessage.remove(key); }
    template <typename T, typename R, typename... Ps>
    static bool removeListener(T* object, R (T::*member)(Ps...)) {
        return getInstance().onMessage.remove(object, member);
    }

    Signal<const std::string&, const std::string&> onMessage;

protected:
    MessageChannel() = default;
    ~MessageChannel() = default;
};

}  // namespace vqmap
