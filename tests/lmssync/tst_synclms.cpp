/*
 * Runs the roster download and the score upload of SyncLMS end to end against a fake LMS server,
 * with the login and the message prompts scripted. A test first installs the fake for one kind
 * with setUpKind, then stores a login with writeWizard, then opens a flow. That order matters
 * because writeWizard copies the token and keys out of the fake. Opening a flow can run a nested
 * event loop, so whatever the user does in it is scheduled beforehand, with when() or a
 * single-shot timer, and the outcome is checked afterwards. init and cleanup rebuild the shared
 * fixture around each test and clear the static student ID maps.
 */
#include "app/actionlist.h"
#include "registration/studentidmaps.h"
#include "lms/bbintegrator.h"
#include "lms/canvasintegrator.h"
#include "lms/d2lintegrator.h"
#include "lms/lmsconfig.h"
#include "lms/moodleintegrator.h"
#include "lms/sakaiintegrator.h"
#include "lmssync/ilmslogin.h"
#include "lmssync/lmsdialoglogin.h"
#include "lmssync/plainhttpwarning.h"
#include "lmssync/scoreuploadrun.h"
#include "lmssync/synclms.h"
#include "lmssync/syncprogress.h"
#include "lmssync/transmissionreport.h"
#include "lmssync/uploadcustomization.h"
#include "lmssync/uploadsessiondata.h"
#include "foundation/tallyvoxvariables.h"
#include "reports/dlexportdata.h"
#include "reports/sessiontable.h"
#include "settings/tallyvoxsettings.h"
#include "support/fakecanvas.h"
#include "support/faked2l.h"
#include "support/fakelmsplugins.h"
#include "support/installedcatalogue.h"
#include "support/fixturecourse.h"
#include "support/modaldialogs.h"
#include "support/scriptedprompt.h"
#include "support/tempworkingfolder.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QLineEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QDomDocument>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Stands in for the gradebook window: counts its reloads.
class GradebookStandIn : public QWidget
{
    Q_OBJECT
public slots:
    void updateTableData() { ++reloads; }

public:
    // Compared with exact numbers, so a second reload after one download fails a test just as a
    // missing one does.
    int reloads = 0;
};

// The login as the instructor answers it.
class ScriptedLogin : public ILmsLogin
{
public:
    // Records the call, then answers with accept. The course is picked only if the login is
    // accepted, a connector was passed and courseId is set; accept with an empty courseId
    // therefore plays a login that succeeds without finding a course.
    bool login(const QString &typeKey, LMSIntegrator *connector, QWidget *) override
    {
        ++calls;
        keys << typeKey;
        gotConnector = connector != nullptr;
        if (accept && connector && !courseId.isEmpty()) {
            // The chosen course goes back through the connector; the return value tells only
            // whether the login was accepted.
            connector->m_selectedCourseId = courseId;
            if (fill)
                fill(connector);
        }
        return accept;
    }

    bool accept = true;
    QString courseId;
    // Sets the address and credentials on the connector, for the rows where the automatic login is
    // off. Runs only after a course was picked.
    std::function<void(LMSIntegrator *)> fill;
    int calls = 0;
    bool gotConnector = false;
    QStringList keys;
};

// Served as it stands by the Moodle, Sakai and Blackboard fakes. The remote AB12CD34 also appears
// in the Canvas and D2L data, so one check on RemoteID.csv serves every kind.
const QByteArray kPluginRoster = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<users>\n"
                                 " <user userType=\"S\" lastname=\"Zeta\" firstname=\"Al\" emailid=\"z@x\" "
                                 "id=\"501\" clickerid=\"AB12CD34\"/>\n"
                                 " <user userType=\"S\" lastname=\"Adams\" firstname=\"Amy\" emailid=\"amy@x\" "
                                 "id=\"amy\" clickerid=\"11223344\"/>\n"
                                 "</users>\n";

// One active student in the nested form the Canvas fake returns: the ID and name sit inside
// "user", beside the role and state.
QJsonObject enrolment(int id, const QString &name)
{
    return QJsonObject{{"role", "StudentEnrollment"},
                       {"enrollment_state", "active"},
                       {"user", QJsonObject{{"id", id}, {"sortable_name", name}}}};
}

} // namespace

// The synchronisation dialog offscreen over the fake LMS of each kind.
class TestSyncLMS : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rosterForEachKind_data();
    void rosterForEachKind();
    void secondFlowRefusedDuringRestDownload();
    void loginWithoutCourseDoesNothing_data();
    void loginWithoutCourseDoesNothing();
    void escapeCancelsAndStopsTheDownload();
    void rosterThroughTheLoginDialog_data();
    void rosterThroughTheLoginDialog();
    void escapeAfterCompletionReloads();
    void pluginRosterFailureIsShown();
    void restRosterRefusalShowsTheSheet();
    void unknownTypeDoesNothing();
    void storedLoginOverPlainHttpStopped_data();
    void storedLoginOverPlainHttpStopped();
    void uploadOfTheChosenSessions();
    void uploadIssuesOpenOneReport();
    void cancelledUploadSendsNoMore();
    void gradeItemsAreNamedAlikeInEveryLanguage();

