/*
 * Loads the skin's four style sheets from the compiled-in resources into the strings the base
 * class hands out. Each prepare method pairs a sheet with the folder of its pictures, and
 * loadSheet() writes that folder into the text.
 */
#include "toolbar/stylewhite.h"

#include <QFile>

const QString StyleWhite::stylePathPlaceholder = QStringLiteral("<StylePath>");

// A free function outside any namespace, as Q_INIT_RESOURCE requires.
static void initStyleResources()
{
    Q_INIT_RESOURCE(tallyvoxstyles);
}

void StyleWhite::registerResources()
{
    static const bool registered = []() {
        initStyleResources();
        return true;
    }();
    Q_UNUSED(registered)
}

StyleWhite::StyleWhite()
{
    // Must come first: until the resources are registered the ":/" paths cannot be opened and the
    // sheets would be empty.
    registerResources();
    prepareNormalStyle();
    prepareSmallStyle();
    prepareMainStyle();
    prepareLoanClickerStyle();
}

QString StyleWhite::loadSheet(const QString &file, const QString &picturesFolder)
{
    QFile sheet(file);
    if (!sheet.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = sheet.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    QString text = QString::fromLatin1(bytes);
    // No separator is added, so the folder must end in a slash: "<StylePath>a.png" becomes
    // ":/Styles/White/Large/a.png".
    text.replace(stylePathPlaceholder, picturesFolder, Qt::CaseSensitive);
    return text;
}

void StyleWhite::prepareNormalStyle()
{
    normalStyle = loadSheet(QStringLiteral(":/Styles/White/toolbar-style.qss"),
                            QStringLiteral(":/Styles/White/Large/"));
}

void StyleWhite::prepareSmallStyle()
{
    smallStyle = loadSheet(QStringLiteral(":/Styles/White/minitoolbar-style.qss"),
                           QStringLiteral(":/Styles/White/Small/"));
}

void StyleWhite::prepareMainStyle()
{
    mainStyle = loadSheet(QStringLiteral(":/Styles/mainWin-style.qss"), QStringLiteral(":/Styles/"));
}

void StyleWhite::prepareLoanClickerStyle()
{
    loanClickerStyle = loadSheet(QStringLiteral(":/Styles/loanClicker-style.qss"), QStringLiteral(":/Styles/"));
}
