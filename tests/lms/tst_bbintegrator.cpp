/*
 * Runs a BBIntegrator against a local server on which FakeBlackboardPlugin answers the plug-in's
 * pages, with a temporary working folder for configuration and course files. makeConnector()
 * copies the address and credentials from the server and the plug-in's account, so a test sets up
 * the account first. Login, course list and blocking roster give their result as a return value.
 * The other roster downloads and the uploads go through SyncRunDriver, and the test waits for its
 * end state. Failures are made by scripting a page's reply or by stopping the server.
 */
#include "lms/bbintegrator.h"
#include "lms/lmsconfig.h"
#include "support/fakelmsplugins.h"
#include "support/tempworkingfolder.h"
#include "syncrundriver.h"
#include "uploadfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QtTest>

#include <memory>

using CourseMap = QMap<QString, QString>;

// The Blackboard connector against the fake plug-in.
class TestBBIntegrator : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void login_data();
    void login();
    void loginRefused_data();
    void loginRefused();
    void processResponse_data();
    void processResponse();
    void courseList_data();
    void courseList();
    void courseListFailure_data();
    void courseListFailure();
    void rosterFiles();
    void rosterFailures_data();
    void rosterFailures();
    void blockingRoster();
    void uploadInChunks();
    void uploadFailures_data();
    void uploadFailures();
    void uploadIssues();
    void compactDocument();
    void cancelMidRoster();
    void largeUploadFigure();

private:
    BBIntegrator *makeConnector();
    // The course folder that init() creates; roster files are expected in it, registrations in its
    // SessionData.
    QString coursePath() const { return m_folder->filePath(QStringLiteral("Classes/Bio")); }

    TempWorkingFolder *m_folder = nullptr;
    FakeLmsServer *m_server = nullptr;
    std::unique_ptr<FakeBlackboardPlugin> m_plugin;
};

void TestBBIntegrator::init()
{
    m_folder = new TempWorkingFolder;
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Classes/Bio/SessionData")));
    m_server = new FakeLmsServer;
    QVERIFY(m_server->listen());
    m_plugin.reset(new FakeBlackboardPlugin(m_server));
}

void TestBBIntegrator::cleanup()
{
    // The plug-in was built on the server's pointer, so it has to go before the server does.
    m_plugin.reset();
    delete m_server;
    m_server = nullptr;
    delete m_folder;
    m_folder = nullptr;
}

// The caller owns the result. Tests keep it in a unique_ptr, except where a cancel is tested:
// there the driver deletes it. Changes to the plug-in's account after this call do not reach the
// connector.
BBIntegrator *TestBBIntegrator::makeConnector()
{
    auto *connector = new BBIntegrator;
    connector->m_lmsUrl = m_server->baseUrl();
    connector->m_username = m_plugin->account.username;
    connector->m_password = m_plugin->account.password;
    connector->m_adminSsoKey = m_plugin->account.adminKey;
    connector->m_instructorSsoKey = m_plugin->account.instructorKey;
    return connector;
}

void TestBBIntegrator::login_data()
{
    QTest::addColumn<QString>("adminKey");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("password") << "" << QByteArray("getVerifyUser.jsp");
    // A key of blanks only must count as no key, and so lead to the password page.
    QTest::newRow("blank key is password mode") << "   " << QByteArray("getVerifyUser.jsp");
    QTest::newRow("sso key") << "adm+in/key" << QByteArray("getUser.jsp");
}

