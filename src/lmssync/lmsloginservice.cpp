/*
 * Carries out the logins behind the dialogs and the automatic login, without showing the outcome
 * itself. An attempt collects credentials, asks PlainHttpWarning before connecting, verifies with
 * the LMS, and then downloads the course list. settleCourse turns that list and the stored pick
 * into an outcome, and only a confirmed course leads to the caller's connector being filled. The
 * attempt works on its own temporary connector, held by ConnectorGuard because its parent may be
 * destroyed while the LMS is being asked. For Canvas, the stored administrator key is the access
 * token.
 */
#include "lmssync/lmsloginservice.h"

#include "lms/bbintegrator.h"
#include "lms/canvasintegrator.h"
#include "lms/d2lintegrator.h"
#include "lms/lmsconfig.h"
#include "lms/lmsintegrator.h"
#include "lms/moodleintegrator.h"
#include "lms/sakaiintegrator.h"
#include "lmssync/lmscoursepick.h"
#include "lmssync/plainhttpwarning.h"
#include "settings/tallyvoxsettings.h"

#include <QPointer>

namespace LmsLoginService {

namespace {

const QString kBlackboard = QStringLiteral("BB");
const QString kMoodle = QStringLiteral("MOODLE");
const QString kSakai = QStringLiteral("SAKAI");
const QString kCanvas = QStringLiteral("CANVAS");
const QString kD2L = QStringLiteral("D2L");
// Only marks the text for translation; canvasLogin passes it through lmsText when it is needed.
const QString kTokenEmpty = QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Please enter authentication token."));

bool isPluginType(const QString &type)
{
    return type == kBlackboard || type == kMoodle || type == kSakai;
}

// Deletes the attempt's connector on every way out, unless its parent went first.
class ConnectorGuard
{
public:
    explicit ConnectorGuard(LMSIntegrator *connector) : m_connector(connector) {}
    // If the parent already deleted the connector, the QPointer reads null and deleting null does
    // nothing, so it is not freed twice.
    ~ConnectorGuard() { delete m_connector.data(); }
    // Null once the connector is gone, so alive() has to be tested after a call to the LMS and
    // before the next use.
    LMSIntegrator *operator->() const { return m_connector.data(); }
    LMSIntegrator *get() const { return m_connector.data(); }
    bool alive() const { return !m_connector.isNull(); }

private:
    QPointer<LMSIntegrator> m_connector;
};

LmsLoginOutcome blank(LmsLoginOutcome::Field field, const QString &message)
{
    LmsLoginOutcome outcome;
    outcome.kind = LmsLoginOutcome::BlankField;
    outcome.field = field;
    outcome.message = message;
    return outcome;
}

LmsLoginOutcome simple(LmsLoginOutcome::Kind kind, const QString &message = QString())
{
    LmsLoginOutcome outcome;
    outcome.kind = kind;
    outcome.message = message;
    return outcome;
}

// What the course list leads to: nothing to pick from, the picker (no
// connector to fill or, where the login allows it, no stored course), or the
// stored course checked against the list. True when the caller's connector is
// to be filled.
bool settleCourse(LmsLoginOutcome &outcome, bool connectorAlive, const QMap<QString, QString> &courses,
                  TallyvoxSettings *settings, LMSIntegrator *target, bool pickWithoutStoredCourse)
{
    // A connector that died during the download counts like an empty list, whatever the map holds.
    if (!connectorAlive || courses.isEmpty()) {
        outcome.kind = LmsLoginOutcome::NoCourses;
        return false;
    }
    outcome.courses = courses;
    // Without settings the pick is empty and cannot be confirmed below. So a true result
    // guarantees that both settings and target are non-null, and the callers use them without a
    // further test.
    const QString stored = settings ? settings->getSelectedCourseMapForLms() : QString();
    // Without a target there is nothing to fill, so the picker comes up even if a valid pick is
    // stored.
    if (!target || (pickWithoutStoredCourse && stored.isEmpty())) {
        outcome.kind = LmsLoginOutcome::PickCourse;
        return false;
    }
    // Only the id decides: "42|Old name" is still confirmed when the LMS lists 42 under a new
    // name.
    if (!LmsCoursePick::isListed(stored, courses)) {
        outcome.kind = LmsLoginOutcome::CourseNotFound;
        return false;
    }
    outcome.kind = LmsLoginOutcome::CourseConfirmed;
    return true;
}

} // namespace

QString typeKey(LMSConfig &config)
{
    // Turns " moodle " into "MOODLE", the form that the comparisons in this namespace expect.
    return config.getLmsTypeInFile().trimmed().toUpper();
}

// Expects a key from typeKey. The connector belongs to parent, or to the caller if parent is null;
// an unknown type gives null.
LMSIntegrator *createConnector(const QString &type, QObject *parent)
{
    if (type == kBlackboard)
        return new BBIntegrator(parent);
    if (type == kMoodle)
        return new MoodleIntegrator(parent);
    if (type == kSakai)
        return new SakaiIntegrator(parent);
    if (type == kCanvas)
        return new CanvasIntegrator(parent);
    if (type == kD2L)
        return new D2LIntegrator(parent);
    return nullptr;
}

bool isSingleSignOn(LMSConfig &config)
{
    // Only meaningful for the plug-in types: for Canvas the same stored value is the access token.
    return !config.getAdminSso().trimmed().isEmpty();
}

// Builds a connector only from a complete set of stored credentials; a missing one gives null, so
// no login is tried with half of them. The caller owns the result as far as parent does not.
LMSIntegrator *storedLoginConnector(LMSConfig &config, QObject *parent)
{
    if (!config.getAutoLogin())
        return nullptr;
    const QString type = typeKey(config);
    const QString url = config.getLmsURL();
    const QString username = config.getUsername().trimmed();
    const QString adminKey = config.getAdminSso().trimmed();
    const QString instructorKey = config.getInstSso().trimmed();

    if (isPluginType(type)) {
        const bool singleSignOn = !adminKey.isEmpty();
        const QString password = config.getPassword().trimmed();
        // With an administrator key stored, the user name and security key are required and a
        // stored password does not help. Without one, it is the user name and password.
        if (username.isEmpty() || (singleSignOn ? instructorKey.isEmpty() : password.isEmpty()))
            return nullptr;
        LMSIntegrator *connector = createConnector(type, parent);
        connector->m_lmsUrl = url;
        connector->m_username = username;
        // Under single sign-on a password left in the configuration is not passed on.
        connector->m_password = singleSignOn ? QString() : password;
        if (singleSignOn) {
            connector->m_instructorSsoKey = instructorKey;
            connector->m_adminSsoKey = adminKey;
        }
        return connector;
    }
    if (type == kCanvas) {
        if (username.isEmpty() || instructorKey.isEmpty() || adminKey.isEmpty())
            return nullptr;
        LMSIntegrator *connector = createConnector(type, parent);
        connector->m_lmsUrl = url;
        // The token is stored in the administrator key's place and goes into both fields.
        connector->m_adminSsoKey = adminKey;
        connector->m_accessToken = adminKey;
        connector->m_username = username;
        connector->m_instructorSsoKey = instructorKey;
        return connector;
    }
    if (type == kD2L) {
        const QString userId = config.getD2LuserID().trimmed();
        const QString userKey = config.getD2LuserKey().trimmed();
        // No user name is needed here, but the id and key only work as a pair, so either one
        // missing ends it.
        if (userId.isEmpty() || userKey.isEmpty())
            return nullptr;
        LMSIntegrator *connector = createConnector(type, parent);
        connector->m_lmsUrl = url;
        // The connector signs its requests with these: it skips the sign-in
        // when a pair is stored and would otherwise sign with blanks.
        connector->m_d2lUserId = userId;
        connector->m_d2lUserKey = userKey;
        return connector;
    }
    return nullptr;
}

AutoLoginResult autoLogin(QObject *connectorParent, QWidget *promptParent)
{
    AutoLoginResult result;
    LMSConfig config;
    // The guard deletes the connector when this function returns; the caller gets only the outcome
    // and the course list.
    ConnectorGuard connector(storedLoginConnector(config, connectorParent));
    // Nothing to log in with: the result keeps its default kind, as it does below when the
    // connector disappears during a call.
    if (!connector.get())
        return result;
    // Asked before the first request, so a refusal here means that no credentials were sent.
    if (!PlainHttpWarning::mayConnect(connector->m_lmsUrl, promptParent)) {
        result.kind = AutoLoginResult::Declined;
        return result;
    }
    const QString message = connector->verifyCredentials();
    // The parent may have been destroyed during the call, taking the connector with it; going on
    // would use a null pointer.
    if (!connector.alive())
        return result;
    // verifyCredentials reports success as a blank message; any other text is the reason for the
    // refusal.
    if (!message.trimmed().isEmpty()) {
        result.kind = AutoLoginResult::Refused;
        result.message = message;
        return result;
    }
    const QMap<QString, QString> courses = connector->downloadCourseList();
    if (!connector.alive())
        return result;
    result.kind = courses.isEmpty() ? AutoLoginResult::NoCourses : AutoLoginResult::Courses;
    result.courses = courses;
    return result;
}

LmsLoginOutcome pluginLogin(const PluginLoginInput &input, TallyvoxSettings *settings, LMSIntegrator *target,
                            QObject *connectorParent)
{
    LMSConfig config;
    const QString type = typeKey(config);
    if (!isPluginType(type))
        return simple(LmsLoginOutcome::Unhandled);

    // The type test above makes sure that this is not null, which the next line relies on.
    ConnectorGuard connector(createConnector(type, connectorParent));
    connector->m_lmsUrl = config.getLmsURL();
    const bool singleSignOn = isSingleSignOn(config);
    const QString username = input.username.trimmed();
    const QString key = input.securityKey.trimmed();
    // The fields are tested from the user name on, and the first blank one is reported. This
    // happens before the connection question, so that is not asked for an incomplete form.
    if (username.isEmpty())
        return blank(LmsLoginOutcome::UsernameField, LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_UsernmameEmpty_Message));
    if (!singleSignOn && input.password.trimmed().isEmpty())
        return blank(LmsLoginOutcome::SecretField, LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_PasswordEmpty_Message));
    if (singleSignOn && key.isEmpty())
        return blank(LmsLoginOutcome::KeyField, LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_SsoKeyEmpty_Message));
    if (!PlainHttpWarning::mayConnect(connector->m_lmsUrl, input.promptParent))
        return simple(LmsLoginOutcome::Declined);

    connector->m_username = username;
    if (singleSignOn) {
        connector->m_adminSsoKey = config.getAdminSso().trimmed();
        connector->m_instructorSsoKey = key;
    } else {
        // The password is the LMS's to judge, blanks and all.
        connector->m_password = input.password;
    }

    const QString refusal = connector->verifyCredentials();
    // The connector went away with its parent during the check, so there is no refusal text to
    // pass on.
    if (!connector.alive())
        return simple(LmsLoginOutcome::Refused);
    if (!refusal.trimmed().isEmpty())
        return simple(LmsLoginOutcome::Refused, refusal);

    // Reached only after the LMS accepted the login, so a refused one leaves the stored
    // credentials alone. The &= makes each setter run even if an earlier one failed.
    bool written = true;
    if (input.save) {
        written &= config.setUsername(username);
        written &= config.setAutoLogin(true);
        // Only the secret in use is stored and the other is blanked, so a change between password
        // and single sign-on leaves no old one behind.
        written &= config.setPassword(singleSignOn ? QString() : input.password);
        written &= config.setInstructorSSO(singleSignOn ? key : QString());
    } else {
        // Not saving also erases what an earlier login stored. The administrator key stays, since
        // it decides whether single sign-on applies.
        written &= config.setInstructorSSO(QString());
        written &= config.setUsername(QString());
        written &= config.setPassword(QString());
        written &= config.setAutoLogin(false);
    }

    LmsLoginOutcome outcome;
    // A failed write is only noted; the login goes on and conclude reports it.
    outcome.notWritten = !written;
    const QMap<QString, QString> courses = connector->downloadCourseList();
    // The final true sends an instructor without a stored course to the picker and not to the "not
    // found" message.
    if (!settleCourse(outcome, connector.alive(), courses, settings, target, true))
        return outcome;
    const QString stored = settings->getSelectedCourseMapForLms();
    // A pick without a text, such as "42", leaves the target unfilled.
    if (LmsCoursePick::hasCourseText(stored)) {
        target->m_selectedCourseId = LmsCoursePick::courseId(stored);
        // The values are copied because the attempt's connector is deleted on return.
        target->m_username = connector->m_username;
        target->m_password = connector->m_password;
        target->m_adminSsoKey = connector->m_adminSsoKey;
        target->m_instructorSsoKey = connector->m_instructorSsoKey;
        target->m_lmsUrl = connector->m_lmsUrl;
        target->m_accessToken = connector->m_accessToken;
        target->m_selectedCourseFolder = settings->getCurrentCoursePath();
        // Clears what a login to another LMS type may have left in the target.
        target->m_d2lUserId.clear();
        target->m_d2lUserKey.clear();
    }
    return outcome;
}

