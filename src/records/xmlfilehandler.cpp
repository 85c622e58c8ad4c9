/*
 * Runs an XSLT 2.0 stylesheet over a record held in memory; the variant that takes a path reads
 * the file and passes its bytes on. Errors come back as result codes, and the processor's messages
 * end up in a handler that is dropped with the call.
 */
#include "records/xmlfilehandler.h"

#include "foundation/xmlguard.h"

#include <QBuffer>
#include <QFile>
#include <QXmlNamePool>
#include <QXmlQuery>

void ErrorHandler::handleMessage(QtMsgType type, const QString &description, const QUrl &identifier,
                                 const QSourceLocation &sourceLocation)
{
    Q_UNUSED(type)
    Q_UNUSED(identifier)
    Q_UNUSED(sourceLocation)
    messages += description;
}

int XmlFileHandler::applyTemplate_xsl_xml_FromStringFile(const QString &stylesheet, const QString &path, QString &out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return EvaluationFailed;
    // One byte beyond the limit is read, so an oversized file arrives longer than kDefaultMaxBytes
    // instead of being cut to a length that looks acceptable.
    return applyTemplate(stylesheet, XmlGuard::readAtMost(&file, XmlGuard::kDefaultMaxBytes + 1), out);
}

int XmlFileHandler::applyTemplate(const QString &stylesheet, const QByteArray &record, QString &out)
{
    // The record is checked before the processor parses it.
    if (!XmlGuard::check(record))
        return EvaluationFailed;
    QByteArray styleBytes = stylesheet.toUtf8();
    QBuffer style(&styleBytes);
    style.open(QIODevice::ReadOnly);
    QXmlQuery query(QXmlQuery::XSLT20, QXmlNamePool());
    ErrorHandler handler;
    query.setMessageHandler(&handler);
    QByteArray recordBytes = record;
    QBuffer source(&recordBytes);
    source.open(QIODevice::ReadOnly);
    // For XSLT the focus has to be set before the stylesheet. Both buffers are read through
    // pointers, so they must live until evaluateTo returns.
    query.setFocus(&source);
    query.setQuery(&style, QUrl());
    if (!query.isValid())
        return InvalidQuery;
    QString text;
    const bool evaluated = query.evaluateTo(&text);
    out = text;
    return evaluated ? Done : EvaluationFailed;
}
