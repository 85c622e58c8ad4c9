#pragma once

#include "support/fakelmsserver.h"

#include <QDomDocument>
#include <QMap>
#include <QString>

// The replies of the maker's LMS web service (SOAP 1.1) shared by the fake
// LMSs that ask it for students' remotes.
namespace FakeLmsWebService {

// The SOAP envelope answering an operation with its result text.
QByteArray envelope(const QString &operation, const QString &result);

// The trimmed text of the first element of that name.
QString elementText(const QDomDocument &document, const QString &tag);

// The answer to getEnrolmentForStudents (request: the parsed envelope): every
// user of the base64 enrolment document in pVarXML with the clicker IDs of its
// id. *document gets the decoded enrolment document.
FakeLmsServer::Reply enrolmentAnswer(const QDomDocument &request, const QMap<QString, QString> &clickers,
                                     QString *document);

} // namespace FakeLmsWebService