QString maskedToken()
{
    return QStringLiteral("****");
}

LmsLoginOutcome canvasLogin(const CanvasLoginInput &input, TallyvoxSettings *settings, LMSIntegrator *target,
                            QObject *connectorParent)
{
    LMSConfig config;
    const QString username = input.username.trimmed();
    // The mask stands for the stored token; typed by hand it is no token at all.
    const QString token = input.tokenMasked ? config.getAdminSso().trimmed() : input.token.trimmed();
    const QString key = input.securityKey.trimmed();
    if (username.isEmpty())
        return blank(LmsLoginOutcome::UsernameField, LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_UsernmameEmpty_Message));
    // The mask is refused even when typed, so it cannot be sent or saved as a token. A masked
    // field whose stored token is blank ends here too.
    if (token.isEmpty() || token == maskedToken())
        return blank(LmsLoginOutcome::SecretField, LMSIntegrator::lmsText(kTokenEmpty));
    if (key.isEmpty())
        return blank(LmsLoginOutcome::KeyField, LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_SsoKeyEmpty_Message));
    if (!PlainHttpWarning::mayConnect(config.getLmsURL(), input.promptParent))
        return simple(LmsLoginOutcome::Declined);

    config.setAutoLogin(input.save);

    ConnectorGuard connector(createConnector(kCanvas, connectorParent));
    connector->m_username = username;
    connector->m_instructorSsoKey = key;
    connector->m_accessToken = token;
    connector->m_lmsUrl = config.getLmsURL();

    // The dialog can be cancelled during this call, which is why the abort flag is tested right
    // after it.
    const QString refusal = connector->verifyCredentials();
    // Cancelled: nothing is stored, nothing more is asked.
    if (!connector.alive() || connector->isAbortRequested())
        return simple(LmsLoginOutcome::Refused);
    if (!refusal.trimmed().isEmpty())
        return simple(LmsLoginOutcome::Refused, refusal);

    bool written = true;
    if (input.save) {
        // A masked token came from the configuration, so there is nothing new to write.
        if (!input.tokenMasked)
            written &= config.setAdminSsoKey(token);
        written &= config.setUsername(username);
        // As typed: the next dialog shows it as the instructor entered it.
        written &= config.setInstructorSSO(input.securityKey);
    } else {
        // Unlike in pluginLogin the administrator key is cleared too, because here it holds the
        // instructor's token.
        written &= config.setAdminSsoKey(QString());
        written &= config.setUsername(QString());
        written &= config.setInstructorSSO(QString());
    }

    LmsLoginOutcome outcome;
    outcome.notWritten = !written;
    const QMap<QString, QString> courses = connector->downloadCourseList();
    // With false, a target but no stored course gives CourseNotFound; the picker comes up only
    // without a target.
    if (!settleCourse(outcome, connector.alive(), courses, settings, target, false))
        return outcome;
    target->m_selectedCourseId = LmsCoursePick::courseId(settings->getSelectedCourseMapForLms());
    // The token goes into both fields, as storedLoginConnector does it for an automatic login.
    target->m_adminSsoKey = token;
    target->m_username = connector->m_username;
    target->m_instructorSsoKey = connector->m_instructorSsoKey;
    target->m_accessToken = connector->m_accessToken;
    target->m_lmsUrl = connector->m_lmsUrl;
    // Canvas uses no password; one left in the target by an earlier login is removed.
    target->m_password.clear();
    return outcome;
}

