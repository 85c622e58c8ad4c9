/*
 * Drives LmsLoginService against fake LMS servers and checks three things per login: what was
 * sent, what the wizard file holds afterwards, and what the caller's connector was given. init()
 * builds a fresh LmsLoginFixture with an HTTP server and settings, a set-up helper then attaches
 * one fake LMS to that server and writes the wizard file, and the test calls pluginLogin,
 * canvasLogin, d2lLogin or autoLogin. The set-up has to come first, because the logins are told
 * the LMS type and stored credentials through that file. cleanup() searches the log for secrets
 * and takes the fakes down before the fixture they point into.
 */
#include "lmsloginfixture.h"

#include "lms/canvasintegrator.h"
#include "lms/d2lintegrator.h"
#include "lms/moodleintegrator.h"
#include "lms/pluginrestintegrator.h"
#include "foundation/logging.h"
#include "lmssync/lmsloginservice.h"
#include "lmssync/plainhttpwarning.h"
#include "support/callbackbrowser.h"
#include "support/fakecanvas.h"
#include "support/faked2l.h"
#include "support/fakelmsplugins.h"
#include "support/filesizelimit.h"
#include "support/scriptedprompt.h"
#include "support/testcertificates.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using CourseMap = QMap<QString, QString>;
using Credentials = QMap<QString, QString>;
// QTest::addColumn and QFETCH need a declared metatype for the types they carry. The kinds are
// declared here; the field of an outcome is not, which is why the blank-field test passes it
// through its table as an int.
Q_DECLARE_METATYPE(LmsLoginOutcome::Kind)
Q_DECLARE_METATYPE(LmsLoginService::AutoLoginResult::Kind)

namespace {

// Chosen so that mistakes in handling show. The outer blanks reveal trimming, and the marks inside
// reveal bad form encoding: an unescaped "+" would be read back as a blank and an unescaped "&"
// would end the value after "pa".
const QString kPassword = QStringLiteral(" pa&ss+word= ");

// One entry of the course list the fake Canvas serves. The id goes out as a JSON number and is
// expected back as a string key, so 7 here becomes "7" in outcome.courses.
QJsonObject canvasCourse(qint64 id, const QString &name)
{
    return QJsonObject{{"id", id}, {"name", name}, {"course_code", "C"},
                       {"enrollments", QJsonArray{QJsonObject{{"role", "TeacherEnrollment"}}}}};
}

} // namespace

// One login attempt of each dialog, and the automatic login, against the fake
// plug-ins and the fake Canvas: what is sent, stored and handed on.
class TestLmsLoginService : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pluginLoginStoresOnlyWhenAsked_data();
    void pluginLoginStoresOnlyWhenAsked();
    void pluginBlankFieldsSendNothing_data();
    void pluginBlankFieldsSendNothing();
    void pluginRefusedChangesNothing();
    void pluginNoCourses();
    void credentialsOnFullDisk_data();
    void credentialsOnFullDisk();
    void storedCourse_data();
    void storedCourse();
    void typeWrittenInLowerCase();

    void canvasStoresOnlyWhenAsked_data();
    void canvasStoresOnlyWhenAsked();
    void canvasMaskedTokenIsTheStoredOne();
    void canvasTypedMaskIsNoToken();
    void canvasRefused();
    void canvasConfirmsStoredCourse();

    void d2lSignInStoresOnlyWhenAsked_data();
    void d2lSignInStoresOnlyWhenAsked();
    void d2lStoredPairIsPassedOn();
    void d2lCancelEndsTheWait();

    void autoLoginIncompleteMakesNoCall_data();
    void autoLoginIncompleteMakesNoCall();
    void autoLogin_data();
    void autoLogin();

    void plainHttpLoginWaitsForTheInstructor_data();
    void plainHttpLoginWaitsForTheInstructor();
    void httpsLoginAsksNothing();

private:
    // An empty adminKey sets up a login by password. With a key, the same key goes to the fake
    // and, as ssoKey, into the wizard file, which turns the login into single sign-on by user name
    // and security key.
    void setUpMoodle(const QString &adminKey = QString());

    // Owns the server whose address the fakes below are constructed with, so it has to outlive
    // them. Declared first, it is also destroyed last when the test object goes.
    std::unique_ptr<LmsLoginFixture> f;
    std::unique_ptr<FakeRestPlugin> m_moodle;
    std::unique_ptr<FakeBlackboardPlugin> m_blackboard;
    std::unique_ptr<FakeCanvas> m_canvas;
    std::unique_ptr<FakeD2L> m_d2l;
    QtMessageHandler m_previousHandler = nullptr;
};

// Qt Test runs this before each data row as well as each plain test, so no row sees the wizard
// file, settings or recorded requests of the row before.
void TestLmsLoginService::init()
{
    f.reset(new LmsLoginFixture);
    QVERIFY(f->server.port() != 0);
    // The application's log, in the test's working folder, so that what the
    // logins log can be searched for secrets.
    m_previousHandler = qInstallMessageHandler(myMessageHandler);
}

