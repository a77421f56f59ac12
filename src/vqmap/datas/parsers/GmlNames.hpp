#pragma once

#include <string>
#include <string_view>

namespace vqmap {

// Attribute keys as XML element names and back, reversibly, for the engine's own "velqo:"
// elements. A key is any text ("topp:NAME", "名稱", "2nd field", ""); a name must be an XML 1.0
// name without a colon. Each character that may not stand where it is (a colon, a blank, a
// leading digit, a control character) is written "_xHHHH_" (its code point in 4 upper-case hex
// digits, or 8 above U+FFFF); a byte that is not valid UTF-8 is written as the code point
// U+DC00 + byte, which valid text never holds; a "_" followed by "x" is written "_x005F_" so it
// is not taken for an escape; the empty key is "_x_". Every other character, CJK included, is
// kept as it is.
class GmlNames {
public:
    static std::string toXmlName(std::string_view key);
    // The key a name stands for. Sequences that are not escapes are kept as written.
    static std::string fromXmlName(std::string_view name);
};

}  // namespace vqmap
