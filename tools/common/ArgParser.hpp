#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vqmap {

// The command line of a program: flags (--name), options with a value (--name VALUE or
// --name=VALUE), positionals, and the usage text made from those declarations. Needs nothing but
// the standard library, so a program can parse (and answer --help or refuse bad arguments) before
// it starts anything that needs a display.
//
// Rules: -h and --help are always known; "--" makes every later argument a positional; a value is
// taken as it is, even when it starts with '-' ("--center -73,40"); a lone "-" is a positional; a
// flag or option given twice (unless declared repeated), an unknown name, a missing value, a value given to a flag, a
// missing required positional and a surplus positional are errors.
class ArgParser {
public:
    // program: the name in messages and usage; summary: lines printed under the usage line.
    ArgParser(std::string program, std::string summary);

    // Declarations, in the order the usage text lists them. name is the long name without "--".
    void addFlag(std::string name, std::string help);
    void addOption(std::string name, std::string valueName, std::string help);
    // An option that may be given any number of times, each time with `arity` values
    // ("--wms URL LAYERS" has two); values() gives them all in order.
    void addRepeatedOption(std::string name, std::string valueName, std::string help, std::size_t arity = 1);
    // Positionals are filled in declaration order; required ones must come before optional ones.
    void addPositional(std::string name, std::string help, bool required = true);
    // For a program with more than one form: the usage lines (each form after the program name,
    // one per line) in place of the one made from the declarations.
    void setForms(std::vector<std::string> forms) { forms_ = std::move(forms); }

    // False with error() set when the arguments break a rule above. args excludes the program
    // name. --help anywhere stops parsing with success and helpAsked() true.
    bool parse(const std::vector<std::string>& args);
    bool parse(int argc, const char* const* argv);

    bool helpAsked() const { return helpAsked_; }
    // For errors found after parse by the program itself (a value out of range).
    void setError(std::string message) { error_ = std::move(message); }
    const std::string& error() const { return error_; }

    bool has(std::string_view name) const;                          // a flag or option was given
    std::optional<std::string> value(std::string_view name) const;  // an option's value
    std::vector<std::string> values(std::string_view name) const;   // a repeated option's values
    std::optional<std::string> positional(std::string_view name) const;

    // "usage: PROGRAM [--flag] [--option VALUE] POS [POS]" (or the forms set) then the summary,
    // then one line for each declaration that has help text.
    std::string usage() const;
    const std::string& program() const { return program_; }

    // Option values, read strictly (the locale plays no part). The whole text as one number of
    // type T, nothing before or after it; a real must be finite.
    template <typename T>
    static bool parseWhole(std::string_view text, T& value) {
        const char* end = text.data() + text.size();
        const auto result = std::from_chars(text.data(), end, value);
        if (result.ec != std::errc() || result.ptr != end) return false;
        if constexpr (std::is_floating_point_v<T>) return std::isfinite(value);
        return true;
    }
    // "A" or "A-B" (a level range): whole numbers; one number gives first = last.
    static bool parseRange(std::string_view text, int& first, int& last);
    // Exactly count numbers apart by separator ("121.5,25.0"), each one whole and finite.
    static bool parseList(std::string_view text, char separator, double* values, std::size_t count);

private:
    struct Entry {
        enum class Kind { Flag, Option, Positional };
        Kind kind = Kind::Flag;
        std::string name;
        std::string valueName;
        std::string help;
        bool required = false;
        bool repeated = false;
        std::size_t arity = 1;
        bool given = false;
        std::string value;
        std::vector<std::string> values;  // of a repeated option
    };

    std::string synopsis() const;
    void add(Entry::Kind kind, std::string name, std::string valueName, std::string help, bool required);
    Entry* findNamed(std::string_view name);
    const Entry* find(std::string_view name) const;
    bool takeNamed(std::string_view argument, const std::vector<std::string>& args, std::size_t& i);
    bool takePositional(const std::string& argument);

    std::string program_;
    std::string summary_;
    std::vector<Entry> entries_;
    std::vector<std::string> forms_;
    std::string error_;
    bool helpAsked_ = false;
};

// The program's arguments without "--style FILE" (nor "--style=FILE", "-style ..."), null-terminated,
// for Qt, which reads --style as its own widget style.
std::vector<char*> withoutStyleOption(int argc, char** argv);

}  // namespace vqmap
