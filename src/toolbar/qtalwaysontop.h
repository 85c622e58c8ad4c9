#pragma once

#include "settings/ialwaysontop.h"

#include <Qt>

// The window operations of IAlwaysOnTop made from Qt's own window flags and
// attributes, for X11 and any other window system Qt drives:
//   window level "above the presentation"  -> Qt::WindowStaysOnTopHint
//   borderless                              -> Qt::FramelessWindowHint
//   utility panel                           -> Qt::Tool
//   non-activating                          -> Qt::WA_ShowWithoutActivating
//   becomes key only if needed              -> Qt::WindowDoesNotAcceptFocus while the
//                                              window holds nothing to type into
//   application-modal run, and its end      -> Qt::ApplicationModal set and reset
// Every operation works on the widget's top-level window. Main thread only.
class QtAlwaysOnTop : public IAlwaysOnTop
{
public:
    // What one mode does to a window; the table of all modes is in the .cpp.
    struct Effect {
        enum WindowType { KeepType, ToolType, NotToolType };
        enum Modality { KeepModality, SetApplicationModal, ResetModality };
        Qt::WindowFlags set;          // flags added
        Qt::WindowFlags clear;        // flags removed
        WindowType type;
        bool showWithoutActivating;   // showing it leaves the active window active
        bool keyOnlyIfNeeded;         // takes the keyboard only when it holds a text field
        Modality modality;
        bool activate;                // make it the active (key) window now
    };

    static constexpr int modeCount = 13;

    // The effect of a mode; null outside 0 to 12.
    static const Effect *effectOf(int mode);

    // Applies a mode at once. Setting and resetting application modality never
    // runs an event loop of its own: a visible window is hidden and shown again
    // so that the window system takes the new modality.
    void apply(QWidget *widget, int mode) override;

    // True when the window holds an enabled field that takes typed text.
    static bool needsKeyboard(const QWidget *window);

private:
    static void setModality(QWidget *window, Qt::WindowModality modality);
};
