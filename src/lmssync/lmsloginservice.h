#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class D2LIntegrator;
class IWebBrowser;
class LMSConfig;
class LMSIntegrator;
class TallyvoxSettings;
class QWidget;

// What one login attempt came to, for the dialog to show: a blank field, the
// LMS's refusal, no course, the course list to pick from, or the stored course
// checked against the list (and the caller's connector filled when it is there).
struct LmsLoginOutcome
{
    enum Kind {
        Unhandled,       // the wizard file names no LMS this login serves
        BlankField,      // message: the text to show; field: which one
        Refused,         // message: the connector's text, as it came
        NoCourses,       // the LMS listed no course for the instructor
        PickCourse,      // courses: the list to choose from
        CourseNotFound,  // the stored course is not in the list
        CourseConfirmed, // the stored course is listed; target filled when it had a name
        Declined         // the instructor would not log in over plain HTTP; nothing sent
    };
    enum Field { UsernameField, SecretField, KeyField };

    Kind kind = Unhandled;
    QString message;
    Field field = UsernameField;
    QMap<QString, QString> courses;
    // Storing or clearing the credentials failed (LMS_Wizard.xml kept whole);
    // the dialog says "Error writing to disk" and goes on.
    bool notWritten = false;
};

// The logic of the LMS logins, without a window: which connector serves the
// wizard file's LMS, the automatic login with stored credentials, and one Log
// In of the Blackboard/Moodle/Sakai and the Canvas dialogs. Connectors are
// made with the given parent and deleted before returning; their blocking
// requests keep the event loop turning. Credentials go to LMS_Wizard.xml only
// when the instructor asked to save them, and are never logged. Main thread.
namespace LmsLoginService {

// LMS_Wizard.xml's type, trimmed and upper-cased: "BB", "MOODLE", "SAKAI",
// "CANVAS", "D2L" or whatever else it holds.
QString typeKey(LMSConfig &config);
// A new connector for the type key; null for a type without one.
LMSIntegrator *createConnector(const QString &typeKey, QObject *parent);

// The automatic login's connector, filled from the stored credentials; null
// (and nothing sent anywhere) when automatic login is off, the type is not
// served, or the stored credentials are incomplete for the type.
LMSIntegrator *storedLoginConnector(LMSConfig &config, QObject *parent);

struct AutoLoginResult
{
    // Declined: the instructor would not log in over plain HTTP; nothing sent.
    enum Kind { NotAttempted, Refused, NoCourses, Courses, Declined };
    Kind kind = NotAttempted;
    QString message;                // Refused: the connector's text
    QMap<QString, QString> courses; // Courses: never empty
};
// Checks the stored credentials with the LMS and fetches the course list.
// Before credentials go to a plain http:// address the instructor is warned
// (PlainHttpWarning) over promptParent; every login below does the same.
AutoLoginResult autoLogin(QObject *connectorParent, QWidget *promptParent = nullptr);

// What the instructor typed into the Blackboard/Moodle/Sakai login.
struct PluginLoginInput
{
    QString username;
    QString password;    // password mode
    QString securityKey; // single sign-on mode
    bool save = false;
    QWidget *promptParent = nullptr; // of the plain-HTTP warning
};
// Password mode unless the wizard file holds an administrator key.
bool isSingleSignOn(LMSConfig &config);
LmsLoginOutcome pluginLogin(const PluginLoginInput &input, TallyvoxSettings *settings,
                            LMSIntegrator *target, QObject *connectorParent);

// What the instructor typed into the Canvas login. A masked token stands for
// the stored one and is never sent as typed.
struct CanvasLoginInput
{
    QString username;
    QString token;
    bool tokenMasked = false;
    QString securityKey;
    bool save = false;
    QWidget *promptParent = nullptr; // of the plain-HTTP warning
};
// The text a stored token shows as.
QString maskedToken();
LmsLoginOutcome canvasLogin(const CanvasLoginInput &input, TallyvoxSettings *settings,
                            LMSIntegrator *target, QObject *connectorParent);

// The Desire2Learn login: no field but the save box; the instructor signs in
// in the browser unless an id and key are stored, which then go to the
// connector as they are.
struct D2LLoginInput
{
    bool save = false;
    IWebBrowser *browser = nullptr; // the desktop's default when null
    int callbackPort = -1;          // the connector's own when negative
    // Called with the attempt's connector before its sign-in may wait, so a
    // Cancel can end the wait (D2LIntegrator::cancelSignIn).
    std::function<void(D2LIntegrator *)> started;
    QWidget *promptParent = nullptr; // of the plain-HTTP warning
};
LmsLoginOutcome d2lLogin(const D2LLoginInput &input, TallyvoxSettings *settings, LMSIntegrator *target,
                         QObject *connectorParent);
// What building the Desire2Learn dialog does to the stored sign-in: with
// automatic login off, an earlier browser sign-in is forgotten.
void forgetD2LSignInUnlessKept();

} // namespace LmsLoginService
