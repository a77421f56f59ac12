/*
 * Evaluates the compiled tree: each node asks its operands for their values with the same context
 * and combines the results. Nothing is written to a node during evaluation, so intermediate values
 * live on the caller's stack. Errors are not thrown but returned as null values, which most
 * operators either pass on or treat as not true. Interpolate and Step share one stop search and
 * depend on the ascending order set up when the stops were read.
 */
#include "vqmap/vectorstyle/ExpressionNodes.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vqmap::expression {

namespace {

// Only the boolean true counts; the number 1, a non-empty string and null are all not true.
bool isTrue(const StyleValue& v) { return v.type() == StyleValue::Type::Boolean && v.asBoolean(); }

// Equality never reaches this switch, as Compare answers it first; the default is there for those
// two enumerators. A NaN operand makes all four orderings false.
template <typename T>
bool ordered(Compare::Op op, const T& a, const T& b) {
    switch (op) {
        case Compare::Op::Less:
            return a < b;
        case Compare::Op::LessEqual:
            return a <= b;
        case Compare::Op::Greater:
            return a > b;
        case Compare::Op::GreaterEqual:
            return a >= b;
        default:
            return false;
    }
}

double mix(double a, double b, double t) { return a + (b - a) * t; }

// Null when the two outputs cannot be mixed (different types, strings, arrays of other lengths).
StyleValue mixValues(const StyleValue& a, const StyleValue& b, double t) {
    if (a.type() != b.type()) return {};
    switch (a.type()) {
        case StyleValue::Type::Number:
            return StyleValue::number(mix(a.asNumber(), b.asNumber(), t));
        case StyleValue::Type::Color: {
            const StyleColor ca = a.asColor();
            const StyleColor cb = b.asColor();
            return StyleValue::color({mix(ca.r, cb.r, t), mix(ca.g, cb.g, t), mix(ca.b, cb.b, t), mix(ca.a, cb.a, t)});
        }
        case StyleValue::Type::Array: {
            const auto& xa = a.asArray();
            const auto& xb = b.asArray();
            // Arrays are mixed item by item, so [0, 10] and [4, 20] at t 0.5 give [2, 15]. One
            // pair that does not mix to a number, such as two colours or nested arrays, makes the
            // whole result null.
            if (xa.size() != xb.size()) return {};
            std::vector<StyleValue> items;
            items.reserve(xa.size());
            for (std::size_t i = 0; i < xa.size(); ++i) {
                StyleValue item = mixValues(xa[i], xb[i], t);
                if (item.type() != StyleValue::Type::Number) return {};
                items.push_back(item);
            }
            return StyleValue::ownedArray(std::move(items));
        }
        default:
            return {};
    }
}

// The index of the last stop whose input is at most x, or -1 when x is below the first.
std::ptrdiff_t stopBelow(const std::vector<Stop>& stops, double x) {
    // upper_bound finds the first input greater than x, and the stop before it is the answer. For
    // inputs 5 and 10, x = 10 gives 1, x = 7 gives 0 and x = 4 gives -1. The stops must be
    // ascending.
    const auto it =
        std::upper_bound(stops.begin(), stops.end(), x, [](double v, const Stop& s) { return v < s.input; });
    return (it - stops.begin()) - 1;
}

}  // namespace

StyleValue Get::evaluate(const EvaluationContext& context) const {
    return context.feature ? context.feature->property(key_) : StyleValue();
}

StyleValue Has::evaluate(const EvaluationContext& context) const {
    // A property whose value is null counts as absent, and so does every property when the context
    // has no feature. The answer is a boolean in each case, never null.
    return StyleValue::boolean(context.feature && !context.feature->property(key_).isNull());
}

StyleValue FeatureId::evaluate(const EvaluationContext& context) const {
    if (!context.feature) return {};
    const auto id = context.feature->id();
    // The id becomes a double like other style numbers, so an integer id above 2^53 can round to
    // its neighbour.
    return id ? StyleValue::number(static_cast<double>(*id)) : StyleValue();
}

