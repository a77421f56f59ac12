#include "vqmap/platform/io/CodePage.hpp"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <utility>

#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Windows and DOS code page numbers, as .cpg files and the "CP" prefix write them.
std::string nameOfNumber(std::string_view number) {
    const std::string n(number);
    if (n == "65001") return "UTF-8";
    if (n == "950") return "Big5";
    if (n == "936") return "GBK";
    if (n == "932") return "Shift_JIS";
    if (n == "949") return "windows-949";
    if (n == "874" || (n.size() == 4 && n.compare(0, 3, "125") == 0)) return "windows-" + n;
    if (n == "20127") return "US-ASCII";
    // ISO 8859 as Windows numbers them (28591 to 28605) and as ESRI writes them (88591 to 885915).
    if (n.size() == 5 && n >= "28591" && n <= "28605") return "ISO-8859-" + std::to_string(std::stoi(n) - 28590);
    if (n.size() >= 5 && n.compare(0, 4, "8859") == 0) return "ISO-8859-" + n.substr(4);
    return "IBM" + n;  // DOS code pages: 437, 850, 852, 866
}

}  // namespace

struct CodePage::Converter {
    QStringDecoder decoder;
};

CodePage::CodePage(std::string name, std::unique_ptr<Converter> converter)
    : name_(std::move(name)), converter_(std::move(converter)) {}

CodePage::~CodePage() = default;

std::optional<std::string> CodePage::canonicalName(std::string_view name) {
    const std::string upper = toUpperAscii(trimBlanks(name));
    std::string_view key = upper;
    for (const std::string_view prefix : {"CP", "ANSI ", "ANSI", "WINDOWS-", "OEM ", "IBM"}) {
        if (key.size() > prefix.size() && key.substr(0, prefix.size()) == prefix &&
            allDigits(key.substr(prefix.size()))) {
            key.remove_prefix(prefix.size());
            break;
        }
    }
    std::string candidate;
    if (allDigits(key)) {
        candidate = nameOfNumber(key);
    } else if (key == "UTF8" || key == "UTF-8") {
        candidate = "UTF-8";
    } else {
        candidate = std::string(trimBlanks(name));
    }
    if (candidate.empty() || candidate.find('\0') != std::string::npos) return std::nullopt;
    if (!QStringDecoder(candidate.c_str()).isValid()) return std::nullopt;
    return candidate;
}

std::unique_ptr<CodePage> CodePage::forName(std::string_view name) {
    const auto canonical = canonicalName(name);
    if (!canonical) return nullptr;
    auto converter = std::make_unique<Converter>();
    converter->decoder = QStringDecoder(canonical->c_str(), QStringConverter::Flag::Stateless);
    if (!converter->decoder.isValid()) return nullptr;
    return std::unique_ptr<CodePage>(new CodePage(*canonical, std::move(converter)));
}

std::string CodePage::toUtf8(std::string_view bytes) const {
    // A stateless converter drops a multi-byte sequence cut at the end without a replacement; a
    // blank after it (a single byte in every code page, never a trail byte) makes the cut show.
    QByteArray input(bytes.data(), static_cast<qsizetype>(bytes.size()));
    input.append(' ');
    QString text = converter_->decoder.decode(input);
    if (text.endsWith(QLatin1Char(' '))) text.chop(1);
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace vqmap
