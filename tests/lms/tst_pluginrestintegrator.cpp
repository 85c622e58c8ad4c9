/*
 * Runs MoodleIntegrator and SakaiIntegrator, both handled as PluginRestIntegrator, against a local
 * fake server and checks what is sent as well as what the caller gets back. For each data row init
 * builds a temporary folder, a server and a fake plug-in, and makeConnector returns a connector
 * pointed at that server. Blocking calls are judged by the text they return; roster downloads and
 * uploads go through SyncRunDriver, which records how the run ended. The static maps in
 * StudentIdMaps are shared state: a roster download fills them, a later upload reads them, and
 * cleanup empties them between rows.
 */
#include "registration/studentidmaps.h"
#include "lms/moodleintegrator.h"
#include "lms/sakaiintegrator.h"
#include "support/fakelmsplugins.h"
#include "support/tempworkingfolder.h"
#include "syncrundriver.h"
#include "uploadfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QtTest>

#include <memory>

using CourseMap = QMap<QString, QString>;

// The Moodle and Sakai connectors against the fake plug-in; every case runs for both.
class TestPluginRestIntegrator : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each data row, not once per test function, so no row
    // sees the folder, server or requests of the one before.
    void init();
    void cleanup();

    // Qt Test takes the rows of a test from the slot with the same name plus _data, so the two
    // must be renamed together.
    void login_data();
    void login();
    void loginFailureTexts_data();
    void loginFailureTexts();
    void unreachableServer_data();
    void unreachableServer();
    void courseList_data();
    void courseList();
    void rosterFiles_data();
    void rosterFiles();
    void rosterFailureKeepsMaps_data();
    void rosterFailureKeepsMaps();
    void blockingRosterWithoutStudents_data();
    void blockingRosterWithoutStudents();
    void uploadInChunks_data();
    void uploadInChunks();
    void uploadUsesRosterIds_data();
    void uploadUsesRosterIds();
    void uploadIssuesEndTheRun_data();
    void uploadIssuesEndTheRun();
    void uploadChunkFailure_data();
    void uploadChunkFailure();
    void nothingToUpload_data();
    void nothingToUpload();
    void cancelMidUpload_data();
    void cancelMidUpload();
    void deletedDuringBlockingLogin_data();
    void deletedDuringBlockingLogin();
    void largeUploadFigure_data();
    void largeUploadFigure();

private:
    // Declares the column that comes first in the rows of these tests; call it before adding other
    // columns, because row values are matched to columns by position.
    void addKinds();
    // The connector of the row's kind, filled from the fake's account.
    PluginRestIntegrator *makeConnector();
    // The class folder handed to roster downloads; init creates it together with its SessionData
    // subfolder.
    QString coursePath() const { return m_folder->filePath(QStringLiteral("Classes/Chem")); }

    // Created in init and deleted in cleanup; the raw pointers are valid only while a row runs.
    TempWorkingFolder *m_folder = nullptr;
    FakeLmsServer *m_server = nullptr;
    std::unique_ptr<FakeRestPlugin> m_plugin;
    // Set by init from the row's tag and read by makeConnector and the checks that differ by
    // connector.
    bool m_moodle = true;
};

void TestPluginRestIntegrator::addKinds()
{
    QTest::addColumn<bool>("moodle");
}

void TestPluginRestIntegrator::init()
{
    m_folder = new TempWorkingFolder;
    // Tests put Config.xml into Resources, and RemoteID.csv is expected in SessionData, so both
    // folders must exist before a connector runs.
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Classes/Chem/SessionData")));
    m_server = new FakeLmsServer;
    QVERIFY(m_server->listen());
    // The kind is read from the tag of the row, so a tag that does not begin with "moodle" runs as
    // Sakai. A test without rows has a null tag and runs as Moodle.
    m_moodle = QTest::currentDataTag() == nullptr || QByteArray(QTest::currentDataTag()).startsWith("moodle");
    m_plugin.reset(new FakeRestPlugin(m_server, m_moodle ? FakeRestPlugin::Kind::Moodle : FakeRestPlugin::Kind::Sakai));
}

