/*
 * Stacks a bar of fixed height over a view that takes the remaining space. The constructor builds
 * the bar and leaves the rest empty; setTitleContent and setView fill it in afterwards, in either
 * order.
 */
#include "lorvane/views/AppWindow.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "lorvane/views/ContentView.hpp"

namespace lorvane {

AppWindow::AppWindow(int density, QWidget* parent) : QWidget(parent), actionBar_(new QWidget(this)) {
    setWindowTitle("Lorvane");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    actionBar_->setObjectName("actionBar");
    actionBar_->setFixedHeight(actionBarHeight(density));
    actionBar_->setAttribute(Qt::WA_StyledBackground);
    actionBar_->setStyleSheet("#actionBar { background: #3B5B7A; }");
    barLayout_ = new QHBoxLayout(actionBar_);
    // Integer arithmetic: density 160 gives 6 and 320 gives 12, so a 48-pixel bar leaves 36 for
    // its content.
    const int margin = density * 6 / 160;
    barLayout_->setContentsMargins(margin, margin, margin, margin);
    column->addWidget(actionBar_);
}

void AppWindow::setTitleContent(QWidget* content) {
    content->setParent(actionBar_);
    barLayout_->addWidget(content, 1);
}

void AppWindow::setView(ContentView* view) {
    view_ = view;
    view->setParent(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(view, 1);
}

}  // namespace lorvane
