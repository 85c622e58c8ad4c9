/*
 * Screens XML in a streaming pass before a DOM is built from it. The file form of parse() opens
 * the file and hands it to the device form, which reads it into memory for the byte-array form;
 * that one runs check() first and calls setContent() only when it succeeds. check() feeds each
 * token to acceptsToken() through a StreamCheck, which holds the depth between tokens. Refusals go
 * through refuse(), so a null error is allowed.
 */
#include "foundation/xmlguard.h"

#include <QCoreApplication>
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
        return refuse(error, QCoreApplication::translate("XmlGuard", "document type declarations are not accepted"));
    case QXmlStreamReader::EntityReference:
        return refuse(error, QCoreApplication::translate("XmlGuard", "entity references are not accepted"));
    case QXmlStreamReader::StartElement:
        // Counted before the test, so maxDepth itself is allowed: with 256, the 257th open element
        // is refused.
        if (++*depth > limits.maxDepth)
            return refuse(error, QCoreApplication::translate("XmlGuard", "elements nested deeper than %1").arg(limits.maxDepth));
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
        return refuse(error, QCoreApplication::translate("XmlGuard", "document larger than %1 bytes").arg(limits.maxBytes));
    QXmlStreamReader reader(xml);
    StreamCheck tokens(limits);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!tokens.accept(reader, error))
            return false;
    }
    // A syntax error also makes atEnd() true, so only this test tells a broken document from a
    // finished one.
    if (reader.hasError())
        return refuse(error, QCoreApplication::translate("XmlGuard", "line %1: %2").arg(reader.lineNumber()).arg(reader.errorString()));
    return true;
}

bool parse(const QByteArray &xml, QDomDocument *doc, QString *error, bool namespaceProcessing,
           Limits limits)
{
    // Cleared before the check, so that a refusal does not leave the caller with the content of an
    // earlier parse.
    doc->clear();
    if (!check(xml, error, limits))
        return false;
    QString message;
    int line = 0;
    if (!doc->setContent(xml, namespaceProcessing, &message, &line)) {
        doc->clear();
        return refuse(error, QCoreApplication::translate("XmlGuard", "line %1: %2").arg(line).arg(message));
    }
    return true;
}

QByteArray readAtMost(QIODevice *device, qint64 maxBytes)
{
    QByteArray bytes;
    readAtMost(device, maxBytes, &bytes);
    return bytes;
}

void readAtMost(QIODevice *device, qint64 maxBytes, QByteArray *bytes)
{
    // QIODevice::read(n) allocates n bytes first: in steps, so a small file
    // costs a small buffer. A file of known size is read straight into a
    // buffer of that size and a byte more, which shows the end (or that the
    // file grew) without copying the text again.
    constexpr qint64 kStep = 64 * 1024;
    // reserve() also keeps the capacity when the size drops to 0.
    bytes->reserve(bytes->capacity());
    bytes->resize(0);
    if (!device->isSequential()) {
        const qint64 left = device->size() - device->pos();
        // With 1000 bytes left and an empty buffer, 1001 are reserved: the first read gets 1000,
        // the next asks for the spare byte, gets 0 and ends the loop without growing the buffer.
        if (left > 0 && left + 1 > bytes->capacity())
            bytes->reserve(int(qMin(left + 1, maxBytes)));
    }
    while (bytes->size() < maxBytes) {
        const int before = bytes->size();
        const qint64 room = qint64(bytes->capacity()) - before;
        // Spare capacity is filled first; once there is none the buffer grows by 64 KiB at a time,
        // and maxBytes caps both.
        const qint64 want = qMin(room > 0 ? room : kStep, maxBytes - before);
        bytes->resize(int(before + want));
        const qint64 got = device->read(bytes->data() + before, want);
        // Cuts the buffer back to what really arrived. read() gives -1 on failure, which counts as
        // 0 here and ends the loop like the end of the data, keeping the bytes read before.
        bytes->resize(before + int(qMax<qint64>(got, 0)));
        if (got <= 0)
            break;
    }
}

bool parse(QIODevice *device, QDomDocument *doc, QString *error, bool namespaceProcessing,
           Limits limits)
{
    // The extra byte lets check() see a size above maxBytes and refuse; a read cut at the limit
    // itself would look like a complete document.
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
