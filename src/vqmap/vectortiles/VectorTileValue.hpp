#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vqmap {

// One property value of a vector tile layer, in the type the tile stored it as. Int, Uint and
// Sint differ only in their encoding on the wire; they are kept apart so a value reads back as
// it was written.
class VectorTileValue {
public:
    enum class Type { String, Float, Double, Int, Uint, Sint, Bool };

    VectorTileValue() = default;  // the empty string
    static VectorTileValue ofString(std::string text);
    static VectorTileValue ofFloat(float value);
    static VectorTileValue ofDouble(double value);
    static VectorTileValue ofInt(std::int64_t value);
    static VectorTileValue ofUint(std::uint64_t value);
    static VectorTileValue ofSint(std::int64_t value);
    static VectorTileValue ofBool(bool value);

    Type type() const { return type_; }
    bool isNumber() const { return type_ != Type::String && type_ != Type::Bool; }

    // The text of a String value; empty for the other types.
    const std::string& string() const;
    // The value as a double for the number types (and 0/1 for Bool); nullopt for String.
    std::optional<double> number() const;
    std::optional<bool> boolean() const;
    std::optional<std::int64_t> integer() const;           // Int and Sint
    std::optional<std::uint64_t> unsignedInteger() const;  // Uint

    // The value as text: strings as they are, numbers in the shortest round-trip form, true/false.
    std::string toText() const;

    // Same type and same value (float and double compared as stored).
    bool operator==(const VectorTileValue& other) const = default;

private:
    using Stored = std::variant<std::string, double, std::int64_t, std::uint64_t, bool>;
    VectorTileValue(Type type, Stored value) : type_(type), value_(std::move(value)) {}

    Type type_ = Type::String;
    Stored value_;
};

}  // namespace vqmap
