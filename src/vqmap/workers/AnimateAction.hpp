#pragma once

#include <cstdint>
#include <functional>

#include "vqmap/workers/Action.hpp"

namespace vqmap {

// One queued animation step of a map. The map keeps one counter per kind and lowers the one
// named by `type` when it takes the step from its queue.
class AnimateAction : public Action {
public:
    static constexpr std::int32_t MOVE = 0;
    static constexpr std::int32_t ZOOM = 1;

    AnimateAction(std::int32_t kind, std::function<void()> method) : Action(std::move(method)), type(kind) {}

    const std::int32_t type;
};

}  // namespace vqmap
