/*
 * Takes one update answer apart in a single forward pass of the constructor; the getters then work
 * only on the texts kept from it. A token the guard refuses ends the pass, and a refusal or a
 * reader error leaves the document unparsed. That some url element says a package is available and
 * that one carries this system's key are found separately, and isUpdateFound joins the two. Sizes
 * and the date stay text until a getter converts them.
 */
#include "update/updatexmlparser.h"

#include "foundation/xmlguard.h"
#include "foundation/tallyvoxvariables.h"
#include "update/updatepackagename.h"

#include <QDate>
#include <QLocale>
#include <QXmlStreamReader>

const QString UpdateXmlParser::buildElement = QStringLiteral("build");
const QString UpdateXmlParser::frameworkElement = QStringLiteral("framework");
const QString UpdateXmlParser::versionElement = QStringLiteral("version");
const QString UpdateXmlParser::dateElement = QStringLiteral("date");
const QString UpdateXmlParser::preambleElement = QStringLiteral("preamble");
const QString UpdateXmlParser::updateElement = QStringLiteral("update");
const QString UpdateXmlParser::downloadElement = QStringLiteral("download");
const QString UpdateXmlParser::urlElement = QStringLiteral("url");
const QString UpdateXmlParser::noUpdateElement = QStringLiteral("noUpdate");

namespace {

// Reads up to the first end element; the last character data read wins.
bool readLastText(QXmlStreamReader &reader, XmlGuard::StreamCheck &check, QString &text)
{
    // An element without character data leaves text as the caller passed it.
    while (!reader.atEnd()) {
        reader.readNext();
        if (!check.accept(reader))
            return false;
        if (reader.isCharacters())
            text = reader.text().toString();
        else if (reader.isEndElement())
            return true;
    }
    // Input that ends early is not refused here: the reader then holds an error, which the
    // constructor checks.
    return true;
}

} // namespace

UpdateXmlParser::UpdateXmlParser(const QByteArray &answer, TallyvoxVariables *variables, QObject *parent)
    : QObject(parent)
{
    const int zero = answer.indexOf('\0');
    fullText = QString::fromLatin1(zero < 0 ? answer : answer.left(zero));
    const QString osKey = variables ? variables->osKey : QString();

    QXmlStreamReader reader(answer);
    reader.setNamespaceProcessing(false);
    XmlGuard::StreamCheck check;
    bool refused = false;
    while (!reader.atEnd() && !refused) {
        reader.readNext();
        if (!check.accept(reader)) {
            refused = true;
            break;
        }
        // Only the first build counts; what follows its end tag is not read, so an error there
        // goes unnoticed.
        if (reader.isEndElement() && reader.name() == buildElement)
            break;
        if (!reader.isStartElement())
            continue;
        // This refers to the reader's own storage and holds only until the next readNext, so no
        // branch looks at it after reading on.
        const QStringRef name = reader.name();
        if (name == frameworkElement || name == preambleElement) {
            QString ignored;
            refused = !readLastText(reader, check, ignored);
        } else if (name == versionElement) {
            refused = !readLastText(reader, check, version);
        } else if (name == dateElement) {
            refused = !readLastText(reader, check, date);
        } else if (name == downloadElement) {
            reader.skipCurrentElement();
        } else if (name == urlElement) {
            const QXmlStreamAttributes attributes = reader.attributes();
            // Set before the os test, so another system's entry can set it too; url stays empty
            // until an entry matches.
            if (attributes.value(QStringLiteral("available")) == QLatin1String("1"))
                updateFound = true;
            if (attributes.value(QStringLiteral("os")) != osKey)
                continue;
            size = attributes.value(QStringLiteral("sizekB")).toString();
            packageSize = attributes.value(QStringLiteral("packageSizekB")).toString();
            refused = !readLastText(reader, check, url);
            packageName = packageNameOf(url);
        } else if (name == noUpdateElement) {
            updateFound = false;
        }
    }
    parseOk = !refused && !reader.hasError() && !answer.isEmpty();
}

bool UpdateXmlParser::isUpdateFound() const
{
    // An offer without this system's address or a usable name is no offer.
    return parseOk && updateFound && !url.isEmpty() && UpdatePackageName::isValid(packageName);
}

QString UpdateXmlParser::packageNameOf(const QString &address)
{
    // The query goes first, since a slash in it would win otherwise: "a/b/pack.zip?x=1/2" gives
    // "pack.zip".
    return address.split(QLatin1Char('?')).first().split(QLatin1Char('/')).last();
}

QString UpdateXmlParser::getDate() const
{
    const QStringList parts = date.split(QLatin1Char('-'));
    if (parts.size() < 3)
        return QString();
    // "2024-03-05" becomes "05032024"; single digits, as in "2024-3-5", do not fit the format and
    // give an empty text.
    const QDate day = QDate::fromString(parts.at(2) + parts.at(1) + parts.at(0), QStringLiteral("ddMMyyyy"));
    return day.isValid() ? QLocale().toString(day, QLocale::ShortFormat) : QString();
}

QString UpdateXmlParser::getSize() const
{
    // Shown beside the update's name; the size read is the file's C form.
    return QLocale().toString(QLocale::c().toDouble(size) / 1000.0, 'f', 2);
}

qint64 UpdateXmlParser::getSizeKb() const
{
    // Unlike getSize this takes whole numbers only: "950.5" gives 0.
    return QLocale::c().toLongLong(size);
}

qint64 UpdateXmlParser::getPackageSizeKb() const
{
    return QLocale::c().toLongLong(packageSize);
}
