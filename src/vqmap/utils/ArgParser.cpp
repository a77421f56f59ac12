#include "vqmap/utils/ArgParser.hpp"

#include <algorithm>
#include <utility>

namespace vqmap {

namespace {

// Length of the valid UTF-8 sequence at the start of text, 0 when the first byte starts none
// (overlong forms, surrogates and code points past U+10FFFF are invalid).
std::size_t utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned min = 0;
    unsigned code = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, min = 0x800, code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, min = 0x10000, code = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

void appendEscapedByte(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

}  // namespace

ArgParser::ArgParser(std::string program, std::string summary)
    : program_(std::move(program)), summary_(std::move(summary)) {}

void ArgParser::add(Entry::Kind kind, std::string name, std::string valueName, std::string help, bool required) {
    Entry entry;
    entry.kind = kind;
    entry.name = std::move(name);
    entry.valueName = std::move(valueName);
    entry.help = std::move(help);
    entry.required = required;
    entries_.push_back(std::move(entry));
}

void ArgParser::addFlag(std::string name, std::string help) {
    add(Entry::Kind::Flag, std::move(name), {}, std::move(help), false);
}

void ArgParser::addOption(std::string name, std::string valueName, std::string help) {
    add(Entry::Kind::Option, std::move(name), std::move(valueName), std::move(help), false);
}

void ArgParser::addPositional(std::string name, std::string help, bool required) {
    add(Entry::Kind::Positional, std::move(name), {}, std::move(help), required);
}

bool ArgParser::parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

bool ArgParser::parse(const std::vector<std::string>& args) {
    for (Entry& entry : entries_) {
        entry.given = false;
        entry.value.clear();
    }
    error_.clear();
    helpAsked_ = false;
    bool onlyPositionals = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& argument = args[i];
        if (onlyPositionals || argument == "-" || argument.empty() || argument[0] != '-') {
            if (!takePositional(argument)) return false;
        } else if (argument == "--") {
            onlyPositionals = true;
        } else if (argument == "-h" || argument == "--help") {
            helpAsked_ = true;
            return true;
        } else if (argument.size() < 3 || argument[1] != '-') {
            error_ = "unknown option " + quote(argument);
            return false;
        } else if (!takeNamed(std::string_view(argument).substr(2), args, i)) {
            return false;
        }
    }
    for (const Entry& entry : entries_) {
        if (entry.kind == Entry::Kind::Positional && entry.required && !entry.given) {
            error_ = entry.name + " is missing";
            return false;
        }
    }
    return true;
}

bool ArgParser::takeNamed(std::string_view argument, const std::vector<std::string>& args, std::size_t& i) {
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    Entry* entry = findNamed(name);
    if (entry == nullptr) {
        error_ = "unknown option " + quote("--" + std::string(name));
        return false;
    }
    const std::string shown = "--" + entry->name;
    if (entry->given) {
        error_ = shown + " is given twice";
        return false;
    }
    if (entry->kind == Entry::Kind::Flag) {
        if (equals != std::string_view::npos) {
            error_ = shown + " takes no value";
            return false;
        }
    } else if (equals != std::string_view::npos) {
        entry->value = std::string(argument.substr(equals + 1));
    } else if (i + 1 < args.size()) {
        entry->value = args[++i];
    } else {
        error_ = shown + " needs a value " + entry->valueName;
        return false;
    }
    entry->given = true;
    return true;
}

bool ArgParser::takePositional(const std::string& argument) {
    for (Entry& entry : entries_) {
        if (entry.kind == Entry::Kind::Positional && !entry.given) {
            entry.value = argument;
            entry.given = true;
            return true;
        }
    }
    error_ = "unexpected argument " + quote(argument);
    return false;
}

ArgParser::Entry* ArgParser::findNamed(std::string_view name) {
    for (Entry& entry : entries_) {
        // Skips positionals, so "--input" cannot set a positional named "input".
        if (entry.kind != Entry::Kind::Positional && entry.name == name) return &entry;
    }
    return nullptr;
}

// Unlike findNamed this also matches positionals, which is why the callers check the kind. If two
// entries share a name, the first declared is found.
const ArgParser::Entry* ArgParser::find(std::string_view name) const {
    for (const Entry& entry : entries_) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

bool ArgParser::has(std::string_view name) const {
    const Entry* entry = find(name);
    return entry != nullptr && entry->kind != Entry::Kind::Positional && entry->given;
}

std::optional<std::string> ArgParser::value(std::string_view name) const {
    const Entry* entry = find(name);
    // Tells an option not given (nullopt) from one given with empty text, as in "--name=".
    if (entry == nullptr || entry->kind != Entry::Kind::Option || !entry->given) return std::nullopt;
    return entry->value;
}

std::optional<std::string> ArgParser::positional(std::string_view name) const {
    const Entry* entry = find(name);
    if (entry == nullptr || entry->kind != Entry::Kind::Positional || !entry->given) return std::nullopt;
    return entry->value;
}

std::string ArgParser::synopsis() const {
    std::string text = "usage: " + program_;
    // Forms, when present, replace the generated line; further ones are indented by 7 spaces, the
    // width of "usage: ".
    if (!forms_.empty()) {
        for (std::size_t i = 0; i < forms_.size(); ++i)
            text += (i == 0 ? " " : "\n       " + program_ + " ") + forms_[i];
        return text;
    }
    for (const Entry& entry : entries_) {
        switch (entry.kind) {
            case Entry::Kind::Flag:
                text += " [--" + entry.name + "]";
                break;
            case Entry::Kind::Option:
                text += " [--" + entry.name + " " + entry.valueName + "]";
                break;
            case Entry::Kind::Positional:
                text += entry.required ? " " + entry.name : " [" + entry.name + "]";
                break;
        }
    }
    return text;
}

std::string ArgParser::usage() const {
    std::string text = synopsis() + "\n" + summary_;
    if (!summary_.empty() && summary_.back() != '\n') text += '\n';
    for (const Entry& entry : entries_) {
        // An entry without help text is left out of this list, though the generated synopsis still
        // names it.
        if (entry.help.empty()) continue;
        std::string head = entry.kind == Entry::Kind::Positional ? entry.name : "--" + entry.name;
        if (entry.kind == Entry::Kind::Option) head += " " + entry.valueName;
        // Pads the name to 22 characters so the help texts line up; a head of 25 grows to 27,
        // keeping a gap of two spaces.
        head.resize(std::max<std::size_t>(head.size() + 2, 22), ' ');
        text += "  " + head + entry.help + "\n";
    }
    return text;
}

std::string ArgParser::quote(std::string_view text, std::size_t maxBytes) {
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = utf8Length(text.substr(i));
        if (i + std::max<std::size_t>(length, 1) > maxBytes) break;
        const auto c = static_cast<unsigned char>(text[i]);
        // C1 controls (U+0080 to U+009F) steer terminals as much as the C0 ones do.
        const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (length == 0) {
            appendEscapedByte(out, c);
        } else if (c1) {
            appendEscapedByte(out, c);
            appendEscapedByte(out, static_cast<unsigned char>(text[i + 1]));
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            appendEscapedByte(out, c);
        } else {
            out.append(text.substr(i, length));
        }
        i += std::max<std::size_t>(length, 1);
    }
    if (i < text.size()) out += "\xE2\x80\xA6";  // …
    out += '"';
    return out;
}

}  // namespace vqmap
