#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/vectorstyle/StyleDocument.hpp"

namespace vqmap {

// The outcome of reading a style: a document, or the reason there is none.
struct StyleReadResult {
    std::optional<StyleDocument> document;
    std::string error;  // empty when document holds
};

// Reads a style document of the style format, version 8, in the subset the README lists.
//
// Refused outright (no document, error says why): text that is not JSON (the error names the
// byte offset, counted from 0, where reading stopped), JSON nested deeper than kMaxNesting,
// a top level that is not an object, a version other than 8, sources or layers of the wrong
// JSON type. Everything else that falls outside the subset (a layer type, a property, an
// operator, a source type, a malformed expression) is skipped with a warning naming it, once:
// a skipped layer is left out, a skipped property keeps its default, and a layer whose filter
// cannot be read draws nothing rather than everything.
class StyleReader {
public:
    static constexpr std::size_t kMaxNesting = 64;

    static StyleReadResult read(std::string_view text);
    // One expression or legacy filter written as JSON text, compiled as a layer's filter would be
    // (asFilter) or as a property value of any kind. Empty when it cannot be read; the reasons
    // are appended to warnings.
    static Expression readExpression(std::string_view json, bool asFilter, std::vector<std::string>& warnings);
};

}  // namespace vqmap
