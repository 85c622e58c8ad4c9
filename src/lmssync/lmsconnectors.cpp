/*
 * Turns the LMS type stored in the configuration into a connector object and copies stored
 * credentials into it. The comparisons are exact, so callers pass on the trimmed, upper-case
 * result of typeKey and not the raw text. create builds a connector without credentials; one of
 * the two fill functions has to run before the connector can use the stored login.
 */
#include "lmssync/lmsconnectors.h"

#include "lms/bbintegrator.h"
#include "lms/canvasintegrator.h"
#include "lms/d2lintegrator.h"
#include "lms/lmsconfig.h"
#include "lms/moodleintegrator.h"
#include "lms/sakaiintegrator.h"

namespace LmsConnectors {

QString typeKey(LMSConfig &config)
{
    return config.getLmsTypeInFile().trimmed().toUpper();
}

bool isKnown(const QString &typeKey)
{
    static const QStringList keys{QStringLiteral("BB"), QStringLiteral("MOODLE"), QStringLiteral("SAKAI"),
                                  QStringLiteral("CANVAS"), QStringLiteral("D2L")};
    return keys.contains(typeKey);
}

bool isRest(const QString &typeKey)
{
    return typeKey == QLatin1String("CANVAS") || typeKey == QLatin1String("D2L");
}

// With a null parent nothing else owns the connector, so the caller must delete it.
LMSIntegrator *create(const QString &typeKey, QObject *parent)
{
    if (typeKey == QLatin1String("BB"))
        return new BBIntegrator(parent);
    if (typeKey == QLatin1String("MOODLE"))
        return new MoodleIntegrator(parent);
    if (typeKey == QLatin1String("SAKAI"))
        return new SakaiIntegrator(parent);
    if (typeKey == QLatin1String("CANVAS"))
        return new CanvasIntegrator(parent);
    if (typeKey == QLatin1String("D2L"))
        return new D2LIntegrator(parent);
    return nullptr;
}

void fillFromStoredCredentials(LMSIntegrator *connector, LMSConfig &config)
{
    connector->m_adminSsoKey = config.getAdminSso();
    connector->m_username = config.getUsername();
    connector->m_password = config.getPassword();
    connector->m_instructorSsoKey = config.getInstSso();
    connector->m_lmsUrl = config.getLmsURL();
    // The stored administrator key doubles as the access token, so both fields get the same value.
    connector->m_accessToken = config.getAdminSso();
    connector->m_d2lUserId = config.getD2LuserID();
    connector->m_d2lUserKey = config.getD2LuserKey();
}

void fillForUpload(LMSIntegrator *connector, LMSConfig &config, const QString &typeKey)
{
    // Runs first because only this step sets the access token and the D2L id and key. The lines
    // below then overwrite the user name, password and both keys with trimmed copies.
    if (isRest(typeKey))
        fillFromStoredCredentials(connector, config);
    connector->m_lmsUrl = config.getLmsURL();
    connector->m_username = config.getUsername().trimmed();
    connector->m_password = config.getPassword().trimmed();
    connector->m_adminSsoKey = config.getAdminSso().trimmed();
    connector->m_instructorSsoKey = config.getInstSso().trimmed();
}

QString courseIdOfPick(const QString &pick)
{
    // Blanks around the id stay: " 42 |Biology" gives " 42 ", where LmsCoursePick::courseId would
    // give "42".
    return pick.section(QLatin1Char('|'), 0, 0);
}

} // namespace LmsConnectors
