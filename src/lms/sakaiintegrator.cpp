/*
 * Supplies what is particular to Sakai to a shared REST connector: the service paths, the roster
 * file's layout and the reading of its answers. The constructor hands paths and layout to the base
 * class once. The overrides keep no state of their own: they turn known failure texts into
 * messages and values into CSV cells.
 */
#include "lms/sakaiintegrator.h"

const QString SakaiIntegrator::EndPoint_validateCredentials = QStringLiteral("tallyvox/rest/authenticate");
const QString SakaiIntegrator::EndPoint_validateRestKey = QStringLiteral("tallyvox/rest/verifykey");
const QString SakaiIntegrator::EndPoint_getCourseList = QStringLiteral("tallyvox/rest/courses");
const QString SakaiIntegrator::EndPoint_getClassRoster = QStringLiteral("tallyvox/rest/students/");
const QString SakaiIntegrator::EndPoint_UploadGrades = QStringLiteral("tallyvox/rest/gradebook/");
const QString SakaiIntegrator::RosterFile_Name = QStringLiteral("sakaigradebook.csv");
const QString SakaiIntegrator::RosterFile_Header = QStringLiteral("Student ID,Student Name,Internal ID");
// With 17, Smith and Ann filled in this gives 17,"Smith,Ann": the quotes keep the comma inside one
// cell. The header's third column is left to internalIdSuffix.
const QString SakaiIntegrator::RosterFile_LineItem = QStringLiteral(":studentid:,\":last:,:first:\"");

// The list is matched by position, so its order must follow the base class's.
SakaiIntegrator::SakaiIntegrator(QObject *parent)
    : PluginRestIntegrator({EndPoint_validateCredentials, EndPoint_getCourseList, EndPoint_getClassRoster,
                            EndPoint_UploadGrades, RosterFile_Name, RosterFile_Header, RosterFile_LineItem},
                           parent)
{
}

// The first test that fits decides; a text that fits none is returned unchanged.
QString SakaiIntegrator::processResponse(QString reply)
{
    const QString lower = reply.toLower();
    if (reply.trimmed().startsWith(QLatin1String("401")))
        return lmsText(ErrorMessage_NotRecognized);
    if (lower.contains(QLatin1String("object not found!")))
        return lmsText(ErrorMessage_NotDeployed);
    if (lower.contains(QLatin1String("tallyvox_service.php:791")) || lower.contains(QLatin1String("tallyvox_service.php:789")))
        return lmsText(ErrorMessage_SingleSignOn);
    if (reply.trimmed() == QLatin1String("title=\"Site Unavailable\""))
        return lmsText(ErrorMessage_TimedOut);
    if (reply.contains(QLatin1String("tallyvox_service.php:820")) || reply.contains(QLatin1String("tallyvox_service.php:822")))
        return lmsText(ErrorMessage_KeyMismatch);
    if (reply.contains(QLatin1String("tallyvox_service.php:289")))
        return lmsText(ErrorMessage_InvalidCredentials);
    if (reply.contains(QLatin1String("SSL_REQUIRED")))
        return lmsText(ErrorMessage_SslRequired);
    return reply;
}

QString SakaiIntegrator::rewriteCredentialCheckStatus(const QString &statusText, int statusCode) const
{
    // With status 401 this yields "401 : encoded shared key", which processResponse's first test
    // would recognise by its start.
    if (statusText == QLatin1String("Unauthorized"))
        return QString::number(statusCode) + QStringLiteral(" : encoded shared key");
    return statusText;
}

QString SakaiIntegrator::internalIdSuffix(const QString &internalId) const
{
    // Brings its own leading comma and quotes: an ID of a"b becomes ,"a""b".
    return QStringLiteral(",\"") + rosterCell(internalId) + QLatin1Char('"');
}

QString SakaiIntegrator::rosterCell(const QString &value) const
{
    // Names sit inside double quotes: a quote in them is doubled, as CSV reads it.
    QString cell = value;
    return cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
}
