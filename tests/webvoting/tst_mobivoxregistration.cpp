// Registering the instructor and the course from the settings page, through
// the whole web voting stack, against the local TLS service.
#include "fakewebvotingservice.h"
#include "support/modaldialogs.h"
#include "support/testcertificates.h"

#include "support/fakesleeper.h"
#include "support/scriptedprompt.h"
#include "support/tempworkingfolder.h"

#include "app/controller.h"
#include "session/sessionsparameters.h"
#include "base/basemanagementeventsqt.h"
#include "foundation/tallyvoxvariables.h"
#include "settings/tallyvoxsettings.h"
#include "webvoting/mobivoxmanager.h"
#include "webvoting/ui/mobivoxpage.h"
#include "webvoting/ui/mobivoxsettings.h"
#include "webvoting/protocolwebclickermobivoxtest.h"
#include "webvoting/tallyvoxwebbase.h"
#include "webvoting/webclickerapi.h"
#include "webvoting/webconfigmanager.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

using Reply = FakeWebVotingService::Reply;

namespace {

// Turns a request parameter back into text, so that failures show readable values. Base64 is plain
// ASCII, so Latin-1 loses nothing; the content itself is UTF-8.
QString decoded(const QString& base64)
{
    return QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1()));
}

QString base64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

} // namespace

// A click on the page's Edit button travels through the dialog, manager, controller, web base, API
// and protocol to a TLS server on its own thread. The tests then compare three things: the
// requests the server recorded, the stored account and the labels of the page.
class TestMobivoxRegistration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registeringSendsTheRequestsInOrderAndStoresTheAccount();
    void notAllowedRemovesTheJustRegisteredCourse();
    void refusedRegistrationShowsItsMessageAndStoresNothing_data();
    void refusedRegistrationShowsItsMessageAndStoresNothing();
    void serviceThatRefusesTheCourseLeavesItNotAllowed();

private:
    // Opens the registration dialog from the page's button, lets fill act on
    // it, and returns whether the dialog was submitted.
    bool runDialog(const std::function<void(QDialog*)>& fill);
    // The names of the recorded requests in order of arrival, pings included.
    QStringList operations() const;

    // The certificates, the sleeper and the variables are plain members and last for all tests.
    // What the pointers hold is built anew by init for each one.
    TestCertificates m_certs;
    std::unique_ptr<FakeWebVotingService> m_service;
    std::unique_ptr<TempWorkingFolder> m_folder;
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<MobivoxManager> m_manager;
    std::unique_ptr<ProtocolWebClickerMobivoxTest> m_protocol;
    std::unique_ptr<BaseManagementEventsQt> m_events;
    FakeSleeper m_sleeper;
    std::unique_ptr<WebClickerAPI> m_api;
    TallyvoxVariables m_variables;
    std::unique_ptr<TallyvoxWebBase> m_base;
    std::unique_ptr<Controller> m_controller;
    std::unique_ptr<MobivoxPage> m_page;
};

void TestMobivoxRegistration::initTestCase()
{
    if (!m_certs.create())
        QSKIP(qPrintable(m_certs.error()));
}

