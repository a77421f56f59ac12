#pragma once

#include <functional>
#include <string>

class QWidget;

namespace vqmap {

class Stage;

// Renders without a screen (QT_QPA_PLATFORM=offscreen works): for the app's screenshot option,
// command-line tools and tests.
class HeadlessRenderer {
public:
    // Renders the stage at its size (times scale) and writes a PNG; false when it cannot be
    // written or the stage is empty.
    static bool saveStagePng(const Stage& stage, const std::string& path, double scale = 1);
    // Grabs a widget (a window with its children, e.g. one holding a StageWidget) into a PNG.
    static bool saveWidgetPng(QWidget& widget, const std::string& path);
    // Runs the Qt event loop until `frames` frame ticks of Scheduler::current() have passed, or
    // timeoutMs of real time, whichever comes first; true when all frames came.
    static bool runFrames(int frames, int timeoutMs = 5000);
    // Runs the Qt event loop frame by frame until done() holds after a frame, or timeoutMs of
    // real time have passed; the result of the last done().
    static bool runFramesUntil(const std::function<bool()>& done, int timeoutMs);
};

}  // namespace vqmap
