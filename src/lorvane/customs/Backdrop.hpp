#pragma once

#include <QWidget>
#include <functional>

namespace lorvane {

// A black veil over whatever lies under it (opacity given, 0..1) that reports a tap; the widgets
// under it get no pointer input while it shows.
class Backdrop : public QWidget {
public:
    explicit Backdrop(double opacity, QWidget* parent = nullptr);

    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    double opacity_;
};

}  // namespace lorvane
