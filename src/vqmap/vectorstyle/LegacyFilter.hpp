#pragma once

#include "vqmap/vectorstyle/StyleValue.hpp"
#include "vqmap/vectorstyle/StyleWarnings.hpp"

namespace vqmap {

// The older filter language of the style format (["==", "class", "park"], ["in", "$type", ...])
// and its translation into expressions with the same meaning.
//
// The two languages differ where a property is missing: a legacy comparison with a missing
// property is false (and its negation, !=, !in, true), even against null, whereas the
// expression ["==", ["get", "k"], null] is true for a missing k. Keys "$type" and "$id" stand
// for the geometry type and the feature id.
class LegacyFilter {
public:
    // Whether a filter is written as an expression: the style format's rule, which looks at the
    // operator and at whether its operands are arrays (["==", "k", 1] is legacy,
    // ["==", ["get", "k"], 1] an expression; "!in", "!has", "none" are always legacy).
    static bool isExpression(const StyleValue& filter);
    // The expression for a legacy filter; null (with a warning naming the fault) for a malformed one.
    static StyleValue toExpression(const StyleValue& filter, StyleWarnings& warnings);

private:
    static StyleValue comparison(const StyleValue& filter, StyleWarnings& warnings);
    static StyleValue membership(const StyleValue& filter, StyleWarnings& warnings);
    static StyleValue combination(const StyleValue& filter, StyleWarnings& warnings);
};

}  // namespace vqmap
