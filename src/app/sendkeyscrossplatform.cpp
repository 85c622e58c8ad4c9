/*
 * Picks a key sender by Qt platform name: the X11 one on "xcb" if usable, otherwise a plain
 * ISendKeys.
 */
#include "app/sendkeyscrossplatform.h"

#include "platform/isendkeys.h"
#include "platform/sendkeysx11.h"

#include <QGuiApplication>
#include <QtDebug>

ISendKeys *SendKeysCrossPlatform::factory() const
{
    return factory(QGuiApplication::platformName());
}

ISendKeys *SendKeysCrossPlatform::factory(const QString &platformName) const
{
    if (platformName == QLatin1String("xcb")) {
        auto *x11 = new SendKeysX11();
        if (x11->isUsable())
            return x11;
        qWarning("Presentation keys disabled: %s", qUtf8Printable(x11->errorString()));
        delete x11;
    }
    // Also reached after an unusable X11 sender, so callers never get null.
    return new ISendKeys(nullptr);
}
