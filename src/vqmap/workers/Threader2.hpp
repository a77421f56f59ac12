#pragma once

#include "vqmap/workers/SharedQueue.hpp"

namespace vqmap {

// The process-wide queue for the requests of the second web-request family.
class Threader2 : public SharedQueue<Threader2> {
private:
    friend class SharedQueue<Threader2>;
    Threader2() = default;
};

}  // namespace vqmap
