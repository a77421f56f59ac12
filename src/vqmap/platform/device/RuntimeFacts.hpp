#pragma once

#include <string>

namespace vqmap {

// What the running platform says about itself, for applications that adapt to the device.
class RuntimeFacts {
public:
    // The runtime's version text: a platform prefix, a blank and the toolkit's version, e.g.
    // "LNX 6.4.2". Prefixes: "AND" Android, "IOS" iOS, "QNX" BlackBerry, "WIN" Windows, "MAC"
    // macOS, "LNX" anything else.
    static std::string runtimeVersion();
    // The operating system's own name and version, e.g. "Debian GNU/Linux 12 (bookworm)".
    static std::string osText();
    // Dots per inch of the primary screen in the units the application lays out in (logical
    // pixels); 0 without a screen or before the GUI application exists.
    static double screenDpi();
};

}  // namespace vqmap