// The searched strings are picked to match even where a log changed the value a little. The
// password is looked for without its outer blanks, and the Canvas token by its part before the
// slash, since percent-encoding would turn "7~Tok3n/with" into "7~Tok3n%2Fwith" and hide the full
// token from the search.
void TestLmsLoginService::cleanup()
{
    // Put back while the fixture still exists, because myMessageHandler writes its log into the
    // working folder of this test.
    qInstallMessageHandler(m_previousHandler);
    if (m_canvas)
        QCOMPARE(m_canvas->tokenLeaks, 0);
    // No secret reaches a log, whatever the test did.
    for (const QString &secret :
         {kPassword.trimmed(), QStringLiteral("K3y"), QStringLiteral("7~Tok3n"), QStringLiteral("uK-9xq_Lm3Zt7Rw2")})
        QVERIFY2(!f->logs().contains(secret.toUtf8()), qPrintable(secret));
    // The fakes hold a pointer to the server inside the fixture, so they go first and the fixture
    // last.
    m_canvas.reset();
    m_d2l.reset();
    m_moodle.reset();
    m_blackboard.reset();
    f.reset();
}

// Replaces any earlier fake and rewrites the wizard file, so a test that wants other stored values
// must write them after this call. The account keeps the password with its outer blanks, so a
// login that trimmed it would not send what the fake was given.
void TestLmsLoginService::setUpMoodle(const QString &adminKey)
{
    m_moodle.reset(new FakeRestPlugin(&f->server, FakeRestPlugin::Kind::Moodle));
    m_moodle->account.username = QStringLiteral("jane");
    m_moodle->account.password = kPassword;
    m_moodle->account.adminKey = adminKey;
    m_moodle->account.instructorKey = QStringLiteral("K3y");
    m_moodle->courses = {{"9", "Physics", ""}, {"10", "Biology", ""}, {"17", "Chemistry", ""}};
    QVERIFY(f->writeWizard(QStringLiteral("MOODLE"), adminKey.isEmpty() ? Credentials() : Credentials{{"ssoKey", adminKey}}));
}

void TestLmsLoginService::pluginLoginStoresOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("adminKey");
    QTest::addColumn<bool>("save");
    QTest::newRow("password, saved") << "" << true;
    QTest::newRow("password, not saved") << "" << false;
    QTest::newRow("single sign-on, saved") << "adm1n" << true;
    QTest::newRow("single sign-on, not saved") << "adm1n" << false;
}

// Fills in both the password and the security key, whichever of them the LMS set-up calls for.
// With an empty adminKey and save on, UserName becomes "jane", Pwd keeps its blanks and instSSOKey
// stays empty; with "adm1n" the key "K3y" is stored and Pwd stays empty.
void TestLmsLoginService::pluginLoginStoresOnlyWhenAsked()
{
    QFETCH(QString, adminKey);
    QFETCH(bool, save);
    setUpMoodle(adminKey);
    // What an earlier login left behind goes when the instructor no longer wants it kept.
    LMSConfig().setUsername(QStringLiteral("old"));

    LmsLoginService::PluginLoginInput input;
    input.username = QStringLiteral("  jane ");
    input.password = kPassword;
    input.securityKey = QStringLiteral(" K3y ");
    input.save = save;
    const LmsLoginOutcome outcome = LmsLoginService::pluginLogin(input, f->settings.get(), nullptr, nullptr);
    QCOMPARE(outcome.kind, LmsLoginOutcome::PickCourse);
    QCOMPARE(outcome.courses, CourseMap({{"9", "Physics"}, {"10", "Biology"}, {"17", "Chemistry"}}));

    const bool sso = !adminKey.isEmpty();
    QCOMPARE(f->stored("UserName"), save ? QStringLiteral("jane") : QString());
    // The password as typed, blanks and all; the key trimmed.
    QCOMPARE(f->stored("Pwd"), save && !sso ? kPassword : QString());
    QCOMPARE(f->stored("instSSOKey"), save && sso ? QStringLiteral("K3y") : QString());
    // The admin key belongs to the set-up and not to the instructor's login, so it has to survive
    // in all four rows, also when the login clears what it stored.
    QCOMPARE(f->stored("ssoKey"), adminKey);
    QCOMPARE(f->autoLogin(), save ? QStringLiteral("True") : QStringLiteral("False"));
    // The file can hold credentials, so neither the group nor others may have read or write
    // permission once the login has rewritten it.
    QCOMPARE(f->wizardPermissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
}

// The rows also settle which secret counts. Without an admin key a filled security key does not
// replace a blank password; with one, a filled password does not replace a blank security key. A
// field of blanks alone is treated as empty.
void TestLmsLoginService::pluginBlankFieldsSendNothing_data()
{
    QTest::addColumn<QString>("adminKey");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("user name") << "" << "  " << "pw" << "" << int(LmsLoginOutcome::UsernameField)
                               << LMSIntegrator::ErrorMessage_UsernmameEmpty_Message;
    QTest::newRow("blank password") << "" << "jane" << "   " << "K3y" << int(LmsLoginOutcome::SecretField)
                                    << LMSIntegrator::ErrorMessage_PasswordEmpty_Message;
    QTest::newRow("security key") << "adm1n" << "jane" << "pw" << " " << int(LmsLoginOutcome::KeyField)
                                  << LMSIntegrator::ErrorMessage_SsoKeyEmpty_Message;
}

void TestLmsLoginService::pluginBlankFieldsSendNothing()
{
    QFETCH(QString, adminKey);
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, key);
    QFETCH(int, field);
    QFETCH(QString, message);
    setUpMoodle(adminKey);
    // Taken after setUpMoodle, which writes the file itself. The login below asks for saving, so
    // unchanged bytes show that it stopped before the storing step.
    const QByteArray before = f->wizardBytes();
    LmsLoginService::PluginLoginInput input{username, password, key, true};
    const LmsLoginOutcome outcome = LmsLoginService::pluginLogin(input, f->settings.get(), nullptr, nullptr);
    QCOMPARE(outcome.kind, LmsLoginOutcome::BlankField);
    QCOMPARE(int(outcome.field), field);
    QCOMPARE(outcome.message, message);
    QVERIFY(f->server.requests().isEmpty());
    QCOMPARE(f->wizardBytes(), before);
}