StyleValue GeometryTypeOf::evaluate(const EvaluationContext& context) const {
    if (!context.feature) return {};
    switch (context.feature->geometryType()) {
        case StyleFeature::GeometryType::Point:
            return StyleValue::string("Point");
        case StyleFeature::GeometryType::LineString:
            return StyleValue::string("LineString");
        case StyleFeature::GeometryType::Polygon:
            return StyleValue::string("Polygon");
        case StyleFeature::GeometryType::Unknown:
            break;
    }
    return StyleValue::string("Unknown");
}

StyleValue Compare::evaluate(const EvaluationContext& context) const {
    const StyleValue a = left_->evaluate(context);
    const StyleValue b = right_->evaluate(context);
    // Equality is settled before the type checks, so it gives a boolean for operands of any types,
    // while an ordering of a number and a string gives null.
    if (op_ == Op::Equal) return StyleValue::boolean(a == b);
    if (op_ == Op::NotEqual) return StyleValue::boolean(!(a == b));
    if (a.type() == StyleValue::Type::Number && b.type() == StyleValue::Type::Number) {
        return StyleValue::boolean(ordered(op_, a.asNumber(), b.asNumber()));
    }
    if (a.type() == StyleValue::Type::String && b.type() == StyleValue::Type::String) {
        // Strings are ordered by their bytes, not by numeric value or language: "10" < "9" is
        // true.
        return StyleValue::boolean(ordered(op_, a.asString(), b.asString()));
    }
    return {};
}

StyleValue Not::evaluate(const EvaluationContext& context) const {
    const StyleValue v = operand_->evaluate(context);
    // The negation of a non-boolean is null rather than true, so a filter rejects the feature when
    // the operand could not be evaluated.
    return v.type() == StyleValue::Type::Boolean ? StyleValue::boolean(!v.asBoolean()) : StyleValue();
}

StyleValue Logical::evaluate(const EvaluationContext& context) const {
    for (const NodePtr& operand : operands_) {
        // One test serves both operators. For all, the first operand that is not true decides on
        // false; for any, the first true one decides on true. Later operands are then not
        // evaluated, and null counts as not true.
        if (isTrue(operand->evaluate(context)) != all_) return StyleValue::boolean(!all_);
    }
    return StyleValue::boolean(all_);
}

StyleValue In::evaluate(const EvaluationContext& context) const {
    const StyleValue needle = needle_->evaluate(context);
    const StyleValue haystack = haystack_->evaluate(context);
    if (haystack.type() == StyleValue::Type::Array) {
        const auto& items = haystack.asArray();
        return StyleValue::boolean(std::find(items.begin(), items.end(), needle) != items.end());
    }
    if (haystack.type() == StyleValue::Type::String && needle.type() == StyleValue::Type::String) {
        // This is a substring search: "oa" is in "road", and an empty needle is in every string.
        return StyleValue::boolean(haystack.asString().find(needle.asString()) != std::string_view::npos);
    }
    return {};
}

StyleValue Match::evaluate(const EvaluationContext& context) const {
    const StyleValue input = input_->evaluate(context);
    for (const Branch& branch : branches_) {
        // Branches are tried in order, so a label repeated in a later branch has no effect there.
        // Only the chosen output is evaluated.
        if (std::find(branch.labels.begin(), branch.labels.end(), input) != branch.labels.end()) {
            return branch.output->evaluate(context);
        }
    }
    return fallback_->evaluate(context);
}

StyleValue Case::evaluate(const EvaluationContext& context) const {
    for (const auto& [condition, output] : branches_) {
        if (isTrue(condition->evaluate(context))) return output->evaluate(context);
    }
    return fallback_->evaluate(context);
}