void TestBBIntegrator::login()
{
    QFETCH(QString, adminKey);
    QFETCH(QByteArray, path);
    m_plugin->account.adminKey = adminKey.trimmed();
    // A key whose encoded form contains '+' or '/', the characters that suffer when form data is
    // not escaped; the last check of the key branch makes sure of it.
    m_plugin->account.instructorKey = QStringLiteral("in>>st??");
    std::unique_ptr<BBIntegrator> connector(makeConnector());
    // The connector gets the key with a blank before and a tab after it, while the account holds
    // it trimmed, so the login works only if the connector trims it as well.
    connector->m_adminSsoKey = QLatin1Char(' ') + adminKey + QLatin1Char('\t');
    // Cuts the last character off the address; the request must still arrive at the same path.
    connector->m_lmsUrl.chop(1);
    QCOMPARE(connector->verifyCredentials(), QString());

    // value(0) gives an empty request if none arrived, so the comparison below fails instead of
    // reading past the end of the list.
    const FakeLmsServer::Request request = m_server->requests().value(0);
    QCOMPARE(request.path, FakeBlackboardPlugin::kPrefix + path);
    const QMap<QString, QString> form = request.form();
    // Base64 with "+" and "/" arrives whole: the plug-in reads exactly what was encoded.
    QCOMPARE(form.value("username"), LMSConfig::base64_Encode(m_plugin->account.username));
    if (adminKey.trimmed().isEmpty()) {
        // A QMap returns its keys sorted, so the expected lists are alphabetical whatever the
        // order in the request body.
        QCOMPARE(form.keys(), QStringList({"password", "username"}));
        QCOMPARE(form.value("password"), LMSConfig::base64_Encode(m_plugin->account.password));
    } else {
        QCOMPARE(form.keys(), QStringList({"key", "password", "username"}));
        // The admin key itself is not sent, only the hexadecimal SHA-1 of its trimmed text. In
        // this mode the password field carries the instructor key instead of the user's password.
        QCOMPARE(form.value("key").toLatin1(),
                 QCryptographicHash::hash(adminKey.trimmed().toUtf8(), QCryptographicHash::Sha1).toHex());
        QCOMPARE(form.value("password"), LMSConfig::base64_Encode(QStringLiteral("in>>st??")));
        QVERIFY(form.value("password").contains('+') || form.value("password").contains('/'));
    }
}

void TestBBIntegrator::loginRefused_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("reply"); // a scripted decoded reply, or the fake's own check
    QTest::addColumn<QString>("message");
    // The only row with a password: the fake's own check refuses it. The rows with an empty
    // password script the reply instead.
    QTest::newRow("wrong password") << "wrong" << QByteArray() << BBIntegrator::ErrorMessage_Unrecognized;
    // The code comes in lower case with blanks around it and must still be recognized.
    QTest::newRow("sso in use") << "" << FakeBlackboardPlugin::errorDocument(" ssoinuse ")
                                << BBIntegrator::ErrorMessage_SsoInUse;
    QTest::newRow("course code") << "" << FakeBlackboardPlugin::errorDocument("UnrecognizedCourseId")
                                 << BBIntegrator::ErrorMessage_UnrecognizedCourse;
    // A code the connector does not know is shown to the user inside the message.
    QTest::newRow("unknown code") << "" << FakeBlackboardPlugin::errorDocument("QuotaExceeded")
                                  << BBIntegrator::ErrorMessage_UnknownCode.arg("QuotaExceeded");
    // Only a code element counts: the attribute is not read as one, and the message says "no
    // code".
    QTest::newRow("error without code") << "" << QByteArray("<error code=\"x\"/>")
                                        << BBIntegrator::ErrorMessage_UnknownCode.arg("no code");
    QTest::newRow("not xml") << "" << QByteArray("Welcome!") << LMSIntegrator::ErrorMessage_UnreadableReply;
    QTest::newRow("empty") << "" << QByteArray("") << LMSIntegrator::ErrorMessage_UnreadableReply;
}

void TestBBIntegrator::loginRefused()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    std::unique_ptr<BBIntegrator> connector(makeConnector());
    if (!password.isEmpty())
        connector->m_password = password;
    // Decided by the password and not by the reply, because an empty reply is itself one of the
    // scripted cases.
    if (password.isEmpty())
        m_server->setReply(FakeBlackboardPlugin::kPrefix + "getVerifyUser.jsp",
                           FakeLmsServer::Reply::ok(FakeBlackboardPlugin::encoded(reply)));
    QCOMPARE(connector->verifyCredentials(), message);
}

