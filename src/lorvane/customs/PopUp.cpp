/*
 * Shows a message box over a whole window and keeps it centred as the window changes size. The
 * pop-up is a child of that window and watches its resize events; each new size runs through
 * resizeEvent, which fits the veil and places the box. The button and the veil both end in
 * closePopUp.
 */
#include "lorvane/customs/PopUp.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "lorvane/customs/Backdrop.hpp"
#include "lorvane/views/ContentView.hpp"

namespace lorvane {

namespace {

// Text grows with the density: 160 gives 16 pixels, 240 gives 24 and 320 gives 32.
int textPixels(int density) { return density * 16 / 160; }

}  // namespace

PopUp* PopUp::open(QWidget* host, const std::string& message, int density) {
    auto* popUp = new PopUp(host->window(), message, PopUpSizes::plain(density), density);
    popUp->present();
    return popUp;
}

PopUp::PopUp(QWidget* window, const std::string& message, const PopUpSizes& sizes, int density)
    : QWidget(window), sizes_(sizes) {
    setObjectName(kObjectName);
    bg_g = new Backdrop(0.5, this);
    bg_g->onTap = [this] {
        // Read at the moment of the tap, so closeValue can still be changed after the pop-up is
        // open.
        if (closeValue) closePopUp();
    };
    wrapBox = new QWidget(this);
    wrapBox->setAutoFillBackground(true);
    wrapBox->setStyleSheet("background: white; border-radius: 4px;");
    boxLayout_ = new QVBoxLayout(wrapBox);
    boxLayout_->setContentsMargins(0, 0, 0, 0);
    boxLayout_->setSpacing(0);

    statusBar = new QStatusBar(wrapBox);
    statusBar->setSizeGripEnabled(false);
    statusBar->setStyleSheet("color: #777777;");
    statusBar->showMessage("Lorvane");
    boxLayout_->addWidget(statusBar);

    msg_txt = new QLabel(QString::fromStdString(message), wrapBox);
    msg_txt->setFont(cjkFont(textPixels(density)));
    msg_txt->setAlignment(Qt::AlignCenter);
    msg_txt->setWordWrap(true);
    msg_txt->setStyleSheet("color: #222222;");
    boxLayout_->addWidget(msg_txt, 1);

    btnsWrap = new QWidget(wrapBox);
    btnsWrap->setFixedHeight(sizes_.buttonsHeight);
    auto* row = new QHBoxLayout(btnsWrap);
    const int side = sizes_.buttonsSideMargin.value_or(0);
    row->setContentsMargins(side, 0, side, 0);
    enter_btn = new QPushButton(QString::fromUtf8("確定"), btnsWrap);
    enter_btn->setFont(cjkFont(textPixels(density)));
    enter_btn->setMinimumHeight(sizes_.buttonsHeight * 3 / 4);
    QObject::connect(enter_btn, &QPushButton::clicked, this, [this] { closePopUp(); });
    row->addWidget(enter_btn);
    boxLayout_->addWidget(btnsWrap);

    // A child widget outside any layout does not follow its parent's size, so the window's resize
    // events are watched.
    window->installEventFilter(this);
}

QFont PopUp::cjkFont(int pixelSize) {
    QFont font(kCjkFont);
    font.setPixelSize(pixelSize);
    return font;
}

void PopUp::present() {
    setGeometry(parentWidget()->rect());
    raise();
    QWidget::show();
}

void PopUp::closePopUp() {
    if (parentWidget() != nullptr) parentWidget()->removeEventFilter(this);
    hide();
    // Deletion has to wait: the call may come from the button's or the veil's own handler, and
    // both are children of this object.
    deleteLater();
}

bool PopUp::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed; the base class's result lets it go on to the window.
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void PopUp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    state_ = ContentView::stateFor(width(), height());
    bg_g->setGeometry(rect());
    placeBox();
}

// A fixed size wins over the limits and the layout's hint, and the pop-up's own size caps them
// all. A box of 581 x 293 in a 480 x 800 window becomes 480 x 293 at (0, 253); with only a maximum
// width of 480 in a window 800 wide, it is 480 wide at x 160.
void PopUp::placeBox() {
    int w = sizes_.boxWidth.value_or(std::min(sizes_.boxMaxWidth.value_or(width()), width()));
    if (sizes_.boxMaxWidth) w = std::min(w, *sizes_.boxMaxWidth);
    int h = sizes_.boxHeight.value_or(std::max(wrapBox->sizeHint().height(), sizes_.boxMinHeight.value_or(0)));
    w = std::min(w, width());
    h = std::min(h, height());
    wrapBox->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

}  // namespace lorvane