// Uses save = true on purpose: storing has to wait until the LMS has accepted the login, or a
// mistyped password would replace working credentials in the wizard file.
void TestLmsLoginService::pluginRefusedChangesNothing()
{
    setUpMoodle();
    const QByteArray before = f->wizardBytes();
    LmsLoginService::PluginLoginInput input{QStringLiteral("jane"), QStringLiteral("wrong"), QString(), true};
    const LmsLoginOutcome outcome = LmsLoginService::pluginLogin(input, f->settings.get(), nullptr, nullptr);
    QCOMPARE(outcome.kind, LmsLoginOutcome::Refused);
    QCOMPARE(outcome.message, PluginRestIntegrator::ErrorMessage_NotRecognized);
    QCOMPARE(f->wizardBytes(), before);
}

// An accepted login with an empty course list has its own outcome, so a caller can tell it from a
// refusal and from a list to pick from.
void TestLmsLoginService::pluginNoCourses()
{
    setUpMoodle();
    m_moodle->courses.clear();
    LmsLoginService::PluginLoginInput input{QStringLiteral("jane"), kPassword, QString(), false};
    QCOMPARE(LmsLoginService::pluginLogin(input, f->settings.get(), nullptr, nullptr).kind,
             LmsLoginOutcome::NoCourses);
}

void TestLmsLoginService::credentialsOnFullDisk_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("storing") << true;
    QTest::newRow("clearing") << false;
}

// Storing and clearing both rewrite the wizard file, so both are tried while the file size is
// limited. The stored name "old" gives the clearing row something to remove; without it an
// unchanged file would prove little.
void TestLmsLoginService::credentialsOnFullDisk()
{
    QFETCH(bool, save);
    setUpMoodle();
    QVERIFY(LMSConfig().setUsername(QStringLiteral("old")));
    const QByteArray before = f->wizardBytes();
    LmsLoginService::PluginLoginInput input{QStringLiteral("jane"), kPassword, QString(), save};
    LmsLoginOutcome outcome;
    {
        // The limit lives in its own block around the login, and outcome is declared outside it,
        // so the checks that follow read the file and report with the limit object already gone.
        FileSizeLimit limit(32);
        QVERIFY(limit.active());
        outcome = LmsLoginService::pluginLogin(input, f->settings.get(), nullptr, nullptr);
    }
    // Said, the old file whole, and the login goes on.
    QVERIFY(outcome.notWritten);
    QCOMPARE(f->wizardBytes(), before);
    QCOMPARE(outcome.kind, LmsLoginOutcome::PickCourse);
}

// A stored selection is written as id, bar and name, such as "17|Chemistry". The id decides
// whether the course is confirmed, but the connector is filled only when a name is stored too:
// "17|" and "17" give CourseConfirmed and leave the connector's course id empty.
void TestLmsLoginService::storedCourse_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<LmsLoginOutcome::Kind>("kind");
    QTest::addColumn<QString>("courseId"); // what the caller's connector received
    QTest::newRow("listed") << "17|Chemistry" << LmsLoginOutcome::CourseConfirmed << "17";
    QTest::newRow("blanks around the id") << "17 |Chemistry" << LmsLoginOutcome::CourseConfirmed << "17";
    QTest::newRow("without a name") << "17|" << LmsLoginOutcome::CourseConfirmed << "";
    QTest::newRow("id alone") << "17" << LmsLoginOutcome::CourseConfirmed << "";
    QTest::newRow("gone from the LMS") << "99|Gone" << LmsLoginOutcome::CourseNotFound << "";
    QTest::newRow("none stored") << "" << LmsLoginOutcome::PickCourse << "";
}

void TestLmsLoginService::storedCourse()
{
    QFETCH(QString, stored);
    QFETCH(LmsLoginOutcome::Kind, kind);
    QFETCH(QString, courseId);
    setUpMoodle();
    f->settings->setSelectedCourseMapForLms(stored);
    MoodleIntegrator target;
    LmsLoginService::PluginLoginInput input{QStringLiteral("jane"), kPassword, QString(), false};
    QCOMPARE(LmsLoginService::pluginLogin(input, f->settings.get(), &target, nullptr).kind, kind);
    // Checked in all rows, so those with an empty expected id prove that the connector was left
    // without a course, also where the outcome is CourseConfirmed.
    QCOMPARE(target.m_selectedCourseId, courseId);
    if (!courseId.isEmpty()) {
        QCOMPARE(target.m_username, QStringLiteral("jane"));
        QCOMPARE(target.m_password, kPassword);
        QCOMPARE(target.m_lmsUrl, f->server.baseUrl());
        QCOMPARE(target.m_selectedCourseFolder, f->coursePath());
        // The filled connector works: it fetches with what it was handed.
        QVERIFY(!target.downloadCourseList().isEmpty());
    }
    // The login reads the selection and does not rewrite it. For "17 |Chemistry" the connector got
    // the tidy id "17", while the setting keeps its inner blank.
    QCOMPARE(f->settings->getSelectedCourseMapForLms(), stored.trimmed());
}

