#include "update/updatechangenotes.h"

#include "foundation/xmlguard.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QXmlQuery>

static void initUpdateResources()
{
    Q_INIT_RESOURCE(update);
}

void UpdateChangeNotes::initResources()
{
    initUpdateResources();
}

QString UpdateChangeNotes::render(const QString &document)
{
    initUpdateResources();
    // The document comes from the update server: no DTD or entities reach
    // the query.
    const QByteArray bytes = document.toUtf8();
    if (!XmlGuard::check(bytes))
        return QString();
    QFile sheet(QStringLiteral(":/resources/Update/xsl-stylesheets/toChangelogFortallyvoxHtml.xsl"));
    if (!sheet.open(QIODevice::ReadOnly))
        return QString();
    QXmlQuery query(QXmlQuery::XSLT20);
    query.setFocus(document);
    const QString released = QCoreApplication::translate("UpdateChangeNotes", "Released on %1");
    const int date = released.indexOf(QLatin1String("%1"));
    query.bindVariable(QStringLiteral("releasedBefore"), QVariant(date < 0 ? released + QLatin1Char(' ') : released.left(date)));
    query.bindVariable(QStringLiteral("releasedAfter"), QVariant(date < 0 ? QString() : released.mid(date + 2)));
    query.setQuery(QString::fromLatin1(sheet.readAll()));
    QString result;
    if (!query.isValid() || !query.evaluateTo(&result))
        return QString();
    return result;
}
