#include "vqmap/protocols/google/FusionSql.hpp"

#include <stdexcept>

#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

bool isIdCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Why the name has no quoted form; empty when it has one.
std::string whyNotQuotable(std::string_view name) {
    if (name.empty()) return "it is empty";
    for (std::size_t at = 0; at < name.size();) {
        const auto byte = static_cast<unsigned char>(name[at]);
        if (byte == '"') return "it holds a double quote";
        if (byte == '\\') return "it holds a backslash";
        if (byte < 0x20 || byte == 0x7F) return "it holds a control character";
        const std::size_t length = utf8SequenceLength(name.substr(at));
        if (length == 0) return "it is not UTF-8 text";
        // C1 controls (U+0080 to U+009F) are two bytes, 0xC2 0x80..0x9F.
        if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(name[at + 1]) < 0xA0) {
            return "it holds a control character";
        }
        at += length;
    }
    return {};
}

}  // namespace

bool FusionSql::isTableId(std::string_view id) {
    if (id.empty() || id.size() > MAX_TABLE_ID) return false;
    // SQL reads two hyphens as the start of a comment: the rest of the statement would go.
    if (id.find("--") != std::string_view::npos) return false;
    for (const char c : id) {
        if (!isIdCharacter(c)) return false;
    }
    return true;
}

std::string FusionSql::checkTableId(std::string_view id) {
    if (!isTableId(id)) {
        throw std::invalid_argument("Fusion table id " + quoteForMessage(id) + " refused: an id is 1 to " +
                                    std::to_string(MAX_TABLE_ID) + " letters, digits, '-' or '_', without \"--\"");
    }
    return std::string(id);
}

std::string FusionSql::quoteIdentifier(std::string_view name) {
    const std::string why = whyNotQuotable(name);
    if (!why.empty()) throw std::invalid_argument("Fusion column name " + quoteForMessage(name) + " refused: " + why);
    return "\"" + std::string(name) + "\"";
}

}  // namespace vqmap
