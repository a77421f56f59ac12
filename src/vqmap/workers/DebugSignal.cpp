/*
 * Returns one function-local DebugSignal, built when getInstance is first called.
 */
#include "vqmap/workers/DebugSignal.hpp"

namespace vqmap {

DebugSignal& DebugSignal::getInstance() {
    static DebugSignal instance;
    return instance;
}

}  // namespace vqmap
