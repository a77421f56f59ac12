#pragma once

#include <string>

#include "vqmap/utils/Signal.hpp"

namespace vqmap {

// The developer trace of the vector data parts: timings of drawing-layer redraws
// ("drawCanvas: " and the seconds), candidate counts of box queries and what providers could
// not open. Lines go to whoever listens (a test, a tool's --verbose); nobody listens by default
// and users never see them. Every line goes through redactAddress first: no key in a log.
class DevLog {
public:
    DevLog() = delete;

    static Signal<const std::string&>& onLine();
    static void write(const std::string& line);
    // Whether anyone listens: callers skip composing lines nobody reads.
    static bool active() { return onLine().getNumListeners() > 0; }
};

}  // namespace vqmap
