#include "platform/xdgwebbrowser.h"

#include <QProcess>
#include <QUrl>

bool XdgWebBrowser::openUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    // Detached, so the browser outlives a wait that ends or is cancelled.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

IWebBrowser *XdgWebBrowser::instance()
{
    static XdgWebBrowser browser;
    return &browser;
}
