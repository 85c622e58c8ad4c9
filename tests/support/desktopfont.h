#pragma once

#include <QApplication>
#include <QFont>

// While the object lives, the application has the font an X11 desktop
// without settings gives it: the offscreen platform's own is larger than the
// windows were made for. The font before comes back however the test ends.
class DesktopFont
{
public:
    DesktopFont()
        : m_before(QApplication::font())
    {
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    }
    ~DesktopFont() { QApplication::setFont(m_before); }
    DesktopFont(const DesktopFont &) = delete;
    DesktopFont &operator=(const DesktopFont &) = delete;

private:
    QFont m_before;
};