void TestPluginRestIntegrator::cleanup()
{
    // The fake plug-in was given the server's pointer, so it goes before the server does.
    m_plugin.reset();
    delete m_server;
    m_server = nullptr;
    delete m_folder;
    m_folder = nullptr;
    // These maps are static and outlive the connector. Ids left by one row would replace student
    // ids in the uploads of the next and change the documents compared there.
    StudentIdMaps::studentOfficialIDToInternalIDMap.clear();
    StudentIdMaps::studentInternalIDToOfficialIDMap.clear();
}

// The caller owns the connector returned. Its settings are written straight into the members,
// copied from the account as it stands now, so a test that changes the account's keys must do so
// before this call.
PluginRestIntegrator *TestPluginRestIntegrator::makeConnector()
{
    // The cast gives the conditional a common type; pointers to two sibling classes have none of
    // their own.
    PluginRestIntegrator *connector = m_moodle ? static_cast<PluginRestIntegrator *>(new MoodleIntegrator)
                                               : new SakaiIntegrator;
    connector->m_lmsUrl = m_server->baseUrl();
    connector->m_username = m_plugin->account.username;
    connector->m_password = m_plugin->account.password;
    connector->m_adminSsoKey = m_plugin->account.adminKey;
    connector->m_instructorSsoKey = m_plugin->account.instructorKey;
    return connector;
}

void TestPluginRestIntegrator::login_data()
{
    addKinds();
    QTest::addColumn<QString>("adminKey");
    QTest::addColumn<bool>("trailingSlash");
    // An empty key and a key of blanks both have to mean that no shared key is set. The signs in
    // the other key, @ and +, would be damaged by careless form encoding.
    QTest::newRow("moodle password") << true << "" << true;
    QTest::newRow("moodle shared key") << true << "sh@red+key" << false;
    QTest::newRow("sakai password") << false << "  " << false;
    QTest::newRow("sakai shared key") << false << "sh@red+key" << true;
}

void TestPluginRestIntegrator::login()
{
    QFETCH(QString, adminKey);
    QFETCH(bool, trailingSlash);
    m_plugin->account.adminKey = adminKey.trimmed();
    // Set in the password rows too, where it must have no effect: an instructor key without an
    // admin key does not switch the login to shared keys.
    m_plugin->account.instructorKey = QStringLiteral("inst&key");
    std::unique_ptr<PluginRestIntegrator> connector(makeConnector());
    // The blanks around the key must be trimmed by the connector. The fake account holds the
    // trimmed key, so an untrimmed one would give a different hash.
    connector->m_adminSsoKey = QLatin1Char(' ') + adminKey + QLatin1Char(' ');
    if (!trailingSlash)
        connector->m_lmsUrl.chop(1);
    QCOMPARE(connector->verifyCredentials(), QString());

    // If no request arrived, value(0) gives an empty one and the next comparison fails instead of
    // reading past the end.
    const FakeLmsServer::Request request = m_server->requests().value(0);
    QCOMPARE(request.path, m_plugin->prefix() + "authenticate");
    const QMap<QString, QString> form = request.form();
    if (adminKey.trimmed().isEmpty()) {
        // QMap returns its keys sorted, so the expected field names must be listed in alphabetical
        // order. Without a shared key no _key field may be sent at all.
        QCOMPARE(form.keys(), QStringList({"_login", "_password"}));
        QCOMPARE(form.value("_password"), m_plugin->account.password);
    } else {
        QCOMPARE(form.keys(), QStringList({"_key", "_login", "_password"}));
        // With a shared key the password field carries the instructor key in place of the user's
        // password.
        QCOMPARE(form.value("_password"), QStringLiteral("inst&key"));
        // The field has the form hash|text, where the hash is the SHA-1 of the admin key, a colon
        // and that same text. For the key sh@red+key and a text T it covers sh@red+key:T, written
        // as 40 hex digits.
        const QStringList key = form.value("_key").split('|');
        QCOMPARE(key.value(0).size(), 40);
        QCOMPARE(key.value(0).toLatin1(), QCryptographicHash::hash((adminKey.trimmed() + ':' + key.value(1)).toUtf8(),
                                                                   QCryptographicHash::Sha1).toHex());
    }
}

