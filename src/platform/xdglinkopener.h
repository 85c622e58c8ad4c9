#pragma once

#include <QObject>
#include <QUrl>

// Opens an address with the desktop's default browser (xdg-open) and says
// when that failed: xdg-open missing, or no browser to take the address
// (xdg-open then ends with a non-zero code). A process started here is never
// stopped by this object or by the application's end, so a browser that
// xdg-open waits for stays open. Main thread.
class XdgLinkOpener : public QObject
{
    Q_OBJECT
public:
    explicit XdgLinkOpener(QObject *parent = nullptr);

    void open(const QUrl &url);

signals:
    // The address could not be opened; reason for the log.
    void failed(const QUrl &url, const QString &reason);
};