void TestBBIntegrator::processResponse_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("message");
    QTest::newRow("lower case padded") << " <error><code> unrecognizedkey </code></error>" << BBIntegrator::ErrorMessage_Unrecognized;
    // Here the attribute gives no message at all, while the login reports the same kind of
    // document as an error without a code. The same goes for text that is not XML:
    // processResponse() stays silent and the login calls it unreadable.
    QTest::newRow("code attribute") << "<error code=\"SSOINUSE\"/>" << "";
    QTest::newRow("success") << "<?xml version=\"1.0\"?><success/>" << "";
    QTest::newRow("not xml") << "garbage" << "";
}

void TestBBIntegrator::processResponse()
{
    QFETCH(QString, reply);
    QFETCH(QString, message);
    QCOMPARE(BBIntegrator().processResponse(reply), message);
}

void TestBBIntegrator::courseList_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<CourseMap>("expected");
    QTest::newRow("all") << QByteArray("<Config ShowCourseID=\"True|-\"/>")
                         << CourseMap{{"10", "Bio"}, {"9", "Chem"}, {"7", "Draft"}};
    // The blanks around the value must not matter. Draft, marked "False", drops out, while Bio,
    // with an empty mark, counts as published.
    QTest::newRow("published only") << QByteArray("<Config ShowPublishedCoursesOnly=\" true \"/>")
                                    << CourseMap{{"10", "Bio"}, {"9", "Chem"}};
}

void TestBBIntegrator::courseList()
{
    QFETCH(QByteArray, config);
    QFETCH(CourseMap, expected);
    // The configuration is written before the connector is made, so it is in place whenever it
    // gets read.
    QVERIFY(m_folder->write(QStringLiteral("Resources/Config.xml"), config));
    // ID 9 comes twice, and the later name, Chem, has to win over Old.
    m_plugin->courses = {{"9", "Old", ""}, {"9", "Chem", "true"}, {"10", "Bio", ""}, {"7", "Draft", "False"}};
    std::unique_ptr<BBIntegrator> connector(makeConnector());
    QCOMPARE(connector->downloadCourseList(), expected);
    QCOMPARE(connector->lastErrorMessage(), QString());
    QCOMPARE(m_server->requests().value(0).path, FakeBlackboardPlugin::kPrefix + "getCourses.jsp");
}

void TestBBIntegrator::courseListFailure_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    // The status is the HTTP answer; -1 stands for a server that no longer listens.
    QTest::newRow("404") << 404 << QByteArray() << LMSIntegrator::ErrorMessage_ServerAnswered.arg("404 Not Found");
    QTest::newRow("refused connection") << -1 << QByteArray() << LMSIntegrator::ErrorMessage_NoReply;
    QTest::newRow("error code") << 200 << FakeBlackboardPlugin::errorDocument("UnrecognizedPassword")
                                << BBIntegrator::ErrorMessage_Unrecognized;
    // Well-formed XML that names a course is still refused when the marker of a course list is
    // missing, so a stray document does not pass for a list.
    QTest::newRow("courses without marker") << 200 << QByteArray("<list><course id=\"1\" name=\"x\"/></list>")
                                            << LMSIntegrator::ErrorMessage_UnreadableReply;
}

void TestBBIntegrator::courseListFailure()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    if (status < 0)
        m_server->stopListening();
    // qMax only turns the -1 row into a valid status; with the server stopped, that reply is not
    // sent.
    m_server->setReply(FakeBlackboardPlugin::kPrefix + "getCourses.jsp",
                       FakeLmsServer::Reply::withStatus(qMax(status, 200), FakeBlackboardPlugin::encoded(reply)));
    std::unique_ptr<BBIntegrator> connector(makeConnector());
    QVERIFY(connector->downloadCourseList().isEmpty());
    QCOMPARE(connector->lastErrorMessage(), message);
}