// The type from the wizard file is matched without regard to case or outer blanks: " bb " has to
// reach the Blackboard connector just as "BB" would. The string id "c1" also shows that course ids
// need not be numbers.
void TestLmsLoginService::typeWrittenInLowerCase()
{
    m_blackboard.reset(new FakeBlackboardPlugin(&f->server));
    m_blackboard->account.username = QStringLiteral("jane");
    m_blackboard->account.password = QStringLiteral("pw");
    m_blackboard->courses = {{"c1", "History", ""}};
    QVERIFY(f->writeWizard(QStringLiteral(" bb ")));
    LmsLoginService::PluginLoginInput input{QStringLiteral("jane"), QStringLiteral("pw"), QString(), false};
    const LmsLoginOutcome outcome = LmsLoginService::pluginLogin(input, f->settings.get(), nullptr, nullptr);
    QCOMPARE(outcome.kind, LmsLoginOutcome::PickCourse);
    QCOMPARE(outcome.courses, CourseMap({{"c1", "History"}}));
}

// ---- Canvas -------------------------------------------------------------------------

namespace {

// Writes the service address into the configuration before the wizard file, as Canvas logins need
// both. In the stored credentials ssoKey is the Canvas token and instSSOKey the instructor's
// security key. The token contains "/", "+" and "=", which encoding in an address or form would
// alter. A failed QVERIFY ends this helper alone, and the calling test then runs on.
void setUpCanvas(LmsLoginFixture &f, std::unique_ptr<FakeCanvas> &canvas, const Credentials &stored,
                 bool autoLogin = false)
{
    canvas.reset(new FakeCanvas(&f.server));
    canvas->token = QStringLiteral("7~Tok3n/with+odd=chars");
    canvas->profile = {{"id", 5}, {"login_id", "nhalvik"}};
    canvas->instructorKeys = {{"nhalvik", "K3y"}};
    canvas->courses = {canvasCourse(7, "Biology"), canvasCourse(10, "Chemistry")};
    QVERIFY(f.writeConfig(canvas->serviceUrl()));
    QVERIFY(f.writeWizard(QStringLiteral("CANVAS"), stored, autoLogin));
}

} // namespace

void TestLmsLoginService::canvasStoresOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("not saved") << false;
}

// The three fields are typed with stray blanks, the token even with a line break as after pasting.
// Name and token are stored trimmed; the security key is stored as typed, although the login has
// to match it with the fake's "K3y".
void TestLmsLoginService::canvasStoresOnlyWhenAsked()
{
    QFETCH(bool, save);
    setUpCanvas(*f, m_canvas, {});
    LmsLoginService::CanvasLoginInput input;
    input.username = QStringLiteral(" nhalvik ");
    input.token = QStringLiteral(" 7~Tok3n/with+odd=chars\n");
    input.securityKey = QStringLiteral(" K3y ");
    input.save = save;
    const LmsLoginOutcome outcome = LmsLoginService::canvasLogin(input, f->settings.get(), nullptr, nullptr);
    QCOMPARE(outcome.kind, LmsLoginOutcome::PickCourse);
    QCOMPARE(outcome.courses, CourseMap({{"7", "Biology"}, {"10", "Chemistry"}}));
    QCOMPARE(f->stored("ssoKey"), save ? m_canvas->token : QString());
    QCOMPARE(f->stored("UserName"), save ? QStringLiteral("nhalvik") : QString());
    // As typed: the next dialog shows what the instructor entered.
    QCOMPARE(f->stored("instSSOKey"), save ? QStringLiteral(" K3y ") : QString());
    QCOMPARE(f->autoLogin(), save ? QStringLiteral("True") : QStringLiteral("False"));
    // Searches the raw file for the encoded token as well, so a copy left under some other entry
    // than ssoKey would be noticed too.
    if (!save)
        QVERIFY(!f->wizardBytes().contains(LMSConfig::base64_Encode(m_canvas->token).toLatin1()));
}

// The mask stands for the stored token when the flag after it is true. Saving is on, so this also
// guards against the mask itself being written over the real token: ssoKey must still hold the
// full token afterwards, and the fake must not have refused a single one.
void TestLmsLoginService::canvasMaskedTokenIsTheStoredOne()
{
    setUpCanvas(*f, m_canvas, {{"ssoKey", "7~Tok3n/with+odd=chars"}});
    LmsLoginService::CanvasLoginInput input{QStringLiteral("nhalvik"), LmsLoginService::maskedToken(), true,
                                            QStringLiteral("K3y"), true};
    QCOMPARE(LmsLoginService::canvasLogin(input, f->settings.get(), nullptr, nullptr).kind,
             LmsLoginOutcome::PickCourse);
    QCOMPARE(m_canvas->tokenRefusals, 0);
    QCOMPARE(f->stored("ssoKey"), m_canvas->token);
}

