#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "vqmap/vectorstyle/Expression.hpp"
#include "vqmap/vectorstyle/StyleValue.hpp"
#include "vqmap/vectorstyle/StyleWarnings.hpp"

namespace vqmap {

namespace expression {
struct Stop;
}

// Turns an expression written as JSON (arrays, strings, numbers, booleans, null, held as
// StyleValue) into a tree of nodes, once. An operator outside the supported set, a wrong
// number of operands or nesting deeper than kMaxDepth is reported to the warnings by name and
// makes the whole expression empty, so the caller falls back (no filter, the default value).
class ExpressionCompiler {
public:
    static constexpr int kMaxDepth = 32;

    explicit ExpressionCompiler(StyleWarnings& warnings) : warnings_(warnings) {}

    // colorOutputs: the result is a colour, so string constants in output positions (the
    // outputs of match, case, step, interpolate, coalesce) are read as colours now, not per feature.
    Expression compile(const StyleValue& json, bool colorOutputs = false);
    // Whether the array is an expression: its first item names a supported operator.
    static bool isExpression(const StyleValue& json);

private:
    using NodePtr = std::shared_ptr<const ExpressionNode>;
    using Operands = std::vector<StyleValue>;
    using Builder = NodePtr (ExpressionCompiler::*)(std::string_view op, const Operands& args, int depth, bool color);
    struct Operator {
        std::string_view name;
        Builder build;
    };
    static const std::vector<Operator>& operators();

    NodePtr node(const StyleValue& json, int depth, bool color);
    NodePtr constant(const StyleValue& json, bool color);
    std::vector<NodePtr> nodes(const Operands& args, std::size_t from, int depth, bool color);
    NodePtr fail(std::string_view op, std::string_view why);

    NodePtr buildLookup(std::string_view op, const Operands& args, int depth, bool color);
    NodePtr buildNullary(std::string_view op, const Operands& args, int depth, bool color);
    NodePtr buildCompare(std::string_view op, const Operands& args, int depth, bool color);
    NodePtr buildLogical(std::string_view op, const Operands& args, int depth, bool color);
    NodePtr buildIn(std::string_view op, const Operands& args, int depth, bool color);
    NodePtr buildMatch(std::string_view op, const Operands& args, int depth, bool color);
    NodePtr buildCase(std::string_view op, const Operands& args, int depth, bool color);
    NodePtr buildVariadic(std::string_view op, const Operands& args, int depth, bool color);
    NodePtr buildLiteral(std::string_view op, const Operands& args, int depth, bool color);
    NodePtr buildInterpolate(std::string_view op, const Operands& args, int depth, bool color);
    NodePtr buildStep(std::string_view op, const Operands& args, int depth, bool color);
    bool readStops(std::string_view op, const Operands& args, std::size_t from, int depth, bool color,
                   std::vector<expression::Stop>& stops);

    StyleWarnings& warnings_;
    bool dependsOnZoom_ = false;
    bool dependsOnFeature_ = false;
};

}  // namespace vqmap
