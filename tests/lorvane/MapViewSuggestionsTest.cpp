/*
 * Drives the search field key by key and checks the list of suggestions under it, up to the move
 * of the map. Typing refills the list; Enter takes its first row and a tap takes the row under the
 * finger. The chosen place then goes through the city check: inside, the map centres on it, while
 * outside, a pop-up names it and the map stays. Each test runs over the raster and the vector base
 * map.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <string>
#include <vector>

#include "BaseMap.hpp"
#include "ScreenFixture.hpp"
#include "WidgetInput.hpp"
#include "lorvane/customs/PopUp.hpp"
#include "lorvane/customs/SuggestionList.hpp"

namespace lorvane::test {
namespace {

constexpr double kNear = 1e-9;

// The map screen offline (no geocoder in the settings): the suggestions come from the shipped
// place names as the user types.
class MapViewSuggestionsTest : public ScreenFixture, public ::testing::WithParamInterface<BaseMap> {
protected:
    BaseMap baseMap() const override { return GetParam(); }
    std::vector<std::string> rows() const { return view_->suggestionList->rows(); }
    // The point is in the coordinates of the list's viewport, so a tap has to be sent to
    // viewport() and not to the list itself. The row must exist, as item() gives null past the
    // end.
    QPoint rowPoint(int row) const {
        return view_->suggestionList->visualItemRect(view_->suggestionList->item(row)).center();
    }
};

TEST_P(MapViewSuggestionsTest, TypingListsPlacesAndEnterGoesToTheFirst) {
    open();
    type(view_->searchBar, "Ban");
    ASSERT_TRUE(view_->suggestionList->isVisible());
    EXPECT_EQ(rows(), std::vector<std::string>{"板橋區 Banqiao"});
    // The key is added to what is there: \"Banx\" matches nothing, and the backspace below returns
    // to \"Ban\" and its one row.
    type(view_->searchBar, "x");
    EXPECT_EQ(rows(), std::vector<std::string>{SuggestionList::kNoMatch});
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    // sendEvent() delivers at once and does not take ownership, so an event on the stack will do.
    QApplication::sendEvent(view_->searchBar, &backspace);
    EXPECT_EQ(rows(), std::vector<std::string>{"板橋區 Banqiao"});
    pressEnter(view_->searchBar);
    EXPECT_FALSE(view_->suggestionList->isVisible());
    EXPECT_NEAR(centre().x, 121.46719, kNear);
    EXPECT_NEAR(centre().y, 25.01427, kNear);
    EXPECT_EQ(view_->searchBar->text().toStdString(), "板橋區 Banqiao");
    EXPECT_EQ(view_->sourceLabel->text().toStdString(), "離線地名 Offline place names: 板橋區 Banqiao");
    EXPECT_NEAR(remarkAt("Locate").x, 121.46719, kNear);
}

TEST_P(MapViewSuggestionsTest, ATapPicksASuggestion) {
    open();
    type(view_->searchBar, "ne");
    ASSERT_EQ(rows(), (std::vector<std::string>{"新北市 New Taipei City", "內湖 Neihu", "內壢 Neili"}));
    // Row 1 is the second suggestion, so this cannot pass by taking the first one as Enter does.
    tap(view_->suggestionList->viewport(), rowPoint(1));
    EXPECT_FALSE(view_->suggestionList->isVisible());
    EXPECT_NEAR(centre().x, 121.58809, kNear);
    EXPECT_EQ(app_->SearchBar_txt, "內湖 Neihu");
    // Emptying the field hides the list.
    type(view_->searchBar, "x");
    view_->cancelBtn->click();
    EXPECT_FALSE(view_->suggestionList->isVisible());
}

TEST_P(MapViewSuggestionsTest, APlaceOutsideTheCityIsRefusedByName) {
    open();
    // Kept from before the search, to show afterwards that the refusal left the map where it was.
    const vqmap::Coord before = centre();
    type(view_->searchBar, "Keel");
    pressEnter(view_->searchBar);
    ASSERT_EQ(openPopUps(), 1);
    const auto* popUp = window_->findChild<PopUp*>(PopUp::kObjectName);
    ASSERT_NE(popUp, nullptr);
    // The message carries the full label although just \"Keel\" was typed: the place comes from
    // the suggestion, not from the raw text.
    EXPECT_EQ(popUp->msg_txt->text().toStdString(), std::string(MapView::kOutOfArea) + "\n基隆 Keelung");
    EXPECT_NEAR(centre().x, before.x, kNear);
    EXPECT_EQ(remark("Locate"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BaseMaps, MapViewSuggestionsTest, ::testing::Values(BaseMap::Raster, BaseMap::Vector),
                         baseMapName);

}  // namespace
}  // namespace lorvane::test