void TestPluginRestIntegrator::loginFailureTexts_data()
{
    addKinds();
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected");
    // The same refusal hangs on a different status for each connector: 403 for Moodle and 401 for
    // Sakai. The other one of the two shows just its standard reason phrase.
    const QString notRecognized = PluginRestIntegrator::ErrorMessage_NotRecognized;
    QTest::newRow("moodle 403") << true << 403 << notRecognized;
    QTest::newRow("moodle 401") << true << 401 << "Unauthorized";
    // Moodle takes 201 as a failed login although it lies in the success range.
    QTest::newRow("moodle 201") << true << 201 << "Created";
    QTest::newRow("sakai 401") << false << 401 << notRecognized;
    QTest::newRow("sakai 403") << false << 403 << "Forbidden";
    QTest::newRow("sakai 500") << false << 500 << "Internal Server Error";
    // The commonest slip, an http address that the server sends to https.
    QTest::newRow("moodle 301") << true << 301 << LMSIntegrator::ErrorMessage_Redirected.arg("https://lms.example/login");
    QTest::newRow("sakai 302") << false << 302 << LMSIntegrator::ErrorMessage_Redirected.arg("https://lms.example/login");
}

void TestPluginRestIntegrator::loginFailureTexts()
{
    QFETCH(int, status);
    QFETCH(QString, expected);
    std::unique_ptr<PluginRestIntegrator> connector(makeConnector());
    // The plug-in's own refusal of a wrong password.
    connector->m_password = QStringLiteral("wrong");
    QCOMPARE(connector->verifyCredentials(), PluginRestIntegrator::ErrorMessage_NotRecognized);
    // With the right password back, the outcome depends on the canned reply alone. The connector
    // is used again on purpose: the text of the first failure must not stick.
    connector->m_password = m_plugin->account.password;
    FakeLmsServer::Reply reply = FakeLmsServer::Reply::withStatus(status);
    // The header goes out with each status in the table, but only the redirect rows expect its
    // target in the message.
    reply.headers << qMakePair(QByteArray("Location"), QByteArray("https://lms.example/login"));
    m_server->setReply(m_plugin->prefix() + "authenticate", reply);
    QCOMPARE(connector->verifyCredentials(), expected);
}

void TestPluginRestIntegrator::unreachableServer_data()
{
    addKinds();
    QTest::addColumn<bool>("stall");
    QTest::newRow("moodle refused") << true << false;
    QTest::newRow("sakai refused") << false << false;
    QTest::newRow("moodle stalled") << true << true;
}

void TestPluginRestIntegrator::unreachableServer()
{
    QFETCH(bool, stall);
    std::unique_ptr<PluginRestIntegrator> connector(makeConnector());
    if (stall) {
        // Written after the connector was built, so the value counts only if the connector reads
        // its settings when a call is made, not in its constructor.
        QVERIFY(m_folder->write(QStringLiteral("Resources/Config.xml"), "<Config LMS_ConnectionTimeOut=\"1\"/>"));
        for (const QByteArray endpoint : {"authenticate", "courses"})
            m_server->setReply(m_plugin->prefix() + endpoint, FakeLmsServer::Reply::of(FakeLmsServer::Reply::Stall));
    } else {
        // Closed only now because makeConnector needed the address of the listening server; from
        // here on connections to that port are refused.
        m_server->stopListening();
    }
    // A server that took the request and fell silent is not unreachable.
    const QString message = stall ? LMSIntegrator::ErrorMessage_TimedOut : LMSIntegrator::ErrorMessage_NoReply;
    QCOMPARE(connector->verifyCredentials(), message);
    // The course list returns a map and has no room for an error text, so the reason must be
    // fetched from lastErrorMessage.
    QVERIFY(connector->downloadCourseList().isEmpty());
    QCOMPARE(connector->lastErrorMessage(), message);
}

