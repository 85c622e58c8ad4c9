/*
 * Builds the SOAP replies that carry clicker IDs for a posted enrolment document. The base64
 * payload of the parsed request is decoded, each user in it gets one answer row, and the new XML
 * goes back base64-encoded inside the envelope. No state is kept between calls.
 */
#include "support/fakelmswebservice.h"

namespace FakeLmsWebService {

QByteArray envelope(const QString &operation, const QString &result)
{
    // The result goes in unescaped, so it must already be valid XML text, as base64 is. One arg()
    // call fills both places, so a "%1" inside the result is not replaced.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
                          " <soap:Body>\n  <%1Response xmlns=\"http://tallyvox.com/webservices/\">\n"
                          "   <%1Result>%2</%1Result>\n  </%1Response>\n </soap:Body>\n</soap:Envelope>\n")
        .arg(operation, result)
        .toUtf8();
}

QString elementText(const QDomDocument &document, const QString &tag)
{
    // With no such element, item(0) is a null node and the text comes out empty.
    return document.elementsByTagName(tag).item(0).toElement().text().trimmed();
}

FakeLmsServer::Reply enrolmentAnswer(const QDomDocument &request, const QMap<QString, QString> &clickers,
                                     QString *document)
{
    *document = QString::fromUtf8(QByteArray::fromBase64(elementText(request, "pVarXML").toLatin1()));
    QDomDocument enrolment;
    // If parsing fails, the document element is null, the loop does not run and the answer is an
    // empty list.
    enrolment.setContent(*document);
    QDomDocument answer;
    QDomElement root = answer.createElement("enrollments");
    answer.appendChild(root);
    for (QDomElement user = enrolment.documentElement().firstChildElement("user"); !user.isNull();
         user = user.nextSiblingElement("user")) {
        QDomElement row = answer.createElement("user");
        row.setAttribute("id", user.attribute("id"));
        // An id missing from the map keeps its row, with an empty clickerid.
        row.setAttribute("clickerid", clickers.value(user.attribute("id")));
        root.appendChild(row);
    }
    return FakeLmsServer::Reply::ok(
        envelope("getEnrolmentForStudents", QString::fromLatin1(answer.toString().toUtf8().toBase64())));
}

} // namespace FakeLmsWebService
