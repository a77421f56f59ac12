/*
 * Exercises a table from text keys to values of different kinds. The expectations keep apart a key
 * that was never set, for which getValue gives an empty optional, and a key set to nothing, which
 * exists and holds an absent value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vqmap/datas/Attributes.hpp"

namespace vqmap {
namespace {

TEST(AttributesTest, ValuesOfAnyKindByKeyAbsentKeysGiveNothing) {
    Attributes attributes;
    EXPECT_FALSE(attributes.getValue("NAME").has_value());
    EXPECT_FALSE(attributes.exists("NAME"));

    attributes.setValue("NAME", "Daan Park");
    attributes.setValue("AREA", 25.9);
    attributes.setValue("NAME", "Da'an Forest Park");  // replaces
    attributes.setValue("NOTE", std::nullopt);         // present, without a value

    EXPECT_EQ(*attributes.getValue("NAME")->asText(), "Da'an Forest Park");
    EXPECT_EQ(*attributes.getValue("AREA")->asNumber(), 25.9);
    ASSERT_TRUE(attributes.getValue("NOTE").has_value());
    EXPECT_TRUE(attributes.getValue("NOTE")->isAbsent());
    EXPECT_TRUE(attributes.exists("NOTE"));

    std::vector<std::string> keys = attributes.getKeys();
    // Sorting frees the check from the order of the keys; NAME appears once although it was set
    // twice.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"AREA", "NAME", "NOTE"}));
    keys.clear();  // a new list: the table is untouched
    EXPECT_EQ(attributes.getKeys().size(), 3u);
}

}  // namespace
}  // namespace vqmap
