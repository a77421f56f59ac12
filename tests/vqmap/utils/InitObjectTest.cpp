/*
 * Pins down how InitObject reads construction options out of an OptionRecord that it reaches
 * through a pointer. A getter takes the option out of the record, converts it to the type asked
 * for, and falls back to the default only when the key is missing. Since reading consumes, a key
 * can be read once and the order of the reads within a test matters. The cases go through missing
 * records and values, the conversions, limits, nested values and the merging of two records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "vqmap/utils/InitObject.hpp"

namespace vqmap {
namespace {

TEST(InitObjectTest, ReadingTakesTheOptionSoALaterReaderGetsItsDefault) {
    OptionRecord record{{"tileSize", 512}, {"url", "http://example.test"}};
    InitObject first(&record);
    InitObject second(&record);
    EXPECT_EQ(first.getInt("tileSize", 256), 512);
    // Both readers point at the same record, so the first read leaves nothing for the second, nor
    // for another read through the first, whatever type it asks for.
    EXPECT_EQ(second.getInt("tileSize", 256), 256);
    EXPECT_EQ(first.getString("tileSize", "none"), "none");
    // The caller's record is the one consumed; unread options stay for the next reader.
    EXPECT_FALSE(record.has("tileSize"));
    EXPECT_EQ(second.getString("url"), "http://example.test");
    EXPECT_TRUE(record.empty());
}

TEST(InitObjectTest, AbsentRecordGivesEveryDefault) {
    InitObject init(nullptr);
    EXPECT_EQ(init.getString("a", "d"), "d");
    EXPECT_FALSE(init.getObject("a").has_value());
    EXPECT_EQ(init.getInt("a", 7), 7);
    EXPECT_EQ(init.getFloat("a", 2.5), 2.5);
    EXPECT_EQ(init.getColor("a", 0x123456), 0x123456);
    EXPECT_TRUE(init.getBool("a", true));
}

TEST(InitObjectTest, SetParamOnAnAbsentRecordMakesOneToReadFrom) {
    InitObject init(nullptr);
    // With no record behind it, setParam has to create one, and getParams() goes from null to that
    // record. The getter then reads 0.5 from it instead of the default 1.
    init.setParam("opacity", 0.5);
    ASSERT_NE(init.getParams(), nullptr);
    EXPECT_EQ(init.getFloat("opacity", 1), 0.5);
}

TEST(InitObjectTest, GetBoolIsTrueOnlyForTheTextsTrueAndYes) {
    struct Row {
        const char* name;
        OptionValue value;
        bool expected;
    };
    // Case matters, and numbers are not taken as truth values. The last row has the key but no
    // value: the answer is false, although the default passed for it is true.
    const Row rows[] = {
        {"text yes", "yes", true},       {"text true", "true", true},
        {"boolean true", true, true},    {"capitalised Yes", "Yes", false},
        {"upper TRUE", "TRUE", false},   {"digit 1", "1", false},
        {"number 1", 1, false},          {"word on", "on", false},
        {"boolean false", false, false}, {"absent value", std::nullopt, false},
    };
    for (const Row& row : rows) {
        OptionRecord record{{"basis", row.value}};
        // The default is the opposite answer, so the result shows the value was read.
        EXPECT_EQ(InitObject(&record).getBool("basis", !row.expected), row.expected) << row.name;
    }
}

TEST(InitObjectTest, GetStringConvertsValuesAndKeepsAnAbsentValueAbsent) {
    OptionRecord record{{"none", std::nullopt}, {"num", 12.5}, {"whole", 3}, {"flag", false}, {"text", "abc"}};
    InitObject init(&record);
    // "none" is a key present without a value, so the default is not used and the result is
    // absent. "missing" is no key at all, and there the default applies.
    EXPECT_EQ(init.getString("none", "default"), std::nullopt);
    EXPECT_EQ(init.getString("num"), "12.5");
    EXPECT_EQ(init.getString("whole"), "3");
    EXPECT_EQ(init.getString("flag"), "false");
    EXPECT_EQ(init.getString("text"), "abc");
    EXPECT_EQ(init.getString("missing", "default"), "default");
}

TEST(InitObjectTest, GetIntTruncatesTowardZero) {
    struct Row {
        const char* name;
        OptionValue value;
        std::int32_t expected;
    };
    // A text is read as a number first and then cut, so "7.9" gives 7. It must be a number as a
    // whole: "12px" gives 0, not 12, though spaces around it are allowed.
    const Row rows[] = {
        {"positive real", 12.9, 12}, {"negative real", -3.7, -3},       {"text", " 42 ", 42},
        {"text real", "7.9", 7},     {"hex text", "0x10", 16},          {"unparsable text", "12px", 0},
        {"boolean true", true, 1},   {"absent value", std::nullopt, 0},
    };
    for (const Row& row : rows) {
        OptionRecord record{{"k", row.value}};
        // No row expects -99, so a result cannot have come from the default by accident.
        EXPECT_EQ(InitObject(&record).getInt("k", -99), row.expected) << row.name;
    }
}

TEST(InitObjectTest, LimitsClampMinFirstThenMaxButNeverTheDefault) {
    // The minimum lies above the maximum so that the order of the two clamps shows: 4 is raised to
    // 5, then cut to 3. The other order would end at 5.
    const OptionLimits inverted{5.0, 3.0};
    OptionRecord record{{"a", 4}, {"b", 4.5}, {"c", 100}, {"d", -100.0}};
    InitObject init(&record);
    EXPECT_EQ(init.getInt("a", 0, &inverted), 3);
    EXPECT_EQ(init.getFloat("b", 0, &inverted), 3.0);
    const OptionLimits range{0.0, 10.0};
    EXPECT_EQ(init.getInt("c", 0, &range), 10);
    EXPECT_EQ(init.getFloat("d", 0, &range), 0.0);
    // The defaults 100 and -5 lie outside 0 to 10 and still come back unchanged.
    EXPECT_EQ(init.getInt("missing", 100, &range), 100);
    EXPECT_EQ(init.getFloat("missing", -5, &range), -5);
}

TEST(InitObjectTest, GetFloatReadsWholeTextsOnly) {
    OptionRecord record{{"a", " 2.5 "}, {"b", "12px"}, {"c", "-1e3"}, {"d", ""}};
    InitObject init(&record);
    EXPECT_EQ(init.getFloat("a", 0), 2.5);
    // Unreadable text gives NaN here, where getInt gives 0. NaN is not equal to itself, hence
    // isnan.
    EXPECT_TRUE(std::isnan(init.getFloat("b", 0)));
    EXPECT_EQ(init.getFloat("c", 0), -1000);
    // An empty text is a value that reads as 0, so the default 9 stays unused.
    EXPECT_EQ(init.getFloat("d", 9), 0);
}

TEST(InitObjectTest, GetColorReadsNumbersAndHexTexts) {
    // 16711680 is 255 × 65536, that is 0xFF0000: a plain number is taken as the packed colour.
    OptionRecord record{{"fill", "0x99B3CC"}, {"line", 16711680}};
    InitObject init(&record);
    EXPECT_EQ(init.getColor("fill", 0), 0x99B3CC);
    EXPECT_EQ(init.getColor("line", 0), 0xFF0000);
    EXPECT_EQ(init.getColor("stroke", 0x00FF00), 0x00FF00);
}

TEST(InitObjectTest, GetObjectReturnsTheValueUnconverted) {
    struct Marker {
        int n = 3;
    };
    auto marker = std::make_shared<Marker>();
    OptionRecord record{{"symbol", OptionRecord{{"size", 12}}}, {"renderer", marker}, {"text", "x"}};
    InitObject init(&record);

    const auto symbol = init.getObject("symbol");
    ASSERT_TRUE(symbol && symbol->asRecord());
    // Reading consumes the record, so the nested one is copied into a local that InitObject can
    // take from.
    OptionRecord nested = *symbol->asRecord();
    EXPECT_EQ(InitObject(&nested).getInt("size", 0), 12);

    const auto renderer = init.getObject("renderer");
    ASSERT_TRUE(renderer);
    // The same shared object comes back, not a copy of it. Asking for another type gives null
    // instead of a wrong cast.
    EXPECT_EQ(renderer->asObject<Marker>(), marker);
    EXPECT_EQ(renderer->asObject<int>(), nullptr);

    const auto text = init.getObject("text");
    ASSERT_TRUE(text && text->asText());
    EXPECT_EQ(*text->asText(), "x");
    // getObject consumes as well: "symbol" was taken above and is gone.
    EXPECT_FALSE(init.getObject("symbol").has_value());
}

TEST(InitObjectTest, JoinParamsCopiesEveryFieldOverwriting) {
    OptionRecord target{{"a", 1}, {"b", 2}};
    const OptionRecord source{{"b", 20}, {"c", 30}};
    OptionRecord& result = InitObject::joinParams(target, source);
    // The result is the target itself, changed in place, while the source keeps both its fields.
    EXPECT_EQ(&result, &target);
    InitObject init(&target);
    EXPECT_EQ(init.getInt("a", 0), 1);
    EXPECT_EQ(init.getInt("b", 0), 20);
    EXPECT_EQ(init.getInt("c", 0), 30);
    EXPECT_EQ(source.size(), 2u);
}

}  // namespace
}  // namespace vqmap