private:
    void writeWizard(const QString &type, bool autoLogin);
    void setUpKind(const QString &type);
    // The dialog has one button for both purposes: it stays the Cancel button of the box when its
    // text changes to "Close", so this finds it before, during and after a run.
    QPushButton *button() const { return m_sync->buttonBox->button(QDialogButtonBox::Cancel); }
    QAction *action(int id) const { return m_actions->actions.value(id); }
    // Sync Scores on the fixture course: every session chosen, aggregated
    // or each on its own, then Upload; duringRun acts while the run's dialog
    // or report is up.
    void uploadAllSessions(const std::function<void()> &duringRun, bool aggregate = true);
    static void screenshot(QWidget *widget, const char *name);
    // Runs action once condition holds (or after 20 s, so that a failing
    // test ends), checking from the event loop: a blocking connector call
    // waits in a nested loop that must not be blocked in turn.
    void when(const std::function<bool()> &condition, const std::function<void()> &action);

    TempWorkingFolder *m_folder = nullptr;
    FakeLmsServer *m_server = nullptr;
    // setUpKind fills at most one of these four fakes for a test. The others stay null, and
    // writeWizard relies on that to tell whether there is a token or a D2L key to store.
    std::unique_ptr<FakeRestPlugin> m_plugin;
    std::unique_ptr<FakeBlackboardPlugin> m_blackboard;
    std::unique_ptr<FakeCanvas> m_canvas;
    std::unique_ptr<FakeD2L> m_d2l;
    std::unique_ptr<TallyvoxVariables> m_variables;
    std::unique_ptr<ActionList> m_actions;
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<GradebookStandIn> m_gradebook;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    ScriptedLogin m_login;
    // Built once with the test object, not by init, and used by the upload tests in place of the
    // empty course in m_folder.
    FixtureCourse m_course;
    UploadSessionData *m_upload = nullptr;
    // A plain pointer, because destroying m_gradebook deletes the dialog. It dangles from cleanup
    // until the next init sets it again.
    SyncLMS *m_sync = nullptr;
    // Counts how often the upload action was triggered, which tells whether a scores flow got past
    // its login. uploadAllSessions expects exactly 1, so it must be 0 before each call.
    int m_uploadChoices = 0;
};

// Builds the fixture in order of dependency: the folder before the settings that point into it,
// the listening server before its address is accepted, and the dialogs last because they take
// pointers to everything else.
void TestSyncLMS::init()
{
    m_folder = new TempWorkingFolder;
    // writeWizard and setUpKind write their XML files here; the downloaded roster and RemoteID.csv
    // are later looked for under the course folder made next.
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Classes/Bio/SessionData")));
    m_server = new FakeLmsServer;
    QVERIFY(m_server->listen());
    // The fake LMS speaks plain HTTP; the warning about that has tests of its own.
    PlainHttpWarning::accept(m_server->baseUrl());
    m_variables.reset(new TallyvoxVariables);
    m_actions.reset(new ActionList(m_variables.get()));
    m_settings.reset(new TallyvoxSettings);
    m_settings->setCurrentCoursePath(m_folder->filePath(QStringLiteral("Classes/Bio")));
    // Course ID and name, separated by a bar. The fakes are keyed by the part before it, C1.
    m_settings->setSelectedCourseMapForLms(QStringLiteral("C1|Biology 101"));
    m_gradebook.reset(new GradebookStandIn);
    m_gradebook->show();
    m_prompt.reset(new ScriptedPrompt);
    // The login is a plain member, so it is overwritten here; otherwise the call count, keys and
    // fill function of the previous test would carry over.
    m_login = ScriptedLogin();
    m_upload = new UploadSessionData(m_actions.get(), m_settings.get(), m_variables.get(), m_gradebook.get());
    m_sync = new SyncLMS(nullptr, m_upload, m_actions.get(), m_settings.get(), m_variables.get(), m_gradebook.get());
    m_sync->setLogin(&m_login);
    m_uploadChoices = 0;
    // As the state machine connects it.
    connect(action(ActionList::GradebookUploadScores), &QAction::triggered, this, [this] {
        // Counted before the window opens, so the number is right even while the window is still
        // up.
        ++m_uploadChoices;
        m_upload->displayUploadSessionDataWindow();
    });
}

// Tears down users before what they use: the dialog holds pointers to the actions and settings,
// and the fakes hold one to the server. m_variables is left in place until the next init replaces
// it.
void TestSyncLMS::cleanup()
{
    m_gradebook.reset(); // deletes the dialog
    m_prompt.reset();
    m_plugin.reset();
    m_blackboard.reset();
    m_canvas.reset();
    m_d2l.reset();
    delete m_server;
    m_server = nullptr;
    m_actions.reset();
    m_settings.reset();
    delete m_folder;
    m_folder = nullptr;
    // These maps are static and outlive the fixture. uploadIssuesOpenOneReport fills one, and its
    // entry would otherwise be seen by the tests after it.
    StudentIdMaps::studentOfficialIDToInternalIDMap.clear();
    StudentIdMaps::studentInternalIDToOfficialIDMap.clear();
}

