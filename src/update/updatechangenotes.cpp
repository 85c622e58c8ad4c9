#include "update/updatechangenotes.h"

#include "foundation/xmlguard.h"

#include <QBuffer>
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
    query.setQuery(QString::fromLatin1(sheet.readAll()));
    QString result;
    if (!query.isValid() || !query.evaluateTo(&result))
        return QString();
    return result;
}
