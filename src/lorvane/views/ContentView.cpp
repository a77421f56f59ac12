/*
 * Updates the orientation on each resize before calling layoutView; a square counts as landscape.
 */
#include "lorvane/views/ContentView.hpp"

#include <QResizeEvent>

namespace lorvane {

ContentView::ContentView(QWidget* parent) : QWidget(parent) {}

void ContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    state_ = stateFor(width(), height());
    layoutView();
}

}  // namespace lorvane