// Writes the stored login the dialog reads. The type is kept in the case given but padded with
// blanks, so MOODLE is stored as " MOODLE " and the reader has to trim it. User name, password,
// token and D2L keys are base64 encoded; the type and URL are plain.
void TestSyncLMS::writeWizard(const QString &type, bool autoLogin)
{
    const FakeLmsAccount account;
    const QString token = m_canvas ? m_canvas->token : QString();
    // All eight values go into a single arg call, which replaces the markers in one pass. Chained
    // calls would also expand a percent marker that happened to stand inside a value already
    // inserted, such as the URL.
    const QString wizard =
        QStringLiteral("<LMSWizard><CMS Type=\" %1 \" URL=\"%2\" UserName=\"%3\" Pwd=\"%4\" ssoKey=\"%5\" "
                       "D2L_Userid=\"%6\" D2L_Userkey=\"%7\"/><CmsInfo AutoLogin=\"%8\"/></LMSWizard>")
            .arg(type, m_server->baseUrl(), LMSConfig::base64_Encode(account.username),
                 LMSConfig::base64_Encode(account.password), LMSConfig::base64_Encode(token),
                 LMSConfig::base64_Encode(m_d2l ? m_d2l->userId : QString()),
                 LMSConfig::base64_Encode(m_d2l ? m_d2l->userKey : QString()),
                 autoLogin ? QStringLiteral("True") : QStringLiteral("False"));
    QVERIFY(m_folder->write(QStringLiteral("Resources/LMS_Wizard.xml"), wizard.toUtf8()));
}

