#pragma once

#include <QListWidget>
#include <functional>
#include <string>
#include <vector>

#include "lorvane/datas/PlaceNames.hpp"

namespace lorvane {

// The list under the search field: the places suggested as the user types, a line saying there
// is no match, or the geocoder's answer in their place. A tap on a place (or Enter through
// pickCurrent) hands it to onPick and hides the list; a tap on a line that is no place only hides
// it. Rows are the places' "name_zh name" labels.
class SuggestionList : public QListWidget {
public:
    static constexpr const char* kNoMatch = "找不到 no match";
    static constexpr const char* kObjectName = "SuggestionList";

    explicit SuggestionList(QWidget* parent);

    // The places (the first one current); "no match" for none.
    void showPlaces(const std::vector<const PlaceNames::Place*>& places);
    // One line that is no place (the geocoder's answer).
    void showLine(const std::string& text);
    // Hands the current place to onPick; false when no place is listed.
    bool pickCurrent();
    // The rows' texts, top first.
    std::vector<std::string> rows() const;
    // Places the list below `top` pixels, `width` wide, high enough for its rows.
    void place(int left, int top, int width);

    std::function<void(const PlaceNames::Place&)> onPick;

private:
    void pickRow(int row);
    void fit();

    std::vector<PlaceNames::Place> places_;  // copies, one per row while places are listed
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
};

}  // namespace lorvane
