/*
 * Each line is redacted, then dispatched synchronously to listeners of one signal made on first
 * use.
 */
#include "vqmap/utils/DevLog.hpp"

#include "vqmap/utils/AddressRedaction.hpp"

namespace vqmap {

Signal<const std::string&>& DevLog::onLine() {
    static Signal<const std::string&> signal;
    return signal;
}

void DevLog::write(const std::string& line) { onLine().dispatch(redactAddress(line)); }

}  // namespace vqmap
