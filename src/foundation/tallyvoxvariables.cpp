/*
 * Fills the identity strings once at construction, then renews the four product names when the
 * application object receives a LanguageChange event. That renewal needs a QCoreApplication to
 * exist before construction, since the event filter is installed only then. The free-space helpers
 * are static and use none of these fields.
 */
#include "foundation/tallyvoxvariables.h"

#include <QCoreApplication>
#include <QEvent>

#include <boost/filesystem/operations.hpp>

TallyvoxVariables::TallyvoxVariables(QObject *parent)
    : QObject(parent)
{
    translateNames();
    // Built before any catalogue is installed: the names follow the language
    // applied later, before any window reads them again.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    appKey = QStringLiteral("tallyvox-base-utility");
    bundleName = appKey + QStringLiteral(".app");
    organisationKey = QStringLiteral("norvane");
    siteHost = tr("www.tallyvox.com");
    siteUrl = tr("http://%1").arg(siteHost);
    appVersion = QStringLiteral("1.0.3");
    buildNumber = QStringLiteral("4");
    aboutVersion = QStringLiteral("1.0.3");
    downloadVersion = QStringLiteral("1.0.3");
    // Gives "tallyvox-base-utility-latest-firmware-version", so appKey must be set first.
    updateFileStem = QStringLiteral("%1-%2").arg(appKey, QStringLiteral("latest-firmware-version"));
    updateChannel = QStringLiteral("QA");
    osKey = QStringLiteral("mac");
    osName = QStringLiteral("Macintosh");
}

void TallyvoxVariables::translateNames()
{
    appTitle = tr("Tallyvox Base Firmware Utility");
    appName = tr("Tallyvox Base Firmware Utility");
    mobivoxName = tr("Mobivox");
    ledgeroName = tr("Ledgero");
}

// The application hears of a new catalogue before any of its windows does.
bool TallyvoxVariables::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && watched == QCoreApplication::instance())
        translateNames();
    // The base returns false, so the event still reaches the application.
    return QObject::eventFilter(watched, event);
}

quint64 TallyvoxVariables::bytesToKB(qint64 availableBytes)
{
    // The sign is tested before the cast, as a negative count would become a huge unsigned one;
    // 1999 bytes give 1.
    return availableBytes > 0 ? quint64(availableBytes) / 1000u : 0u;
}

quint64 TallyvoxVariables::measureFreeSpaceKB(const QString &path)
{
    // With an error code passed, a failed query is reported here instead of thrown.
    boost::system::error_code error;
    const boost::filesystem::space_info space = boost::filesystem::space(path.toStdString(), error);
    if (error)
        return 0;
    return bytesToKB(qint64(space.available));
}
