#pragma once

class QWidget;

// Window operations that keep a window above the presentation without taking
// the keyboard from it, and the application-modal run of a dialog. The toolbar
// subsystem implements it for the window system; a caller holding none applies
// nothing. Main thread only.
class IAlwaysOnTop
{
public:
    enum Mode {
        AlwaysOnTopOnly = 0,
        Nonactivating = 1,
        NoTitleBarAndOnTop = 2,
        AlwaysOnTopAndNonactivatingAndNoTitleBar = 3,
        AlwaysOnTopAndNonactivatingAndTitleBar = 4,
        AlwaysOnTopAndNonactivatingAndClosable = 5,
        // Makes the window application-modal until StopModal; returns at once
        // (no event loop of its own runs).
        RunModal = 6,
        // Ends the modal state that RunModal set.
        StopModal = 7,
        AlwaysOnTopAndNonactivatingAndClosableAndNoUtility = 8,
        BecomesKeyOnlyIfNeeded = 9,
        MakeKeyWindow = 10,
        MouseSelection = 11,
        LevelAndStyleMask = 12
    };

    virtual ~IAlwaysOnTop() = default;
    // Applies one operation to the widget's window; a mode outside 0 to 12
    // does nothing.
    virtual void apply(QWidget *widget, int mode) = 0;
};
