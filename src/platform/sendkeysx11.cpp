/*
 * Opens its own X connection, checks it for XTest, and turns each slot call into a simulated key
 * press and release. All four slots go through sendKey, which tests the flag the constructor sets
 * last, so a failed set-up leaves an object that sends nothing and keeps the reason in its error
 * text.
 */
#include "platform/sendkeysx11.h"

#include <QtDebug>

// X11 headers last: they define macros (None, Bool, KeyPress) that clash with Qt.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

SendKeysX11::SendKeysX11(const QString &displayName, QObject *parent)
    : ISendKeys(parent)
{
    const QByteArray name = displayName.toLocal8Bit();
    m_display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (!m_display) {
        m_error = QStringLiteral("cannot open X display \"%1\"")
                      .arg(name.isEmpty() ? QString::fromLocal8Bit(qgetenv("DISPLAY")) : displayName);
        return;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // The connection stays open when XTest is missing; the destructor closes it.
    if (!XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor)) {
        m_error = QStringLiteral("the X server has no XTest extension");
        return;
    }
    m_usable = true;
}

SendKeysX11::~SendKeysX11()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void SendKeysX11::sendLeft()
{
    sendKey(XK_Left);
}

void SendKeysX11::sendRight()
{
    sendKey(XK_Right);
}

void SendKeysX11::sendPageUp()
{
    sendKey(XK_Page_Up);
}

void SendKeysX11::sendPageDown()
{
    sendKey(XK_Page_Down);
}

void SendKeysX11::sendKey(unsigned long keysym)
{
    if (!m_usable)
        return;
    // XTest takes keycodes, not keysyms. The lookup gives 0, no valid keycode, when the keyboard
    // map lacks the key.
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    if (code == 0) {
        qWarning("No key of the X keyboard map produces keysym 0x%lx", keysym);
        return;
    }
    // The last argument is a delay in milliseconds; CurrentTime is 0, so neither event waits.
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    // Sent now, not when the connection's buffer happens to fill.
    XFlush(m_display);
}
