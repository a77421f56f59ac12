#pragma once

namespace vqmap {

// Number reading for the coordinate texts of KML and GML: strict, locale-free and without copies.
class CoordinateScan {
public:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static const char* skipSpaces(const char* p, const char* end) {
        while (p < end && isSpace(*p)) ++p;
        return p;
    }
    // Reads a finite decimal number at p: an optional sign, digits with an optional point (or a
    // point and digits), an optional exponent. On success moves p past it; otherwise leaves p
    // where it was. "inf", "nan", hexadecimal and out-of-range numbers are refused.
    static bool number(const char*& p, const char* end, double& value);
};

}  // namespace vqmap
