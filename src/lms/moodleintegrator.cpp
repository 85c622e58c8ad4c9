/*
 * Supplies the shared plug-in connector with Moodle's paths and roster layout, and turns the
 * plug-in's failure texts into messages for the user. The base class runs the requests and calls
 * back here: processResponse for a failure text, rosterCell for the values put into a roster line,
 * internalIdSuffix for the end of that line.
 */
#include "lms/moodleintegrator.h"

const QString MoodleIntegrator::EndPoint_validateCredentials = QStringLiteral("blocks/tallyvox/rest.php/authenticate");
const QString MoodleIntegrator::EndPoint_validateRestKey = QStringLiteral("blocks/tallyvox/rest.php/verifykey");
const QString MoodleIntegrator::EndPoint_getCourseList = QStringLiteral("blocks/tallyvox/rest.php/courses");
const QString MoodleIntegrator::EndPoint_getClassRoster = QStringLiteral("blocks/tallyvox/rest.php/students/");
const QString MoodleIntegrator::EndPoint_UploadGrades = QStringLiteral("blocks/tallyvox/rest.php/gradebook/");
const QString MoodleIntegrator::RosterFile_Name = QStringLiteral("MoodleRoster.txt");
const QString MoodleIntegrator::RosterFile_Header =
    QStringLiteral("First name \t Surname \t Email address \t Internal ID");
const QString MoodleIntegrator::RosterFile_LineItem = QStringLiteral(":first:\t :last:\t :studentid:");

// The list fills Protocol by position. All its members are QString, so two swapped entries would
// still compile and send requests to the wrong path.
MoodleIntegrator::MoodleIntegrator(QObject *parent)
    : PluginRestIntegrator({EndPoint_validateCredentials, EndPoint_getCourseList, EndPoint_getClassRoster,
                            EndPoint_UploadGrades, RosterFile_Name, RosterFile_Header, RosterFile_LineItem},
                           parent)
{
}

// The first match wins, and a text that matches nothing comes back unchanged.
QString MoodleIntegrator::processResponse(QString reply)
{
    const QString lower = reply.toLower();
    if (lower.contains(QLatin1String("<title>404 - file or directory not found.</title>"))
        || lower.contains(QLatin1String("object not found!")))
        return lmsText(ErrorMessage_NotDeployed);
    // These search texts must stay in lower case, as they are compared with the lower-cased reply;
    // the tests below are case-sensitive.
    if (lower.contains(QLatin1String("tallyvox_service.php:791")) || lower.contains(QLatin1String("tallyvox_service.php:789")))
        return lmsText(ErrorMessage_SingleSignOn);
    if (reply.trimmed() == QLatin1String("title=\"Site Unavailable\""))
        return lmsText(ErrorMessage_TimedOut);
    if (reply.contains(QLatin1String("tallyvox_service.php:822")))
        return lmsText(ErrorMessage_KeyMismatch);
    if (reply.contains(QLatin1String("tallyvox_service.php:289")))
        return lmsText(ErrorMessage_InvalidCredentials);
    if (reply.contains(QLatin1String("SSL_REQUIRED")))
        return lmsText(ErrorMessage_SslRequired);
    // rewriteForbidden puts the status code in front of "Forbidden", so a plain 403 ends up here.
    if (reply.startsWith(QLatin1String("403")))
        return lmsText(ErrorMessage_NotRecognized);
    return reply;
}

QString MoodleIntegrator::internalIdSuffix(const QString &internalId) const
{
    // The line item holds three of the header's four columns; this adds the fourth.
    return QLatin1Char('\t') + rosterCell(internalId);
}

QString MoodleIntegrator::rosterCell(const QString &value) const
{
    // A TAB or line break inside a value would shift or split the columns.
    QString cell = value;
    for (const QChar c : {QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')})
        cell.replace(c, QLatin1Char(' '));
    return cell;
}
