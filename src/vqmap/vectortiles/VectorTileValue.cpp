/*
 * Makes tagged property values and reads them back by type or as text. Each factory pairs a type
 * tag with a variant alternative, and some tags share one: Float and Double are held as double,
 * Int and Sint as int64. The typed readers look at the alternative held, while toText goes by the
 * tag, which alone tells a float from a double.
 */
#include "vqmap/vectortiles/VectorTileValue.hpp"

#include <charconv>
#include <utility>

#include "vqmap/utils/NumberText.hpp"

namespace vqmap {

namespace {

template <typename Number>
std::string shortest(Number value) {
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

VectorTileValue VectorTileValue::ofString(std::string text) { return {Type::String, std::move(text)}; }
VectorTileValue VectorTileValue::ofFloat(float value) { return {Type::Float, static_cast<double>(value)}; }
VectorTileValue VectorTileValue::ofDouble(double value) { return {Type::Double, value}; }
VectorTileValue VectorTileValue::ofInt(std::int64_t value) { return {Type::Int, value}; }
VectorTileValue VectorTileValue::ofUint(std::uint64_t value) { return {Type::Uint, value}; }
VectorTileValue VectorTileValue::ofSint(std::int64_t value) { return {Type::Sint, value}; }
VectorTileValue VectorTileValue::ofBool(bool value) { return {Type::Bool, value}; }

const std::string& VectorTileValue::string() const {
    // The function returns a reference, so the other types need an empty string that outlives the
    // call.
    static const std::string empty;
    const auto* text = std::get_if<std::string>(&value_);
    return text ? *text : empty;
}

std::optional<double> VectorTileValue::number() const {
    if (const auto* d = std::get_if<double>(&value_)) return *d;
    // Integers beyond 2^53 in magnitude may be rounded here; integer() and unsignedInteger() give
    // them exactly.
    if (const auto* i = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*i);
    if (const auto* u = std::get_if<std::uint64_t>(&value_)) return static_cast<double>(*u);
    if (const auto* b = std::get_if<bool>(&value_)) return *b ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<bool> VectorTileValue::boolean() const {
    if (const auto* b = std::get_if<bool>(&value_)) return *b;
    return std::nullopt;
}

// A Uint gives nullopt even when its value would fit, as no conversion between alternatives is
// tried.
std::optional<std::int64_t> VectorTileValue::integer() const {
    if (const auto* i = std::get_if<std::int64_t>(&value_)) return *i;
    return std::nullopt;
}

std::optional<std::uint64_t> VectorTileValue::unsignedInteger() const {
    if (const auto* u = std::get_if<std::uint64_t>(&value_)) return *u;
    return std::nullopt;
}

std::string VectorTileValue::toText() const {
    switch (type_) {
        case Type::String:
            return string();
        case Type::Float:
            // Narrowed back first, so that 0.1f reads "0.1" and not the digits of its double,
            // 0.10000000149011612.
            return shortest(static_cast<float>(std::get<double>(value_)));
        case Type::Double:
            return formatNumber(std::get<double>(value_));
        case Type::Int:
        case Type::Sint:
            return shortest(std::get<std::int64_t>(value_));
        case Type::Uint:
            return shortest(std::get<std::uint64_t>(value_));
        case Type::Bool:
            return std::get<bool>(value_) ? "true" : "false";
    }
    return {};
}

}  // namespace vqmap