void TestLmsLoginService::canvasTypedMaskIsNoToken()
{
    // After Reset Token nothing is stored; four stars typed by hand are not sent.
    setUpCanvas(*f, m_canvas, {});
    // The same kind of text as the mask, but with the flag false. It therefore counts as a blank
    // token, and the outcome points the dialog at the secret field before anything is sent.
    LmsLoginService::CanvasLoginInput input{QStringLiteral("nhalvik"), QStringLiteral(" **** "), false,
                                            QStringLiteral("K3y"), true};
    const LmsLoginOutcome outcome = LmsLoginService::canvasLogin(input, f->settings.get(), nullptr, nullptr);
    QCOMPARE(outcome.kind, LmsLoginOutcome::BlankField);
    QCOMPARE(int(outcome.field), int(LmsLoginOutcome::SecretField));
    QCOMPARE(outcome.message, QStringLiteral("Please enter authentication token."));
    QVERIFY(f->server.requests().isEmpty());
}

// The token is right and the security key wrong, so it is the pairing of name and key that fails.
// The typed name equals the stored one; it is the empty ssoKey that shows nothing was saved, while
// UserName shows that nothing was cleared.
void TestLmsLoginService::canvasRefused()
{
    setUpCanvas(*f, m_canvas, {{"UserName", "nhalvik"}});
    LmsLoginService::CanvasLoginInput input{QStringLiteral("nhalvik"), m_canvas->token, false,
                                            QStringLiteral("wrong"), true};
    const LmsLoginOutcome outcome = LmsLoginService::canvasLogin(input, f->settings.get(), nullptr, nullptr);
    QCOMPARE(outcome.kind, LmsLoginOutcome::Refused);
    QCOMPARE(outcome.message, CanvasIntegrator::ErrorMessage_CredentialsMismatch);
    QCOMPARE(f->stored("ssoKey"), QString());
    QCOMPARE(f->stored("UserName"), QStringLiteral("nhalvik"));
}

// Runs the same input twice with different stored selections, each time with a fresh connector so
// that the second check cannot see values filled in by the first.
void TestLmsLoginService::canvasConfirmsStoredCourse()
{
    setUpCanvas(*f, m_canvas, {});
    f->settings->setSelectedCourseMapForLms(QStringLiteral("10|Chemistry"));
    CanvasIntegrator target;
    LmsLoginService::CanvasLoginInput input{QStringLiteral("nhalvik"), m_canvas->token, false,
                                            QStringLiteral("K3y"), false};
    QCOMPARE(LmsLoginService::canvasLogin(input, f->settings.get(), &target, nullptr).kind,
             LmsLoginOutcome::CourseConfirmed);
    QCOMPARE(target.m_selectedCourseId, QStringLiteral("10"));
    // Saving was not asked, yet the connector gets the token the login used.
    QCOMPARE(target.m_accessToken, m_canvas->token);
    // For Canvas the token fills two fields of the connector, the access token and the admin key,
    // and both have to be set by the login.
    QCOMPARE(target.m_adminSsoKey, m_canvas->token);
    QCOMPARE(target.m_username, QStringLiteral("nhalvik"));
    QCOMPARE(target.m_instructorSsoKey, QStringLiteral("K3y"));
    QCOMPARE(f->stored("ssoKey"), QString());

    // With a connector passed in and no course stored, the Canvas login answers CourseNotFound.
    // The plug-in login answers PickCourse in the same situation, as the "none stored" row of
    // storedCourse shows, so callers cannot treat the two alike.
    f->settings->setSelectedCourseMapForLms(QString());
    CanvasIntegrator other;
    QCOMPARE(LmsLoginService::canvasLogin(input, f->settings.get(), &other, nullptr).kind,
             LmsLoginOutcome::CourseNotFound);
    QCOMPARE(other.m_selectedCourseId, QString());
}

// ---- Desire2Learn ----------------------------------------------------------------------

