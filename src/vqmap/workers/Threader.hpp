#pragma once

#include "vqmap/workers/SharedQueue.hpp"

namespace vqmap {

// The process-wide queue for the start of the next step of a command group after one succeeded.
class Threader : public SharedQueue<Threader> {
private:
    friend class SharedQueue<Threader>;
    Threader() = default;
};

}  // namespace vqmap
