/*
 * Returns the one Threader, allocated on first call and never deleted.
 */
#include "vqmap/workers/Threader.hpp"

namespace vqmap {

Threader& Threader::getInstance() {
    static Threader* const instance = new Threader();
    return *instance;
}

}  // namespace vqmap