namespace {

// One enrolment as the fake Desire2Learn lists it: an organisation unit of the type "Course
// Offering" that the user can access and that is active. As with Canvas, the numeric id comes back
// as a string, 9 as "9".
QJsonObject offering(int id, const QString &name)
{
    return QJsonObject{{"OrgUnit", QJsonObject{{"Id", id}, {"Name", name}, {"Code", "C"},
                                               {"Type", QJsonObject{{"Code", "Course Offering"}}}}},
                       {"Access", QJsonObject{{"CanAccess", true}, {"IsActive", true}}}};
}

void setUpD2L(LmsLoginFixture &f, std::unique_ptr<FakeD2L> &d2l, const Credentials &stored, bool autoLogin)
{
    // The fake is given the connector's own application id and key, so that both sides work out
    // request signatures from the same pair. signatureRefusals staying at 0 in the tests below
    // rests on this.
    d2l.reset(new FakeD2L(&f.server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
    d2l->enrolments = {offering(9, "Physics"), offering(10, "Biology"), offering(11, "Chemistry")};
    QVERIFY(f.writeWizard(QStringLiteral("D2L"), stored, autoLogin));
}

} // namespace

void TestLmsLoginService::d2lSignInStoresOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("not saved") << false;
}

void TestLmsLoginService::d2lSignInStoresOnlyWhenAsked()
{
    QFETCH(bool, save);
    setUpD2L(*f, m_d2l, {}, false);
    CallbackBrowser browser;
    LmsLoginService::D2LLoginInput input;
    input.save = save;
    input.browser = &browser;
    // Port 0 lets the system pick a free port for the sign-in callback, so tests do not collide
    // with each other or with a running program.
    input.callbackPort = 0;
    const LmsLoginOutcome outcome = LmsLoginService::d2lLogin(input, f->settings.get(), nullptr, nullptr);
    // Nothing is stored at the start, so the login has to send the instructor through the browser,
    // and exactly once. The id and key that come back are written to the wizard file only in the
    // "saved" row.
    QCOMPARE(browser.opened.size(), 1);
    QCOMPARE(outcome.kind, LmsLoginOutcome::PickCourse);
    QCOMPARE(outcome.courses, CourseMap({{"9", "Physics"}, {"10", "Biology"}, {"11", "Chemistry"}}));
    QCOMPARE(f->autoLogin(), save ? QStringLiteral("True") : QStringLiteral("False"));
    QCOMPARE(f->stored("D2L_Userid"), save ? m_d2l->userId : QString());
    QCOMPARE(f->stored("D2L_Userkey"), save ? m_d2l->userKey : QString());
    QCOMPARE(m_d2l->signatureRefusals, 0);
}

void TestLmsLoginService::d2lStoredPairIsPassedOn()
{
    // Signed in and saved before: no browser, and the course list is not
    // asked for with blank credentials.
    setUpD2L(*f, m_d2l, {{"D2L_Userid", "3917"}, {"D2L_Userkey", "uK-9xq_Lm3Zt7Rw2"}}, true);
    f->settings->setSelectedCourseMapForLms(QStringLiteral("10|Biology"));
    CallbackBrowser browser;
    D2LIntegrator target;
    LmsLoginService::D2LLoginInput input;
    // Kept on for the second half of the test: autoLogin below works from the wizard file and
    // makes no attempt when it is switched off or the user key is missing.
    input.save = true;
    input.browser = &browser;
    input.callbackPort = 0;
    QCOMPARE(LmsLoginService::d2lLogin(input, f->settings.get(), &target, nullptr).kind,
             LmsLoginOutcome::CourseConfirmed);
    QVERIFY(browser.opened.isEmpty());
    QCOMPARE(target.m_selectedCourseId, QStringLiteral("10"));
    QCOMPARE(target.m_d2lUserId, QStringLiteral("3917"));
    QCOMPARE(target.m_d2lUserKey, QStringLiteral("uK-9xq_Lm3Zt7Rw2"));
    QCOMPARE(target.m_lmsUrl, f->server.baseUrl());
    QCOMPARE(m_d2l->signatureRefusals, 0);

    // The automatic login does the same with what is stored.
    const LmsLoginService::AutoLoginResult automatic = LmsLoginService::autoLogin(nullptr);
    QCOMPARE(automatic.kind, LmsLoginService::AutoLoginResult::Courses);
    QCOMPARE(automatic.courses.size(), 3);
}

// d2lLogin blocks until the sign-in ends, so the cancel has to come from inside that wait. The
// started callback receives the running connector and hangs a timer on it, which fires while the
// login waits for the browser.
void TestLmsLoginService::d2lCancelEndsTheWait()
{
    setUpD2L(*f, m_d2l, {}, false);
    CallbackBrowser browser;
    browser.requests.clear(); // the instructor never signs in
    LmsLoginService::D2LLoginInput input;
    input.browser = &browser;
    input.callbackPort = 0;
    // A guarded pointer, which turns null when the connector is deleted. It is checked after the
    // login to prove that the connector does not outlive the call.
    QPointer<D2LIntegrator> running;
    quint16 port = 0;
    input.started = [&](D2LIntegrator *connector) {
        running = connector;
        // Cancel once the sign-in listens.
        auto *poll = new QTimer(connector);
        // The connector is captured by value because the callback's parameter is gone by the time
        // the timer fires. The other captures are references to locals of the test, which stay
        // alive as d2lLogin has not returned yet.
        QObject::connect(poll, &QTimer::timeout, connector, [&, connector] {
            if (connector->isWaitingForSignIn()) {
                // Read before the cancel, which is expected to close the listener. The port is
                // needed later to try a connection, and a value other than 0 also proves that the
                // sign-in really had been listening.
                port = connector->callbackListener()->serverPort();
                connector->cancelSignIn();
            }
        });
        poll->start(1);
    };
    QElapsedTimer clock;
    clock.start();
    const LmsLoginOutcome outcome = LmsLoginService::d2lLogin(input, f->settings.get(), nullptr, nullptr);
    QCOMPARE(outcome.kind, LmsLoginOutcome::Refused);
    QCOMPARE(outcome.message, D2LIntegrator::ErrorMessage_SignInCancelled);
    // An upper bound, not an expected time. The timer looks every millisecond, so a wait of half a
    // minute would mean that the cancel did not end it.
    QVERIFY(clock.elapsed() < 30000);
    QVERIFY(running.isNull());
    // Nobody listens for the callback any more.
    QVERIFY(port != 0);
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(!probe.waitForConnected(2000));
    // The enrolments were still there to be fetched, so the empty request list means the login
    // ended without asking the LMS for them.
    QVERIFY(m_d2l->enrolments.size() == 3 && f->server.requests().isEmpty());
}

// ---- Automatic login ------------------------------------------------------------------

void TestLmsLoginService::autoLoginIncompleteMakesNoCall_data()
{
    // Each row leaves out or spoils one thing. A password of blanks counts as missing, and a
    // stored admin key makes the security key necessary even though a password is there, the same
    // rule as in the dialogs.
    QTest::addColumn<QString>("type");
    QTest::addColumn<Credentials>("stored");
    QTest::addColumn<bool>("autoLogin");
    const Credentials complete{{"UserName", "jane"}, {"Pwd", "pw"}};
    QTest::newRow("switched off") << "BB" << complete << false;
    QTest::newRow("type not handled") << "ANGEL" << complete << true;
    QTest::newRow("no password") << "MOODLE" << Credentials{{"UserName", "jane"}, {"Pwd", "  "}} << true;
    QTest::newRow("admin key but no security key")
        << "BB" << Credentials{{"UserName", "jane"}, {"Pwd", "pw"}, {"ssoKey", "adm1n"}} << true;
    QTest::newRow("canvas without security key")
        << "CANVAS" << Credentials{{"UserName", "jane"}, {"ssoKey", "tok"}} << true;
    QTest::newRow("canvas without token")
        << "CANVAS" << Credentials{{"UserName", "jane"}, {"instSSOKey", "K3y"}} << true;
    QTest::newRow("d2l without user key") << "D2L" << Credentials{{"D2L_Userid", "u1"}} << true;
}

// No fake LMS is attached here; the fixture's server alone is enough to show that no request was
// made. An incomplete login is reported as NotAttempted rather than Refused, so a caller can fall
// back to the dialog without an error message.
void TestLmsLoginService::autoLoginIncompleteMakesNoCall()
{
    QFETCH(QString, type);
    QFETCH(Credentials, stored);
    QFETCH(bool, autoLogin);
    QVERIFY(f->writeWizard(type, stored, autoLogin));
    const QByteArray before = f->wizardBytes();
    QCOMPARE(LmsLoginService::autoLogin(nullptr).kind, LmsLoginService::AutoLoginResult::NotAttempted);
    QVERIFY(f->server.requests().isEmpty());
    QCOMPARE(f->wizardBytes(), before);
}

// The first row differs from the dialog's behaviour: the automatic login trims the stored password
// as well as the name. " pa&ss+word= " is in the file, and "pa&ss+word=" has to arrive at the LMS.
void TestLmsLoginService::autoLogin_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<Credentials>("stored");
    QTest::addColumn<bool>("emptyList");
    QTest::addColumn<LmsLoginService::AutoLoginResult::Kind>("kind");
    using R = LmsLoginService::AutoLoginResult;
    QTest::newRow("moodle password, trimmed")
        << "moodle" << Credentials{{"UserName", " jane "}, {"Pwd", kPassword}} << false << R::Courses;
    QTest::newRow("moodle single sign-on")
        << "MOODLE" << Credentials{{"UserName", "jane"}, {"ssoKey", "adm1n"}, {"instSSOKey", "K3y"}} << false
        << R::Courses;
    QTest::newRow("refused") << "MOODLE" << Credentials{{"UserName", "jane"}, {"Pwd", "wrong"}} << false
                             << R::Refused;
    QTest::newRow("no course") << "MOODLE" << Credentials{{"UserName", "jane"}, {"Pwd", kPassword}} << true
                               << R::NoCourses;
    QTest::newRow("canvas") << "CANVAS"
                            << Credentials{{"UserName", "nhalvik"}, {"ssoKey", "7~Tok3n/with+odd=chars"},
                                           {"instSSOKey", "K3y"}}
                            << false << R::Courses;
}