void TestMobivoxRegistration::init()
{
    m_service.reset(new FakeWebVotingService(m_certs.serverCert(), m_certs.serverKey()));
    // The service must be listening before the options below are filled: it takes a free port, so
    // the endpoint is known only after the start.
    QVERIFY(m_service->start());
    // The order matters: fillForm picks index 1, which is "State U". With "North U" first, a form
    // that ignored the choice and sent the first entry would be noticed.
    m_service->setReply("GetUnivMAC", Reply::document("<Univs><U UnivName=\"North U\"/><U UnivName=\"State U\"/></Univs>"));
    m_service->setReply("RegisterInstructorMAC", Reply::document("<Success/>"));

    // Some tests store an account and others expect none, so each gets a working folder of its
    // own.
    m_folder.reset(new TempWorkingFolder);
    QDir(m_folder->path()).mkpath("Resources");
    QDir(m_folder->path()).mkpath("Classes/Chem 101/SessionData");
    m_settings.reset(new TallyvoxSettings);
    // The last folder of this path is the course name the requests must carry. Its space checks
    // that such a name arrives whole.
    m_settings->setCurrentCoursePath(m_folder->filePath("Classes/Chem 101"));
    m_manager.reset(new MobivoxManager(m_settings.get()));
    m_events.reset(new BaseManagementEventsQt);

    ProtocolWebClickerMobivoxTest::Options options;
    options.endpoint = m_service->endpoint().toStdString();
    // The server's certificate comes from the test's own authority, which the client would not
    // otherwise know.
    options.extraCaFile = m_certs.caFile().toStdString();
    m_protocol.reset(new ProtocolWebClickerMobivoxTest(options));
    // No watchdog: its pings would mix with the dialog's requests.
    m_api.reset(new WebClickerAPI(m_events.get(), m_manager.get(), m_protocol.get(), &m_sleeper, false));
    m_base.reset(new TallyvoxWebBase(m_events.get(), m_api.get(), m_manager.get(), &m_variables, nullptr, nullptr,
                                     &m_sleeper));
    m_controller.reset(new Controller(m_settings.get(), nullptr, new SessionsParameters, m_manager.get(), nullptr));
    // Connects the controller to the web base and so to the service. A manager without that path
    // fails every request, as its own tests show.
    m_controller->addBaseInterface(m_base.get());
    m_page.reset(new MobivoxPage(m_settings.get(), m_manager.get(), nullptr));
    m_page->show();
}

void TestMobivoxRegistration::cleanup()
{
    // Destroys the objects in the reverse order of init, because each was given raw pointers to
    // earlier ones. The service goes last, when no client is left to call it. Qt Test runs this
    // after failed tests as well.
    m_page.reset();
    m_controller.reset();
    m_base.reset();
    m_api.reset();
    m_protocol.reset();
    m_events.reset();
    m_manager.reset();
    m_settings.reset();
    m_folder.reset();
    m_service.reset();
}

bool TestMobivoxRegistration::runDialog(const std::function<void(QDialog*)>& fill)
{
    bool submitted = false;
    // The callback runs while the Edit click at the end of the function is still waiting for the
    // dialog, so the dialog is filled and submitted from here.
    ModalWatcher watcher([&](QDialog* dialog) {
        fill(dialog);
        buttonWithText(dialog, "Submit")->click();
        // An accepted form closes the dialog. A refused one leaves it open, and it must then be
        // cancelled or the Edit click would not return.
        submitted = !dialog->isVisible();
        if (!submitted)
            buttonWithText(dialog, "Cancel")->click();
    });
    m_page->findChild<QToolButton*>("Edit")->click();
    // If no dialog opened, submitted is still false; if a second one opened, the list differs.
    // Both give false.
    return submitted && watcher.seen == QStringList("MobivoxSettings");
}

QStringList TestMobivoxRegistration::operations() const
{
    QStringList out;
    for (const FakeWebVotingService::Request& request : m_service->requests())
        out << request.operation;
    return out;
}

static void fillForm(QDialog* dialog, bool allowed)
{
    child<QLineEdit>(dialog, "email")->setText("ann.lee@cs.state.edu");
    child<QLineEdit>(dialog, "confirmEmail")->setText("ann.lee@cs.state.edu");
    // The characters &, < and > have a meaning in XML, so they show whether the password reaches
    // the service and the stored account unchanged.
    child<QLineEdit>(dialog, "psw")->setText("s3cret&<x>");
    child<QLineEdit>(dialog, "confirmPsw")->setText("s3cret&<x>");
    child<QLineEdit>(dialog, "firstName")->setText("Ann");
    child<QLineEdit>(dialog, "middleName")->setText("B");
    child<QLineEdit>(dialog, "lastName")->setText("Lee");
    child<QLineEdit>(dialog, "zipCode")->setText("12345");
    // The lookup needs the zip code entered above and fills the list used below, so these three
    // steps cannot change places. It also sends requests: a ping and GetUnivMAC.
    buttonWithText(dialog, "Lookup")->click();
    child<QComboBox>(dialog, "univList")->setCurrentIndex(1);
    child<QRadioButton>(dialog, allowed ? "allowed" : "notAllowed")->setChecked(true);
}