void TestPluginRestIntegrator::courseList_data()
{
    addKinds();
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<CourseMap>("expected");
    // The byte array is spelled out because Qt Test stores a bare literal as a QString, which
    // would not match the column's type.
    QTest::newRow("moodle all by name") << true << QByteArray("<Config/>")
                                        << CourseMap{{"10", "Biology"}, {"9", "Chemistry"}, {"", "Nameless"}, {"7", "Draft"}};
    // An empty published flag counts as published, so Biology stays; only Draft, marked False, is
    // dropped.
    QTest::newRow("sakai published only") << false << QByteArray("<Config ShowPublishedCoursesOnly=\"true\"/>")
                                          << CourseMap{{"10", "Biology"}, {"9", "Chemistry"}, {"", "Nameless"}};
    // The part after the bar is the delimiter, and it is trimmed: " - " turns 10 and Biology into
    // 10-Biology. A course without an id still gets the delimiter, hence -Nameless. The flags are
    // read without regard to case.
    QTest::newRow("moodle with id") << true << QByteArray("<Config ShowCourseID=\"True| - \" ShowPublishedCoursesOnly=\"TRUE\"/>")
                                    << CourseMap{{"10", "10-Biology"}, {"9", "9-Chemistry"}, {"", "-Nameless"}};
    // With no bar there is no delimiter, so id and name are joined directly.
    QTest::newRow("sakai id without delimiter") << false << QByteArray("<Config ShowCourseID=\"True\"/>")
                                                << CourseMap{{"10", "10Biology"}, {"9", "9Chemistry"}, {"", "Nameless"}, {"7", "7Draft"}};
}

void TestPluginRestIntegrator::courseList()
{
    QFETCH(QByteArray, config);
    QFETCH(CourseMap, expected);
    QVERIFY(m_folder->write(QStringLiteral("Resources/Config.xml"), config));
    // Id 9 comes twice and the later entry wins, so Chemistry replaces Old. The blanks around true
    // check that the flag is trimmed.
    m_plugin->courses = {{"9", "Old", ""}, {"9", "Chemistry", " true "}, {"10", "Biology", ""},
                         {"7", "Draft", "False"}, {"", "Nameless", "True"}};
    std::unique_ptr<PluginRestIntegrator> connector(makeConnector());
    QCOMPARE(connector->downloadCourseList(), expected);
    QCOMPARE(connector->lastErrorMessage(), QString());
    // The list is asked for with a form whose _method field says get, not by a plain query.
    QCOMPARE(m_server->requests().value(0).form().value("_method"), QStringLiteral("get"));
}

static const QByteArray kRoster =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<users>\n"
    " <user userType=\"S\" lastname=\"Zeta\" firstname=\"Al\" emailid=\"b.zeta@x\" id=\"501\" clickerid=\" ab12cd34 ,,EF56\"/>\n"
    " <user userType=\"I\" lastname=\"Teach\" firstname=\"Er\" emailid=\"t@x\" id=\"1\" clickerid=\"FFFF0000\"/>\n"
    " <user lastname=\"O'Neil, Jr\" firstname=\"Mary &quot;M&quot;\" emailid=\"a.oneil@x\" id=\"502\"/>\n"
    " <user userType=\" s \" lastname=\"Old\" firstname=\"Dup\" emailid=\"Bravo@x\" id=\"503\"/>\n"
    " <user userType=\"S\" lastname=\"New\" firstname=\"Dup\" emailid=\"Bravo@x\" id=\"504\" clickerid=\"11223344\"/>\n"
    " <user userType=\"S\" lastname=\"No\" firstname=\"Id\" emailid=\"noid@x\"/>\n"
    "</users>\n";

