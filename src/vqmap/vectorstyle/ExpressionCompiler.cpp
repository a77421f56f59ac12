/*
 * Compiles a JSON value recursively into a shared tree of evaluation nodes. Each array is
 * dispatched by its first item through one operator table to a builder, which checks the operand
 * count, compiles its operands through the same dispatcher and creates the node. A null pointer
 * means failure and travels up unchanged, so one bad operand discards the whole tree. Builders
 * that read the zoom or the feature set a member flag on the way, and the finished expression
 * takes those flags with it. Since the flags are members, an instance can run one compilation at a
 * time.
 */
#include "vqmap/vectorstyle/ExpressionCompiler.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "vqmap/vectorstyle/ExpressionNodes.hpp"

namespace vqmap {

namespace ex = expression;

// The one list of supported operators: both the dispatch in node() and isExpression() search it,
// so a row added here takes effect in both. Several names share a builder, which tells them apart
// by the op argument.
const std::vector<ExpressionCompiler::Operator>& ExpressionCompiler::operators() {
    static const std::vector<Operator> table = {
        {"get", &ExpressionCompiler::buildLookup},
        {"has", &ExpressionCompiler::buildLookup},
        {"id", &ExpressionCompiler::buildNullary},
        {"zoom", &ExpressionCompiler::buildNullary},
        {"geometry-type", &ExpressionCompiler::buildNullary},
        {"==", &ExpressionCompiler::buildCompare},
        {"!=", &ExpressionCompiler::buildCompare},
        {"<", &ExpressionCompiler::buildCompare},
        {"<=", &ExpressionCompiler::buildCompare},
        {">", &ExpressionCompiler::buildCompare},
        {">=", &ExpressionCompiler::buildCompare},
        {"!", &ExpressionCompiler::buildLogical},
        {"all", &ExpressionCompiler::buildLogical},
        {"any", &ExpressionCompiler::buildLogical},
        {"in", &ExpressionCompiler::buildIn},
        {"match", &ExpressionCompiler::buildMatch},
        {"case", &ExpressionCompiler::buildCase},
        {"coalesce", &ExpressionCompiler::buildVariadic},
        {"to-string", &ExpressionCompiler::buildVariadic},
        {"to-number", &ExpressionCompiler::buildVariadic},
        {"concat", &ExpressionCompiler::buildVariadic},
        {"literal", &ExpressionCompiler::buildLiteral},
        {"interpolate", &ExpressionCompiler::buildInterpolate},
        {"step", &ExpressionCompiler::buildStep},
    };
    return table;
}

// An array of plain data such as ["a", "b"] gives false because "a" is in no row; a data array
// that happens to begin with "get" or "in" counts as an expression.
bool ExpressionCompiler::isExpression(const StyleValue& json) {
    const auto& items = json.asArray();
    if (items.empty() || items.front().type() != StyleValue::Type::String) return false;
    const auto& table = operators();
    const std::string_view name = items.front().asString();
    return std::any_of(table.begin(), table.end(), [&](const Operator& o) { return o.name == name; });
}

Expression ExpressionCompiler::compile(const StyleValue& json, bool colorOutputs) {
    // Flags left by an earlier compile() on this instance would otherwise mark a constant
    // expression as dependent.
    dependsOnZoom_ = false;
    dependsOnFeature_ = false;
    NodePtr root = node(json, 0, colorOutputs);
    if (!root) return {};
    return Expression(std::move(root), dependsOnZoom_, dependsOnFeature_);
}

// Returns null so that a builder can report and give up in one return statement; readStops() uses
// it for the warning alone.
ExpressionCompiler::NodePtr ExpressionCompiler::fail(std::string_view op, std::string_view why) {
    warnings_.add("expression '" + std::string(op) + "': " + std::string(why));
    return nullptr;
}

// Builds the leaf for a scalar or a 'literal' value. In a colour position a string that parses
// becomes a colour once, here; one that does not parse stays a string and raises no warning.
ExpressionCompiler::NodePtr ExpressionCompiler::constant(const StyleValue& json, bool color) {
    if (color && json.type() == StyleValue::Type::String) {
        if (const auto parsed = StyleColor::parse(json.asString())) {
            return std::make_shared<ex::Constant>(StyleValue::color(*parsed));
        }
    }
    // The text is copied into the node, so the tree does not rely on the JSON's string storage.
    if (json.type() == StyleValue::Type::String)
        return std::make_shared<ex::Constant>(StyleValue::ownedString(std::string(json.asString())));
    return std::make_shared<ex::Constant>(json);
}

ExpressionCompiler::NodePtr ExpressionCompiler::node(const StyleValue& json, int depth, bool color) {
    if (json.type() != StyleValue::Type::Array) return constant(json, color);
    // The root is at depth 0, so arrays at depths 0 to 31 compile and one at 32 is refused.
    // Scalars have already returned above, so they may sit at depth 32. The bound also limits the
    // recursion of evaluate(), which follows the same tree.
    if (depth >= kMaxDepth) return fail("nesting", "deeper than " + std::to_string(kMaxDepth) + " levels");
    const Operands& items = json.asArray();
    if (items.empty() || items.front().type() != StyleValue::Type::String) {
        return fail("array", "an array value must be wrapped in 'literal'");
    }
    const std::string_view name = items.front().asString();
    for (const Operator& o : operators()) {
        // The depth goes up once here; builders hand it to their operands as they got it. A
        // builder that raised it again would halve the usable nesting.
        if (o.name == name) return (this->*o.build)(name, items, depth + 1, color);
    }
    warnings_.add("unsupported expression operator '" + std::string(name) + "'");
    return nullptr;
}

// Compiles the arguments from index from onwards. One failure empties the whole result, which
// looks the same as having no operands, so callers must compare the count with the one they
// expect.
std::vector<ExpressionCompiler::NodePtr> ExpressionCompiler::nodes(const Operands& args, std::size_t from, int depth,
                                                                   bool color) {
    std::vector<NodePtr> out;
    for (std::size_t i = from; i < args.size(); ++i) {
        NodePtr n = node(args[i], depth, color);
        if (!n) return {};
        out.push_back(std::move(n));
    }
    return out;
}

ExpressionCompiler::NodePtr ExpressionCompiler::buildLookup(std::string_view op, const Operands& args, int, bool) {
    if (args.size() != 2) return fail(op, "takes one property name (the object form is not supported)");
    if (args[1].type() != StyleValue::Type::String) return fail(op, "the property name must be a string");
    // The flag has to be set by each builder whose node reads the feature; without it a drawer
    // could reuse the first feature's value for the whole layer.
    dependsOnFeature_ = true;
    std::string key(args[1].asString());
    if (op == "has") return std::make_shared<ex::Has>(std::move(key));
    return std::make_shared<ex::Get>(std::move(key));
}

ExpressionCompiler::NodePtr ExpressionCompiler::buildNullary(std::string_view op, const Operands& args, int, bool) {
    if (args.size() != 1) return fail(op, "takes no operand");
    if (op == "zoom") {
        dependsOnZoom_ = true;
        return std::make_shared<ex::Zoom>();
    }
    dependsOnFeature_ = true;
    if (op == "id") return std::make_shared<ex::FeatureId>();
    return std::make_shared<ex::GeometryTypeOf>();
}

ExpressionCompiler::NodePtr ExpressionCompiler::buildCompare(std::string_view op, const Operands& args, int depth,
                                                             bool) {
    if (args.size() != 3) return fail(op, "takes two operands (a collator is not supported)");
    auto operands = nodes(args, 1, depth, false);
    // The count of args was checked above, so any other size means an operand failed and has
    // already been reported.
    if (operands.size() != 2) return nullptr;
    static constexpr std::pair<std::string_view, ex::Compare::Op> kOps[] = {
        {"==", ex::Compare::Op::Equal},     {"!=", ex::Compare::Op::NotEqual}, {"<", ex::Compare::Op::Less},
        {"<=", ex::Compare::Op::LessEqual}, {">", ex::Compare::Op::Greater},   {">=", ex::Compare::Op::GreaterEqual}};
    // The search cannot miss, as the operator table sends just these six names here; the result is
    // therefore used unchecked. A new comparison needs a row in both tables.
    const auto it = std::find_if(std::begin(kOps), std::end(kOps), [&](const auto& p) { return p.first == op; });
    return std::make_shared<ex::Compare>(it->second, operands[0], operands[1]);
}

ExpressionCompiler::NodePtr ExpressionCompiler::buildLogical(std::string_view op, const Operands& args, int depth,
                                                             bool) {
    auto operands = nodes(args, 1, depth, false);
    // An operator without operands passes this test (0 + 1 == 1): ["all"] compiles to a node that
    // gives true, ["any"] to one that gives false. Only "!" insists on an operand, below.
    if (operands.size() + 1 != args.size()) return nullptr;
    if (op == "!") {
        if (operands.size() != 1) return fail(op, "takes one operand");
        return std::make_shared<ex::Not>(operands[0]);
    }
    return std::make_shared<ex::Logical>(op == "all", std::move(operands));
}

ExpressionCompiler::NodePtr ExpressionCompiler::buildIn(std::string_view op, const Operands& args, int depth, bool) {
    if (args.size() != 3) return fail(op, "takes a needle and a haystack");
    auto operands = nodes(args, 1, depth, false);
    if (operands.size() != 2) return nullptr;
    return std::make_shared<ex::In>(operands[0], operands[1]);
}

ExpressionCompiler::NodePtr ExpressionCompiler::buildMatch(std::string_view op, const Operands& args, int depth,
                                                           bool color) {
    // The smallest form is operator, input, label, output, fallback: 5 items. Each further pair
    // adds two, so the size stays odd.
    if (args.size() < 5 || args.size() % 2 != 1) return fail(op, "takes an input, label-output pairs and a fallback");
    NodePtr input = node(args[1], depth, false);
    // Compiled before either is checked, so problems in both the input and the fallback are
    // reported. Only the outputs take the colour flag; the input is compared with labels and must
    // stay as written.
    NodePtr fallback = node(args.back(), depth, color);
    if (!input || !fallback) return nullptr;
    std::vector<ex::Match::Branch> branches;
    // With 7 items the pairs start at 2 and 4; at 6 the condition 7 < 7 fails, which leaves the
    // last item as the fallback.
    for (std::size_t i = 2; i + 1 < args.size(); i += 2) {
        ex::Match::Branch branch;
        const bool many = args[i].type() == StyleValue::Type::Array;
        // A lone label is wrapped in a one-item list so both forms share the loop. Labels are
        // data, not expressions: an array here lists alternatives and is not sent to node(). An
        // empty array gives a branch that matches nothing.
        for (const StyleValue& label : many ? args[i].asArray() : Operands{args[i]}) {
            if (label.type() != StyleValue::Type::String && label.type() != StyleValue::Type::Number) {
                return fail(op, "labels must be numbers or strings");
            }
            branch.labels.push_back(label.type() == StyleValue::Type::String
                                        ? StyleValue::ownedString(std::string(label.asString()))
                                        : label);
        }
        branch.output = node(args[i + 1], depth, color);
        if (!branch.output) return nullptr;
        branches.push_back(std::move(branch));
    }
    return std::make_shared<ex::Match>(std::move(input), std::move(branches), std::move(fallback));
}

ExpressionCompiler::NodePtr ExpressionCompiler::buildCase(std::string_view op, const Operands& args, int depth,
                                                          bool color) {
    // Operator, condition, output and fallback make 4 items, and each further pair adds two, so
    // the size stays even.
    if (args.size() < 4 || args.size() % 2 != 0) return fail(op, "takes condition-output pairs and a fallback");
    std::vector<std::pair<NodePtr, NodePtr>> branches;
    for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
        NodePtr condition = node(args[i], depth, false);
        // The output is compiled only after its condition succeeded, so the null test below covers
        // both.
        NodePtr output = condition ? node(args[i + 1], depth, color) : nullptr;
        if (!output) return nullptr;
        branches.emplace_back(std::move(condition), std::move(output));
    }
    NodePtr fallback = node(args.back(), depth, color);
    if (!fallback) return nullptr;
    return std::make_shared<ex::Case>(std::move(branches), std::move(fallback));
}

