#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vqmap {

// Text in a legacy code page to UTF-8, for attribute tables that name their code page (the .cpg
// file beside a Shapefile). The converters are the platform's (Qt on ICU), so they cover UTF-8,
// Big5, GBK, Shift_JIS, EUC-KR, the Windows code pages 874 and 1250 to 1258, the DOS code pages
// and ISO 8859.
class CodePage {
public:
    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    // The converter's name for a code page named as .cpg files write it, blanks and case aside:
    // "UTF-8", "UTF8" and "65001" give "UTF-8"; "950", "CP950", "ANSI 950" and "Big5" give "Big5";
    // "1252", "CP1252" and "windows-1252" give "windows-1252"; "88591" and "28591" give
    // "ISO-8859-1"; other names are given to the platform as they are. Nothing when the platform
    // has no converter for it.
    static std::optional<std::string> canonicalName(std::string_view name);
    // A converter for the code page, or null when the platform has none.
    static std::unique_ptr<CodePage> forName(std::string_view name);

    const std::string& getName() const { return name_; }
    // The bytes as UTF-8, always valid. Each call stands alone: a sequence cut at the end of the
    // bytes becomes U+FFFD; other bytes that do not decode are replaced or dropped, as the
    // platform's converter does.
    std::string toUtf8(std::string_view bytes) const;

private:
    struct Converter;
    CodePage(std::string name, std::unique_ptr<Converter> converter);

    std::string name_;
    std::unique_ptr<Converter> converter_;
};

}  // namespace vqmap