// Each entry brings one case: two clicker IDs with blanks and an empty part between them, an
// instructor, a padded user type with a comma in the surname, the same ID twice without a user
// type, and an entry with nothing but an ID.
static const QByteArray kRoster =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<users>\n"
    " <user userType=\"S\" lastname=\"Adams\" firstname=\"Amy\" id=\"amy\" clickerid=\" ab12cd34 ,,EF56\"/>\n"
    " <user userType=\"I\" lastname=\"Teach\" firstname=\"Er\" id=\"prof\" clickerid=\"FFFF0000\"/>\n"
    " <user userType=\" s \" lastname=\"Smith, Jr\" firstname=\"Zed\" id=\"Zed\"/>\n"
    " <user lastname=\"Old\" firstname=\"Dup\" id=\"dup\"/>\n"
    " <user lastname=\"New\" firstname=\"Dup\" id=\"dup\" clickerid=\"11223344\"/>\n"
    " <user id=\"noname\"/>\n"
    "</users>\n";

void TestBBIntegrator::rosterFiles()
{
    m_plugin->rosters.insert(QStringLiteral("_123_1"), kRoster);
    std::unique_ptr<BBIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.downloadRoster(coursePath(), QStringLiteral(" _123_1 "));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::RosterCompleted, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(driver.rosterError, QString());
    // The maximum is the number of user entries, instructor included; the last progress value on
    // this roster is 5.
    QCOMPARE(driver.progressMaximum, 6);
    QCOMPARE(driver.progressValue, 5);
    // The rows are in order of the user ID with capitals first, so Zed stands before amy. The
    // instructor is left out, dup appears once with its later name, and the surname with a comma
    // is quoted. Entries without a user type count as students.
    QCOMPARE(m_folder->read(QStringLiteral("Classes/Bio/gb_export.csv")),
             QByteArray("Last Name, First Name, Username\n"
                        "\"Smith, Jr\", Zed, Zed\n"
                        "Adams, Amy, amy\n"
                        "New, Dup, dup\n"
                        ", , noname\n"));
    // One line for each remote, sorted by remote ID and in capitals: " ab12cd34 ,,EF56" gives two
    // lines for amy, its empty part none, and the instructor's FFFF0000 is missing.
    QCOMPARE(m_folder->read(QStringLiteral("Classes/Bio/SessionData/RemoteID.csv")),
             QByteArray("\"#11223344\",\"dup\"\n\"#AB12CD34\",\"amy\"\n\"#EF56\",\"amy\"\n"));
    QCOMPARE(connector->clickerRegistrations().size(), 3);
    const QMap<QString, QString> form = m_server->requests().value(0).form();
    QCOMPARE(form.keys(), QStringList({"courseId", "password", "username"}));
    // The course ID was passed with blanks around it and must be trimmed before it is encoded.
    QCOMPARE(form.value("courseId"), LMSConfig::base64_Encode(QStringLiteral("_123_1")));
}

void TestBBIntegrator::rosterFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply"); // decoded
    QTest::addColumn<QString>("message");
    QTest::newRow("500") << 500 << QByteArray() << LMSIntegrator::ErrorMessage_ServerAnswered.arg("500 Internal Server Error");
    // Here -1 makes the server accept the request and close the connection without an answer.
    QTest::newRow("closed") << -1 << QByteArray() << LMSIntegrator::ErrorMessage_NoReply;
    QTest::newRow("unknown course") << 200 << FakeBlackboardPlugin::errorDocument("UnrecognizedCourseId")
                                    << BBIntegrator::ErrorMessage_UnrecognizedCourse;
    // The error element must be recognized in capitals as well.
    QTest::newRow("unknown code in capitals") << 200 << QByteArray("<ERROR><code>Locked</code></ERROR>")
                                              << BBIntegrator::ErrorMessage_UnknownCode.arg("Locked");
    QTest::newRow("empty roster") << 200 << QByteArray("<users/>") << LMSIntegrator::ErrorMessage_NoRosterFound;
    QTest::newRow("not base64 xml") << 200 << QByteArray("\xff\xfe") << LMSIntegrator::ErrorMessage_NoRosterFound;
}

