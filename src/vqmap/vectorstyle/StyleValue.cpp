/*
 * Implements a tagged value whose text or array is either borrowed or kept alive by a shared
 * owner. The owning factories build on the borrowing ones: they put the data in shared storage,
 * point a borrowed value at it and then attach the owner. Readers go through the view or pointer
 * in both cases, so comparing and printing do not depend on who owns the data.
 */
#include "vqmap/vectorstyle/StyleValue.hpp"

#include "vqmap/utils/NumberText.hpp"

namespace vqmap {

namespace {

// Lets asArray() return a reference even when there is no array to refer to.
const std::vector<StyleValue>& emptyArray() {
    static const std::vector<StyleValue> empty;
    return empty;
}

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        // A quote or backslash gets a backslash in front, so say "hi" is written as "say \"hi\"".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

// Writes a value as it appears inside an array. It differs from toString() at the top level, where
// null is empty text and strings have no quotes: an array of a, null and true gives
// ["a",null,true].
void appendJson(std::string& out, const StyleValue& value) {
    switch (value.type()) {
        case StyleValue::Type::String:
            appendJsonString(out, value.asString());
            break;
        case StyleValue::Type::Null:
            out += "null";
            break;
        case StyleValue::Type::Array: {
            out += '[';
            bool first = true;
            for (const StyleValue& item : value.asArray()) {
                if (!first) out += ',';
                first = false;
                appendJson(out, item);
            }
            out += ']';
            break;
        }
        default:
            // Arrays are handled above, so this call cannot come back here through toString() and
            // recurse without end.
            out += value.toString();
    }
}

}  // namespace

StyleValue StyleValue::boolean(bool value) {
    StyleValue v;
    v.type_ = Type::Boolean;
    v.boolean_ = value;
    return v;
}

StyleValue StyleValue::number(double value) {
    StyleValue v;
    v.type_ = Type::Number;
    v.number_ = value;
    return v;
}

// Keeps just a view: the characters must outlive this value and its copies. String literals do; a
// temporary std::string does not.
StyleValue StyleValue::string(std::string_view borrowed) {
    StyleValue v;
    v.type_ = Type::String;
    v.text_ = borrowed;
    return v;
}

StyleValue StyleValue::ownedString(std::string text) {
    // The string is moved to its final place on the heap before the view is taken. Moving the
    // shared pointer afterwards does not move the characters, so the view stays valid, and copies
    // of the value share the one string.
    auto storage = std::make_shared<const std::string>(std::move(text));
    StyleValue v = string(*storage);
    v.owner_ = std::move(storage);
    return v;
}

StyleValue StyleValue::color(const StyleColor& value) {
    StyleValue v;
    v.type_ = Type::Color;
    v.color_ = value;
    return v;
}

// Stores the vector's address, so the vector must stay in place and outlive the value and its
// copies.
StyleValue StyleValue::array(const std::vector<StyleValue>& borrowed) {
    StyleValue v;
    v.type_ = Type::Array;
    v.items_ = &borrowed;
    return v;
}

StyleValue StyleValue::ownedArray(std::vector<StyleValue> items) {
    auto storage = std::make_shared<const std::vector<StyleValue>>(std::move(items));
    StyleValue v = array(*storage);
    v.owner_ = std::move(storage);
    return v;
}

// The result refers to the same text or items without keeping them alive, so some owning value
// must outlast it. Just the outermost owner is dropped; items inside an array keep theirs.
StyleValue StyleValue::borrowed() const {
    StyleValue v = *this;
    v.owner_.reset();
    return v;
}

const std::vector<StyleValue>& StyleValue::asArray() const {
    // Any other type gives the shared empty list, so a caller can loop without a test but must
    // check the type to tell it from an empty array.
    return type_ == Type::Array && items_ ? *items_ : emptyArray();
}

std::string StyleValue::toString() const {
    switch (type_) {
        case Type::Null:
            return "";
        case Type::Boolean:
            return boolean_ ? "true" : "false";
        case Type::Number:
            return formatNumber(number_);
        case Type::String:
            return std::string(text_);
        case Type::Color:
            return color_.toString();
        case Type::Array: {
            std::string out;
            appendJson(out, *this);
            return out;
        }
    }
    return "";
}

// Types must match first, so the number 1 and the string "1" differ. Text and arrays compare by
// content, not by address or owner, and arrays compare item by item through this same operator.
// Numbers follow double rules, so NaN is unequal even to itself.
bool operator==(const StyleValue& a, const StyleValue& b) {
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
        case StyleValue::Type::Null:
            return true;
        case StyleValue::Type::Boolean:
            return a.boolean_ == b.boolean_;
        case StyleValue::Type::Number:
            return a.number_ == b.number_;
        case StyleValue::Type::String:
            return a.text_ == b.text_;
        case StyleValue::Type::Color:
            return a.color_ == b.color_;
        case StyleValue::Type::Array:
            return a.asArray() == b.asArray();
    }
    return false;
}

// The names go into messages such as the reader's "does not fit" warning. They are literals, so
// the views stay valid.
std::string_view styleTypeName(StyleValue::Type type) {
    switch (type) {
        case StyleValue::Type::Null:
            return "null";
        case StyleValue::Type::Boolean:
            return "boolean";
        case StyleValue::Type::Number:
            return "number";
        case StyleValue::Type::String:
            return "string";
        case StyleValue::Type::Color:
            return "color";
        case StyleValue::Type::Array:
            return "array";
    }
    return "value";
}

}  // namespace vqmap