void TestLmsLoginService::autoLogin()
{
    QFETCH(QString, type);
    QFETCH(Credentials, stored);
    QFETCH(bool, emptyList);
    QFETCH(LmsLoginService::AutoLoginResult::Kind, kind);
    if (type.toUpper() == QLatin1String("CANVAS")) {
        setUpCanvas(*f, m_canvas, stored, true);
    } else {
        // Gives the fake the row's admin key, empty for password rows. The wizard file this call
        // writes is replaced two lines further down by the row's own type and credentials, so the
        // order matters.
        setUpMoodle(stored.value("ssoKey"));
        m_moodle->account.password = kPassword.trimmed();
        QVERIFY(f->writeWizard(type, stored, true));
    }
    // For Moodle rows only: m_moodle is null in the Canvas branch, so a Canvas row must leave
    // emptyList false.
    if (emptyList)
        m_moodle->courses.clear();
    const QByteArray before = f->wizardBytes();
    const LmsLoginService::AutoLoginResult result = LmsLoginService::autoLogin(nullptr);
    QCOMPARE(result.kind, kind);
    // Courses come with the kind Courses alone and a message with Refused alone. NoCourses
    // therefore has neither, and a caller has to supply its own words for it.
    QCOMPARE(result.courses.isEmpty(), kind != LmsLoginService::AutoLoginResult::Courses);
    QCOMPARE(result.message.isEmpty(), kind != LmsLoginService::AutoLoginResult::Refused);
    // It only reads: nothing stored, nothing cleared.
    QCOMPARE(f->wizardBytes(), before);
}

// ---- Credentials over plain HTTP ---------------------------------------------------

void TestLmsLoginService::plainHttpLoginWaitsForTheInstructor_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("accepted");
    // Four ways to log in times two answers gives eight rows. The name chooses the branch in the
    // test, where anything but the first three falls through to the automatic login.
    for (const char *login : {"plug-in", "canvas", "desire2learn", "automatic"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, stopped").arg(QLatin1String(login)))) << login << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, accepted").arg(QLatin1String(login)))) << login << true;
    }
}

