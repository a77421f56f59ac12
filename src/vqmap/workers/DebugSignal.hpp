#pragma once

#include <string>
#include <utility>

#include "vqmap/workers/MessageChannel.hpp"

namespace vqmap {

// The process-wide channel of "TileLayer" and "Protocol" messages; the facade's message listeners subscribe here.
// Its listener list is its own, separate from every other channel's.
class DebugSignal : public MessageChannel {
public:
    static DebugSignal& getInstance();

    static void dispatchMessage(const std::string& kind, const std::string& text) {
        getInstance().onMessage.dispatch(kind, text);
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

private:
    DebugSignal() = default;
};

}  // namespace vqmap
