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

bool acceptsToken(const QXmlStreamReader &reader, int *depth, QString *error, Limits limits)
{
    switch (reader.tokenType()) {
    case QXmlStreamReader::DTD:
        return refuse(error, QStringLiteral("document type declarations are not accepted"));
    case QXmlStreamReader::EntityReference:
        return refuse(error, QStringLiteral("entity references are not accepted"));
    case QXmlStreamReader::StartElement:
        if (++*depth > limits.maxDepth)
            return refuse(error, QStringLiteral("elements nested deeper than %1").arg(limits.maxDepth));
        break;
    case QXmlStreamReader::EndElement:
        --*depth;
        break;
    default:
        break;
    }
    return true;
}

bool StreamCheck::accept(const QXmlStreamReader &reader, QString *error)
{
    return acceptsToken(reader, &m_depth, error, m_limits);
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

QByteArray readAtMost(QIODevice *device, qint64 maxBytes)
{
    // QIODevice::read(n) allocates n bytes first: in steps, so a small file
    // costs a small buffer. A file asks for what its size says is left (at
    // least a page: /proc files say 0), so the read that finds the end is small.
    constexpr qint64 kStep = 64 * 1024;
    constexpr qint64 kPage = 4096;
    QByteArray bytes;
    while (bytes.size() < maxBytes) {
        qint64 want = qMin(kStep, maxBytes - bytes.size());
        if (!device->isSequential())
            want = qMin(want, qMax(device->size() - device->pos() + 1, kPage));
        const QByteArray chunk = device->read(want);
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    return bytes;
}

bool parse(QIODevice *device, QDomDocument *doc, QString *error, bool namespaceProcessing,
           Limits limits)
{
    const QByteArray bytes = readAtMost(device, limits.maxBytes + 1);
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
