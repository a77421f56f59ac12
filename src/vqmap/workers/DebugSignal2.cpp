/*
 * Returns one function-local DebugSignal2, built when getInstance is first called.
 */
#include "vqmap/workers/DebugSignal2.hpp"

namespace vqmap {

DebugSignal2& DebugSignal2::getInstance() {
    static DebugSignal2 instance;
    return instance;
}

}  // namespace vqmap