StyleValue Coalesce::evaluate(const EvaluationContext& context) const {
    for (const NodePtr& operand : operands_) {
        StyleValue v = operand->evaluate(context);
        if (!v.isNull()) return v;
    }
    return {};
}

StyleValue Interpolate::evaluate(const EvaluationContext& context) const {
    const StyleValue input = input_->evaluate(context);
    // NaN compares false with every stop input, so without this test the search would run to the
    // end and pick the last stop.
    if (input.type() != StyleValue::Type::Number || std::isnan(input.asNumber())) return {};
    const double x = input.asNumber();
    const std::ptrdiff_t i = stopBelow(stops_, x);
    // Below the first stop and from the last one on, the curve is flat. front() needs at least one
    // stop, which readStops() guarantees.
    if (i < 0) return stops_.front().output->evaluate(context);
    if (static_cast<std::size_t>(i) + 1 >= stops_.size()) return stops_.back().output->evaluate(context);
    const Stop& lower = stops_[static_cast<std::size_t>(i)];
    const Stop& upper = stops_[static_cast<std::size_t>(i) + 1];
    const double span = upper.input - lower.input;
    const double progress = x - lower.input;
    // For base 2 and stops at 10 and 12, an input of 11 gives (2 - 1) / (4 - 1) = 1/3, where
    // linear gives 1/2. Base 1 needs its own formula, since the powers would make it 0 / 0.
    double t = base_ == 1 ? progress / span : (std::pow(base_, progress) - 1) / (std::pow(base_, span) - 1);
    if (!(t >= 0)) t = 0;  // a base so large that the powers overflow gives NaN: the curve hugs the lower stop
    t = std::min(t, 1.0);
    return mixValues(lower.output->evaluate(context), upper.output->evaluate(context), t);
}

StyleValue Step::evaluate(const EvaluationContext& context) const {
    const StyleValue input = input_->evaluate(context);
    if (input.type() != StyleValue::Type::Number || std::isnan(input.asNumber())) return {};
    const std::ptrdiff_t i = stopBelow(stops_, input.asNumber());
    // A stop applies from its own input on: with stops at 5 and 10, 7 takes the output of 5, 10
    // takes that of 10, and 4 takes the first output.
    return i < 0 ? below_->evaluate(context) : stops_[static_cast<std::size_t>(i)].output->evaluate(context);
}

StyleValue ToString::evaluate(const EvaluationContext& context) const {
    StyleValue v = operand_->evaluate(context);
    if (v.type() == StyleValue::Type::String) return v;
    return StyleValue::ownedString(v.toString());
}

// The first operand that converts wins. Null converts to 0 and so ends the search: for null
// followed by "7" the result is 0. Unreadable strings, colours and arrays pass the turn to the
// next operand, and null comes back when none converts.
StyleValue ToNumber::evaluate(const EvaluationContext& context) const {
    for (const NodePtr& operand : operands_) {
        const StyleValue v = operand->evaluate(context);
        switch (v.type()) {
            case StyleValue::Type::Number:
                return v;
            case StyleValue::Type::Null:
                return StyleValue::number(0);
            case StyleValue::Type::Boolean:
                return StyleValue::number(v.asBoolean() ? 1 : 0);
            case StyleValue::Type::String: {
                const std::string_view text = v.asString();
                double number = 0;
                // from_chars ignores the locale and skips no blanks. The end check demands that
                // the whole string is a number, so "12" converts while "12px" and " 12" do not.
                const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
                if (!text.empty() && ec == std::errc() && end == text.data() + text.size())
                    return StyleValue::number(number);
                break;
            }
            default:
                break;
        }
    }
    return {};
}

StyleValue Concat::evaluate(const EvaluationContext& context) const {
    std::string text;
    // Null operands do not make the result null; each value adds whatever text toString() gives
    // for it.
    for (const NodePtr& operand : operands_) text += operand->evaluate(context).toString();
    return StyleValue::ownedString(std::move(text));
}

}  // namespace vqmap::expression
