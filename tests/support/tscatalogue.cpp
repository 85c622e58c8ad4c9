/*
 * Reads a .ts catalogue in one forward pass into a flat list of messages. The main loop reacts to
 * start tags and fills a single message record, while readText() consumes whole text elements,
 * including their end tags. The context name is kept between messages and copied into each, and a
 * record joins the list at its message's end tag, so one cut short by damage is left out.
 */
#include "support/tscatalogue.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// lupdate writes locations relative to the catalogue's folder.
QString sourcePath(const QString &location)
{
    // For example "../src/mainwindow/a.cpp" becomes "src/mainwindow/a.cpp"; a path without "src/"
    // is returned unchanged.
    const int at = location.lastIndexOf(QStringLiteral("src/"));
    return at < 0 ? location : location.mid(at);
}

// The text of the element the reader is on, up to its end: a control
// character is written as <byte value="xd"/>, and each plural form of a
// translation as a <numerusform> of its own (forms gets them).
QString readText(QXmlStreamReader &xml, QStringList *forms = nullptr)
{
    QString text;
    // Counts open elements, starting with the one the reader is on. A numerusform is not counted,
    // because the recursive call consumes its end tag.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("byte"))
                text += QChar(xml.attributes().value(QStringLiteral("value")).mid(1).toUInt(nullptr, 16));
            else if (forms && xml.name() == QLatin1String("numerusform"))
                *forms << readText(xml);
            else
                ++depth;
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return text;
}

} // namespace

// error must not be null and is written only on failure, so the caller should pass an empty string
// to tell the cases apart.
QList<CatalogueMessage> readCatalogue(const QString &path, QString *error)
{
    QList<CatalogueMessage> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    CatalogueMessage message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringRef tag = xml.name();
            if (tag == QLatin1String("context")) {
                context.clear();
            } else if (tag == QLatin1String("name")) {
                context = readText(xml);
            } else if (tag == QLatin1String("message")) {
                message = CatalogueMessage();
                message.context = context;
                message.numerus = xml.attributes().value(QStringLiteral("numerus")) == QLatin1String("yes");
            } else if (tag == QLatin1String("source")) {
                message.source = readText(xml);
            } else if (tag == QLatin1String("comment")) {
                message.comment = readText(xml);
            } else if (tag == QLatin1String("location")) {
                message.files << sourcePath(xml.attributes().value(QStringLiteral("filename")).toString());
            } else if (tag == QLatin1String("translation")) {
                // Read before readText() moves the reader on, as the attributes belong to the
                // current start tag.
                message.type = xml.attributes().value(QStringLiteral("type")).toString();
                QStringList forms;
                const QString text = readText(xml, &forms);
                // An empty translation still gives a list of one empty string. With plural forms,
                // text holds only what stands between them and is dropped.
                message.translations = forms.isEmpty() ? QStringList{text} : forms;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            messages << message;
        }
    }
    if (xml.hasError())
        *error = path + QStringLiteral(": ") + xml.errorString();
    return messages;
}
