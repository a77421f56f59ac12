/*
 * Returns the one Threader2, allocated on first call and never deleted.
 */
#include "vqmap/workers/Threader2.hpp"

namespace vqmap {

Threader2& Threader2::getInstance() {
    static Threader2* const instance = new Threader2();
    return *instance;
}

}  // namespace vqmap