// Compares the trimmed, upper-case type, so "moodle" gets the Moodle fake while writeWizard still
// stores it in lower case. A type that matches no branch installs nothing.
void TestSyncLMS::setUpKind(const QString &type)
{
    const QString key = type.trimmed().toUpper();
    if (key == QLatin1String("MOODLE") || key == QLatin1String("SAKAI")) {
        m_plugin.reset(new FakeRestPlugin(m_server, key == QLatin1String("MOODLE") ? FakeRestPlugin::Kind::Moodle
                                                                                   : FakeRestPlugin::Kind::Sakai));
        m_plugin->rosters.insert(QStringLiteral("C1"), kPluginRoster);
    } else if (key == QLatin1String("BB")) {
        m_blackboard.reset(new FakeBlackboardPlugin(m_server));
        m_blackboard->rosters.insert(QStringLiteral("C1"), kPluginRoster);
    } else if (key == QLatin1String("CANVAS")) {
        m_canvas.reset(new FakeCanvas(m_server));
        m_canvas->enrolments.insert(QStringLiteral("C1"), {enrolment(501, "Zeta, Al"), enrolment(502, "Adams, Amy")});
        // Only student 501 has a remote; 502 comes without one, so the download also meets a
        // student with nothing to put in that column.
        m_canvas->clickers = {{"501", "AB12CD34"}};
        // The Canvas service address goes into the attribute named after D2L, the same one the D2L
        // branch fills.
        QVERIFY(m_folder->write(QStringLiteral("Resources/Config.xml"),
                                "<Config ShowCourseID=\"False|\" authWebServiceURL_D2L=\""
                                    + m_canvas->serviceUrl().toUtf8() + "\"/>"));
    } else if (key == QLatin1String("D2L")) {
        // The fake is given the application ID and key of the connector itself, so that both ends
        // work with the same pair.
        m_d2l.reset(new FakeD2L(m_server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
        // The second student has neither a Username nor a remote, so the roster has to come
        // through with both missing.
        m_d2l->classlists.insert(QStringLiteral("C1"),
                                 {QJsonObject{{"Identifier", "501"}, {"DisplayName", "Al Zeta"}, {"Username", "azeta"}},
                                  QJsonObject{{"Identifier", "502"}, {"DisplayName", "Amy Adams"}}});
        m_d2l->clickers = {{"501", "AB12CD34"}};
        QVERIFY(m_folder->write(QStringLiteral("Resources/Config.xml"),
                                "<Config ShowCourseID=\"False|\" authWebServiceURL_D2L=\""
                                    + m_d2l->serviceUrl().toUtf8() + "\"/>"));
    }
}

// Polls every 5 ms and runs action once. If the condition stays false, the first tick after 20000
// ms runs action anyway, and the checks that follow then fail instead of the test hanging. Callers
// capture locals by reference, so they must stay in their function until action has run.
void TestSyncLMS::when(const std::function<bool()> &condition, const std::function<void()> &action)
{
    auto *timer = new QTimer(this);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    connect(timer, &QTimer::timeout, this, [=] {
        if (!condition() && clock->elapsed() < 20000)
            return;
        // Stopped before action runs: action may open a nested event loop, in which a timer still
        // running would fire again and repeat it.
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start(5);
}

void TestSyncLMS::rosterForEachKind_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("rosterFile");
    QTest::addColumn<bool>("autoLogin");
    QTest::newRow("blackboard") << "BB" << BBIntegrator::RosterFile_Name << true;
    // The stored type must be matched without regard to case.
    QTest::newRow("moodle, lower case") << "moodle" << MoodleIntegrator::RosterFile_Name << true;
    QTest::newRow("sakai") << "SAKAI" << SakaiIntegrator::RosterFile_Name << true;
    QTest::newRow("canvas") << "CANVAS" << CanvasIntegrator::RosterFile_Name << true;
    QTest::newRow("desire2learn") << "D2L" << D2LIntegrator::RosterFile_Name << true;
    // With the automatic login off, the last two rows go through ScriptedLogin, once for a plug-in
    // kind and once for a REST kind.
    QTest::newRow("moodle by login") << "MOODLE" << MoodleIntegrator::RosterFile_Name << false;
    QTest::newRow("canvas by login") << "CANVAS" << CanvasIntegrator::RosterFile_Name << false;
}

// Downloads a roster for each kind and closes the finished dialog from within the event loop. The
// waits after the display call hold whether that call returns before or after the dialog closes.
void TestSyncLMS::rosterForEachKind()
{
    QFETCH(QString, type);
    QFETCH(QString, rosterFile);
    QFETCH(bool, autoLogin);
    setUpKind(type);
    writeWizard(type, autoLogin);
    m_login.courseId = QStringLiteral("C1");
    // Supplies what an automatic login would take from the stored file. The token is set only when
    // the Canvas fake is in use.
    m_login.fill = [this](LMSIntegrator *connector) {
        connector->m_lmsUrl = m_server->baseUrl();
        connector->m_username = FakeLmsAccount().username;
        connector->m_password = FakeLmsAccount().password;
        connector->m_accessToken = m_canvas ? m_canvas->token : QString();
    };

    bool actionsOffWhileRunning = false;
    // Sampled at each progress change while the download header is shown, because the actions are
    // enabled again afterwards. If no such change arrives, the flag stays false and the test fails
    // for that too.
    connect(m_sync->progress(), &SyncProgress::changed, this, [&] {
        if (m_sync->lblHeaderMessage->text() == QStringLiteral("Downloading roster from LMS server"))
            actionsOffWhileRunning = !action(ActionList::GradebookSyncRoster)->isEnabled()
                                     && !action(ActionList::GradebookSyncScores)->isEnabled();
    });
    QString closeText;
    when([&] { return m_sync->lblDetailMsg->text() == QStringLiteral("Student roster downloaded successfully."); },
         [&] {
        // Read before the click, while the finished dialog is still up; the comparison follows
        // after the flow has ended.
        closeText = button()->text();
        QVERIFY(!m_sync->progressBar->isVisible());
        button()->click();
    });
    m_sync->displaySyncRosterWindow();
    QTRY_VERIFY(!m_sync->isVisible());

    QCOMPARE(m_sync->windowTitle(), QStringLiteral("Sync Roster"));
    QCOMPARE(m_login.calls, autoLogin ? 0 : 1);
    QVERIFY(actionsOffWhileRunning);
    QVERIFY(action(ActionList::GradebookSyncRoster)->isEnabled());
    QVERIFY(action(ActionList::GradebookSyncScores)->isEnabled());
    QCOMPARE(closeText, QStringLiteral("Close"));
    QCOMPARE(m_gradebook->reloads, 1);
    QVERIFY(QFile::exists(m_folder->filePath(QStringLiteral("Classes/Bio/") + rosterFile)));
    QVERIFY(m_folder->read(QStringLiteral("Classes/Bio/SessionData/RemoteID.csv")).contains("AB12CD34"));
    // Waited for, since the connector may be released only some time after the dialog has closed.
    QTRY_VERIFY(m_sync->connector() == nullptr);
    QVERIFY(m_prompt->asked().isEmpty()); // no validation sheet after a clean download
}

void TestSyncLMS::secondFlowRefusedDuringRestDownload()
{
    setUpKind(QStringLiteral("CANVAS"));
    writeWizard(QStringLiteral("CANVAS"), true);
    // Slows each answer so that the first download is still under way when the second flow is
    // tried.
    m_server->setLatencyMs(100);
    // Becomes null by itself if the connector is deleted, so it can be compared later without
    // touching freed memory.
    QPointer<LMSIntegrator> first;
    bool secondRefused = false;
    when([&] { return m_sync->connector() != nullptr; }, [&] {
        first = m_sync->connector();
        // The gradebook stays usable while a REST download runs.
        action(ActionList::GradebookSyncScores)->trigger();
        // trigger() has no effect on a disabled action, so the direct calls are needed to show
        // that the dialog itself refuses a second flow.
        m_sync->displaySyncScoresWindow();
        m_sync->displaySyncRosterWindow();
        // Requires the same connector as before. The check on first rules out two null pointers
        // comparing equal, and the count shows that no session choice was opened.
        secondRefused = m_sync->connector() == first && first && m_uploadChoices == 0;
    });
    m_sync->displaySyncRosterWindow();
    QTRY_VERIFY(secondRefused);
    QCOMPARE(m_sync->lblDetailMsg->text(), QStringLiteral("Student roster downloaded successfully."));
    // The refused Sync Scores call must not have changed the title of the running flow.
    QCOMPARE(m_sync->windowTitle(), QStringLiteral("Sync Roster"));
    QVERIFY(action(ActionList::GradebookSyncScores)->isEnabled());
    button()->click();
}

void TestSyncLMS::loginWithoutCourseDoesNothing_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("pick");
    // Gives ten rows, five for each flow. An accepted login stands for "course not found" because
    // the test leaves courseId empty, so ScriptedLogin answers yes without picking a course.
    for (bool upload : {false, true}) {
        const char *flow = upload ? "scores" : "roster";
        const QString pick = QStringLiteral("C1|Biology 101");
        QTest::addRow("%s, moodle, cancelled or escaped", flow) << upload << "MOODLE" << false << pick;
        QTest::addRow("%s, moodle, course not found", flow) << upload << "MOODLE" << true << pick;
        QTest::addRow("%s, moodle, no stored course", flow) << upload << "MOODLE" << true << "";
        QTest::addRow("%s, canvas, cancelled or escaped", flow) << upload << "CANVAS" << false << pick;
        QTest::addRow("%s, canvas, course not found", flow) << upload << "CANVAS" << true << pick;
    }
}

void TestSyncLMS::loginWithoutCourseDoesNothing()
{
    QFETCH(bool, upload);
    QFETCH(QString, type);
    QFETCH(bool, accept);
    QFETCH(QString, pick);
    setUpKind(type);
    writeWizard(type, false);
    m_settings->setSelectedCourseMapForLms(pick);
    m_login.accept = accept;
    if (upload)
        m_sync->displaySyncScoresWindow();
    else
        m_sync->displaySyncRosterWindow();
    QCOMPARE(m_login.calls, 1);
    // The login receives the type without the blanks that writeWizard put around it.
    QCOMPARE(m_login.keys, QStringList{type});
    // The upload's login always gets the connector; the roster's only with a stored course.
    QCOMPARE(m_login.gotConnector, upload || !pick.isEmpty());
    QVERIFY(!m_sync->isVisible());
    QCOMPARE(m_uploadChoices, 0);
    // No request at all may have reached the server, not even one to look for the course.
    QCOMPARE(m_server->requests().size(), 0);
    QTRY_VERIFY(m_sync->connector() == nullptr);
    QVERIFY(action(ActionList::GradebookSyncRoster)->isEnabled());
    QVERIFY(action(ActionList::GradebookSyncScores)->isEnabled());
}

void TestSyncLMS::rosterThroughTheLoginDialog_data()
{
    QTest::addColumn<bool>("logIn");
    QTest::newRow("log in") << true;
    QTest::newRow("escape") << false;
}

// The application's own login: the plug-in login dialog confirms the stored
// course and the roster comes; Escape in it downloads nothing.
void TestSyncLMS::rosterThroughTheLoginDialog()
{
    QFETCH(bool, logIn);
    setUpKind(QStringLiteral("MOODLE"));
    m_plugin->courses = {FakeLmsCourse{QStringLiteral("C1"), QStringLiteral("Biology 101"), QString()}};
    writeWizard(QStringLiteral("MOODLE"), false);
    LmsDialogLogin login(m_settings.get(), m_variables.get());
    m_sync->setLogin(&login);

    // Acts only on the dialog whose class name is LMSLogin and leaves any other modal dialog
    // alone.
    ModalWatcher watcher([&](QDialog *dialog) {
        if (qstrcmp(dialog->metaObject()->className(), "LMSLogin") != 0)
            return;
        if (!logIn) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        const FakeLmsAccount account;
        child<QLineEdit>(dialog, "txtUsername")->setText(account.username);
        child<QLineEdit>(dialog, "txtPassword")->setText(account.password);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    // Set up only for the row that logs in. After Escape no success message comes, and the poll
    // would still be running when the test ended.
    if (logIn)
        when([&] { return m_sync->lblDetailMsg->text() == QStringLiteral("Student roster downloaded successfully."); },
             [&] { button()->click(); });
    m_sync->displaySyncRosterWindow();
    QTRY_VERIFY(!m_sync->isVisible());

    QCOMPARE(watcher.seen.count(QStringLiteral("LMSLogin")), 1);
    QCOMPARE(QFile::exists(m_folder->filePath(QStringLiteral("Classes/Bio/") + MoodleIntegrator::RosterFile_Name)),
             logIn);
    QCOMPARE(m_gradebook->reloads, logIn ? 1 : 0);
    QTRY_VERIFY(m_sync->connector() == nullptr);
    // The local login is destroyed on return, so the dialog is pointed back to m_login, which
    // outlives it.
    m_sync->setLogin(&m_login);
}

void TestSyncLMS::escapeCancelsAndStopsTheDownload()
{
    setUpKind(QStringLiteral("MOODLE"));
    writeWizard(QStringLiteral("MOODLE"), true);
    // A stalled reply leaves the request pending, so the download cannot finish by itself and
    // Escape is what ends it.
    m_server->setReply(m_plugin->prefix() + "students/C1", FakeLmsServer::Reply::of(FakeLmsServer::Reply::Stall));
    QPointer<LMSIntegrator> connector;
    when([&] { return m_server->pendingCount() == 1; }, [&] {
        connector = m_sync->connector();
        screenshot(m_sync, "sync-roster-downloading.png");
        QTest::keyClick(m_sync, Qt::Key_Escape);
    });
    m_sync->displaySyncRosterWindow();
    // Checked without waiting: the display call must not return before Escape has closed the
    // dialog.
    QVERIFY(!m_sync->isVisible());
    // The pointer turns null once the connector is deleted, which shows that the stalled download
    // was dropped and not merely hidden.
    QTRY_VERIFY(connector.isNull());
    QCOMPARE(m_gradebook->reloads, 0);
    QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("Classes/Bio/") + MoodleIntegrator::RosterFile_Name)));
    QVERIFY(action(ActionList::GradebookSyncRoster)->isEnabled());
}

// Once the roster is in, Escape has to count as Close: the gradebook reloads once, whereas Escape
// during the download reloads nothing.
void TestSyncLMS::escapeAfterCompletionReloads()
{
    setUpKind(QStringLiteral("SAKAI"));
    writeWizard(QStringLiteral("SAKAI"), true);
    when([&] { return m_sync->lblDetailMsg->text().contains(QStringLiteral("successfully")); }, [&] {
        QTest::keyClick(m_sync, Qt::Key_Escape);
    });
    m_sync->displaySyncRosterWindow();
    QCOMPARE(m_gradebook->reloads, 1);
}

void TestSyncLMS::pluginRosterFailureIsShown()
{
    setUpKind(QStringLiteral("MOODLE"));
    writeWizard(QStringLiteral("MOODLE"), true);
    // The body differs from the status text on purpose: the detail line is expected to show
    // "Internal Server Error", not "oops".
    m_server->setReply(m_plugin->prefix() + "students/C1", FakeLmsServer::Reply::withStatus(500, "oops"));
    QString header, detail, closeText;
    // The button turns to "Close" after a failure as well, so its text marks the end of the run
    // whatever the outcome.
    when([&] { return button()->text() == QStringLiteral("Close"); }, [&] {
        header = m_sync->lblHeaderMessage->text();
        detail = m_sync->lblDetailMsg->text();
        closeText = button()->text();
        button()->click();
    });
    m_sync->displaySyncRosterWindow();
    QCOMPARE(header, QStringLiteral("The roster could not be downloaded."));
    QCOMPARE(detail, QStringLiteral("Internal Server Error"));
    QCOMPARE(m_gradebook->reloads, 0);
}

void TestSyncLMS::restRosterRefusalShowsTheSheet()
{
    setUpKind(QStringLiteral("CANVAS"));
    writeWizard(QStringLiteral("CANVAS"), true);
    // Changed after writeWizard has stored the old token; done earlier, both sides would agree and
    // the download would succeed.
    m_canvas->token = QStringLiteral("another token"); // the stored one is refused
    m_sync->displaySyncRosterWindow();
    QCOMPARE(m_prompt->asked().size(), 1);
    QCOMPARE(m_prompt->asked().first().title, QStringLiteral("Validation Error"));
    QVERIFY(m_prompt->asked().first().text.startsWith(QStringLiteral("Validation Error\n\n")));
    // The heading and its two line breaks take 18 characters, so more than 20 means that some
    // explanation follows them.
    QVERIFY(m_prompt->asked().first().text.size() > 20);
    QVERIFY(m_sync->isVisible());
    QCOMPARE(button()->text(), QStringLiteral("Close"));
    QVERIFY(m_sync->lblDetailMsg->text() != QStringLiteral("Student roster downloaded successfully."));
    button()->click();
    QCOMPARE(m_gradebook->reloads, 0);
    QTRY_VERIFY(m_sync->connector() == nullptr);
}

void TestSyncLMS::unknownTypeDoesNothing()
{
    // No fake is installed, because the type has to be turned down before any server is needed.
    // Both flows must end without a login, a prompt or a connector.
    writeWizard(QStringLiteral("ANGEL"), true);
    m_sync->displaySyncRosterWindow();
    m_sync->displaySyncScoresWindow();
    QVERIFY(!m_sync->isVisible());
    QCOMPARE(m_login.calls, 0);
    QCOMPARE(m_uploadChoices, 0);
    QVERIFY(m_sync->connector() == nullptr);
    QVERIFY(m_prompt->asked().isEmpty());
}

void TestSyncLMS::storedLoginOverPlainHttpStopped_data()
{
    QTest::addColumn<bool>("upload");
    QTest::newRow("roster") << false;
    QTest::newRow("scores") << true;
}

// Stored credentials go nowhere over plain HTTP once the instructor stops at the warning.
void TestSyncLMS::storedLoginOverPlainHttpStopped()
{
    QFETCH(bool, upload);
    // init has accepted the address of the server, so that has to be undone for the warning to
    // appear. The next init accepts its server anew.
    PlainHttpWarning::forgetAccepted();
    setUpKind(QStringLiteral("MOODLE"));
    writeWizard(QStringLiteral("MOODLE"), true);
    // Queued before the flow starts, since the prompt is answered while the display call is
    // running.
    m_prompt->enqueue(IUserPrompt::No);
    if (upload)
        m_sync->displaySyncScoresWindow();
    else
        m_sync->displaySyncRosterWindow();
    QCOMPARE(m_prompt->asked().size(), 1);
    QVERIFY(m_prompt->asked().first().text.contains(m_server->baseUrl()));
    QVERIFY(!m_sync->isVisible());
    QCOMPARE(m_login.calls, 0);
    QCOMPARE(m_uploadChoices, 0);
    QCOMPARE(m_server->requests().size(), 0);
    QVERIFY(m_sync->connector() == nullptr);
    QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("Classes/Bio/") + MoodleIntegrator::RosterFile_Name)));
    QVERIFY(action(ActionList::GradebookSyncRoster)->isEnabled());
    QVERIFY(action(ActionList::GradebookSyncScores)->isEnabled());
}

