#pragma once

#include <QWidget>
#include <string>

namespace lorvane {

// A view that knows its orientation: state "portrait" while it is taller than wide, else
// "landscape" (it starts in "portrait"); both states lay out alike.
class ContentView : public QWidget {
public:
    static constexpr const char* PORTRAIT = "portrait";
    static constexpr const char* LANDSCAPE = "landscape";

    explicit ContentView(QWidget* parent = nullptr);

    const std::string& currentState() const { return state_; }
    static const char* stateFor(int width, int height) { return height > width ? PORTRAIT : LANDSCAPE; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // After every resize, the state already updated.
    virtual void layoutView() {}

private:
    std::string state_ = PORTRAIT;
};

}  // namespace lorvane
