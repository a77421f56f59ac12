#pragma once

#include "vqmap/utils/MessageChannel.hpp"

namespace vqmap {

// The channel of what layers and requests say as they load, by kind: "TileLayer", "Protocol" and
// "Protocol2" (requests), "WfsLayer", "DrawingLayer" (data sources the facade could not read); the
// facade's message listeners subscribe here.
class DebugSignal : public MessageChannel<DebugSignal> {
    friend class MessageChannel<DebugSignal>;
    DebugSignal() = default;
};

}  // namespace vqmap
