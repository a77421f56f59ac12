#pragma once

#include <string>

#include "lorvane/customs/PopUp.hpp"

namespace lorvane {

// A PopUp with a title line (title_txt) above its message; its sizes depend on the platform too.
class PopUpWithTitle : public PopUp {
public:
    static PopUpWithTitle* open(QWidget* host, const std::string& title, const std::string& message, int density,
                                const std::optional<std::string>& platform);

    QLabel* title_txt = nullptr;

private:
    PopUpWithTitle(QWidget* window, const std::string& title, const std::string& message, const PopUpSizes& sizes,
                   int density);
};

}  // namespace lorvane
