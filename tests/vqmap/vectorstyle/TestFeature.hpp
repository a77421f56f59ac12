/*
 * Gives the style tests a feature built from literals, short makers for StyleValue and a
 * comparison that tolerates rounding in colours. Tests pass a TestFeature by address in the
 * evaluation context, and filters and properties then read it through the StyleFeature interface.
 * PrintTo sits in the namespace of StyleValue because GoogleTest finds it by argument-dependent
 * lookup.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/vectorstyle/StyleFeature.hpp"

namespace vqmap {

// Values in failure messages as their text and type.
inline void PrintTo(const StyleValue& value, std::ostream* out) {
    *out << value.toString() << " (" << styleTypeName(value.type()) << ")";
}

}  // namespace vqmap

namespace vqmap::test {

// A feature of the tests: properties by key, a geometry type, an optional id.
class TestFeature : public StyleFeature {
public:
    TestFeature() = default;
    TestFeature(std::map<std::string, StyleValue, std::less<>> properties, GeometryType type = GeometryType::Point,
                std::optional<std::uint64_t> featureId = std::nullopt)
        : properties_(std::move(properties)), type_(type), id_(featureId) {}

    // An absent key is no error: it gives a default StyleValue, which expressions see as null.
    StyleValue property(std::string_view key) const override {
        const auto it = properties_.find(key);
        return it == properties_.end() ? StyleValue() : it->second.borrowed();
    }
    GeometryType geometryType() const override { return type_; }
    std::optional<std::uint64_t> id() const override { return id_; }

private:
    // The transparent comparator std::less<> lets find() take the string_view directly, without
    // building a std::string for the lookup.
    std::map<std::string, StyleValue, std::less<>> properties_;
    GeometryType type_ = GeometryType::Point;
    std::optional<std::uint64_t> id_;
};

inline StyleValue num(double v) { return StyleValue::number(v); }
inline StyleValue str(const char* s) { return StyleValue::string(s); }
inline StyleValue yes(bool v) { return StyleValue::boolean(v); }
inline StyleValue rgba(double r, double g, double b, double a) { return StyleValue::color({r, g, b, a}); }

// Colours within rounding of the channels, every other value exactly.
inline void expectSameValue(const StyleValue& got, const StyleValue& expected) {
    // Taken as soon as one side is no colour, so a type mismatch fails as an ordinary inequality
    // and asColor() is only called on colours.
    if (got.type() != StyleValue::Type::Color || expected.type() != StyleValue::Type::Color) {
        EXPECT_EQ(got, expected);
        return;
    }
    EXPECT_NEAR(got.asColor().r, expected.asColor().r, 1e-9);
    EXPECT_NEAR(got.asColor().g, expected.asColor().g, 1e-9);
    EXPECT_NEAR(got.asColor().b, expected.asColor().b, 1e-9);
    EXPECT_NEAR(got.asColor().a, expected.asColor().a, 1e-9);
}

}  // namespace vqmap::test