void TestBBIntegrator::rosterFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    // An earlier registration file, which a failed download must neither empty nor replace.
    QVERIFY(m_folder->write(QStringLiteral("Classes/Bio/SessionData/RemoteID.csv"), "\"#OLD\",\"x\"\n"));
    m_server->setReply(FakeBlackboardPlugin::kPrefix + "getRoster.jsp",
                       status < 0 ? FakeLmsServer::Reply::of(FakeLmsServer::Reply::Close)
                                  : FakeLmsServer::Reply::withStatus(status, FakeBlackboardPlugin::encoded(reply)));
    std::unique_ptr<BBIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.downloadRoster(coursePath(), QStringLiteral("c"));
    // A failed download ends with the completed signal too; what went wrong arrives separately in
    // rosterError.
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::RosterCompleted, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(driver.rosterError, message);
    QVERIFY(!QFileInfo::exists(coursePath() + QStringLiteral("/gb_export.csv")));
    QCOMPARE(m_folder->read(QStringLiteral("Classes/Bio/SessionData/RemoteID.csv")), QByteArray("\"#OLD\",\"x\"\n"));
}

void TestBBIntegrator::blockingRoster()
{
    m_plugin->rosters.insert(QStringLiteral("full"), kRoster);
    m_plugin->rosters.insert(QStringLiteral("empty"), "<users/>");
    std::unique_ptr<BBIntegrator> connector(makeConnector());
    // The signal is expected from blocking calls as well, once for each call, even for the empty
    // roster.
    QSignalSpy completed(connector.get(), &LMSIntegrator::on_processRosterCompleted);
    // The blocking call returns its message directly, and for an empty roster it is a different
    // one from the message of the other mode.
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("empty"), true),
             LMSIntegrator::ErrorMessge_NoStudentEnrolledInGradeBook);
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("full"), true), QString());
    QCOMPARE(completed.size(), 2);
    QVERIFY(QFileInfo::exists(coursePath() + QStringLiteral("/gb_export.csv")));
}

void TestBBIntegrator::uploadInChunks()
{
    m_plugin->account.adminKey = QStringLiteral("k");
    m_plugin->account.instructorKey = QStringLiteral("i");
    std::unique_ptr<BBIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    // The driver asks for batches of 30, so 40 students take two calls, the second for the
    // remaining 10. The '&' in the course ID has a meaning of its own in both XML and form data.
    driver.upload(uploadScores(40, 3), uploadSessions(3), QStringLiteral("C&1"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Uploaded, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(driver.calls, 2);
    QStringList expected;
    // The expected documents are kept indented and compacted here, so this test relies on
    // compactDocument(), which has its own test below.
    for (const QString &document : goldenUploadDocuments())
        expected << BBIntegrator::compactDocument(document);
    QCOMPARE(m_plugin->uploadedDocuments, expected);

    const FakeLmsServer::Request request = m_server->requests().value(0);
    QCOMPARE(request.path, FakeBlackboardPlugin::kPrefix + "putGrades.jsp");
    QCOMPARE(request.form().keys(), QStringList({"key", "password", "username", "xml"}));
    // Takes the raw body up to its end, so xml has to be the last field: one after it would bring
    // its own '=' into the check.
    const QByteArray wire = request.body.mid(request.body.indexOf("xml=") + 4);
    // In form data a bare '+' is read as a blank, which would damage the Base64 text.
    QVERIFY(!wire.contains('+') && !wire.contains('/') && !wire.contains('='));
    // Shows that the document did contain such characters, so the check above was not passed for
    // lack of them.
    QVERIFY(wire.contains("%2B") || wire.contains("%2F") || wire.contains("%3D"));
}

void TestBBIntegrator::uploadFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply"); // decoded
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::newRow("500") << 500 << QByteArray() << QNetworkReply::InternalServerError;
    QTest::newRow("refused") << -1 << QByteArray() << QNetworkReply::ConnectionRefusedError;
    // The HTTP exchange succeeds in this row and the next, so the error has to come from the
    // content of the reply.
    QTest::newRow("error document") << 200 << FakeBlackboardPlugin::errorDocument("UnrecognizedKey")
                                    << QNetworkReply::UnknownContentError;
    QTest::newRow("not xml") << 200 << QByteArray("done") << QNetworkReply::UnknownContentError;
}

void TestBBIntegrator::uploadFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QNetworkReply::NetworkError, error);
    // Counts the uploads: the first batch is accepted and only the second gets the failure. The
    // handler stays with the server after this function has returned, so it holds the counter by
    // shared pointer and not by reference.
    auto count = std::make_shared<int>(0);
    m_server->route(FakeBlackboardPlugin::kPrefix + "putGrades.jsp", [=](const FakeLmsServer::Request &) {
        if ((*count)++ == 0)
            return FakeLmsServer::Reply::ok(FakeBlackboardPlugin::encoded("<result/>"));
        return FakeLmsServer::Reply::withStatus(qMax(status, 200), FakeBlackboardPlugin::encoded(reply));
    });
    std::unique_ptr<BBIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    if (status < 0)
        m_server->stopListening();
    driver.upload(uploadScores(40, 3), uploadSessions(3), QStringLiteral("C"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Error, SyncRunDriver::kRunTimeoutMs);
    // With the server stopped the first batch already fails; otherwise one batch goes through and
    // the second ends the run.
    QCOMPARE(driver.calls, status < 0 ? 1 : 2);
    QCOMPARE(driver.errorCode, error);
}

