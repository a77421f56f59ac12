#pragma once

namespace vqmap {

// What the engine's programs do before they make their Qt application object, so that a run
// without a screen works and a normal run prints only what concerns the user.
class QtStartup {
public:
    QtStartup() = delete;

    // Chooses Qt's offscreen platform when none is named (QT_QPA_PLATFORM) and there is no
    // display to open (neither DISPLAY nor WAYLAND_DISPLAY): for a program asked only for a
    // picture, which needs fonts and images but no window on a screen. True when it did.
    static bool preferOffscreenWithoutDisplay();
    // Qt's platform, unconditionally offscreen unless one is named: for programs that never show
    // a window.
    static void useOffscreen();
    // Drops Qt's start-up notes that say nothing to a user of a tool (the default runtime folder
    // of QStandardPaths, a platform plugin without propagateSizeHints) from standard error; every
    // other message passes as Qt would print it.
    static void quietNotes();
};

}  // namespace vqmap