void forgetD2LSignInUnlessKept()
{
    LMSConfig config;
    // Auto-login means that the instructor wants to stay signed in, so the id and key are kept.
    if (config.getAutoLogin())
        return;
    config.setD2LuserID(QString());
    config.setD2LUserKey(QString());
}

LmsLoginOutcome d2lLogin(const D2LLoginInput &input, TallyvoxSettings *settings, LMSIntegrator *target,
                         QObject *connectorParent)
{
    LmsLoginOutcome outcome;
    {
        // The block ends this object before the connector is built; a second one below reads the
        // configuration again.
        LMSConfig config;
        // The browser's sign-in and every signed request go to this address.
        if (!PlainHttpWarning::mayConnect(config.getLmsURL(), input.promptParent))
            return simple(LmsLoginOutcome::Declined);
        outcome.notWritten = !config.setAutoLogin(input.save);
    }
    // Built after the switch is stored: the connector reads the file now.
    auto *d2l = new D2LIntegrator(connectorParent, input.browser);
    // d2l stays beside the guard for the calls that need the D2L type. It could dangle after
    // verifyCredentials, so from there on only the guard is used.
    ConnectorGuard connector(d2l);
    // A negative port means that the connector keeps its own.
    if (input.callbackPort >= 0)
        d2l->setCallbackPort(quint16(input.callbackPort));
    LMSConfig config;
    connector->m_lmsUrl = config.getLmsURL();
    const QString storedId = config.getD2LuserID().trimmed();
    const QString storedKey = config.getD2LuserKey().trimmed();
    // Half a pair is not passed on; the connector then goes through the browser sign-in.
    if (!storedId.isEmpty() && !storedKey.isEmpty()) {
        connector->m_d2lUserId = storedId;
        connector->m_d2lUserKey = storedKey;
    }
    // Comes before verifyCredentials, which may wait for the browser, so that the caller can
    // cancel the wait.
    if (input.started)
        input.started(d2l);

    const QString refusal = connector->verifyCredentials();
    // Fills the existing outcome and does not use simple(), which would lose the notWritten flag
    // set above.
    if (!connector.alive()) {
        outcome.kind = LmsLoginOutcome::Refused;
        return outcome;
    }
    if (!refusal.trimmed().isEmpty()) {
        outcome.kind = LmsLoginOutcome::Refused;
        outcome.message = refusal;
        return outcome;
    }

    const QMap<QString, QString> courses = connector->downloadCourseList();
    if (!settleCourse(outcome, connector.alive(), courses, settings, target, false))
        return outcome;
    target->m_selectedCourseId = LmsCoursePick::courseId(settings->getSelectedCourseMapForLms());
    // D2L needs only the address, id and key, so credentials of another LMS type are removed from
    // the target.
    target->m_adminSsoKey.clear();
    target->m_username.clear();
    target->m_password.clear();
    target->m_instructorSsoKey.clear();
    target->m_accessToken.clear();
    target->m_lmsUrl = connector->m_lmsUrl;
    // Taken from the connector and not from storedId and storedKey, which may be blank when no
    // full pair was stored.
    target->m_d2lUserId = connector->m_d2lUserId;
    target->m_d2lUserKey = connector->m_d2lUserKey;
    return outcome;
}

} // namespace LmsLoginService