// Does nothing unless TALLYVOX_SCREENSHOT_DIR is set, so an ordinary run writes no images. The
// folder is created when needed.
void TestSyncLMS::screenshot(QWidget *widget, const char *name)
{
    const QByteArray target = qgetenv("TALLYVOX_SCREENSHOT_DIR");
    if (target.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(target));
    QVERIFY(widget->grab().save(QString::fromLocal8Bit(target) + QLatin1Char('/') + QLatin1String(name)));
}

// Expects setUpKind and writeWizard with automatic login to have run, and m_uploadChoices to be 0.
// It switches the settings to the fixture course, answers the session choice and the customization
// in turn, and returns once the run and its dialogs are over.
void TestSyncLMS::uploadAllSessions(const std::function<void()> &duringRun, bool aggregate)
{
    QVERIFY(m_course.isValid());
    m_settings->setCurrentCoursePath(m_course.coursePath());
    m_settings->setLMS(1);
    m_settings->setSelectedCourseMapForLms(QStringLiteral("C1|Biology 101"));
    // Queued before the display call, so that it runs in the event loop in which the session
    // choice waits.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(m_upload->isVisible());
        m_upload->selectAllButtonClicked();
        screenshot(m_upload, "upload-session-data.png");
        m_upload->sessionTable()->buttonBox->button(QDialogButtonBox::Ok)->click();
        // A refused choice would keep the window open and the test waiting, so the prompts are
        // logged and the window is closed.
        if (m_upload->isVisible()) {
            qWarning() << "session choice refused:" << m_prompt->texts();
            m_upload->reject();
        }
    });
    m_sync->displaySyncScoresWindow();
    QCOMPARE(m_uploadChoices, 1);
    QVERIFY(m_upload->customization()->isVisible());
    // The gradebook is blocked while the customization is open and must be usable again after the
    // run, as the last check confirms.
    QVERIFY(!m_gradebook->isEnabled());
    (aggregate ? m_upload->customization()->aggregateButton : m_upload->customization()->eachSessionButton)->click();
    screenshot(m_upload->customization(), "upload-customization.png");
    // Has to be queued before the click: the click returns only after the run, which would be too
    // late to act on it.
    QTimer::singleShot(0, this, duringRun);
    m_upload->customization()->buttonBox->button(QDialogButtonBox::Ok)->click();
    QVERIFY(m_gradebook->isEnabled());
}

