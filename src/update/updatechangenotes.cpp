#include "update/updatechangenotes.h"

#include "foundation/xmlguard.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlQuery>

static void initUpdateResources()
{
    Q_INIT_RESOURCE(update);
}

namespace {

// The release dates the style sheet marked, in the interface language's short
// form as the offer's own date is shown; a date in another form stays as the
// document wrote it. Only the style sheet can write the mark: the document's
// own text reaches the result escaped.
QString localDates(const QString &html)
{
    static const QRegularExpression marked(QStringLiteral("<span class=\"released\">([^<]*)</span>"));
    QString result;
    int from = 0;
    auto it = marked.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += html.midRef(from, match.capturedStart() - from);
        const QString written = match.captured(1);
        const QDate day = QDate::fromString(written.trimmed(), Qt::ISODate);
        result += day.isValid() ? QLocale().toString(day, QLocale::ShortFormat).toHtmlEscaped() : written;
        from = match.capturedEnd();
    }
    result += html.midRef(from);
    return result;
}

} // namespace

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
    return localDates(result);
}
