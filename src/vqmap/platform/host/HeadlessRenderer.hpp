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
    // Renders the stage at `ratio` device pixels per stage pixel (0: the stage's own device pixel
    // ratio) and writes a PNG of stage size x ratio pixels that says it is that many times as
    // dense as a 96 dpi screen; false when it cannot be written, the stage is empty or the ratio
    // is negative or not a number. Tiles come at the stage's ratio, so a picture at 2x wants
    // Stage::setDevicePixelRatio(2) before they load.
    static bool saveStagePng(const Stage& stage, const std::string& path, double ratio = 0);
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