void TestMobivoxRegistration::registeringSendsTheRequestsInOrderAndStoresTheAccount()
{
    ScriptedPrompt prompt;
    QCOMPARE(labelText(m_page.get(), "mobivoxEnabled"), QStringLiteral("Not Allowed"));
    QVERIFY(runDialog([](QDialog* dialog) { fillForm(dialog, true); }));
    QVERIFY2(prompt.asked().isEmpty(), qPrintable(prompt.texts().join('|')));

    // Each action sends a ping before its real request: the first pair comes from the lookup, the
    // second from Submit. No course list is requested, so the flag checked further down rests on
    // the registration's reply.
    QCOMPARE(operations(), QStringList({"PingWS", "GetUnivMAC", "PingWS", "RegisterInstructorMAC"}));
    QCOMPARE(decoded(m_service->requests("GetUnivMAC").first().params.value("pVarZipCode")), QStringLiteral("12345"));
    // The registration goes out under the account just stored.
    const FakeWebVotingService::Request registration = m_service->requests("RegisterInstructorMAC").first();
    QCOMPARE(registration.params.value("pVarInstEmail"), base64("ann.lee@cs.state.edu"));
    QCOMPARE(registration.params.value("pVarInstPwd"), base64("s3cret&<x>"));
    // The course element is nested inside the instructor's header here, while the course lists in
    // the other tests place the two side by side.
    QCOMPARE(decoded(registration.params.value("pVarCourseDtl")),
             QStringLiteral("<InstCourseDetails><InstHdr FirstName=\"Ann\" LastName=\"Lee\" MiddleName=\"B\">"
                            "<Cd CourseName=\"Chem 101\" StartTime=\"000000\" EndTime=\"000000\" UnivName=\"State U\" "
                            "Zip=\"12345\" Enabled=\"True\" Remote=\"False\"/></InstHdr></InstCourseDetails>"));

    // A new object is used so that the values come from what was stored, not from the memory of
    // the objects under test. They must come back decoded, unlike in the request.
    WebConfigManager stored;
    std::string email, password;
    stored.getUserInfo(email, password);
    QCOMPARE(QString::fromStdString(email), QStringLiteral("ann.lee@cs.state.edu"));
    QCOMPARE(QString::fromStdString(password), QStringLiteral("s3cret&<x>"));

    QVERIFY(m_manager->getMobivoxEnabled());
    QCOMPARE(labelText(m_page.get(), "mobivoxEnabled"), QStringLiteral("Allowed"));
    QCOMPARE(labelText(m_page.get(), "InstrName"), QStringLiteral("Ann B Lee"));
    QCOMPARE(labelText(m_page.get(), "ZIP"), QStringLiteral("12345"));
    QCOMPARE(labelText(m_page.get(), "SchoolName"), QStringLiteral("State U"));
}

void TestMobivoxRegistration::notAllowedRemovesTheJustRegisteredCourse()
{
    ScriptedPrompt prompt;
    QVERIFY(runDialog([](QDialog* dialog) { fillForm(dialog, false); }));
    // Choosing "not allowed" still registers first and deletes the course afterwards, so the
    // expected list is that of the allowed case plus one deletion.
    QCOMPARE(operations(), QStringList({"PingWS", "GetUnivMAC", "PingWS", "RegisterInstructorMAC", "DelCourseSrvMAC"}));
    const FakeWebVotingService::Request deletion = m_service->requests("DelCourseSrvMAC").first();
    QCOMPARE(decoded(deletion.params.value("pVarCourseName")), QStringLiteral("Chem 101"));
    QCOMPARE(deletion.params.value("pVarInstEmail"), base64("ann.lee@cs.state.edu"));
    // Only the course is removed. The account stays stored, while the page shows the course as not
    // registered.
    QVERIFY(WebConfigManager().isSettFile());
    QVERIFY(!m_manager->getMobivoxEnabled());
    QCOMPARE(labelText(m_page.get(), "mobivoxEnabled"), QStringLiteral("Not Allowed"));
    QCOMPARE(labelText(m_page.get(), "SchoolName"), QStringLiteral("[Not Yet Registered]"));
}

