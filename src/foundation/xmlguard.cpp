#include "foundation/xmlguard.h"

#include <QDomDocument>
#include <QFile>
#include <QXmlStreamReader>

namespace XmlGuard {

namespace {

bool refuse(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool StreamCheck::accept(const QXmlStreamReader &reader, QString *error)
{
    switch (reader.tokenType()) {
    case QXmlStreamReader::DTD:
        return refuse(error, QStringLiteral("document type declarations are not accepted"));
    case QXmlStreamReader::EntityReference:
        return refuse(error, QStringLiteral("entity references are not accepted"));
    case QXmlStreamReader::StartElement:
        if (++m_depth > m_limits.maxDepth)
            return refuse(error, QStringLiteral("elements nested deeper than %1").arg(m_limits.maxDepth));
        break;
    case QXmlStreamReader::EndElement:
        --m_depth;
        break;
    default:
        break;
    }
    return true;
}

bool check(const QByteArray &xml, QString *error, Limits limits)
{
    if (xml.size() > limits.maxBytes)
        return refuse(error, QStringLiteral("document larger than %1 bytes").arg(limits.maxBytes));
    QXmlStreamReader reader(xml);
    StreamCheck tokens(limits);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!tokens.accept(reader, error))
            return false;
    }
    if (reader.hasError())
        return refuse(error, QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString()));
    return true;
}

bool parse(const QByteArray &xml, QDomDocument *doc, QString *error, bool namespaceProcessing,
           Limits limits)
{
    doc->clear();
    if (!check(xml, error, limits))
        return false;
    QString message;
    int line = 0;
    if (!doc->setContent(xml, namespaceProcessing, &message, &line)) {
        doc->clear();
        return refuse(error, QStringLiteral("line %1: %2").arg(line).arg(message));
    }
    return true;
}

bool parse(QIODevice *device, QDomDocument *doc, QString *error, bool namespaceProcessing,
           Limits limits)
{
    const QByteArray bytes = device->read(limits.maxBytes + 1);
    return parse(bytes, doc, error, namespaceProcessing, limits);
}

bool parseFile(const QString &path, QDomDocument *doc, QString *error, bool namespaceProcessing,
               Limits limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        doc->clear();
        return refuse(error, file.errorString());
    }
    return parse(&file, doc, error, namespaceProcessing, limits);
}

} // namespace XmlGuard
