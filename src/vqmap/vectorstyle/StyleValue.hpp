#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/vectorstyle/StyleColor.hpp"

namespace vqmap {

// A value of the style language: null, boolean, number, string, colour or array.
//
// Strings and arrays are views. A borrowed view (string(), array()) points at storage that the
// giver keeps alive for as long as the value is used: a feature's property for one evaluation,
// an expression's constant for the expression's life. An owned value (ownedString(), ownedArray())
// shares its storage, so copies stay valid anywhere. Making or copying a borrowed value never
// allocates: filters compare feature properties to constants without touching the heap.
class StyleValue {
public:
    enum class Type { Null, Boolean, Number, String, Color, Array };

    StyleValue() = default;
    static StyleValue boolean(bool value);
    static StyleValue number(double value);
    static StyleValue string(std::string_view borrowed);
    static StyleValue ownedString(std::string text);
    static StyleValue color(const StyleColor& value);
    static StyleValue array(const std::vector<StyleValue>& borrowed);
    static StyleValue ownedArray(std::vector<StyleValue> items);

    // The same value without its share of owned storage: a view valid while this value lives.
    StyleValue borrowed() const;

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    // Each accessor gives its type's neutral value (false, 0, "", black, empty) for another type.
    bool asBoolean() const { return type_ == Type::Boolean && boolean_; }
    double asNumber() const { return type_ == Type::Number ? number_ : 0; }
    std::string_view asString() const { return type_ == Type::String ? text_ : std::string_view(); }
    StyleColor asColor() const { return type_ == Type::Color ? color_ : StyleColor{}; }
    const std::vector<StyleValue>& asArray() const;

    // The style language's to-string: "" for null, "true"/"false", shortest round-trip numbers,
    // "rgba(r,g,b,a)" for colours, and arrays as JSON text.
    std::string toString() const;
    // Same type and same content; numbers by value (so NaN differs from itself), arrays item by item.
    friend bool operator==(const StyleValue& a, const StyleValue& b);

private:
    Type type_ = Type::Null;
    bool boolean_ = false;
    double number_ = 0;
    StyleColor color_;
    std::string_view text_;
    const std::vector<StyleValue>* items_ = nullptr;
    std::shared_ptr<const void> owner_;  // keeps an owned string or array alive; empty when borrowed
};

// A readable name of a value's type ("number", "string", ...), for messages.
std::string_view styleTypeName(StyleValue::Type type);

}  // namespace vqmap
