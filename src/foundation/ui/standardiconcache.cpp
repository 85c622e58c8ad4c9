/*
 * Answers repeated requests for a standard icon from a hash and asks the wrapped style only when
 * the icon is not yet kept for the current layout direction.
 */
#include "foundation/ui/standardiconcache.h"

#include <QGuiApplication>

StandardIconCache::StandardIconCache(QStyle *base)
    : QProxyStyle(base)
{
}

QIcon StandardIconCache::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                      const QWidget *widget) const
{
    // The key holds nothing of the option, so such a request neither reads nor fills the hash.
    if (option)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // Without an option the style mirrors arrows by the application's direction.
    const QPair<int, bool> key(int(standardIcon), QGuiApplication::isRightToLeft());
    const auto kept = m_icons.constFind(key);
    if (kept != m_icons.constEnd())
        return kept.value();
    const QIcon icon = QProxyStyle::standardIcon(standardIcon, option, widget);
    m_icons.insert(key, icon);
    return icon;
}