void TestLmsLoginService::plainHttpLoginWaitsForTheInstructor()
{
    QFETCH(QString, login);
    QFETCH(bool, accepted);
    // A run that has not been asked yet; the fixture had taken its fake as accepted.
    PlainHttpWarning::forgetAccepted();
    CallbackBrowser browser;
    // Runs the chosen login and tells whether it ended as Declined. It does not separate success
    // from other outcomes, so the accepted rows show that the login went ahead, not that it was
    // accepted by the LMS. It is a function because the accepted rows run the login twice.
    std::function<bool()> declined;
    if (login == QLatin1String("plug-in")) {
        setUpMoodle();
        declined = [&] {
            LmsLoginService::PluginLoginInput input{QStringLiteral("jane"), kPassword, QString(), true};
            return LmsLoginService::pluginLogin(input, f->settings.get(), nullptr, nullptr).kind
                   == LmsLoginOutcome::Declined;
        };
    } else if (login == QLatin1String("canvas")) {
        setUpCanvas(*f, m_canvas, {});
        declined = [&] {
            LmsLoginService::CanvasLoginInput input{QStringLiteral("nhalvik"), m_canvas->token, false,
                                                    QStringLiteral("K3y"), true};
            return LmsLoginService::canvasLogin(input, f->settings.get(), nullptr, nullptr).kind
                   == LmsLoginOutcome::Declined;
        };
    } else if (login == QLatin1String("desire2learn")) {
        setUpD2L(*f, m_d2l, {}, false);
        declined = [&] {
            LmsLoginService::D2LLoginInput input;
            input.save = true;
            input.browser = &browser;
            input.callbackPort = 0;
            return LmsLoginService::d2lLogin(input, f->settings.get(), nullptr, nullptr).kind
                   == LmsLoginOutcome::Declined;
        };
    } else {
        // setUpMoodle stores no credentials, and autoLogin would then return NotAttempted without
        // asking anything. The file is therefore written again with a name, a password and the
        // automatic login switched on.
        setUpMoodle();
        QVERIFY(f->writeWizard(QStringLiteral("MOODLE"), {{"UserName", "jane"}, {"Pwd", kPassword}}, true));
        declined = [] {
            return LmsLoginService::autoLogin(nullptr).kind == LmsLoginService::AutoLoginResult::Declined;
        };
    }
    const QByteArray before = f->wizardBytes();
    // Not handed to the logins, which still take their answer from it, so it has to exist before
    // the first call of declined() and stay until the last. One answer is queued, matching the
    // single question expected.
    ScriptedPrompt prompt;
    prompt.enqueue(accepted ? IUserPrompt::Yes : IUserPrompt::No);

    QCOMPARE(declined(), !accepted);
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().first().icon, IUserPrompt::Warning);
    // The question has to name the server, so that the instructor knows which address the
    // credentials would go to unencrypted.
    QVERIFY2(prompt.asked().first().text.contains(f->server.baseUrl()), qPrintable(prompt.asked().first().text));
    if (!accepted) {
        // Nothing went anywhere: no request, no browser sign-in, nothing stored.
        QVERIFY(f->server.requests().isEmpty());
        QVERIFY(browser.opened.isEmpty());
        QCOMPARE(f->wizardBytes(), before);
        return;
    }
    QVERIFY(!f->server.requests().isEmpty());

    // Accepted once, the same server is not asked about again in this run.
    f->server.clearRequests();
    QVERIFY(!declined());
    QCOMPARE(prompt.asked().size(), 1);
    QVERIFY(!f->server.requests().isEmpty());
}

// The counterpart to the test above: the same kind of login over TLS must go through without a
// question. Where the certificates cannot be created the test is skipped, not failed.
void TestLmsLoginService::httpsLoginAsksNothing()
{
    TestCertificates certificates;
    if (!certificates.create())
        QSKIP(qPrintable(certificates.error()));
    // Without this, silence could come from an earlier acceptance of the fixture's server instead
    // of from the https address.
    PlainHttpWarning::forgetAccepted();
    f->server.stopListening();
    QVERIFY(f->server.listenTls(certificates.serverCert(), certificates.serverKey()));
    QVERIFY(f->server.baseUrl().startsWith(QLatin1String("https://")));
    // The default TLS configuration applies to the whole process, so a copy is extended with the
    // test authority and the old one kept for restoring. Without the added authority the client
    // would reject the fake's certificate.
    const QSslConfiguration previous = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = previous;
    trusting.addCaCertificates(certificates.caFile());
    QSslConfiguration::setDefaultConfiguration(trusting);
    // Called after the switch to TLS, so that the plug-in and the wizard file are set up while the
    // server already has its https address.
    setUpMoodle();

    ScriptedPrompt prompt;
    // Queued as a trap: if the login did ask, it would be told No and end as Declined, and the
    // check for PickCourse would fail.
    prompt.enqueue(IUserPrompt::No);
    LmsLoginService::PluginLoginInput input{QStringLiteral("jane"), kPassword, QString(), false};
    const LmsLoginOutcome outcome = LmsLoginService::pluginLogin(input, f->settings.get(), nullptr, nullptr);
    // Restored before the checks, because a failing QCOMPARE returns from the test at once and
    // would leave the test authority trusted in later tests.
    QSslConfiguration::setDefaultConfiguration(previous);
    QCOMPARE(outcome.kind, LmsLoginOutcome::PickCourse);
    QVERIFY(prompt.asked().isEmpty());
}

// A QCoreApplication is enough, as no test opens a window, and it gives the logins the event
// handling their network calls need. The class with Q_OBJECT is defined in a .cpp file, so the moc
// output has to be included after it.
QTEST_GUILESS_MAIN(TestLmsLoginService)
#include "tst_lmsloginservice.moc"
