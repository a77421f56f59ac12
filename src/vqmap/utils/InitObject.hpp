#pragma once

#include <any>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vqmap {

class OptionRecord;

// One value of an option record: absent (a key given without a value), a boolean, a real
// (integers and colours included), a text, a nested record (e.g. a symbol's options), or a
// shared engine object (e.g. a std::shared_ptr<Symbol>). Copies share nested records and objects.
// The constructors are implicit on purpose, so that records read as literals:
// OptionRecord{{"basis", true}, {"minLevel", 12}, {"url", std::nullopt}}.
class OptionValue {
public:
    OptionValue() = default;
    OptionValue(std::nullopt_t) {}
    OptionValue(bool b) : value_(b) {}
    OptionValue(int i) : value_(static_cast<double>(i)) {}
    OptionValue(double d) : value_(d) {}
    OptionValue(const char* text) : value_(std::string(text)) {}
    OptionValue(std::string text) : value_(std::move(text)) {}
    OptionValue(OptionRecord record);
    template <typename T>
    OptionValue(std::shared_ptr<T> object) : value_(std::any(std::move(object))) {}

    bool isAbsent() const { return std::holds_alternative<std::monostate>(value_); }
    const bool* asBool() const { return std::get_if<bool>(&value_); }
    const double* asNumber() const { return std::get_if<double>(&value_); }
    const std::string* asText() const { return std::get_if<std::string>(&value_); }
    const OptionRecord* asRecord() const;
    // The object if it was stored as exactly std::shared_ptr<T>; null otherwise.
    template <typename T>
    std::shared_ptr<T> asObject() const {
        const auto* any = std::get_if<std::any>(&value_);
        const auto* object = any ? std::any_cast<std::shared_ptr<T>>(any) : nullptr;
        return object ? *object : nullptr;
    }

    // Text form: "true"/"false", the shortest round-trip number, the text itself; absent stays
    // absent; records and objects read as "[object Object]".
    std::optional<std::string> toText() const;
    // Numeric form: booleans 1 and 0, absent 0, a text read whole (blanks around it allowed,
    // "0x" hexadecimal accepted, blank text 0, anything else NaN), records and objects NaN.
    double toNumber() const;

private:
    std::variant<std::monostate, bool, double, std::string, std::shared_ptr<const OptionRecord>, std::any> value_;
};

// A loose record of named options, as a layer, renderer, style or symbol receives it.
class OptionRecord {
public:
    using Map = std::map<std::string, OptionValue, std::less<>>;

    OptionRecord() = default;
    OptionRecord(std::initializer_list<Map::value_type> fields) : fields_(fields) {}

    bool has(std::string_view key) const { return fields_.find(key) != fields_.end(); }
    const OptionValue* find(std::string_view key) const;
    void set(std::string key, OptionValue value) { fields_.insert_or_assign(std::move(key), std::move(value)); }
    // Removes the field and returns its value; nothing when absent.
    std::optional<OptionValue> take(std::string_view key);
    std::size_t size() const { return fields_.size(); }
    bool empty() const { return fields_.empty(); }
    Map::const_iterator begin() const { return fields_.begin(); }
    Map::const_iterator end() const { return fields_.end(); }

private:
    Map fields_;
};

// Bounds for getInt and getFloat: "min" is applied first, then "max".
struct OptionLimits {
    std::optional<double> min;
    std::optional<double> max;
};

// Reads options with defaults from a record the caller hands in. Every read that finds its key
// removes it from that record, so one record can pass down a chain of readers (layer base, tile
// layer, source) and each option is taken by the first reader that asks for it. Defaults are
// returned as given, never clamped.
class InitObject {
public:
    // The record may be absent; it is not owned and is changed by reading.
    explicit InitObject(OptionRecord* params) : params_(params) {}

    // Default when the key is not present; else the value's text form (an absent value stays absent).
    std::optional<std::string> getString(std::string_view key, std::optional<std::string> fallback = std::nullopt);
    // Nothing when the key is not present; else the value itself.
    std::optional<OptionValue> getObject(std::string_view key);
    // The value's number truncated toward zero (NaN gives 0), then clamped by the limits.
    std::int32_t getInt(std::string_view key, std::int32_t fallback, const OptionLimits* limits = nullptr);
    double getFloat(std::string_view key, double fallback, const OptionLimits* limits = nullptr);
    // A colour 0xRRGGBB: the value's number truncated toward zero.
    std::int32_t getColor(std::string_view key, std::int32_t fallback);
    // True exactly when the value's text form is "true" or "yes".
    bool getBool(std::string_view key, bool fallback);

    // Sets a field; an absent record is replaced by one this reader owns.
    void setParam(std::string key, OptionValue value);
    // Copies every field of source into target, overwriting; returns target.
    static OptionRecord& joinParams(OptionRecord& target, const OptionRecord& source);

    // The record read from (null when absent).
    OptionRecord* getParams() const { return params_; }

private:
    std::optional<OptionValue> take(std::string_view key);

    OptionRecord* params_;
    std::unique_ptr<OptionRecord> owned_;
};

}  // namespace vqmap