void TestMobivoxRegistration::refusedRegistrationShowsItsMessageAndStoresNothing_data()
{
    // Names the line edit to overwrite after the form has been filled correctly; when empty,
    // nothing is overwritten. Each row so has a single reason for refusal.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("serviceDown");
    QTest::addColumn<QString>("message");
    QTest::newRow("e-mail confirmation differs")
        << "confirmEmail" << "ann.lee@cs.state.ed" << false
        << "Invalid email Id\n\nPlease enter your valid email id. Your email id does not match with confirm email";
    // The two passwords differ only in the case of one letter, x against X, so the comparison has
    // to be case-sensitive.
    QTest::newRow("password confirmation differs")
        << "confirmPsw" << "s3cret&<X>" << false
        << "Invalid password\n\nYour password confirmation does not match. Please check your password";
    QTest::newRow("no last name") << "lastName" << "" << false
                                  << "Instructor's last name cannot be blank\n\nPlease enter your last name";
    // The form is valid in this row; the refusal comes from the network alone.
    QTest::newRow("service unreachable")
        << "" << "" << true
        << "Mobivox Network Connection Error\n\nThere was an error connecting to the network. Check your connection "
           "and try again.";
}

void TestMobivoxRegistration::refusedRegistrationShowsItsMessageAndStoresNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, serviceDown);
    QFETCH(QString, message);
    ScriptedPrompt prompt;
    QStringList shownAfterwards;
    ModalWatcher watcher([&](QDialog* dialog) {
        // The form is filled while the service still listens, because the lookup inside needs an
        // answer. Only then is one field spoiled or the service stopped.
        fillForm(dialog, true);
        if (!field.isEmpty())
            child<QLineEdit>(dialog, qPrintable(field))->setText(value);
        if (serviceDown)
            QVERIFY(m_service->setListening(false));
        // Forgets prompts from filling the form, so that the final comparison sees only the
        // message of Submit.
        prompt.clear();
        buttonWithText(dialog, "Submit")->click();
        // Noted before Cancel closes the dialog. A refusal must leave the form open with its
        // entries intact, so the user can correct it.
        shownAfterwards << (dialog->isVisible() ? "open" : "closed");
        shownAfterwards << child<QLineEdit>(dialog, "email")->text();
        buttonWithText(dialog, "Cancel")->click();
    });
    m_page->findChild<QToolButton*>("Edit")->click();

    QCOMPARE(watcher.seen, QStringList("MobivoxSettings"));
    QCOMPARE(prompt.texts(), QStringList(message));
    QCOMPARE(shownAfterwards, QStringList({"open", "ann.lee@cs.state.edu"}));
    // Neither the account nor the request may get out, also when the service is down: the failure
    // has to show before anything is stored.
    QVERIFY(!WebConfigManager().isSettFile());
    QCOMPARE(m_service->count("RegisterInstructorMAC"), 0);
    QVERIFY(!m_manager->getMobivoxEnabled());
    QCOMPARE(labelText(m_page.get(), "mobivoxEnabled"), QStringLiteral("Not Allowed"));
}

void TestMobivoxRegistration::serviceThatRefusesTheCourseLeavesItNotAllowed()
{
    ScriptedPrompt prompt;
    // The reply contains the word "Success" but as the text of an Error element. A check that
    // merely searched for the word would take it for a registration.
    m_service->setReply("RegisterInstructorMAC", Reply::document("<Error>Success</Error>"));
    QVERIFY(runDialog([](QDialog* dialog) { fillForm(dialog, true); }));
    QVERIFY(prompt.asked().isEmpty()); // the result is shown by the page, not by a box
    QCOMPARE(m_service->count("RegisterInstructorMAC"), 1);
    // Submit closed the dialog and the account was stored, although the service refused the
    // course. Only the flag and the label tell the refusal.
    QVERIFY(WebConfigManager().isSettFile());
    QVERIFY(!m_manager->getMobivoxEnabled());
    QCOMPARE(labelText(m_page.get(), "mobivoxEnabled"), QStringLiteral("Not Allowed"));
}

QTEST_MAIN(TestMobivoxRegistration)
#include "tst_mobivoxregistration.moc"
