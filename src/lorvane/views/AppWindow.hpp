#pragma once

#include <QWidget>

class QHBoxLayout;

namespace lorvane {

class ContentView;

// The application's one window: an action bar on top (navigation side, title content, action
// side) over the active view, which fills the rest.
class AppWindow : public QWidget {
public:
    // The action bar is 48 pixels high at density 160, in proportion at the others.
    static int actionBarHeight(int density) { return density * 48 / 160; }

    explicit AppWindow(int density, QWidget* parent = nullptr);

    // The widget takes the middle of the action bar; the window takes it over.
    void setTitleContent(QWidget* content);
    // The view fills the window below the action bar; the window takes it over.
    void setView(ContentView* view);
    QWidget* actionBar() const { return actionBar_; }
    ContentView* view() const { return view_; }

private:
    QWidget* actionBar_;
    QHBoxLayout* barLayout_;
    ContentView* view_ = nullptr;
};

}  // namespace lorvane