ExpressionCompiler::NodePtr ExpressionCompiler::buildVariadic(std::string_view op, const Operands& args, int depth,
                                                              bool color) {
    if (args.size() < 2) return fail(op, "takes at least one operand");
    // Only coalesce hands an operand on as the result. For the other three, a string such as "red"
    // must remain text, because concat and to-string would otherwise join or print a colour.
    auto operands = nodes(args, 1, depth, color && op == "coalesce");
    if (operands.size() + 1 != args.size()) return nullptr;
    if (op == "coalesce") return std::make_shared<ex::Coalesce>(std::move(operands));
    if (op == "to-number") return std::make_shared<ex::ToNumber>(std::move(operands));
    if (op == "concat") return std::make_shared<ex::Concat>(std::move(operands));
    // What remains is to-string, which takes exactly one operand, while the others accept several.
    if (operands.size() != 1) return fail(op, "takes one operand");
    return std::make_shared<ex::ToString>(operands[0]);
}

ExpressionCompiler::NodePtr ExpressionCompiler::buildLiteral(std::string_view op, const Operands& args, int,
                                                             bool color) {
    if (args.size() != 2) return fail(op, "takes one value");
    return constant(args[1], color);
}

// Appends the pairs starting at index from to stops and reports the reason when it returns false.
// On success there is at least one stop and the inputs are finite and strictly ascending; the
// nodes rely on this for their binary search and for a span that is never zero.
bool ExpressionCompiler::readStops(std::string_view op, const Operands& args, std::size_t from, int depth, bool color,
                                   std::vector<ex::Stop>& stops) {
    // With from 3, a size of 7 leaves 4 items, which are two stops. A size of 6 leaves an input
    // without an output and is refused.
    if (from >= args.size() || (args.size() - from) % 2 != 0) {
        fail(op, "takes input-output stop pairs");
        return false;
    }
    for (std::size_t i = from; i < args.size(); i += 2) {
        if (args[i].type() != StyleValue::Type::Number || !std::isfinite(args[i].asNumber())) {
            fail(op, "stop inputs must be numbers");
            return false;
        }
        // Equal inputs are refused too: 5 followed by 5 would make Interpolate divide by a span of
        // 0.
        if (!stops.empty() && args[i].asNumber() <= stops.back().input) {
            fail(op, "stop inputs must be strictly ascending");
            return false;
        }
        NodePtr output = node(args[i + 1], depth, color);
        if (!output) return false;
        stops.push_back({args[i].asNumber(), std::move(output)});
    }
    return true;
}