void TestSyncLMS::uploadOfTheChosenSessions()
{
    setUpKind(QStringLiteral("MOODLE"));
    writeWizard(QStringLiteral("MOODLE"), true);
    QString detail;
    uploadAllSessions([&] {
        // Waits in a nested loop, so the upload goes on underneath until the button shows that it
        // has ended.
        QTRY_COMPARE(button()->text(), QStringLiteral("Close"));
        detail = m_sync->lblDetailMsg->text();
        button()->click();
    });
    QCOMPARE(m_sync->windowTitle(), QStringLiteral("Sync Scores"));
    QCOMPARE(detail, QStringLiteral("Scores uploaded successfully."));

    // The run sent the tables of the chosen sessions, as the score tables build them.
    DLExportData builder;
    // Builds the expected tables afresh from the course on disk, to compare with what the run says
    // it sent.
    builder.loadLectures(ExportCourse::load(m_course.coursePath(), 1));
    QMap<int, QStringList> rows, sessions;
    QVERIFY(builder.feedUploadScores(rows, sessions, m_upload->selectedSessions(), true, true, true, true, 1, 0));
    // Every session but the unreadable record, which the picker leaves out.
    QCOMPARE(m_upload->selectedSessions().size(), builder.getNumOfSessions() - 1);
    // Row 0 holds the column names; an aggregated upload ends them with the total over the chosen
    // sessions.
    QCOMPARE(rows.value(0).last(), QStringLiteral("Aggregate_Total"));
    QCOMPARE(m_sync->uploadRun()->scoreRows(), rows);
    QCOMPARE(m_sync->uploadRun()->sessionInfo(), sessions);
    QCOMPARE(m_plugin->uploadedDocuments.size(), 1);
    QCOMPARE(m_plugin->uploadedCourseIds, QStringList{"C1"});
    QVERIFY(m_plugin->uploadedDocuments.first().contains(QStringLiteral("nhalvik")));
    // The connector of the run waits for the next Sync Scores.
    QVERIFY(m_sync->connector() != nullptr);
}