void TestBBIntegrator::uploadIssues()
{
    // One report for each batch: the first is clean, so the driver goes on, and the second names a
    // student the course does not have.
    m_plugin->uploadReports = {"<result/>", "<r><Userdoesnotexisterrors><u id=\"S33\"/></Userdoesnotexisterrors></r>"};
    std::unique_ptr<BBIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(uploadScores(40, 3), uploadSessions(3), QStringLiteral("C"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Issues, SyncRunDriver::kRunTimeoutMs);
    // The row carries a running number, the reason and, in its fifth column, the user ID from the
    // report.
    QCOMPARE(driver.issues, (QList<QStringList>{{"1", LMSIntegrator::ErrorReporting_StudentNotEnrolled, "", "", "S33", ""}}));
}

void TestBBIntegrator::compactDocument()
{
    // A line break goes together with one or two blanks after it. Of the three blanks before d
    // only the line break is taken, so they stay in the result.
    QCOMPARE(BBIntegrator::compactDocument(QStringLiteral("<a>\n <b>\n  <c/>\n </b>\n   <d/>\n</a>\n")),
             QStringLiteral("<a><b><c/></b>   <d/></a>"));
}

void TestBBIntegrator::cancelMidRoster()
{
    m_plugin->rosters.insert(QStringLiteral("c"), kRoster);
    // The delay holds each answer back long enough for the cancel to come while the request is
    // still waiting.
    m_server->setLatencyMs(100);
    // No unique_ptr here: cancel() hands the connector to deleteLater(), and a second owner would
    // delete it twice.
    SyncRunDriver driver(makeConnector());
    driver.downloadRoster(coursePath(), QStringLiteral("c"));
    cancelWhileServerWaits(driver, *m_server);
    // The answer came after the cancel and must not have produced a roster file.
    QVERIFY(!QFileInfo::exists(coursePath() + QStringLiteral("/gb_export.csv")));
    // The first connector is gone, so the login needs a new one. Its cancel comes after 20 ms,
    // well within the 100 ms delay.
    cancelDuringBlockingLogin(makeConnector(), *m_server);
}

void TestBBIntegrator::largeUploadFigure()
{
    std::unique_ptr<BBIntegrator> connector(makeConnector());
    largeUpload(connector.get(), *m_server);
    // 500 students in batches of 30 make 17 requests, sixteen full ones and one of 20; the number
    // of sessions adds none.
    QCOMPARE(m_server->requests().size(), 17);
}

QTEST_GUILESS_MAIN(TestBBIntegrator)
#include "tst_bbintegrator.moc"