void TestPluginRestIntegrator::rosterFiles_data()
{
    addKinds();
    QTest::addColumn<QByteArray>("file");
    // Both files are sorted by e-mail address in plain character order, so Bravo@x with its
    // capital B comes before a.oneil@x. Moodle's fields are split by tabs and left unquoted, so
    // the comma in O'Neil, Jr and the quotes around M stay as they are.
    QTest::newRow("moodle") << true
                            << QByteArray("First name \t Surname \t Email address \t Internal ID\n"
                                          "Dup\t New\t Bravo@x\t504\n"
                                          "Mary \"M\"\t O'Neil, Jr\t a.oneil@x\t502\n"
                                          "Al\t Zeta\t b.zeta@x\t501\n"
                                          "Id\t No\t noid@x\t\n");
    // The name is one quoted field, last name before first, with inner quotes doubled. The missing
    // id of noid@x becomes an empty quoted field.
    QTest::newRow("sakai") << false
                           << QByteArray("Student ID,Student Name,Internal ID\n"
                                         "Bravo@x,\"New,Dup\",\"504\"\n"
                                         "a.oneil@x,\"O'Neil, Jr,Mary \"\"M\"\"\",\"502\"\n"
                                         "b.zeta@x,\"Zeta,Al\",\"501\"\n"
                                         "noid@x,\"No,Id\",\"\"\n");
}

void TestPluginRestIntegrator::rosterFiles()
{
    QFETCH(QByteArray, file);
    // The blank in the course id has to survive the trip through the URL, which the path check at
    // the end of the test confirms.
    m_plugin->rosters.insert(QStringLiteral("C 1"), kRoster);
    std::unique_ptr<PluginRestIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.downloadRoster(coursePath(), QStringLiteral("C 1"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::RosterCompleted, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(driver.rosterError, QString());
    QCOMPARE(driver.started, 1);
    // The maximum counts the six user elements of the document, including the teacher and the
    // duplicate that are not written to the file.
    QCOMPARE(driver.progressMaximum, 6);
    QCOMPARE(driver.progressValue, 5);

    const QString name = m_moodle ? MoodleIntegrator::RosterFile_Name : SakaiIntegrator::RosterFile_Name;
    QCOMPARE(m_folder->read(QStringLiteral("Classes/Chem/") + name), file);
    // One line per clicker, sorted by clicker id, so b.zeta@x with two clickers appears twice.
    QCOMPARE(m_folder->read(QStringLiteral("Classes/Chem/SessionData/RemoteID.csv")),
             QByteArray("\"#11223344\",\"Bravo@x\"\n\"#AB12CD34\",\"b.zeta@x\"\n\"#EF56\",\"b.zeta@x\"\n"));
    // The official id is lower-cased when used as a key but keeps its spelling in the files, so
    // look-ups must use bravo@x, not Bravo@x.
    QCOMPARE(StudentIdMaps::studentOfficialIDToInternalIDMap.value("bravo@x"), QStringLiteral("504"));
    QCOMPARE(StudentIdMaps::studentInternalIDToOfficialIDMap.value("502"), QStringLiteral("a.oneil@x"));
    QVERIFY(!StudentIdMaps::studentOfficialIDToInternalIDMap.contains("t@x"));
    QCOMPARE(m_server->requests().value(0).path, m_plugin->prefix() + "students/C 1");
}

void TestPluginRestIntegrator::rosterFailureKeepsMaps_data()
{
    addKinds();
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("moodle 500") << true << 500 << QByteArray("oops") << "Internal Server Error";
    QTest::newRow("sakai 500") << false << 500 << QByteArray("oops") << "Internal Server Error";
    // The same status gets a different text from each connector: Moodle blames the login, Sakai
    // the key.
    QTest::newRow("moodle 403") << true << 403 << QByteArray() << PluginRestIntegrator::ErrorMessage_NotRecognized;
    QTest::newRow("sakai 403") << false << 403 << QByteArray() << PluginRestIntegrator::ErrorMessage_KeyMismatch;
    // A reply that is no roster document says so, not that nobody is enrolled.
    QTest::newRow("moodle empty 200") << true << 200 << QByteArray() << LMSIntegrator::ErrorMessage_UnreadableReply;
    QTest::newRow("sakai not xml") << false << 200 << QByteArray("<html>") << LMSIntegrator::ErrorMessage_UnreadableReply;
    QTest::newRow("moodle no student") << true << 200 << QByteArray("<users><user userType=\"I\"/></users>")
                                       << LMSIntegrator::ErrorMessage_NoRosterFound;
    // The -1 is no HTTP status; it tells the route in the test to close the connection without
    // replying.
    QTest::newRow("moodle closed") << true << -1 << QByteArray() << LMSIntegrator::ErrorMessage_NoReply;
}

void TestPluginRestIntegrator::rosterFailureKeepsMaps()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    // The maps and RemoteID.csv start with data from an earlier download. A failed one must leave
    // them alone, or later uploads would lose the ids they rely on.
    StudentIdMaps::studentOfficialIDToInternalIDMap = {{"s1", "9001"}};
    StudentIdMaps::studentInternalIDToOfficialIDMap = {{"9001", "s1"}};
    QVERIFY(m_folder->write(QStringLiteral("Classes/Chem/SessionData/RemoteID.csv"), "\"#OLD\",\"s1\"\n"));
    m_server->routePrefix(m_plugin->prefix() + "students/", [=](const FakeLmsServer::Request &) {
        return status < 0 ? FakeLmsServer::Reply::of(FakeLmsServer::Reply::Close)
                          : FakeLmsServer::Reply::withStatus(status, body);
    });
    std::unique_ptr<PluginRestIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.downloadRoster(coursePath(), QStringLiteral("7"));
    // A failed download also ends as RosterCompleted; only the error text tells it from a good
    // one.
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::RosterCompleted, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(driver.rosterError, message);
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // type and the braces.
    QCOMPARE(StudentIdMaps::studentOfficialIDToInternalIDMap, (QMap<QString, QString>{{"s1", "9001"}}));
    QCOMPARE(StudentIdMaps::studentInternalIDToOfficialIDMap, (QMap<QString, QString>{{"9001", "s1"}}));
    QCOMPARE(m_folder->read(QStringLiteral("Classes/Chem/SessionData/RemoteID.csv")), QByteArray("\"#OLD\",\"s1\"\n"));
    // No roster file may be left behind, not even an empty one. SessionData is a folder, so the
    // Files filter skips it.
    QCOMPARE(QDir(coursePath()).entryList(QDir::Files), QStringList());
}

void TestPluginRestIntegrator::blockingRosterWithoutStudents_data()
{
    addKinds();
    QTest::newRow("moodle") << true;
    QTest::newRow("sakai") << false;
}

void TestPluginRestIntegrator::blockingRosterWithoutStudents()
{
    m_plugin->rosters.insert(QStringLiteral("7"), "<users/>");
    m_plugin->rosters.insert(QStringLiteral("8"), kRoster);
    std::unique_ptr<PluginRestIntegrator> connector(makeConnector());
    // The signal must come once per call even in blocking mode and even when the call fails, which
    // makes two in total.
    QSignalSpy completed(connector.get(), &LMSIntegrator::on_processRosterCompleted);
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("7"), true),
             LMSIntegrator::ErrorMessge_NoStudentEnrolledInGradeBook);
    // The same connector now loads a good roster and must return an empty text, so the error of
    // the call before may not linger.
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("8"), true), QString());
    QCOMPARE(completed.size(), 2);
    QVERIFY(QFileInfo::exists(coursePath() + QLatin1Char('/')
                              + (m_moodle ? MoodleIntegrator::RosterFile_Name : SakaiIntegrator::RosterFile_Name)));
}

