/*
 * Fills a drop-down list with places or one plain line, and reports the place picked. Row i stands
 * for places_[i]; a plain line leaves places_ empty, which is how picking tells the two apart.
 * Both fill methods end in fit(), which sizes and shows the list.
 */
#include "lorvane/customs/SuggestionList.hpp"

#include <algorithm>

#include "lorvane/customs/PopUp.hpp"

namespace lorvane {

SuggestionList::SuggestionList(QWidget* parent) : QListWidget(parent) {
    setObjectName(kObjectName);
    setFont(QFont(PopUp::kCjkFont, -1));
    setFocusPolicy(Qt::NoFocus);  // typing stays in the search field
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet("QListWidget { background: white; border: 1px solid #8C8C8C; }");
    QObject::connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pickRow(row(item)); });
    hide();
}

void SuggestionList::showPlaces(const std::vector<const PlaceNames::Place*>& places) {
    clear();
    places_.clear();
    for (const PlaceNames::Place* p : places) {
        places_.push_back(*p);
        addItem(QString::fromStdString(PlaceNames::label(*p)));
    }
    if (places_.empty()) addItem(QString::fromUtf8(kNoMatch));
    setCurrentRow(0);
    fit();
}

void SuggestionList::showLine(const std::string& text) {
    clear();
    places_.clear();
    addItem(QString::fromStdString(text));
    fit();
}

bool SuggestionList::pickCurrent() {
    if (!isVisible() || places_.empty()) return false;
    // currentRow() is -1 when no row is current; the first place is taken then.
    pickRow(std::max(currentRow(), 0));
    return true;
}

std::vector<std::string> SuggestionList::rows() const {
    std::vector<std::string> texts;
    for (int i = 0; i < count(); ++i) texts.push_back(item(i)->text().toStdString());
    return texts;
}

void SuggestionList::place(int left, int top, int width) {
    left_ = left;
    top_ = top;
    width_ = width;
    if (isVisible()) fit();
}

void SuggestionList::pickRow(int index) {
    hide();
    // The "no match" row has index 0 while places_ is empty, so it stops here.
    if (index < 0 || static_cast<std::size_t>(index) >= places_.size()) return;
    // A copy, because onPick may refill the list and clear places_.
    const PlaceNames::Place picked = places_[static_cast<std::size_t>(index)];
    if (onPick) onPick(picked);
}

void SuggestionList::fit() {
    const int rowHeight = std::max(sizeHintForRow(0), 1);
    // The size hint is -1 without rows, hence the minimum of 1. Five rows of 20 pixels with a 1
    // pixel frame give 102.
    setGeometry(left_, top_, width_, rowHeight * count() + 2 * frameWidth());
    show();
    raise();
}

}  // namespace lorvane
