/*
 * Adds a title label to the box that the PopUp constructor has already built, then shows it the
 * same way.
 */
#include "lorvane/customs/PopUpWithTitle.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace lorvane {

PopUpWithTitle* PopUpWithTitle::open(QWidget* host, const std::string& title, const std::string& message, int density,
                                     const std::optional<std::string>& platform) {
    auto* popUp = new PopUpWithTitle(host->window(), title, message, PopUpSizes::titled(platform, density), density);
    popUp->present();
    return popUp;
}

PopUpWithTitle::PopUpWithTitle(QWidget* window, const std::string& title, const std::string& message,
                               const PopUpSizes& sizes, int density)
    : PopUp(window, message, sizes, density) {
    title_txt = new QLabel(QString::fromStdString(title), wrapBox);
    title_txt->setFont(cjkFont(density * 18 / 160));
    title_txt->setAlignment(Qt::AlignCenter);
    // The font is set before this line because the fallback height is measured from it.
    title_txt->setFixedHeight(sizes.titleHeight.value_or(title_txt->sizeHint().height()));
    title_txt->setStyleSheet("color: #222222; font-weight: bold;");
    // The base column holds status bar, message and buttons; index 1 puts the title between the
    // first two.
    boxLayout()->insertWidget(1, title_txt);
}

}  // namespace lorvane
