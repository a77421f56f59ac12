#pragma once

#include <QWidget>
#include <string>

#include "lorvane/customs/PopUpSizes.hpp"

class QLabel;
class QPushButton;
class QStatusBar;
class QVBoxLayout;

namespace lorvane {

class Backdrop;

// A message pop-up over the whole of its host window: a black veil at half opacity (bg_g) and,
// centred on it, the message box (wrapBox) with a status bar, the message (msg_txt, in the CJK
// font) and a button row (btnsWrap) whose button (enter_btn) closes it. A tap on the veil closes
// it too while closeValue is true. Not modal: each one stands alone, and several may be open.
// Closing hides it at once and deletes it on the next turn of the event loop.
//
// States "landscape" (initial) and "portrait", entered on resize as for a view; one layout.
class PopUp : public QWidget {
public:
    static constexpr const char* kObjectName = "PopUp";
    static constexpr const char* kCjkFont = "WenQuanYi Micro Hei";

    // Opens a pop-up with the message over `host`'s window.
    static PopUp* open(QWidget* host, const std::string& message, int density);

    bool closeValue = true;
    Backdrop* bg_g = nullptr;
    QWidget* wrapBox = nullptr;
    QLabel* msg_txt = nullptr;
    QWidget* btnsWrap = nullptr;
    QPushButton* enter_btn = nullptr;
    QStatusBar* statusBar = nullptr;

    const std::string& currentState() const { return state_; }
    const PopUpSizes& sizes() const { return sizes_; }
    void closePopUp();

protected:
    PopUp(QWidget* window, const std::string& message, const PopUpSizes& sizes, int density);
    // The box's column: the titled variant puts its title on top of it.
    QVBoxLayout* boxLayout() const { return boxLayout_; }
    void present();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    static QFont cjkFont(int pixelSize);

private:
    void placeBox();

    PopUpSizes sizes_;
    QVBoxLayout* boxLayout_ = nullptr;
    std::string state_ = "landscape";
};

}  // namespace lorvane
