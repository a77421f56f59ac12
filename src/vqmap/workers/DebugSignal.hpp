#pragma once

#include "vqmap/workers/MessageChannel.hpp"

namespace vqmap {

// The channel of "TileLayer" and "Protocol" messages; the facade's message listeners subscribe here.
class DebugSignal : public MessageChannel<DebugSignal> {
    friend class MessageChannel<DebugSignal>;
    DebugSignal() = default;
};

}  // namespace vqmap
