/*
 * Keeps a list of declared arguments, reads a command line against it and makes the usage text
 * from it. The add methods append to entries_; parse wipes the results of an earlier run and hands
 * the arguments to takeNamed or takePositional, which store what was given in those same entries.
 * The lookups read them afterwards, so declarations come first, then parse, then lookups. A broken
 * rule ends parsing at once, with the reason in error_.
 */
#include "common/ArgParser.hpp"

#include <algorithm>
#include <utility>

#include "vqmap/utils/Text.hpp"

namespace vqmap {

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

void ArgParser::addRepeatedOption(std::string name, std::string valueName, std::string help, std::size_t arity) {
    add(Entry::Kind::Option, std::move(name), std::move(valueName), std::move(help), false);
    // add appends, so back() is the entry just declared.
    entries_.back().repeated = true;
    // An arity of 0 becomes 1: takeNamed reads values.back() after taking arity values, which
    // needs at least one.
    entries_.back().arity = std::max<std::size_t>(arity, 1);
}

void ArgParser::addPositional(std::string name, std::string help, bool required) {
    add(Entry::Kind::Positional, std::move(name), {}, std::move(help), required);
}

bool ArgParser::parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

bool ArgParser::parse(const std::vector<std::string>& args) {
    for (Entry& entry : entries_) {
        entry.given = false;
        entry.value.clear();
        entry.values.clear();
    }
    error_.clear();
    helpAsked_ = false;
    bool onlyPositionals = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& argument = args[i];
        // Tested first so that after "--" even "--help" counts as a positional. A lone "-" and an
        // empty argument count as one too.
        if (onlyPositionals || argument == "-" || argument.empty() || argument[0] != '-') {
            if (!takePositional(argument)) return false;
        } else if (argument == "--") {
            onlyPositionals = true;
        } else if (argument == "-h" || argument == "--help") {
            // Returns before the check for required positionals, so --help succeeds on a line that
            // is otherwise incomplete. A fault in an earlier argument has already returned false.
            helpAsked_ = true;
            return true;
        } else if (argument.size() < 3 || argument[1] != '-') {
            // Words with a single dash, such as "-x" or "-levels", end here: -h is the one short
            // form known.
            error_ = "unknown option " + quoteForMessage(argument);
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

// argument comes without its two dashes. i is the caller's loop index and is moved past the values
// taken, so parse does not read them again as arguments. In "name=a=b" the first '=' splits,
// giving the value "a=b".
bool ArgParser::takeNamed(std::string_view argument, const std::vector<std::string>& args, std::size_t& i) {
    const std::size_t equals = argument.find('=');
    // Without '=' equals is npos, and substr then gives the whole text as the name.
    const std::string_view name = argument.substr(0, equals);
    Entry* entry = findNamed(name);
    if (entry == nullptr) {
        error_ = "unknown option " + quoteForMessage("--" + std::string(name));
        return false;
    }
    const std::string shown = "--" + entry->name;
    if (entry->given && !entry->repeated) {
        error_ = shown + " is given twice";
        return false;
    }
    if (entry->kind == Entry::Kind::Flag) {
        if (equals != std::string_view::npos) {
            error_ = shown + " takes no value";
            return false;
        }
    } else if (equals != std::string_view::npos && entry->arity == 1) {
        // Only an option with one value may use '='. "--name=" is accepted and gives an empty
        // value.
        entry->value = std::string(argument.substr(equals + 1));
    } else if (equals == std::string_view::npos && i + entry->arity < args.size()) {
        // The condition makes sure that all values exist: with i = 3 and arity 2 they are args[4]
        // and args[5], so args must hold at least 6. What they start with is not looked at.
        for (std::size_t k = 0; k < entry->arity; ++k) entry->values.push_back(args[++i]);
        entry->value = entry->values.back();
    } else {
        error_ = shown + " needs " + (entry->arity == 1 ? "a value " : "the values ") + entry->valueName;
        return false;
    }
    // The separate form has already filled values; this adds the one from '=', so values() answers
    // alike for both forms.
    if (equals != std::string_view::npos) entry->values.push_back(entry->value);
    entry->given = true;
    return true;
}

// The given mark, not the text, shows that a positional is filled, so an empty argument uses one
// up as well.
bool ArgParser::takePositional(const std::string& argument) {
    for (Entry& entry : entries_) {
        if (entry.kind == Entry::Kind::Positional && !entry.given) {
            entry.value = argument;
            entry.given = true;
            return true;
        }
    }
    error_ = "unexpected argument " + quoteForMessage(argument);
    return false;
}

// Skips positionals, so "--OUT_DIR" stays an unknown option even when a positional has that name.
ArgParser::Entry* ArgParser::findNamed(std::string_view name) {
    for (Entry& entry : entries_) {
        if (entry.kind != Entry::Kind::Positional && entry.name == name) return &entry;
    }
    return nullptr;
}

// Looks through all kinds and returns the first match, so the public lookups check the kind
// themselves.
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

// Splits at the first '-': "12-16" gives 12 and 16, while "-3" fails because the part before the
// dash is empty. "16-12" passes, so callers that need an order must check it. After a failure
// first may already have changed.
bool ArgParser::parseRange(std::string_view text, int& first, int& last) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        if (!parseWhole(text, first)) return false;
        last = first;
        return true;
    }
    return parseWhole(text.substr(0, dash), first) && parseWhole(text.substr(dash + 1), last);
}

// Each number but the last ends at the next separator, and the last takes all that is left. So
// "1,2,3" with count 2 fails on "2,3", and "1" fails because no separator is found. Numbers read
// before the failure are already in values.
bool ArgParser::parseList(std::string_view text, char separator, double* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t cut = i + 1 < count ? text.find(separator) : text.size();
        if (cut == std::string_view::npos || !parseWhole(text.substr(0, cut), values[i])) return false;
        // In the last round cut + 1 is one more than the text holds, and remove_prefix must not be
        // asked for more than there is.
        text.remove_prefix(std::min(text.size(), cut + 1));
    }
    return true;
}

std::vector<std::string> ArgParser::values(std::string_view name) const {
    const Entry* entry = find(name);
    if (entry == nullptr || entry->kind != Entry::Kind::Option) return {};
    return entry->values;
}

// For a repeated option this is the last value given. An unknown name, another kind and an option
// not given all yield nullopt.
std::optional<std::string> ArgParser::value(std::string_view name) const {
    const Entry* entry = find(name);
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
    if (!forms_.empty()) {
        // Later forms are indented by seven blanks, the width of "usage: ", so that the program
        // names line up.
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
        if (entry.help.empty()) continue;
        std::string head = entry.kind == Entry::Kind::Positional ? entry.name : "--" + entry.name;
        if (entry.kind == Entry::Kind::Option) head += " " + entry.valueName;
        // Pads to 22 characters but leaves at least two blanks: "--check" grows from 7 to 22, a
        // head of 30 to 32.
        head.resize(std::max<std::size_t>(head.size() + 2, 22), ' ');
        text += "  " + head + entry.help + "\n";
    }
    return text;
}

// The result holds argv's own pointers, not copies, so the argument texts must outlive it.
std::vector<char*> withoutStyleOption(int argc, char** argv) {
    std::vector<char*> kept;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--style" || arg == "-style") {
            ++i;  // and its value
        } else if (!arg.starts_with("--style=") && !arg.starts_with("-style=")) {
            kept.push_back(argv[i]);
        }
    }
    // The null counts in size(), so the number of arguments is size() - 1.
    kept.push_back(nullptr);
    return kept;
}

}  // namespace vqmap
