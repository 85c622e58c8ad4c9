#pragma once

#include <QString>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// What a program reads of another's top-level window on an X server.

// The window's title; empty when it has none.
inline QString x11WindowTitle(Display *display, Window window)
{
    char *name = nullptr;
    QString title;
    if (XFetchName(display, window, &name) && name) {
        title = QString::fromLocal8Bit(name);
        XFree(name);
    }
    return title;
}

// The process that owns the window, from its _NET_WM_PID (the atom
// netWmPid); 0 when the window does not say.
inline unsigned long x11WindowPid(Display *display, Window window, Atom netWmPid)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    unsigned long owner = 0;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
            == Success
        && data) {
        if (items == 1)
            owner = *reinterpret_cast<unsigned long *>(data);
        XFree(data);
    }
    return owner;
}
