#pragma once

#include <memory>

#include "vqmap/vectorstyle/StyleFeature.hpp"
#include "vqmap/vectorstyle/StyleValue.hpp"

namespace vqmap {

// One compiled node of an expression tree. Nodes are immutable once built, so one tree is
// evaluated from any number of threads at once.
class ExpressionNode {
public:
    virtual ~ExpressionNode() = default;
    // Null stands for an evaluation error (a comparison of a number with a string, a missing
    // input): a filter then rejects the feature, a property falls back to its default.
    virtual StyleValue evaluate(const EvaluationContext& context) const = 0;
};

// A compiled expression: built once when the style is read, then evaluated per feature. Copies
// share the tree. A default-constructed expression is empty and evaluates to null.
class Expression {
public:
    Expression() = default;
    Expression(std::shared_ptr<const ExpressionNode> root, bool dependsOnZoom, bool dependsOnFeature);
    // An expression that always gives value.
    static Expression constant(StyleValue value);

    bool empty() const { return !root_; }
    // Values given back may borrow the feature's or the expression's storage (see StyleValue).
    StyleValue evaluate(const EvaluationContext& context) const {
        return root_ ? root_->evaluate(context) : StyleValue();
    }
    // False means evaluate() gives the same at every zoom (resp. for every feature), so a drawer
    // may evaluate once per tile (resp. once per layer).
    bool dependsOnZoom() const { return dependsOnZoom_; }
    bool dependsOnFeature() const { return dependsOnFeature_; }

private:
    std::shared_ptr<const ExpressionNode> root_;
    bool dependsOnZoom_ = false;
    bool dependsOnFeature_ = false;
};

// A layer's filter. An empty filter keeps every feature; otherwise a feature is kept only when
// the expression gives true (false, null and any other value reject it).
class StyleFilter {
public:
    StyleFilter() = default;
    explicit StyleFilter(Expression expression) : expression_(std::move(expression)) {}

    bool empty() const { return expression_.empty(); }
    bool matches(const EvaluationContext& context) const {
        if (expression_.empty()) return true;
        const StyleValue v = expression_.evaluate(context);
        return v.type() == StyleValue::Type::Boolean && v.asBoolean();
    }
    const Expression& expression() const { return expression_; }

private:
    Expression expression_;
};

}  // namespace vqmap