ExpressionCompiler::NodePtr ExpressionCompiler::buildInterpolate(std::string_view op, const Operands& args, int depth,
                                                                 bool) {
    // Five items are operator, kind, input and one stop. An odd remainder, as with 6 items, is
    // left for readStops() to refuse.
    if (args.size() < 5) return fail(op, "takes a kind, an input and stops");
    const Operands& kind = args[1].asArray();
    const std::string_view kindName = kind.empty() ? std::string_view() : kind.front().asString();
    // Base 1 stands for linear, so ["exponential", 1] and ["linear"] build the same curve.
    double base = 1;
    if (kindName == "exponential" && kind.size() == 2 && kind[1].type() == StyleValue::Type::Number &&
        kind[1].asNumber() > 0 && std::isfinite(kind[1].asNumber())) {
        base = kind[1].asNumber();
    } else if (kindName != "linear" || kind.size() != 1) {
        return fail(op, "supports only [\"linear\"] and [\"exponential\", base > 0]");
    }
    NodePtr input = node(args[2], depth, false);
    std::vector<ex::Stop> stops;
    // Strings cannot be mixed, so string outputs of an interpolation are always colours.
    if (!input || !readStops(op, args, 3, depth, true, stops)) return nullptr;
    return std::make_shared<ex::Interpolate>(base, std::move(input), std::move(stops));
}

ExpressionCompiler::NodePtr ExpressionCompiler::buildStep(std::string_view op, const Operands& args, int depth,
                                                          bool color) {
    // Three items are enough: a step without stops gives its first output for every numeric input.
    if (args.size() < 3) return fail(op, "takes an input, a first output and stops");
    NodePtr input = node(args[1], depth, false);
    NodePtr below = input ? node(args[2], depth, color) : nullptr;
    std::vector<ex::Stop> stops;
    // readStops() refuses an empty list, so it is called only when something follows the first
    // output.
    if (!below || (args.size() > 3 && !readStops(op, args, 3, depth, color, stops))) return nullptr;
    return std::make_shared<ex::Step>(std::move(input), std::move(below), std::move(stops));
}

}  // namespace vqmap
