/*
 * Tells legacy filters from expressions and rewrites the legacy ones as expression arrays, which
 * are built here but not evaluated. toExpression picks a translator by operator, and combination
 * calls back into it for its operands, so nested filters are handled by recursion. The translators
 * assemble their results from small helpers that turn a key into the expressions reading it and
 * testing its presence. A null result means failure and is passed up through combination, so one
 * malformed operand voids the whole filter.
 */
#include "vqmap/vectorstyle/LegacyFilter.hpp"

#include <string>
#include <vector>

namespace vqmap {

namespace {

using Items = std::vector<StyleValue>;

// Copies the characters, so the built expression does not depend on the string the view points
// into.
StyleValue text(std::string_view s) { return StyleValue::ownedString(std::string(s)); }
StyleValue list(Items items) { return StyleValue::ownedArray(std::move(items)); }

// The expression reading a legacy key: a property, or the geometry type, or the id.
StyleValue keyExpression(std::string_view key) {
    if (key == "$type") return list({text("geometry-type")});
    if (key == "$id") return list({text("id")});
    return list({text("get"), text(key)});
}

// Whether the key is there: $type always is.
StyleValue hasExpression(std::string_view key) {
    if (key == "$type") return StyleValue::boolean(true);
    // The id is not a property, so "has" cannot test it; presence is expressed as an id that
    // differs from null.
    if (key == "$id") return list({text("!="), list({text("id")}), StyleValue()});
    return list({text("has"), text(key)});
}

// A bare array inside an expression would be read as an operator call, so [1, 2] becomes
// ["literal", [1, 2]].
StyleValue quoted(const StyleValue& value) {
    return value.type() == StyleValue::Type::Array ? list({text("literal"), value}) : value;
}

StyleValue fault(StyleWarnings& warnings, std::string_view op, std::string_view why) {
    warnings.add("filter '" + std::string(op) + "': " + std::string(why));
    return {};
}

}  // namespace

bool LegacyFilter::isExpression(const StyleValue& filter) {
    if (filter.type() == StyleValue::Type::Boolean) return true;
    const Items& items = filter.asArray();
    if (items.empty()) return false;
    const std::string_view op = items.front().asString();
    const auto isArray = [&](std::size_t i) { return items[i].type() == StyleValue::Type::Array; };
    if (op == "has") return items.size() >= 2 && items[1].asString() != "$id" && items[1].asString() != "$type";
    // ["in", "k", "a"] is legacy; a first operand that is not a string, or an array after it,
    // makes an expression.
    if (op == "in") return items.size() >= 3 && (items[1].type() != StyleValue::Type::String || isArray(2));
    if (op == "!in" || op == "!has" || op == "none") return false;
    if (op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=") {
        return items.size() != 3 || isArray(1) || isArray(2);
    }
    if (op == "any" || op == "all") {
        for (std::size_t i = 1; i < items.size(); ++i) {
            // One legacy operand makes the whole combination legacy; booleans belong to both
            // languages and decide nothing.
            if (!isExpression(items[i]) && items[i].type() != StyleValue::Type::Boolean) return false;
        }
        return true;
    }
    return true;
}

StyleValue LegacyFilter::toExpression(const StyleValue& filter, StyleWarnings& warnings) {
    if (filter.type() == StyleValue::Type::Boolean) return filter;
    const Items& items = filter.asArray();
    if (items.empty() || items.front().type() != StyleValue::Type::String) {
        return fault(warnings, "?", "a filter is an array that starts with its operator");
    }
    const std::string_view op = items.front().asString();
    if (op == "all" || op == "any" || op == "none") return combination(filter, warnings);
    if (op == "in" || op == "!in" || op == "has" || op == "!has") return membership(filter, warnings);
    if (op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=") {
        return comparison(filter, warnings);
    }
    warnings.add("unsupported filter operator '" + std::string(op) + "'");
    return {};
}

StyleValue LegacyFilter::comparison(const StyleValue& filter, StyleWarnings& warnings) {
    const Items& items = filter.asArray();
    const std::string_view op = items.front().asString();
    if (items.size() != 3 || items[1].type() != StyleValue::Type::String) {
        return fault(warnings, op, "takes a key and a value");
    }
    const std::string_view key = items[1].asString();
    const bool negated = op == "!=";
    // "!=" is built as a negated "==" around the presence test, so a missing key gives true:
    // ["!=", "k", 1] becomes ["!", ["all", ["has", "k"], ["==", ["get", "k"], 1]]].
    StyleValue compared = list({text(negated ? "==" : op), keyExpression(key), quoted(items[2])});
    // Only a null value can equal a missing property in the expression: require presence then.
    if (items[2].isNull() || op != "==") compared = list({text("all"), hasExpression(key), compared});
    return negated ? list({text("!"), compared}) : compared;
}

StyleValue LegacyFilter::membership(const StyleValue& filter, StyleWarnings& warnings) {
    const Items& items = filter.asArray();
    const std::string_view op = items.front().asString();
    if (items.size() < 2 || items[1].type() != StyleValue::Type::String) return fault(warnings, op, "takes a key");
    const std::string_view key = items[1].asString();
    StyleValue test;
    if (op == "has" || op == "!has") {
        if (items.size() != 2) return fault(warnings, op, "takes one key");
        test = hasExpression(key);
    } else {
        Items values(items.begin() + 2, items.end());
        // A missing key reads as null and would match a null in the list, hence the presence test.
        test = list({text("all"), hasExpression(key),
                     list({text("in"), keyExpression(key), list({text("literal"), list(std::move(values))})})});
    }
    return op.front() == '!' ? list({text("!"), test}) : test;
}

StyleValue LegacyFilter::combination(const StyleValue& filter, StyleWarnings& warnings) {
    const Items& items = filter.asArray();
    const std::string_view op = items.front().asString();
    // "none" is collected as "any" and negated at the end.
    Items parts{text(op == "all" ? "all" : "any")};
    for (std::size_t i = 1; i < items.size(); ++i) {
        StyleValue part = toExpression(items[i], warnings);
        // Stops at the first operand that fails, so later ones add no warnings.
        if (part.isNull()) return {};
        parts.push_back(std::move(part));
    }
    return op == "none" ? list({text("!"), list(std::move(parts))}) : list(std::move(parts));
}

}  // namespace vqmap