void TestPluginRestIntegrator::uploadInChunks_data()
{
    addKinds();
    QTest::newRow("moodle") << true;
    QTest::newRow("sakai") << false;
}

void TestPluginRestIntegrator::uploadInChunks()
{
    std::unique_ptr<PluginRestIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    // Forty students with three sessions are enough to need two requests. The & in the course id
    // shows whether the id is escaped on its way to the server.
    driver.upload(uploadScores(40, 3), uploadSessions(3), QStringLiteral("C&1"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Uploaded, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(driver.calls, 2);

    QStringList expected;
    // The golden documents are broken into lines, while the connector sends its XML without line
    // breaks, so these are removed before comparing.
    for (const QString &document : goldenUploadDocuments())
        expected << QString(document).remove(QLatin1Char('\n')).trimmed();
    QCOMPARE(m_plugin->uploadedDocuments, expected);
    QCOMPARE(m_plugin->uploadedCourseIds, QStringList({"C&1", "C&1"}));
    const FakeLmsServer::Request request = m_server->requests().value(0);
    QCOMPARE(request.form().value("_method"), QStringLiteral("post"));
    QCOMPARE(request.form().keys(), QStringList({"_login", "_method", "_password", "_xml"}));
    // Login data and scores belong in the request body; no form field may turn up as a header, nor
    // the document as a header's value.
    for (const FakeLmsServer::Header &header : request.headers)
        QVERIFY2(!header.first.startsWith('_') && !header.second.contains("coursegradebook"), header.first.constData());
}

void TestPluginRestIntegrator::uploadUsesRosterIds_data()
{
    addKinds();
    QTest::newRow("moodle") << true;
    QTest::newRow("sakai") << false;
}

void TestPluginRestIntegrator::uploadUsesRosterIds()
{
    m_plugin->rosters.insert(QStringLiteral("C"), kRoster);
    {
        // This connector is gone before the upload starts, so the ids can reach the second one
        // only through the static maps.
        std::unique_ptr<PluginRestIntegrator> roster(makeConnector());
        SyncRunDriver driver(roster.get());
        driver.downloadRoster(coursePath(), QStringLiteral("C"));
        QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::RosterCompleted, SyncRunDriver::kRunTimeoutMs);
    }
    ScoreTable scores;
    scores.insert(0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total"});
    // BRAVO@x is lower-cased for the look-up and found as 504. Other@x is not in the roster, so
    // its own lower-cased student id is sent instead.
    scores.insert(1, {"New", "Dup", "BRAVO@x", "", "3"});
    scores.insert(2, {"Un", "Known", "Other@x", "", "3"});
    std::unique_ptr<PluginRestIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(scores, uploadSessions(1), QStringLiteral("C"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Uploaded, SyncRunDriver::kRunTimeoutMs);
    QVERIFY(m_plugin->uploadedDocuments.value(0).contains("<user id=\"504\""));
    QVERIFY(m_plugin->uploadedDocuments.value(0).contains("<user id=\"other@x\""));
}

void TestPluginRestIntegrator::uploadIssuesEndTheRun_data()
{
    addKinds();
    QTest::newRow("moodle") << true;
    QTest::newRow("sakai") << false;
}

void TestPluginRestIntegrator::uploadIssuesEndTheRun()
{
    // The server reports the internal id 9003, and the issue list should show the student as s3,
    // so only this direction of the maps is needed.
    StudentIdMaps::studentInternalIDToOfficialIDMap = {{"9003", "s3"}};
    m_plugin->uploadReports = {"<r><Scoreupdateerrors><e id=\"9003\"><i name=\"Session 2_Total\" score=\"3.50\"/></e>"
                               "</Scoreupdateerrors></r>"};
    std::unique_ptr<PluginRestIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(uploadScores(40, 3), uploadSessions(3), QStringLiteral("C"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Issues, SyncRunDriver::kRunTimeoutMs);
    // The same table takes two requests when nothing goes wrong; an issue in the first reply must
    // keep the second chunk from being sent.
    QCOMPARE(driver.calls, 1);
    QCOMPARE(driver.issues, (QList<QStringList>{{"1", LMSIntegrator::ErrorReporting_ScoreLessThanExistingScore, "",
                                                 "Session 2_Total", "s3", "3.50"}}));
}

void TestPluginRestIntegrator::uploadChunkFailure_data()
{
    addKinds();
    QTest::addColumn<int>("secondChunk"); // status, or -1 for a closed connection, -2 for a non-XML 200
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::newRow("moodle 500") << true << 500 << QNetworkReply::InternalServerError;
    QTest::newRow("sakai 500") << false << 500 << QNetworkReply::InternalServerError;
    QTest::newRow("sakai 404") << false << 404 << QNetworkReply::ContentNotFoundError;
    QTest::newRow("moodle closed") << true << -1 << QNetworkReply::RemoteHostClosedError;
    // Qt reports no error for a 200 reply, so the connector itself has to raise
    // UnknownContentError when the body is not XML.
    QTest::newRow("moodle not xml") << true << -2 << QNetworkReply::UnknownContentError;
}

void TestPluginRestIntegrator::uploadChunkFailure()
{
    QFETCH(int, secondChunk);
    QFETCH(QNetworkReply::NetworkError, error);
    // The counter is shared through a pointer because the lambda captures by value and could not
    // change a plain int copy.
    auto count = std::make_shared<int>(0);
    m_server->routePrefix(m_plugin->prefix() + "gradebook/", [=](const FakeLmsServer::Request &) {
        // The first chunk succeeds, since a result without reported errors is accepted, so the
        // failure strikes in the middle of the run.
        if ((*count)++ == 0)
            return FakeLmsServer::Reply::ok("<result/>");
        if (secondChunk == -1)
            return FakeLmsServer::Reply::of(FakeLmsServer::Reply::Close);
        if (secondChunk == -2)
            return FakeLmsServer::Reply::ok("Success!");
        return FakeLmsServer::Reply::withStatus(secondChunk, "<html>error</html>");
    });
    std::unique_ptr<PluginRestIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(uploadScores(40, 3), uploadSessions(3), QStringLiteral("C"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Error, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(driver.calls, 2);
    QCOMPARE(driver.errorCode, error);
    QVERIFY(!driver.errorText.isEmpty());
}

void TestPluginRestIntegrator::nothingToUpload_data()
{
    addKinds();
    QTest::newRow("moodle") << true;
    QTest::newRow("sakai") << false;
}

void TestPluginRestIntegrator::nothingToUpload()
{
    std::unique_ptr<PluginRestIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    ScoreTable scores = uploadScores(3, 1);
    // Row 0 holds the headings and the first four columns the names and ids, so column 4 is the
    // only score. Zeros there leave nothing worth sending.
    for (int r = 1; r <= 3; ++r)
        scores[r][4] = QStringLiteral("0");
    driver.upload(scores, uploadSessions(1), QStringLiteral("C"));
    // Compared at once, without waiting: the run must end inside the upload call, before anything
    // goes to the network.
    QCOMPARE(driver.end, SyncRunDriver::End::NoScores);
    QCOMPARE(m_server->requests().size(), 0);
}

void TestPluginRestIntegrator::cancelMidUpload_data()
{
    addKinds();
    QTest::newRow("moodle") << true;
    QTest::newRow("sakai") << false;
}

void TestPluginRestIntegrator::cancelMidUpload()
{
    // The delay keeps the first request unanswered long enough to cancel while it is still
    // pending.
    m_server->setLatencyMs(100);
    // The connector is not held in a unique_ptr here, so this test keeps no pointer of its own
    // that would delete it after the cancel.
    SyncRunDriver driver(makeConnector());
    driver.upload(uploadScores(40, 3), uploadSessions(3), QStringLiteral("C"));
    cancelWhileServerWaits(driver, *m_server);
    // The full upload would need two requests; a second one here would mean the run went on after
    // the cancel.
    QCOMPARE(m_server->requests().size(), 1);
}

void TestPluginRestIntegrator::deletedDuringBlockingLogin_data()
{
    addKinds();
    QTest::newRow("moodle") << true;
    QTest::newRow("sakai") << false;
}

void TestPluginRestIntegrator::deletedDuringBlockingLogin()
{
    // The delay keeps the blocking login waiting for its reply while the helper steps in.
    m_server->setLatencyMs(200);
    cancelDuringBlockingLogin(makeConnector(), *m_server);
}

void TestPluginRestIntegrator::largeUploadFigure_data()
{
    addKinds();
    QTest::newRow("moodle") << true;
    QTest::newRow("sakai") << false;
}

void TestPluginRestIntegrator::largeUploadFigure()
{
    std::unique_ptr<PluginRestIntegrator> connector(makeConnector());
    largeUpload(connector.get(), *m_server);
    // The count depends on how the connector cuts the helper's table into chunks, so it has to be
    // adjusted if either the chunking or that table changes.
    QCOMPARE(m_server->requests().size(), 17);
}

// Gives the tests an event loop for the network without needing a display. The moc file is
// included after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestPluginRestIntegrator)
#include "tst_pluginrestintegrator.moc"
