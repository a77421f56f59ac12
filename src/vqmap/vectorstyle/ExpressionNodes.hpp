#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vqmap/vectorstyle/Expression.hpp"

// The node kinds of compiled expressions. Built by ExpressionCompiler; a drawer needs only
// Expression. Nodes that read a property or compare with a constant never allocate.
namespace vqmap::expression {

using NodePtr = std::shared_ptr<const ExpressionNode>;

// A constant; strings and arrays are handed out as views of the node's own storage.
class Constant : public ExpressionNode {
public:
    explicit Constant(StyleValue value) : value_(std::move(value)), view_(value_.borrowed()) {}
    StyleValue evaluate(const EvaluationContext&) const override { return view_; }
    const StyleValue& value() const { return value_; }

private:
    StyleValue value_;
    StyleValue view_;
};

class Get : public ExpressionNode {
public:
    explicit Get(std::string key) : key_(std::move(key)) {}
    StyleValue evaluate(const EvaluationContext& context) const override;

private:
    std::string key_;
};

class Has : public ExpressionNode {
public:
    explicit Has(std::string key) : key_(std::move(key)) {}
    StyleValue evaluate(const EvaluationContext& context) const override;

private:
    std::string key_;
};

class FeatureId : public ExpressionNode {
public:
    StyleValue evaluate(const EvaluationContext& context) const override;
};

class GeometryTypeOf : public ExpressionNode {
public:
    StyleValue evaluate(const EvaluationContext& context) const override;
};

class Zoom : public ExpressionNode {
public:
    StyleValue evaluate(const EvaluationContext& context) const override { return StyleValue::number(context.zoom); }
};

// ==, != (any types, strict) and <, <=, >, >= (two numbers or two strings, else null).
class Compare : public ExpressionNode {
public:
    enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
    Compare(Op op, NodePtr left, NodePtr right) : op_(op), left_(std::move(left)), right_(std::move(right)) {}
    StyleValue evaluate(const EvaluationContext& context) const override;

private:
    Op op_;
    NodePtr left_;
    NodePtr right_;
};

class Not : public ExpressionNode {
public:
    explicit Not(NodePtr operand) : operand_(std::move(operand)) {}
    StyleValue evaluate(const EvaluationContext& context) const override;

private:
    NodePtr operand_;
};

// all (every operand true) or any (some operand true), stopping at the first that decides.
class Logical : public ExpressionNode {
public:
    Logical(bool all, std::vector<NodePtr> operands) : all_(all), operands_(std::move(operands)) {}
    StyleValue evaluate(const EvaluationContext& context) const override;

private:
    bool all_;
    std::vector<NodePtr> operands_;
};

// Whether needle is an item of an array or a substring of a string.
class In : public ExpressionNode {
public:
    In(NodePtr needle, NodePtr haystack) : needle_(std::move(needle)), haystack_(std::move(haystack)) {}
    StyleValue evaluate(const EvaluationContext& context) const override;

private:
    NodePtr needle_;
    NodePtr haystack_;
};

// match: the output of the first branch one of whose labels equals the input, else the fallback.
class Match : public ExpressionNode {
public:
    struct Branch {
        std::vector<StyleValue> labels;  // numbers or strings
        NodePtr output;
    };
    Match(NodePtr input, std::vector<Branch> branches, NodePtr fallback)
        : input_(std::move(input)), branches_(std::move(branches)), fallback_(std::move(fallback)) {}
    StyleValue evaluate(const EvaluationContext& context) const override;

private:
    NodePtr input_;
    std::vector<Branch> branches_;
    NodePtr fallback_;
};

// case: the output after the first condition that is true, else the fallback.
class Case : public ExpressionNode {
public:
    Case(std::vector<std::pair<NodePtr, NodePtr>> branches, NodePtr fallback)
        : branches_(std::move(branches)), fallback_(std::move(fallback)) {}
    StyleValue evaluate(const EvaluationContext& context) const override;

private:
    std::vector<std::pair<NodePtr, NodePtr>> branches_;
    NodePtr fallback_;
};

class Coalesce : public ExpressionNode {
public:
    explicit Coalesce(std::vector<NodePtr> operands) : operands_(std::move(operands)) {}
    StyleValue evaluate(const EvaluationContext& context) const override;

private:
    std::vector<NodePtr> operands_;
};

// Stops of interpolate and step: inputs strictly ascending, one output node each.
struct Stop {
    double input;
    NodePtr output;
};

// interpolate: below the first stop its output, above the last the last's; between two, the
// outputs (numbers, colours channel by channel, or number arrays item by item) mixed by
// t = (b^(x-x0) - 1) / (b^(x1-x0) - 1), which is linear for base 1.
class Interpolate : public ExpressionNode {
public:
    Interpolate(double base, NodePtr input, std::vector<Stop> stops)
        : base_(base), input_(std::move(input)), stops_(std::move(stops)) {}
    StyleValue evaluate(const EvaluationContext& context) const override;

private:
    double base_;
    NodePtr input_;
    std::vector<Stop> stops_;
};

// step: the output of the last stop whose input is at most the input, else the first output.
class Step : public ExpressionNode {
public:
    Step(NodePtr input, NodePtr below, std::vector<Stop> stops)
        : input_(std::move(input)), below_(std::move(below)), stops_(std::move(stops)) {}
    StyleValue evaluate(const EvaluationContext& context) const override;

private:
    NodePtr input_;
    NodePtr below_;
    std::vector<Stop> stops_;
};

class ToString : public ExpressionNode {
public:
    explicit ToString(NodePtr operand) : operand_(std::move(operand)) {}
    StyleValue evaluate(const EvaluationContext& context) const override;

private:
    NodePtr operand_;
};

// to-number: the first operand that converts (numbers, numeric strings, booleans as 1/0, null
// as 0), else null.
class ToNumber : public ExpressionNode {
public:
    explicit ToNumber(std::vector<NodePtr> operands) : operands_(std::move(operands)) {}
    StyleValue evaluate(const EvaluationContext& context) const override;

private:
    std::vector<NodePtr> operands_;
};

class Concat : public ExpressionNode {
public:
    explicit Concat(std::vector<NodePtr> operands) : operands_(std::move(operands)) {}
    StyleValue evaluate(const EvaluationContext& context) const override;

private:
    std::vector<NodePtr> operands_;
};

}  // namespace vqmap::expression
