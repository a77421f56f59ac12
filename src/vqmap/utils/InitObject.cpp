/*
 * Turns loosely typed option records into plain strings, integers, reals, colours and booleans.
 * Each typed getter first takes the field out of the record, returns the fallback if the key was
 * missing, and otherwise converts the value through its text or numeric form. A key that is
 * present therefore never yields the fallback, even when its value is absent or unreadable.
 * Because reading consumes fields, the order in which readers share a record decides which one
 * gets an option.
 */
#include "vqmap/utils/InitObject.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "vqmap/utils/NumberCast.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The whole text as a number, as option texts from settings files are written: decimal with an
// optional sign and exponent, "Infinity", or unsigned hexadecimal after "0x" (colours).
double textToNumber(std::string_view text) {
    text = trimBlanks(text);
    if (text.empty()) return 0;
    // A bare "0x" or a signed "-0x10" misses this branch and ends as NaN below, since the decimal
    // read stops at the 'x'. "0xFF8000" gives 16744448; more digits than 64 bits hold give NaN.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint64_t bits = 0;
        const char* end = text.data() + text.size();
        const auto result = std::from_chars(text.data() + 2, end, bits, 16);
        if (result.ec != std::errc() || result.ptr != end) return kNaN;
        return static_cast<double>(bits);
    }
    double sign = 1;
    if (text.front() == '+' || text.front() == '-') {
        if (text.front() == '-') sign = -1;
        // The sign is dropped by hand because from_chars accepts no '+'. A second sign, as in
        // "+-5", then fails the first-character test.
        text.remove_prefix(1);
    }
    if (text == "Infinity") return sign * std::numeric_limits<double>::infinity();
    // from_chars would also take "inf" and "nan", which are not numbers in option texts.
    if (text.empty() || !(text.front() == '.' || (text.front() >= '0' && text.front() <= '9'))) return kNaN;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Trailing characters ("12px") and numbers out of double range ("1e999") both give NaN.
    if (result.ec != std::errc() || result.ptr != end) return kNaN;
    return sign * value;
}

// NaN fails both comparisons and passes through unchanged. If min exceeds max, max wins.
double clamp(double value, const OptionLimits* limits) {
    if (limits == nullptr) return value;
    if (limits->min && value < *limits->min) value = *limits->min;
    if (limits->max && value > *limits->max) value = *limits->max;
    return value;
}

}  // namespace

OptionValue::OptionValue(OptionRecord record) : value_(std::make_shared<const OptionRecord>(std::move(record))) {}

const OptionRecord* OptionValue::asRecord() const {
    const auto* record = std::get_if<std::shared_ptr<const OptionRecord>>(&value_);
    return record ? record->get() : nullptr;
}

std::optional<std::string> OptionValue::toText() const {
    if (isAbsent()) return std::nullopt;
    if (const bool* b = asBool()) return std::string(*b ? "true" : "false");
    if (const double* d = asNumber()) return formatNumber(*d);
    if (const std::string* s = asText()) return *s;
    return std::string("[object Object]");
}

double OptionValue::toNumber() const {
    if (isAbsent()) return 0;
    if (const bool* b = asBool()) return *b ? 1 : 0;
    if (const double* d = asNumber()) return *d;
    if (const std::string* s = asText()) return textToNumber(*s);
    return kNaN;
}

const OptionValue* OptionRecord::find(std::string_view key) const {
    const auto it = fields_.find(key);
    return it == fields_.end() ? nullptr : &it->second;
}

std::optional<OptionValue> OptionRecord::take(std::string_view key) {
    const auto it = fields_.find(key);
    if (it == fields_.end()) return std::nullopt;
    // The value must be moved out before erase destroys the map node that holds it.
    OptionValue value = std::move(it->second);
    fields_.erase(it);
    return value;
}

std::optional<OptionValue> InitObject::take(std::string_view key) {
    if (params_ == nullptr) return std::nullopt;
    return params_->take(key);
}

std::optional<std::string> InitObject::getString(std::string_view key, std::optional<std::string> fallback) {
    const auto value = take(key);
    if (!value) return fallback;
    return value->toText();
}

std::optional<OptionValue> InitObject::getObject(std::string_view key) { return take(key); }

std::int32_t InitObject::getInt(std::string_view key, std::int32_t fallback, const OptionLimits* limits) {
    const auto value = take(key);
    if (!value) return fallback;
    // Conversion comes before clamping, and the limits are truncated too: "12.9" with a max of
    // 10.5 becomes 12, then 10. A number beyond 32 bits wraps first, so 4294967297 is clamped as
    // 1.
    std::int32_t result = toInt32(value->toNumber());
    if (limits != nullptr) {
        if (limits->min && result < toInt32(*limits->min)) result = toInt32(*limits->min);
        if (limits->max && result > toInt32(*limits->max)) result = toInt32(*limits->max);
    }
    return result;
}

double InitObject::getFloat(std::string_view key, double fallback, const OptionLimits* limits) {
    const auto value = take(key);
    if (!value) return fallback;
    return clamp(value->toNumber(), limits);
}

std::int32_t InitObject::getColor(std::string_view key, std::int32_t fallback) {
    const auto value = take(key);
    if (!value) return fallback;
    // Values above 0x7FFFFFFF wrap to negative: "0xFFFFFFFF" gives -1 with the same 32 bits.
    return toInt32(value->toNumber());
}

bool InitObject::getBool(std::string_view key, bool fallback) {
    const auto value = take(key);
    if (!value) return fallback;
    const auto text = value->toText();
    // The comparison is on text and case-sensitive, so the number 1 reads as false, and so does an
    // absent value even when the fallback is true.
    return text && (*text == "true" || *text == "yes");
}

void InitObject::setParam(std::string key, OptionValue value) {
    if (params_ == nullptr) {
        // owned_ keeps the new record alive while params_ points to it, so later reads and writes
        // use the same record.
        owned_ = std::make_unique<OptionRecord>();
        params_ = owned_.get();
    }
    params_->set(std::move(key), std::move(value));
}

OptionRecord& InitObject::joinParams(OptionRecord& target, const OptionRecord& source) {
    for (const auto& [key, value] : source) target.set(key, value);
    return target;
}

}  // namespace vqmap
