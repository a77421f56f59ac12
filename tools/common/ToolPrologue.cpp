/*
 * Turns the outcome of parsing into an exit status and the text printed with it. parse runs the
 * parser and passes its results to answer, which leaves failures to refuse.
 */
#include "common/ToolPrologue.hpp"

namespace vqmap {

std::optional<int> ToolPrologue::parse(ArgParser& parser, int argc, const char* const* argv, std::ostream& out,
                                       std::ostream& err) {
    const bool parsed = parser.parse(argc, argv);
    return answer(parser.program(), parsed, parser.helpAsked(), parser.error(), parser.usage(), out, err);
}

std::optional<int> ToolPrologue::answer(std::string_view program, bool parsed, bool helpAsked, std::string_view problem,
                                        std::string_view usage, std::ostream& out, std::ostream& err) {
    // Tested before helpAsked, so a failed parse ends with status 2 whatever that flag says.
    if (!parsed) return refuse(program, problem, usage, err);
    if (!helpAsked) return std::nullopt;
    out << usage;
    return 0;
}

int ToolPrologue::refuse(std::string_view program, std::string_view problem, std::string_view usage,
                         std::ostream& err) {
    err << program << ": " << problem << '\n' << usage;
    return 2;
}

}  // namespace vqmap
