#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lorvane/datas/PlaceNames.hpp"

namespace lorvane {

// The places offered while the user types: those whose English or Chinese name begins with the
// text come first, then those with the text elsewhere in a name; in each group the place names'
// own order (larger places first). Matching ignores case, tone and other accents ("bǎn" finds
// Banqiao), runs of blanks, and 臺 against 台.
class PlaceSuggestions {
public:
    static constexpr std::size_t kMaxSuggestions = 8;

    explicit PlaceSuggestions(const PlaceNames& names);

    // At most kMaxSuggestions places; none for a text of blanks only. The pointers are into the
    // PlaceNames given, which must outlive this object.
    std::vector<const PlaceNames::Place*> suggest(std::string_view text) const;

    // Lower case, accents and tone marks dropped (Unicode decomposition, marks removed), blanks
    // trimmed and runs of them made one, 臺 read as 台.
    static std::string fold(std::string_view text);

private:
    struct Entry {
        const PlaceNames::Place* place;
        std::string name;    // folded
        std::string nameZh;  // folded
    };
    std::vector<Entry> entries_;
};

}  // namespace lorvane
