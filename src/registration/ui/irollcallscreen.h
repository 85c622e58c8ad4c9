#pragma once

// The roll-call window as the roll-call state drives it. The window needs Qt
// Quick, so the real one lives in a library of its own that the application
// loads at the first roll call. Main thread only.
class IRollCallScreen
{
public:
    virtual ~IRollCallScreen() = default;
    // Reads the current course's roster and fills the window. False when the
    // roll call cannot start (the roster file is missing, or no window).
    virtual bool loadData() = 0;
    // Shows the filled window over the whole screen.
    virtual void showFilled() = 0;
    // Ends the roll call as the window's Close does: stops it on the bases.
    virtual void closeClicked() = 0;
    // Writes what the roll call changed back, then empties the window.
    virtual void cleanData() = 0;
    // Takes the window off the screen.
    virtual void dismiss() = 0;
};