void TestSyncLMS::uploadIssuesOpenOneReport()
{
    setUpKind(QStringLiteral("MOODLE"));
    writeWizard(QStringLiteral("MOODLE"), true);
    // The fake reports its error for ID 7001. This entry is what lets the report show the student
    // as nhalvik.
    StudentIdMaps::studentInternalIDToOfficialIDMap = {{"7001", "nhalvik"}};
    m_plugin->uploadReports = {"<r><Scoreupdateerrors><e id=\"7001\"><i name=\"Aggregate_Total\" score=\"15.00\"/>"
                               "</e></Scoreupdateerrors></r>"};
    // Counts closings, so a report that opened twice would be noticed.
    QSignalSpy reportsClosed(m_sync->transmissionReport(), &QDialog::finished);
    bool dialogClosed = false;
    int rows = -1;
    QString firstIssue, student, summary;
    // The report opens once the run's dialog has closed: act from the report's own loop.
    TransmissionReport *report = m_sync->transmissionReport();
    when([&] { return report->isVisible(); }, [&] {
        dialogClosed = !m_sync->isVisible();
        rows = report->table->rowCount();
        firstIssue = report->table->item(0, 1)->text();
        student = report->table->item(0, 4)->text();
        summary = report->summaryLabel->text();
        screenshot(report, "transmission-report.png");
        report->buttonBox->button(QDialogButtonBox::Close)->click();
    });
    // Nothing to do during the run: the when() above waits for the report and closes it.
    uploadAllSessions([] {});
    QVERIFY(dialogClosed);
    QCOMPARE(reportsClosed.size(), 1);
    QCOMPARE(rows, 1);
    QCOMPARE(firstIssue, LMSIntegrator::ErrorReporting_ScoreLessThanExistingScore);
    QCOMPARE(student, QStringLiteral("nhalvik"));
    // One row of the course is a remote registered to no one: no student.
    const int total = m_sync->uploadRun()->studentTotal();
    QCOMPARE(m_sync->uploadRun()->studentsWithNothingToSend(), 0);
    // Both markers take the same number. With a total of 5 the text reads "4 of 4 students sent, 0
    // not sent.", so a student with a reported issue still counts as sent.
    QCOMPARE(summary, QStringLiteral("%1 of %1 students sent, 0 not sent.").arg(total - 1));
    QVERIFY(!m_sync->isVisible());
}

