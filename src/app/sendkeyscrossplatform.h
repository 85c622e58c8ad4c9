#pragma once

#include <QString>

class ISendKeys;

// Picks the key sender for the display the application runs on.
class SendKeysCrossPlatform
{
public:
    // A new sender for the running Qt platform; the caller owns it.
    ISendKeys *factory() const;
    // The X11 sender on "xcb" when the X server can be opened and offers XTest;
    // otherwise (offscreen, Wayland, no server) a sender that sends nothing.
    ISendKeys *factory(const QString &platformName) const;
};
