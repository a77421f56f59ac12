#pragma once

#include "vqmap/utils/MessageChannel.hpp"

namespace vqmap {

// The channel of "Protocol2" messages; nothing in the engine listens to it.
class DebugSignal2 : public MessageChannel<DebugSignal2> {
    friend class MessageChannel<DebugSignal2>;
    DebugSignal2() = default;
};

}  // namespace vqmap