void TestSyncLMS::cancelledUploadSendsNoMore()
{
    setUpKind(QStringLiteral("MOODLE"));
    writeWizard(QStringLiteral("MOODLE"), true);
    // Holds the first answer back long enough for the click on Cancel to arrive while that request
    // is pending.
    m_server->setLatencyMs(200);
    QString header, detail, summary;
    bool reportShown = false;
    // The chunk under way at the cancel is answered, and accepted: the report
    // says so instead of calling it not sent.
    TransmissionReport *report = m_sync->transmissionReport();
    when([&] { return report->isVisible(); }, [&] {
        reportShown = true;
        summary = report->summaryLabel->text();
        report->buttonBox->button(QDialogButtonBox::Close)->click();
    });
    uploadAllSessions([&] {
        QTRY_COMPARE(m_server->pendingCount(), 1);
        header = m_sync->lblHeaderMessage->text();
        detail = m_sync->lblDetailMsg->text();
        screenshot(m_sync, "sync-scores-uploading.png");
        button()->click();
    });
    QCOMPARE(header, QStringLiteral("Uploading scores to LMS server"));
    const int total = m_sync->uploadRun()->studentTotal();
    // No answer has come yet, so the count stands at 0. The total here includes the unregistered
    // remote, which the summary leaves out: with 5 rows this says "of 5" and the summary "4 of 4".
    QCOMPARE(detail, QStringLiteral("Student 0 of %1").arg(total));
    QCOMPARE(m_sync->uploadRun()->end(), ScoreUploadRun::End::Cancelled);
    QVERIFY(reportShown);
    QCOMPARE(summary, QStringLiteral("%1 of %1 students sent, 0 not sent. The upload was cancelled.").arg(total - 1));
    QTRY_COMPARE(m_server->pendingCount(), 0);
    // A cancelled run gives up its connector, while a completed one keeps it for the next Sync
    // Scores.
    QTRY_VERIFY(m_sync->connector() == nullptr);
    // The single request is the one already under way at the cancel; none may follow it.
    QCOMPARE(m_server->requests().size(), 1);
    // Nothing was written into the closed dialog.
    QCOMPARE(m_sync->lblDetailMsg->text(), detail);
    QVERIFY(action(ActionList::GradebookSyncScores)->isEnabled());
}

// The LMS keys a grade item by its name: an upload made in Portuguese must
// name the sessions' items as one made in English did, or it makes a second
// item for each session.
void TestSyncLMS::gradeItemsAreNamedAlikeInEveryLanguage()
{
    setUpKind(QStringLiteral("MOODLE"));
    writeWizard(QStringLiteral("MOODLE"), true);
    // One sorted list of item names per language, in the order of the loop.
    QList<QStringList> items;
    for (const QString &catalogue : {QString(), QStringLiteral("TallyvoxLite_pt_BR")}) {
        InstalledCatalogue language(catalogue);
        QVERIFY(language.loaded());
        // Both are left over from the previous pass. Old documents would mix the names of two
        // languages, and uploadAllSessions fails unless the count starts at 0.
        m_plugin->uploadedDocuments.clear();
        m_uploadChoices = 0;
        uploadAllSessions(
            [&] {
                // The button text is translated as well, so it is compared with the translation
                // from the same context, not with the English word.
                QTRY_COMPARE(button()->text(), QCoreApplication::translate("SyncLMS", "Close"));
                button()->click();
            },
            false);
        QStringList names;
        // The names are gathered over all the documents sent, since the sessions go up each on its
        // own and may be spread over several. A name can then repeat, so duplicates are removed
        // and the rest sorted, which leaves the comparison independent of the sending order.
        for (const QString &document : qAsConst(m_plugin->uploadedDocuments)) {
            QDomDocument xml;
            QVERIFY(xml.setContent(document));
            const QDomNodeList lines = xml.elementsByTagName(QStringLiteral("lineitem"));
            for (int i = 0; i < lines.size(); ++i)
                names << lines.at(i).toElement().attribute(QStringLiteral("name"));
        }
        names.removeDuplicates();
        names.sort();
        items << names;
    }
    // Fixes the English names themselves; comparing the two passes alone would also succeed if
    // both were wrong in the same way.
    QCOMPARE(items.at(0), (QStringList{"Review_Total", "Session 1_Total", "Session 2_Total"}));
    QCOMPARE(items.at(1), items.at(0));
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the classes with Q_OBJECT are defined in this source file, not in a header.
QTEST_MAIN(TestSyncLMS)
#include "tst_synclms.moc"
