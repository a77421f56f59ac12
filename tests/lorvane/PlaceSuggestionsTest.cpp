/*
 * Checks which places are suggested for a typed text and in what order. Each row gives a text to
 * PlaceSuggestions, built over the shipped names, and compares the English names of the places
 * returned. Names that begin with the text come first, then those that merely contain it, with at
 * most eight in all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lorvane/datas/PlaceNames.hpp"
#include "lorvane/datas/PlaceSuggestions.hpp"

namespace lorvane {
namespace {

// The shipped place names (data/taipei/places.geojson), in their file order.
TEST(PlaceSuggestions, PrefixesBeforeSubstringsToneLessAndCaseBlindAtMostEight) {
    const PlaceNames names = PlaceNames::load(LORVANE_PLACES);
    // The expected lists depend on the shipped file, so a changed number of places stops the test
    // here.
    ASSERT_EQ(names.places().size(), 26u);
    const PlaceSuggestions suggestions(names);
    struct Row {
        const char* name;
        const char* text;
        std::vector<std::string> expected;  // English names
    };
    // No name begins with \"i\", so that row is all substrings; Neihu and Neili contain it too but
    // fall beyond the eighth place.
    const Row rows[] = {
        {"a prefix", "Ban", {"Banqiao"}},
        {"tone marks and accents dropped", "Bǎnqiáo", {"Banqiao"}},
        {"case and blanks ignored", "  BANQIAO ", {"Banqiao"}},
        {"prefixes in the file's order", "ne", {"New Taipei City", "Neihu", "Neili"}},
        {"prefixes, then a substring", "ta", {"Taipei", "Taoyuan", "New Taipei City"}},
        {"substrings only", "pei", {"Taipei", "New Taipei City"}},
        {"a Chinese prefix", "新", {"New Taipei City", "Xindian"}},
        {"a Chinese substring", "北", {"Taipei", "New Taipei City", "Zhubei"}},
        {"臺 reads as 台", "臺北", {"Taipei"}},
        {"at most eight",
         "i",
         {"Taipei", "Banqiao", "Yilan", "New Taipei City", "Zhubei", "Daxi", "Jiufen", "Danshui"}},
        {"no match", "Atlantis", {}},
        {"blanks only", "   ", {}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> got;
        for (const PlaceNames::Place* place : suggestions.suggest(row.text)) got.push_back(place->name);
        // Comparing whole vectors checks order and length as well as content, and an empty list
        // stands for no suggestion.
        EXPECT_EQ(got, row.expected) << row.name;
    }
}

}  // namespace
}  // namespace lorvane
