#include "lms/canvasintegrator.h"
#include "lms/lmsconfig.h"
#include "roster/iroster.h"
#include "roster/lmsmanagement.h"
#include "support/decomposedtwinrows.h"
#include "support/fakecanvas.h"
#include "support/filesizelimit.h"
#include "support/sanitizerbuild.h"
#include "support/tempworkingfolder.h"
#include "support/testsapart.h"
#include "support/testcertificates.h"
#include "support/testdata.h"
#include "syncrundriver.h"
#include "uploadfixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QLocale>
#include <QElapsedTimer>
#include <QtTest>

#include <algorithm>
#include <ctime>
#include <limits>
#include <memory>

using CourseMap = QMap<QString, QString>;
Q_DECLARE_METATYPE(FakeCanvas::LinkForm)

namespace {

QJsonObject enrolment(const QJsonValue &id, const QString &name, const QString &role = "StudentEnrollment",
                      const QString &login = QString())
{
    QJsonObject user{{"id", id}, {"sortable_name", name}};
    if (!login.isNull())
        user.insert("sis_login_id", login);
    return QJsonObject{{"role", role}, {"enrollment_state", "active"}, {"user", user}};
}

QJsonObject assignment(qint64 id, const QString &name, double points, bool published)
{
    return QJsonObject{{"id", id}, {"name", name}, {"points_possible", points}, {"published", published}};
}

// Each write the fake Canvas received as "METHOD path=score" (or "=name" for
// an assignment made).
QStringList writesAsText(const QList<FakeCanvas::Write> &writes)
{
    QStringList written;
    for (const FakeCanvas::Write &write : writes)
        written << QString::fromUtf8(write.method + ' ' + write.path) + '=' + write.form.value("submission[posted_grade]")
                       + write.form.value("assignment[name]");
    return written;
}

} // namespace

// The Canvas connector against the fake Canvas and LMS web service.
class TestCanvasIntegrator : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rosterThreePages_data();
    void rosterThreePages();
    void rosterFailureLeavesFiles_data();
    void rosterFailureLeavesFiles();
    void rosterOnFullDisk();
    void rosterRegistrationServiceDown();
    void rosterNextPageOnAnotherServer_data();
    void rosterNextPageOnAnotherServer();
    void rosterPageCap();
    void rosterAbortWhileFetching();
    void courseList();
    void idBeyond64BitsIsNoId_data();
    void idBeyond64BitsIsNoId();
    void scoreWriteAnswerConfirms_data();
    void scoreWriteAnswerConfirms();
    void credentials_data();
    void credentials();
    void loginToARefusedCertificateSaysSo();
    void cancelledLoginReadsNothingMore();
    void upload40x3();
    void uploadNamesRoundTrip();
    void uploadStopsAtFailedPut();
    void gatewayFailureAfterStoringIsNotSentAgain_data();
    void gatewayFailureAfterStoringIsNotSentAgain();
    void earlierUploadsCommentAndALostAnswer_data();
    void earlierUploadsCommentAndALostAnswer();
    void gatewayRefusingEveryWriteStops();
    void writeWaitingOutAGatewayHoldsNoOtherBack();
    void createReplyNamingNoAssignmentStops();
    void rateLimitSlowsButDoesNotEnd();
    void throttledCreateIsSentAgain_data();
    void throttledCreateIsSentAgain();
    void uploadChecks_data();
    void uploadChecks();
    void figureAgainstHeldScore_data();
    void figureAgainstHeldScore();
    void largeClassScoresReadWhole_data();
    void largeClassScoresReadWhole();
    void courseLargerThanTheUploadIsReadWhole();
    void columnWrittenIsColumnChecked_data();
    void columnWrittenIsColumnChecked();
    void columnNamesAsTeachersWriteThem_data();
    void columnNamesAsTeachersWriteThem();
    void decomposedAndComposedTwinsAreOneColumn_data();
    void decomposedAndComposedTwinsAreOneColumn();

private:
    CanvasIntegrator *makeConnector();
    QString coursePath() const { return m_folder->filePath(QStringLiteral("Classes/Bio")); }
    void setRosterFixture();
    // Assignment 1 holds an earlier upload of the scores' first 12 rows, each
    // shifted by shift, with our comment made at madeAt.
    void holdEarlierUpload(const ScoreTable &scores, const QString &madeAt, double shift);
    // The third score write is answered lost (its path kept in *third), and
    // reaches Canvas only when passedOn.
    void loseThirdWriteAnswer(QByteArray *third, const FakeLmsServer::Reply &lost, bool passedOn);
    // Uploads scores in one session and waits for the run's end. A write a
    // 502 or 503 left absent is read again once its deadline (1.5 s) has passed.
    void uploadWithShortDeadline(SyncRunDriver &driver, const ScoreTable &scores);
    // How many times Canvas stored a score write to that path.
    int storedAt(const QByteArray &path) const;
    // The students whose writes the run left unconfirmed.
    static QStringList unconfirmedStudents(const LMSIntegrator &connector);

    TempWorkingFolder *m_folder = nullptr;
    FakeLmsServer *m_server = nullptr;
    std::unique_ptr<FakeCanvas> m_canvas;
    int m_expectedRefusals = 0;
};

void TestCanvasIntegrator::init()
{
    // The issue texts show points in the interface language, as the
    // language chooser sets it: English here, whatever the system locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_folder = new TempWorkingFolder;
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Classes/Bio/SessionData")));
    m_server = new FakeLmsServer;
    QVERIFY(m_server->listen());
    m_canvas.reset(new FakeCanvas(m_server));
    m_expectedRefusals = 0;
    QVERIFY(m_folder->write(QStringLiteral("Resources/Config.xml"),
                            "<Config ShowCourseID=\"False|\" authWebServiceURL_D2L=\" "
                                + m_canvas->serviceUrl().toUtf8() + " \"/>"));
}

void TestCanvasIntegrator::cleanup()
{
    // Whatever the test did, the token went in the Authorization header only.
    if (m_canvas) {
        QCOMPARE(m_canvas->tokenLeaks, 0);
        QCOMPARE(m_canvas->tokenRefusals, m_expectedRefusals);
        QVERIFY(!m_folder->read(QStringLiteral("errorlog.txt")).contains(m_canvas->token.toUtf8()));
        QVERIFY(!m_folder->read(QStringLiteral("errorlog.txt"))
                     .contains(QUrl::toPercentEncoding(m_canvas->token)));
    }
    m_canvas.reset();
    delete m_server;
    m_server = nullptr;
    delete m_folder;
    m_folder = nullptr;
}

CanvasIntegrator *TestCanvasIntegrator::makeConnector()
{
    auto *connector = new CanvasIntegrator;
    connector->m_lmsUrl = m_server->baseUrl();
    connector->m_accessToken = m_canvas->token;
    return connector;
}

void TestCanvasIntegrator::setRosterFixture()
{
    // Ten enrolments, four a page: three pages. One id beyond 32 bits, a
    // teacher and a TA, a student listed twice, quotes, commas and accents.
    m_canvas->maxPerPage = 4;
    m_canvas->enrolments.insert("77", {
        enrolment(10000000000123LL, "Halvik, Nora", "StudentEnrollment", "nhalvik"),
        enrolment(5, "Teacher, Tom", "TeacherEnrollment"),
        enrolment(9, "O'Brien, Seán"),
        enrolment(42, "Doe \"JJ\", John"),
        enrolment(10, "Lund-Berg, Åsa"),
        enrolment(11, "Cher", "studentenrollment"),
        enrolment(9, "O'Brien, Seán"),
        enrolment(6, "Assistant, Ann", "TaEnrollment"),
        enrolment("12", "  Padded, Name  "),
        enrolment(13, "Zed, Zoe", "StudentEnrollment", " zz "),
    });
    m_canvas->clickers = {{"10000000000123", "ab12cd"}, {"9", " 11aa22 , 33BB44"}, {"13", ","}};
}

void TestCanvasIntegrator::holdEarlierUpload(const ScoreTable &scores, const QString &madeAt, double shift)
{
    for (int row = 1; row <= 12; ++row) {
        const QString student = scores.value(row).at(2);
        m_canvas->heldSubmissions.insert(
            "1/" + student,
            QJsonObject{{"assignment_id", 1}, {"user_id", student},
                        {"score", scores.value(row).at(4).toDouble() + shift},
                        {"submission_comments",
                         QJsonArray{QJsonObject{{"id", 90 + row},
                                                {"comment", CanvasIntegrator::UploadXml_UserElement_LineItem_Category_DefaultValue},
                                                {"created_at", madeAt}}}}});
    }
}

void TestCanvasIntegrator::loseThirdWriteAnswer(QByteArray *third, const FakeLmsServer::Reply &lost, bool passedOn)
{
    auto puts = std::make_shared<int>(0);
    m_server->setAftermath(
        [third, puts](const FakeLmsServer::Request &request) {
            if (request.method != "PUT" || !request.path.contains("/submissions/") || ++*puts != 3)
                return false;
            *third = request.path;
            return true;
        },
        lost, passedOn);
}

void TestCanvasIntegrator::uploadWithShortDeadline(SyncRunDriver &driver, const ScoreTable &scores)
{
    driver.connector()->http().setDeadlineMs(1500 * sanitizerSlowdown());
    driver.upload(scores, uploadSessions(1), QStringLiteral("77"));
    QTRY_VERIFY_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, SyncRunDriver::kRunTimeoutMs);
    QTRY_COMPARE(driver.connector()->requestsInFlight(), 0);
}

int TestCanvasIntegrator::storedAt(const QByteArray &path) const
{
    int stored = 0;
    for (const FakeCanvas::Write &write : m_canvas->scorePuts())
        stored += write.path == path ? 1 : 0;
    return stored;
}

QStringList TestCanvasIntegrator::unconfirmedStudents(const LMSIntegrator &connector)
{
    QStringList students;
    for (const QStringList &write : connector.unansweredScoreWrites(true))
        students << write.value(1);
    return students;
}

void TestCanvasIntegrator::rosterThreePages_data()
{
    // Canvas names its pages by whole addresses; a server may name them
    // relative to the page that links them.
    QTest::addColumn<FakeCanvas::LinkForm>("linkForm");
    QTest::newRow("whole addresses") << FakeCanvas::LinkForm::Absolute;
    QTest::newRow("from the root") << FakeCanvas::LinkForm::FromRoot;
    QTest::newRow("from the page") << FakeCanvas::LinkForm::FromPage;
}

void TestCanvasIntegrator::rosterThreePages()
{
    QFETCH(FakeCanvas::LinkForm, linkForm);
    setRosterFixture();
    m_canvas->linkForm = linkForm;
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true), QString());
    QCOMPARE(driver.end, SyncRunDriver::End::RosterCompleted);
    QCOMPARE(driver.started, 1);

    const QList<FakeLmsServer::Request> pages = m_server->requests("/api/v1/courses/77/enrollments");
    QCOMPARE(pages.size(), 3);
    for (const FakeLmsServer::Request &page : pages)
        QCOMPARE(page.queryItem("per_page"), QStringLiteral("100"));
    QCOMPARE(m_canvas->enrolmentDocuments.size(), 3);
    QVERIFY(m_canvas->enrolmentDocuments.at(0).contains("uniqueid=\"nhalvik\""));

    QFile golden(TALLYVOX_FINDTESTDATA("data/roster_canvas_3pages.csv"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray expected = golden.readAll();
    const QByteArray written = m_folder->read(QStringLiteral("Classes/Bio/roster_canvas.csv"));
    QCOMPARE(written, expected);
    QCOMPARE(m_folder->read(QStringLiteral("Classes/Bio/SessionData/RemoteID.csv")),
             QByteArray("\"#11AA22\",\"9\"\n\"#33BB44\",\"9\"\n\"#AB12CD\",\"10000000000123\"\n"));

    // The roster import reads back every student whole.
    std::unique_ptr<IRoster> parser(LMSManagement::createParser(4));
    QStringList rows;
    for (const QString &line : QString::fromUtf8(written).split('\n')) {
        const QStringList fields = parser->parseLine(line);
        QCOMPARE(parser->lastProblem(), QString());
        if (!fields.isEmpty())
            rows << fields.join('|');
    }
    QCOMPARE(rows, QStringList({"Lund-Berg|Åsa|10|10", "Halvik|Nora|10000000000123|10000000000123",
                                "Cher||11|11", "Padded|Name|12|12", "Zed|Zoe|13|13",
                                "Doe \"JJ\"|John|42|42", "O'Brien|Seán|9|9"}));
}

void TestCanvasIntegrator::rosterFailureLeavesFiles_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("page 2 refused") << 500 << LMSIntegrator::ErrorMessage_ServerAnswered.arg("500 Internal Server Error");
    QTest::newRow("page 2 unauthorised") << 401 << LMSIntegrator::ErrorMessage_ServerAnswered.arg("401 Unauthorized");
}

void TestCanvasIntegrator::rosterFailureLeavesFiles()
{
    QFETCH(int, status);
    QFETCH(QString, message);
    setRosterFixture();
    m_canvas->failingPage.insert("/api/v1/courses/77/enrollments", qMakePair(2, status));
    QVERIFY(m_folder->write("Classes/Bio/roster_canvas.csv", "old roster\n"));
    QVERIFY(m_folder->write("Classes/Bio/SessionData/RemoteID.csv", "\"#OLD\",\"1\"\n"));
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true), message);
    QCOMPARE(driver.end, SyncRunDriver::End::Running);
    QCOMPARE(m_server->count("/api/v1/courses/77/enrollments"), 2);
    QCOMPARE(m_canvas->enrolmentDocuments.size(), 0);
    QCOMPARE(m_folder->read("Classes/Bio/roster_canvas.csv"), QByteArray("old roster\n"));
    QCOMPARE(m_folder->read("Classes/Bio/SessionData/RemoteID.csv"), QByteArray("\"#OLD\",\"1\"\n"));
    // The failure was logged (cleanup checks the log holds no token).
    QVERIFY(!m_folder->read(QStringLiteral("errorlog.txt")).isEmpty());
}

void TestCanvasIntegrator::rosterOnFullDisk()
{
    setRosterFixture();
    QVERIFY(m_folder->write("Classes/Bio/roster_canvas.csv", "old roster\n"));
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    QString result;
    {
        FileSizeLimit limit(64);
        QVERIFY(limit.active());
        result = connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true);
    }
    QCOMPARE(result, LMSIntegrator::ErrorMessage_WritingToDisk);
    QCOMPARE(m_folder->read("Classes/Bio/roster_canvas.csv"), QByteArray("old roster\n"));
    QVERIFY(!QFile::exists(m_folder->filePath("Classes/Bio/SessionData/RemoteID.csv")));
}

void TestCanvasIntegrator::rosterRegistrationServiceDown()
{
    setRosterFixture();
    m_canvas->serviceStatus = 503;
    QVERIFY(m_folder->write("Classes/Bio/SessionData/RemoteID.csv", "\"#OLD\",\"1\"\n"));
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true),
             CanvasIntegrator::ErrorMessage_RegistrationsFailed);
    QVERIFY(m_folder->read("Classes/Bio/roster_canvas.csv").contains("\"Zed, Zoe\",13,13,13,My Course\n"));
    QCOMPARE(m_folder->read("Classes/Bio/SessionData/RemoteID.csv"), QByteArray("\"#OLD\",\"1\"\n"));
}

void TestCanvasIntegrator::rosterNextPageOnAnotherServer_data()
{
    QTest::addColumn<QByteArray>("next");
    QTest::newRow("whole address") << QByteArray("http://localhost:1/api/v1/courses/77/enrollments?page=2");
    QTest::newRow("relative to the scheme") << QByteArray("//localhost:1/api/v1/courses/77/enrollments?page=2");
    // {port} is the server's port, {other} a port beside it.
    QTest::newRow("same host, another port") << QByteArray("http://127.0.0.1:{other}/api/v1/courses/77/enrollments?page=2");
    QTest::newRow("relative to the scheme, another port") << QByteArray("//127.0.0.1:{other}/api/v1/courses/77/enrollments");
    QTest::newRow("the server as user info") << QByteArray("http://127.0.0.1:{port}@localhost:1/api/v1/courses/77/enrollments");
    QTest::newRow("same host and port, over TLS") << QByteArray("https://127.0.0.1:{port}/api/v1/courses/77/enrollments");
    QTest::newRow("no port, the scheme's own") << QByteArray("http://127.0.0.1/api/v1/courses/77/enrollments?page=2");
    QTest::newRow("backslashes") << QByteArray("http:\\\\localhost:1\\api/v1/courses/77/enrollments");
}

void TestCanvasIntegrator::rosterNextPageOnAnotherServer()
{
    // The token must never follow a link to another server.
    QFETCH(QByteArray, next);
    next.replace("{port}", QByteArray::number(m_server->port()));
    next.replace("{other}", QByteArray::number(m_server->port() == 65535 ? 1 : m_server->port() + 1));
    FakeLmsServer::Reply reply = FakeLmsServer::Reply::ok("[]");
    reply.headers << qMakePair(QByteArray("Link"), "<" + next + ">; rel=\"next\"");
    m_server->setReply("/api/v1/courses/77/enrollments", reply);
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true),
             CanvasIntegrator::ErrorMessage_ForeignNextPage);
    QCOMPARE(m_server->requests().size(), 1);
    QVERIFY(!QFile::exists(m_folder->filePath("Classes/Bio/roster_canvas.csv")));
}

void TestCanvasIntegrator::rosterPageCap()
{
    // A server whose next page never ends is not followed for ever.
    int served = 0;
    m_server->route("/api/v1/courses/77/enrollments", [this, &served](const FakeLmsServer::Request &) {
        FakeLmsServer::Reply reply = FakeLmsServer::Reply::ok("[]");
        reply.headers << qMakePair(QByteArray("Link"),
                                   "<" + m_server->baseUrl().toUtf8() + "api/v1/courses/77/enrollments?page=x"
                                       + QByteArray::number(++served) + ">; rel=\"next\"");
        return reply;
    });
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true),
             CanvasIntegrator::ErrorMessage_TooManyPages.arg(CanvasIntegrator::kMaxPages));
    QCOMPARE(served, CanvasIntegrator::kMaxPages);
    QVERIFY(!QFile::exists(m_folder->filePath("Classes/Bio/roster_canvas.csv")));
}

void TestCanvasIntegrator::rosterAbortWhileFetching()
{
    setRosterFixture();
    QVERIFY(m_folder->write("Classes/Bio/roster_canvas.csv", "old roster\n"));
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    connect(m_server, &FakeLmsServer::requestReceived, connector.get(), [this, &connector] {
        if (m_server->requests().size() == 2)
            connector->setAbortRequested(true);
    });
    QCOMPARE(connector->downloadCourseRoster(coursePath(), QStringLiteral("77"), true), QString());
    QCOMPARE(m_server->requests().size(), 2);
    QCOMPARE(driver.started, 0);
    QCOMPARE(driver.end, SyncRunDriver::End::Running);
    QCOMPARE(m_folder->read("Classes/Bio/roster_canvas.csv"), QByteArray("old roster\n"));
}

void TestCanvasIntegrator::courseList()
{
    QVERIFY(m_folder->write(QStringLiteral("Resources/Config.xml"), "<Config ShowCourseID=\"True|\"/>"));
    m_canvas->maxPerPage = 2;
    auto course = [](const QJsonValue &id, const QString &code, const QString &name, const QString &role) {
        return QJsonObject{{"id", id}, {"course_code", code}, {"name", name},
                           {"enrollments", QJsonArray{QJsonObject{{"role", "StudentEnrollment"}},
                                                      QJsonObject{{"role", role}}}}};
    };
    m_canvas->courses = {course(7, "BIO1", "Biology", "TeacherEnrollment"),
                         course(8, "CHE1", "Chemistry", "StudentEnrollment"),
                         course(10000000000077LL, "PHY1", "Physics", " teacherenrollment "),
                         course(7, "BIO1", "Biology", "TeacherEnrollment")};
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    QCOMPARE(connector->downloadCourseList(),
             CourseMap({{"7", "BIO1  Biology"}, {"10000000000077", "PHY1  Physics"}}));
    QCOMPARE(m_server->count("/api/v1/courses"), 2);

    // Tried again a few times at short pauses before the run gives up.
    m_canvas->failingPage.insert("/api/v1/courses", qMakePair(2, 503));
    connector->http().setRetryDelayMs(20);
    QCOMPARE(connector->downloadCourseList(), CourseMap());
    QCOMPARE(connector->lastErrorMessage(), LMSIntegrator::ErrorMessage_ServerAnswered.arg("503 Service Unavailable"));
}

void TestCanvasIntegrator::idBeyond64BitsIsNoId_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("id");
    QTest::newRow("huge") << QJsonValue(1e300) << "";
    QTest::newRow("huge negative") << QJsonValue(-1e300) << "";
    QTest::newRow("two to the 63") << QJsonValue(9223372036854775808.0) << "";
    QTest::newRow("infinite") << QJsonValue(std::numeric_limits<double>::infinity()) << "";
    QTest::newRow("fraction") << QJsonValue(12.5) << "";
    QTest::newRow("whole double") << QJsonValue(12.0) << "12";
    QTest::newRow("beyond 32 bits") << QJsonValue(qint64(10000000000123LL)) << "10000000000123";
    QTest::newRow("text") << QJsonValue(" 77 ") << "77";
}

// Converting a double beyond the 64-bit range to an integer is undefined: the
// sanitizers stopped at it when a reply gave such an id.
void TestCanvasIntegrator::idBeyond64BitsIsNoId()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, id);
    QCOMPARE(CanvasIntegrator::idText(value), id);
}

void TestCanvasIntegrator::scoreWriteAnswerConfirms_data()
{
    // Canvas answers a score write with the submission, its ids as JSON
    // numbers; only that student's submission in that assignment confirms it.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("assignmentId");
    QTest::addColumn<QString>("studentId");
    QTest::addColumn<bool>("confirms");
    QTest::newRow("numbers, as Canvas answers")
        << R"({"id":88,"assignment_id":4000000001,"user_id":10000000000123,"score":7.5})" << "4000000001"
        << "10000000000123" << true;
    QTest::newRow("ids as text") << R"({"assignment_id":"41","user_id":"Ab1","score":7.5})" << "41" << "Ab1" << true;
    QTest::newRow("another student") << R"({"assignment_id":41,"user_id":124,"score":7.5})" << "41" << "123"
                                     << false;
    QTest::newRow("empty object") << "{}" << "41" << "123" << false;
    QTest::newRow("array of the submission") << R"([{"assignment_id":41,"user_id":123}])" << "41" << "123"
                                             << false;
    // Canvas answers under its own id a student written by SIS id.
    QTest::newRow("SIS id, answered with Canvas's id")
        << R"({"assignment_id":41,"user_id":987654,"score":7.5})" << "41" << "sis_user_id:Ab1" << true;
    QTest::newRow("another assignment") << R"({"assignment_id":42,"user_id":123,"score":7.5})" << "41" << "123"
                                        << false;
    // A submission always belongs to an assignment: a null one names none, so
    // it does not confirm the write to this one.
    QTest::newRow("assignment null") << R"({"assignment_id":null,"user_id":123,"score":7.5})" << "41" << "123"
                                     << false;
}

void TestCanvasIntegrator::scoreWriteAnswerConfirms()
{
    QFETCH(QString, reply);
    QFETCH(QString, assignmentId);
    QFETCH(QString, studentId);
    QFETCH(bool, confirms);
    QCOMPARE(CanvasIntegrator::isSubmissionFor(reply, assignmentId, studentId), confirms);
}

void TestCanvasIntegrator::credentials_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("profileStatus");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("typedKey");
    QTest::addColumn<QString>("issuedKey"); // issued for the profile's login id
    QTest::addColumn<int>("serviceStatus");
    QTest::addColumn<QStringList>("asked");  // user names sent to the web service
    QTest::addColumn<QString>("message");

    const QString mismatch = CanvasIntegrator::ErrorMessage_CredentialsMismatch;
    QTest::newRow("all accepted") << "" << 200 << "nhalvik" << " K3y " << "K3y" << 200
                                  << QStringList{"10000000000123", "nhalvik"} << "";
    QTest::newRow("e-mail in other case") << "" << 200 << "NORA@Example.org" << "K3y" << "K3y" << 200
                                          << QStringList{"10000000000123", "nhalvik"} << "";
    QTest::newRow("wrong key") << "" << 200 << "nhalvik" << "nope" << "K3y" << 200
                               << QStringList{"10000000000123", "nhalvik", "nora@example.org"} << mismatch;
    QTest::newRow("unknown user") << "" << 200 << "someone" << "K3y" << "K3y" << 200 << QStringList() << mismatch;
    QTest::newRow("bad token") << "wrong" << 200 << "nhalvik" << "K3y" << "K3y" << 200 << QStringList()
                               << CanvasIntegrator::ErrorMessage_InvalidToken;
    QTest::newRow("profile fails, user 0") << "" << 500 << "0" << "" << "" << 200 << QStringList() << mismatch;
    QTest::newRow("profile fails, empty user") << "" << 500 << "" << "" << "" << 200 << QStringList() << mismatch;
    QTest::newRow("empty key never matches") << "" << 200 << "nhalvik" << "" << "" << 200 << QStringList()
                                             << mismatch;
    QTest::newRow("service fails, empty key") << "" << 200 << "nhalvik" << "" << "" << 500 << QStringList()
                                              << mismatch;
    QTest::newRow("service fails") << "" << 200 << "nhalvik" << "K3y" << "K3y" << 500 << QStringList() << mismatch;
}

void TestCanvasIntegrator::credentials()
{
    QFETCH(QString, token);
    QFETCH(int, profileStatus);
    QFETCH(QString, username);
    QFETCH(QString, typedKey);
    QFETCH(QString, issuedKey);
    QFETCH(int, serviceStatus);
    QFETCH(QStringList, asked);
    QFETCH(QString, message);
    m_canvas->profile = {{"id", 10000000000123LL}, {"login_id", " nhalvik "}, {"primary_email", "nora@example.org"}};
    if (profileStatus != 200)
        m_server->setReply("/api/v1/users/self/profile", FakeLmsServer::Reply::withStatus(profileStatus, "{}"));
    m_canvas->instructorKeys = {{"nhalvik", issuedKey}};
    m_canvas->serviceStatus = serviceStatus;
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    if (!token.isEmpty()) {
        connector->m_accessToken = token;
        m_expectedRefusals = 1;
    }
    connector->m_username = username;
    connector->m_instructorSsoKey = typedKey;
    QCOMPARE(connector->verifyCredentials(), message);
    if (serviceStatus == 200)
        QCOMPARE(m_canvas->keyUsernames, asked);
}

void TestCanvasIntegrator::loginToARefusedCertificateSaysSo()
{
    // The token never reached a server whose certificate was refused: it
    // cannot have been found invalid there.
    TestCertificates certificates;
    if (!certificates.create())
        QSKIP(qPrintable(certificates.error()));
    FakeLmsServer stranger;
    QVERIFY(stranger.listenTls(certificates.unknownCaCert(), certificates.unknownCaKey()));
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    connector->m_lmsUrl = stranger.baseUrl();
    connector->m_username = QStringLiteral("nhalvik");
    connector->m_instructorSsoKey = QStringLiteral("K3y");
    const QString message = connector->verifyCredentials();
    QVERIFY2(message.startsWith(LMSIntegrator::ErrorMessage_CertificateRefused.left(
                 LMSIntegrator::ErrorMessage_CertificateRefused.indexOf(QLatin1String("%1")))),
             qPrintable(message));
    QVERIFY(message != CanvasIntegrator::ErrorMessage_InvalidToken);
    QCOMPARE(stranger.requests().size(), 0);
}

void TestCanvasIntegrator::cancelledLoginReadsNothingMore()
{
    // A Cancel while the course list is on its way: the read is broken off,
    // the profile and the key are never asked for.
    m_canvas->profile = {{"id", 10000000000123LL}, {"login_id", "nhalvik"}};
    m_canvas->instructorKeys = {{"nhalvik", "K3y"}};
    m_server->setLatencyMs(5000);
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    connector->m_username = QStringLiteral("nhalvik");
    connector->m_instructorSsoKey = QStringLiteral("K3y");
    connect(m_server, &FakeLmsServer::requestReceived, connector.get(),
            [&connector] { connector->setAbortRequested(true); });
    QElapsedTimer clock;
    clock.start();
    connector->verifyCredentials();
    QVERIFY(connector->isAbortRequested());
    QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_server->requests().size(), 1);
    QVERIFY(m_canvas->keyUsernames.isEmpty());
}

void TestCanvasIntegrator::upload40x3()
{
    // Session 1 in line, session 2 with fewer points (edited), session 3 missing (created).
    m_canvas->assignments = {assignment(4000000001LL, "Session 1_Total", 10, true),
                             assignment(4000000002LL, " session 2_total ", 5, true)};
    const ScoreTable scores = uploadScores(40, 3);
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(scores, uploadSessions(3), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Uploaded, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(driver.calls, 40);

    const QList<FakeCanvas::Write> writes = m_canvas->writes;
    QCOMPARE(writes.value(0).method, QByteArray("PUT"));
    QCOMPARE(writes.value(0).path, QByteArray("/api/v1/courses/77/assignments/4000000002"));
    QCOMPARE(writes.value(0).form.value("assignment[points_possible]"), QStringLiteral("20"));
    QCOMPARE(writes.value(1).method, QByteArray("POST"));
    QCOMPARE(writes.value(1).form.value("assignment[name]"), QStringLiteral("Quiz & \"C\"_Total"));
    QCOMPARE(writes.value(1).form.value("assignment[points_possible]"), QStringLiteral("30"));
    QCOMPARE(writes.value(1).form.value("assignment[published]"), QStringLiteral("true"));

    // One PUT per positive score of a sendable row, by student then session.
    const QStringList ids{"4000000001", "4000000002", "5000000001"};
    QStringList expected;
    for (int row = 1; row <= 40; ++row) {
        const QStringList cells = scores.value(row);
        if (cells.at(2).startsWith('#'))
            continue;
        for (int c = 4; c < 7; ++c) {
            if (cells.at(c).toDouble() > 0)
                expected << ids.at(c - 4) + '/' + cells.at(2) + '=' + cells.at(c);
        }
    }
    QStringList sent;
    for (const FakeCanvas::Write &put : m_canvas->scorePuts()) {
        QCOMPARE(put.method, QByteArray("PUT"));
        QCOMPARE(put.form.value("comment[text_comment]"), QStringLiteral("tallyvox polling scores"));
        const QList<QByteArray> parts = put.path.split('/');
        sent << QString::fromUtf8(parts.at(6) + '/' + parts.at(8)) + '=' + put.form.value("submission[posted_grade]");
    }
    // Several are under way at once: the same requests, in any order.
    sent.sort();
    expected.sort();
    QCOMPARE(sent, expected);
    // The read, the read just before the one create, the create.
    QCOMPARE(m_server->count("/api/v1/courses/77/assignments"), 3);
}

void TestCanvasIntegrator::uploadNamesRoundTrip()
{
    // "&", quotes and "é" reach Canvas whole and the created assignment is
    // found again by its name. Canvas answers the score write with its ids as
    // numbers, the student's beyond 32 bits: that confirms it.
    UploadSessionTable sessions{{1, {"10.00", "Quiz & \"é\" = 1", "6.00", "4.00"}}};
    ScoreTable scores{{0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total"}},
                      {1, {"Halvik", "Nora", "10000000000123", "R1", "7.5"}}};
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(scores, sessions, QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Uploaded, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(m_canvas->writes.size(), 2);
    QCOMPARE(m_canvas->writes.at(0).form.value("assignment[name]"), QStringLiteral("Quiz & \"é\" = 1_Total"));
    QCOMPARE(m_canvas->writes.at(0).form.value("assignment[description]"), QStringLiteral("tallyvox polling scores"));
    QCOMPARE(m_canvas->writes.at(1).path, QByteArray("/api/v1/courses/77/assignments/5000000001/submissions/10000000000123"));
    QCOMPARE(m_canvas->writes.at(1).form.value("submission[posted_grade]"), QStringLiteral("7.5"));
}

void TestCanvasIntegrator::uploadStopsAtFailedPut()
{
    m_canvas->assignments = {assignment(1, "Session 1_Total", 10, true), assignment(2, "Session 2_Total", 20, true),
                             assignment(3, "Quiz & \"C\"_Total", 30, true)};
    m_canvas->failingScorePut = 5;
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(uploadScores(40, 3), uploadSessions(3), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Error, SyncRunDriver::kRunTimeoutMs);
    QVERIFY2(driver.errorText.startsWith("server replied"), qPrintable(driver.errorText));
    // Those under way when the refusal came were answered and counted;
    // nothing was sent after it.
    const int answered = connector->scoreWritesAnswered();
    QVERIFY(answered >= 4 && answered < 108);
    QVERIFY2(driver.errorText.endsWith(CanvasIntegrator::ErrorMessage_ScoresSent.arg(answered).arg(108)),
             qPrintable(driver.errorText));
    QTest::qWait(50);
    QCOMPARE(m_canvas->scorePuts().size(), answered + 1);
    QCOMPARE(m_canvas->writes.size(), answered + 1);
}

void TestCanvasIntegrator::gatewayFailureAfterStoringIsNotSentAgain_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("interim");
    QTest::addColumn<bool>("passedOn");
    QTest::addColumn<bool>("heldBefore"); // the score, and an earlier upload's comment
    // Canvas's clock against ours (seconds), and how the submission's read is
    // answered: 0 as Canvas does, 1 without a Date header, 2 status 500,
    // 3 an informational answer only (103 taken for the final one), 4 never
    // (the teacher cancels while it waits).
    QTest::addColumn<int>("clockOffset");
    QTest::addColumn<int>("read");
    QTest::addColumn<QByteArray>("timeZone"); // ours, when not the system's
    QTest::newRow("502 Bad Gateway") << 502 << QByteArray() << true << false << 0 << 0 << QByteArray();
    QTest::newRow("503 Service Unavailable") << 503 << QByteArray() << true << false << 0 << 0 << QByteArray();
    QTest::newRow("504 Gateway Timeout, held before") << 504 << QByteArray() << true << true << 0 << 0 << QByteArray();
    QTest::newRow("502, never passed on") << 502 << QByteArray() << false << false << 0 << 0 << QByteArray();
    QTest::newRow("504, never passed on, held before") << 504 << QByteArray() << false << true << 0 << 0 << QByteArray();
    QTest::newRow("103 Early Hints before the 200")
        << 200 << QByteArray("HTTP/1.1 103 Early Hints\r\nLink: </s.css>; rel=preload\r\n\r\n") << true << false << 0 << 0 << QByteArray();
    QTest::newRow("102 Processing before the 200, held before")
        << 200 << QByteArray("HTTP/1.1 102 Processing\r\n\r\n") << true << true << 0 << 0 << QByteArray();
    QTest::newRow("502, Canvas's clock 7 minutes ahead") << 502 << QByteArray() << true << false << 420 << 0 << QByteArray();
    QTest::newRow("502, Canvas's clock 7 minutes behind, held before")
        << 502 << QByteArray() << true << true << -420 << 0 << QByteArray();
    QTest::newRow("502, never passed on, clock behind, held before")
        << 502 << QByteArray() << false << true << -420 << 0 << QByteArray();
    QTest::newRow("502, read without a Date") << 502 << QByteArray() << true << false << 0 << 1 << QByteArray();
    QTest::newRow("502, read answered 500") << 502 << QByteArray() << true << false << 0 << 2 << QByteArray();
    QTest::newRow("502, read answered 103 only") << 502 << QByteArray() << true << false << 0 << 3 << QByteArray();
    QTest::newRow("502, cancelled during the read") << 502 << QByteArray() << true << false << 0 << 4 << QByteArray();
    // The Date read on a German computer, within the hour its clocks skip in spring.
    QTest::newRow("502, Canvas's Date in a German summer-time gap")
        << 502 << QByteArray() << true << false
        << int(QDateTime::currentDateTimeUtc().secsTo(QDateTime(QDate(2027, 3, 28), QTime(2, 30), Qt::UTC))) << 0
        << QByteArray("Europe/Berlin");
}

void TestCanvasIntegrator::gatewayFailureAfterStoringIsNotSentAgain()
{
    // The third score write (with its comment) gets no final answer: a
    // gateway in front answers a failure, or Qt takes an informational
    // answer for the final one. Sent again, the student would get the
    // comment twice. The submission is read instead: the score with a
    // comment made since the write left is a sent score; anything else
    // (an earlier upload's comment too) keeps it maybe sent.
    QFETCH(int, status);
    QFETCH(QByteArray, interim);
    QFETCH(bool, passedOn);
    QFETCH(bool, heldBefore);
    QFETCH(int, clockOffset);
    QFETCH(int, read);
    QFETCH(QByteArray, timeZone);
    const QByteArray systemZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const auto restoreZone = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", systemZone);
        else
            qunsetenv("TZ");
        tzset();
    });
    if (!timeZone.isEmpty()) {
        qputenv("TZ", timeZone);
        tzset();
    }
    m_canvas->clockOffsetSecs = clockOffset;
    m_canvas->sendsDate = read != 1;
    m_canvas->submissionReadStatus = read == 2 ? 500 : 0;
    m_canvas->submissionReadInterim = read == 3 ? QByteArray("HTTP/1.1 103 Early Hints\r\n\r\n") : QByteArray();
    m_canvas->submissionReadStalls = read == 4;
    m_canvas->assignments = {assignment(1, "Session 1_Total", 10, true)};
    const ScoreTable scores = uploadScores(12, 1);
    if (heldBefore) {
        // Made an hour before, on Canvas's clock.
        const QString anHourAgo =
            QDateTime::currentDateTimeUtc().addSecs(clockOffset - 3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
        holdEarlierUpload(scores, anHourAgo, 0);
    }
    QByteArray third;
    FakeLmsServer::Reply lost = FakeLmsServer::Reply::withStatus(status, status == 200 ? "{}" : "<html>upstream failed</html>");
    lost.interim = interim;
    loseThirdWriteAnswer(&third, lost, passedOn);
    if (read == 4) {
        // The run ends at the cancel, the connector goes, and nothing is sent again.
        // The read blocks in a loop of its own: the cancel comes from it, as
        // the dialog's button would.
        SyncRunDriver driver(makeConnector());
        QPointer<LMSIntegrator> alive(driver.connector());
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (third.isEmpty() || m_server->requests(third).size() < 2 || m_server->pendingCount() != 1)
                return;
            poll.stop();
            driver.cancel();
        });
        poll.start(5);
        driver.upload(scores, uploadSessions(1), QStringLiteral("77"));
        // Far sooner than the read's own deadline (a minute).
        QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 20000);
        QTRY_COMPARE(m_server->pendingCount(), 0);
        QCOMPARE(m_server->requests(third).size(), 2);
        QCOMPARE(m_server->requests(third).constFirst().method, QByteArray("PUT"));
        return;
    }
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    uploadWithShortDeadline(driver, scores);
    if (QTest::currentTestFailed())
        return;
    const int stored = storedAt(third);
    // A 502 or 503 that the LMS never had, with the LMS answering the read:
    // still absent after the write's deadline, it is sent once more.
    const bool sentAgain = !passedOn && status != 504 && read == 0;
    QCOMPARE(stored, passedOn || sentAgain ? 1 : 0);
    // Read (again only as a read may be: at growing pauses while Canvas
    // might still carry it out, a bounded number of times, then once past
    // its deadline), written again only so.
    int reads = 0;
    for (const FakeLmsServer::Request &request : m_server->requests(third))
        reads += request.method == "GET" && request.query.contains("submission_comments") ? 1 : 0;
    QVERIFY2(read == 0 ? (sentAgain ? reads >= 2 && reads <= LMSIntegrator::kMaxEarlyReadBacks + 2 : reads == 1)
                       : reads >= 1,
             qPrintable(QString::number(reads)));
    QCOMPARE(m_server->requests(third).size(), reads + (sentAgain ? 2 : 1));
    if (sentAgain) {
        QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(driver.errorText));
        QCOMPARE(m_server->requests(third).constLast().method, QByteArray("PUT"));
        QCOMPARE(connector->scoreWritesAnswered(), connector->scoreWrites());
        return;
    }
    const QStringList unconfirmed = unconfirmedStudents(*connector);
    if (passedOn && read == 0) {
        // Canvas holds it: sent, and the run goes on to the end.
        QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(driver.errorText));
        QVERIFY2(unconfirmed.isEmpty(), qPrintable(unconfirmed.join(',')));
        QCOMPARE(connector->scoreWritesAnswered(), connector->scoreWrites());
        return;
    }
    QCOMPARE(driver.end, SyncRunDriver::End::Error);
    QVERIFY2(unconfirmed.contains(QString::fromUtf8(third.mid(third.lastIndexOf('/') + 1))),
             qPrintable(unconfirmed.join(',') + " / " + third));
}

void TestCanvasIntegrator::earlierUploadsCommentAndALostAnswer_data()
{
    QTest::addColumn<int>("agoSecs"); // the earlier upload's comment, on Canvas's clock
    QTest::addColumn<bool>("sameScore");
    QTest::addColumn<bool>("passedOn"); // the third write reached Canvas
    QTest::addColumn<int>("dateAheadSecs"); // a front end's Date ahead of Canvas's clock
    QTest::newRow("a minute before, same score, never passed on") << 60 << true << false << 0;
    QTest::newRow("a minute before, another score, never passed on") << 60 << false << false << 0;
    QTest::newRow("seconds before, another score, passed on") << 3 << false << true << 0;
    QTest::newRow("seconds before, another score, never passed on") << 3 << false << false << 0;
    QTest::newRow("a minute before, another score, passed on, front end 30 s ahead") << 60 << false << true << 30;
    QTest::newRow("an hour before, same score, passed on, front end 30 s ahead") << 3600 << true << true << 30;
    QTest::newRow("an hour before, another score, never passed on, front end 30 s ahead")
        << 3600 << false << false << 30;
}

void TestCanvasIntegrator::earlierUploadsCommentAndALostAnswer()
{
    // The teacher uploads again after an earlier upload left our comment on
    // every submission; the third write's answer is lost to a gateway's 502.
    // Canvas holding the score that write sends counts it sent, once; a
    // score Canvas does not hold is never counted sent.
    QFETCH(int, agoSecs);
    QFETCH(bool, sameScore);
    QFETCH(bool, passedOn);
    QFETCH(int, dateAheadSecs);
    m_canvas->dateAheadSecs = dateAheadSecs;
    m_canvas->assignments = {assignment(1, "Session 1_Total", 10, true)};
    const ScoreTable scores = uploadScores(12, 1);
    const QString before =
        QDateTime::currentDateTimeUtc().addSecs(-agoSecs).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    holdEarlierUpload(scores, before, sameScore ? 0 : 0.5);
    QByteArray third;
    loseThirdWriteAnswer(&third, FakeLmsServer::Reply::withStatus(502, "<html>upstream failed</html>"), passedOn);
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    uploadWithShortDeadline(driver, scores);
    if (QTest::currentTestFailed())
        return;
    const int stored = storedAt(third);
    QVERIFY(!third.isEmpty());
    QVERIFY2(stored <= 1, qPrintable(QString::number(stored)));
    const QString student = QString::fromUtf8(third.mid(third.lastIndexOf('/') + 1));
    const QJsonObject held = m_canvas->heldSubmissions.value("1/" + student);
    int row = 1;
    while (row < 12 && scores.value(row).at(2) != student)
        ++row;
    const bool holdsOurs = held.value("score").toDouble() == scores.value(row).at(4).toDouble();
    const QStringList unconfirmed = unconfirmedStudents(*connector);
    if (driver.end == SyncRunDriver::End::Uploaded) {
        // Every score counted sent: Canvas holds each.
        QVERIFY2(holdsOurs, qPrintable(student));
        QCOMPARE(connector->scoreWritesAnswered(), connector->scoreWrites());
    } else {
        QVERIFY2(unconfirmed.contains(student), qPrintable(driver.errorText));
    }
    // Canvas, told nothing of our score, is sent it again and holds it;
    // a score it holds since an earlier upload is not stored again.
    if (!passedOn && !sameScore)
        QCOMPARE(stored, 1);
    // The earlier comment an hour old, a write Canvas never had is sent again.
    if (agoSecs >= 3600 && !passedOn)
        QCOMPARE(stored, 1);
    // Whatever was written, Canvas answers for it: nothing left unconfirmed it could tell.
    if (passedOn || !sameScore)
        QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(driver.errorText + unconfirmed.join(',')));
}

void TestCanvasIntegrator::gatewayRefusingEveryWriteStops()
{
    // A gateway answers 502 to every copy of the third write and never passes
    // it on, while Canvas answers reads: read, sent once more after its
    // deadline, then the run stops with it not confirmed, not sent a third time.
    m_canvas->assignments = {assignment(1, "Session 1_Total", 10, true)};
    int puts = 0;
    QByteArray third;
    m_server->setAftermath(
        [&](const FakeLmsServer::Request &request) {
            if (request.method != "PUT" || !request.path.contains("/submissions/"))
                return false;
            if (++puts == 3)
                third = request.path;
            return request.path == third;
        },
        FakeLmsServer::Reply::withStatus(502, "<html>upstream failed</html>"), false);
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    connector->http().setDeadlineMs(1500 * sanitizerSlowdown());
    SyncRunDriver driver(connector.get());
    driver.upload(uploadScores(12, 1), uploadSessions(1), QStringLiteral("77"));
    QTRY_VERIFY_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, SyncRunDriver::kRunTimeoutMs);
    QTRY_COMPARE(connector->requestsInFlight(), 0);
    QCOMPARE(driver.end, SyncRunDriver::End::Error);
    QVERIFY2(driver.errorText.contains("Bad Gateway"), qPrintable(driver.errorText));
    int writes = 0;
    for (const FakeLmsServer::Request &request : m_server->requests(third))
        writes += request.method == "PUT" ? 1 : 0;
    QCOMPARE(writes, 2);
    for (const FakeCanvas::Write &write : m_canvas->scorePuts())
        QVERIFY(write.path != third);
    const QStringList unconfirmed = unconfirmedStudents(*connector);
    QVERIFY2(unconfirmed.contains(QString::fromUtf8(third.mid(third.lastIndexOf('/') + 1))),
             qPrintable(unconfirmed.join(',') + " / " + third));
}

void TestCanvasIntegrator::writeWaitingOutAGatewayHoldsNoOtherBack()
{
    // One write at a time; a gateway answers 503 to the first and never
    // passes it on. Read back absent, it waits out its deadline before it is
    // read again: the writes after it go meanwhile, not after that wait.
    m_canvas->assignments = {assignment(1, "Session 1_Total", 10, true)};
    QByteArray first;
    m_server->setAftermath(
        [&](const FakeLmsServer::Request &request) {
            if (request.method != "PUT" || !request.path.contains("/submissions/") || !first.isEmpty())
                return false;
            first = request.path;
            return true;
        },
        FakeLmsServer::Reply::withStatus(503, "<html>upstream busy</html>"), false);
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    connector->setMaxScoreWritesInFlight(1);
    const int deadlineMs = 16000 * sanitizerSlowdown();
    connector->http().setDeadlineMs(deadlineMs);
    SyncRunDriver driver(connector.get());
    driver.upload(uploadScores(12, 1), uploadSessions(1), QStringLiteral("77"));
    const auto othersStored = [&] {
        int stored = 0;
        for (const FakeCanvas::Write &write : m_canvas->scorePuts())
            stored += write.path != first ? 1 : 0;
        return stored;
    };
    QTRY_VERIFY(connector->scoreWrites() > 1);
    QTRY_COMPARE_WITH_TIMEOUT(othersStored(), connector->scoreWrites() - 1, deadlineMs / 2);
    // Absent still once its deadline has passed, it goes once more, and the
    // run ends with every score in Canvas once.
    QTRY_VERIFY_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, deadlineMs + SyncRunDriver::kRunTimeoutMs);
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(driver.errorText));
    QCOMPARE(m_canvas->scorePuts().size(), connector->scoreWrites());
    QCOMPARE(connector->scoreWritesAnswered(), connector->scoreWrites());
}

void TestCanvasIntegrator::createReplyNamingNoAssignmentStops()
{
    // Session 2's create is answered 200 with a page that names no assignment:
    // the run must not end "Uploaded" with session 2's scores left out.
    m_canvas->assignments = {assignment(1, "Session 1_Total", 10, true)};
    m_server->route("/api/v1/courses/77/assignments", [this](const FakeLmsServer::Request &request) {
        if (request.method == "POST" && request.form().value("assignment[name]") == QLatin1String("Session 2_Total"))
            return FakeLmsServer::Reply::ok("<html>ok</html>");
        // The list, one page.
        QJsonArray list;
        for (const QJsonObject &known : qAsConst(m_canvas->assignments))
            list.append(known);
        FakeLmsServer::Reply reply = FakeLmsServer::Reply::ok(QJsonDocument(list).toJson(QJsonDocument::Compact));
        reply.contentType = "application/json";
        return reply;
    });
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(uploadScores(5, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Issues, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(driver.issues.size(), 1);
    QCOMPARE(driver.issues.at(0).value(1), CanvasIntegrator::ErrorMessage_ServerError
                                               + CanvasIntegrator::ErrorMessage_AssignmentNotConfirmed.arg("Session 2_Total"));
    QTest::qWait(20);
    QCOMPARE(m_canvas->scorePuts().size(), 0);
}

void TestCanvasIntegrator::rateLimitSlowsButDoesNotEnd()
{
    // Canvas refuses three score writes for a spent rate limit: they are sent
    // again after a pause, and every score arrives once.
    m_canvas->assignments = {assignment(1, "Session 1_Total", 10, true), assignment(2, "Session 2_Total", 20, true)};
    m_canvas->rateLimitFromPut = 4;
    m_canvas->rateLimitedPuts = 3;
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    connector->http().setRetryDelayMs(20);
    SyncRunDriver driver(connector.get());
    driver.upload(uploadScores(12, 2), uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Uploaded, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(m_canvas->rateLimitRefusals, 3);
    QStringList sent;
    for (const FakeCanvas::Write &put : m_canvas->scorePuts())
        sent << QString::fromUtf8(put.path);
    QCOMPARE(sent.size(), connector->scoreWrites());
    QCOMPARE(QSet<QString>(sent.begin(), sent.end()).size(), sent.size());
}

void TestCanvasIntegrator::throttledCreateIsSentAgain_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("retryAfter");
    QTest::addColumn<int>("waitMs"); // at least, between the refusal and the next create
    QTest::newRow("429, Retry-After 1") << 429 << QByteArray("1") << 1000;
    QTest::newRow("403 Rate Limit Exceeded") << 403 << QByteArray() << 0;
}

void TestCanvasIntegrator::throttledCreateIsSentAgain()
{
    // The first create is refused for a rate limit: Canvas did nothing with
    // it, so it goes again, and the run ends with every score once.
    QFETCH(int, status);
    QFETCH(QByteArray, retryAfter);
    QFETCH(int, waitMs);
    m_canvas->assignments = {assignment(1, "Session 1_Total", 10, true)};
    m_canvas->throttledCreates = 1;
    m_canvas->throttleStatus = status;
    m_canvas->retryAfter = retryAfter;
    const ScoreTable scores = uploadScores(18, 2);
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    connector->http().setRetryDelayMs(20);
    SyncRunDriver driver(connector.get());
    driver.upload(scores, uploadSessions(2), QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.end, SyncRunDriver::End::Uploaded, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(m_canvas->createArrivalsNs.size(), 2);
    const qint64 waited = (m_canvas->createArrivalsNs.at(1) - m_canvas->createArrivalsNs.at(0)) / 1000000;
    QVERIFY2(waited >= waitMs, qPrintable(QString::number(waited)));
    QCOMPARE(m_canvas->assignments.size(), 2);
    QCOMPARE(m_canvas->assignments.at(1).value("name").toString(), QStringLiteral("Session 2_Total"));

    QStringList expected;
    for (int row = 1; row <= 18; ++row) {
        const QStringList cells = scores.value(row);
        for (int c = 4; c < 6; ++c) {
            if (!cells.at(2).startsWith('#') && cells.at(c).toDouble() > 0)
                expected << (c == 4 ? "1/" : "5000000001/") + cells.at(2);
        }
    }
    QStringList sent;
    for (const FakeCanvas::Write &put : m_canvas->scorePuts()) {
        const QList<QByteArray> parts = put.path.split('/');
        sent << QString::fromUtf8(parts.at(6) + '/' + parts.at(8));
    }
    sent.sort();
    expected.sort();
    QCOMPARE(sent, expected);
}

void TestCanvasIntegrator::uploadChecks_data()
{
    // What stops an upload before anything is written to Canvas.
    QTest::addColumn<QList<QJsonObject>>("assignments");
    QTest::addColumn<QList<QJsonObject>>("submissions");
    QTest::addColumn<QByteArray>("failingPath");
    QTest::addColumn<int>("maxPerPage");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("issues"); // issue text | detail | session | student | score

    const QList<QJsonObject> none;
    const QByteArray noFailure;
    QTest::newRow("more points in Canvas")
        << QList<QJsonObject>{assignment(1, "SESSION 2_TOTAL", 25, true), assignment(2, "Session 1_Total", 10, true)}
        << none << noFailure << 100 << LMSIntegrator::ErrorUploadScore_ExistAssignment
        << QStringList{LMSIntegrator::ErrorReporting_PointsPossible + "|Possible Points in LMS:25.00, Possible points "
                       "uploaded: 20.00|Session 2_Total||"};
    QTest::newRow("higher score in Canvas")
        << QList<QJsonObject>{assignment(10000000001LL, "Session 2_Total", 20, true)}
        << QList<QJsonObject>{{{"assignment_id", 10000000001LL}, {"user_id", "S4"}, {"score", 9}},
                              {{"assignment_id", 10000000001LL}, {"user_id", "S5"}, {"score", QJsonValue()}}}
        << noFailure << 100 << QString()
        << QStringList{LMSIntegrator::ErrorReporting_ScoreLessThanExistingScore
                       + "|LMS Score: 9|Session 2_Total|S4|Tallyvox score: 3.5"};
    QTest::newRow("assignment page 2 fails")
        << QList<QJsonObject>{assignment(1, "A", 1, true), assignment(2, "B", 1, true)} << none
        << QByteArray("/api/v1/courses/77/assignments") << 1 << QString()
        << QStringList{CanvasIntegrator::ErrorMessage_ServerError
                       + LMSIntegrator::ErrorMessage_ServerAnswered.arg("500 Internal Server Error") + "||||"};
    QTest::newRow("submissions fail")
        << QList<QJsonObject>{assignment(1, "Session 1_Total", 10, true)}
        << QList<QJsonObject>{{{"assignment_id", 1}, {"user_id", "S4"}, {"score", 9}}}
        << QByteArray("/api/v1/courses/77/students/submissions") << 100 << QString()
        << QStringList{CanvasIntegrator::ErrorMessage_ServerError
                       + LMSIntegrator::ErrorMessage_ServerAnswered.arg("500 Internal Server Error") + "||||"};
}

void TestCanvasIntegrator::uploadChecks()
{
    QFETCH(QList<QJsonObject>, assignments);
    QFETCH(QList<QJsonObject>, submissions);
    QFETCH(QByteArray, failingPath);
    QFETCH(int, maxPerPage);
    QFETCH(QString, result);
    QFETCH(QStringList, issues);
    m_canvas->assignments = assignments;
    m_canvas->submissions = submissions;
    m_canvas->maxPerPage = maxPerPage;
    if (!failingPath.isEmpty())
        m_canvas->failingPage.insert(failingPath, qMakePair(failingPath.endsWith("assignments") ? 2 : 1, 500));
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    QSignalSpy completed(connector.get(), &LMSIntegrator::on_completedGradesUpload);
    int nextRow = 1;
    QCOMPARE(connector->uploadGrades(uploadScores(5, 2), uploadSessions(2), QStringLiteral("77"), nextRow, 30, false),
             result);
    QCOMPARE(nextRow, 1);
    QCOMPARE(completed.size(), 1);
    QStringList got;
    const QList<QStringList> rows = completed.at(0).at(0).value<QList<QStringList>>();
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i).value(0), QString::number(i + 1));
        got << rows.at(i).mid(1).join('|');
    }
    QCOMPARE(got, issues);
    QTest::qWait(20);
    QCOMPARE(m_canvas->writes.size(), 0);

    // Nothing to send: no request at all.
    m_server->clearRequests();
    std::unique_ptr<CanvasIntegrator> second(makeConnector());
    QSignalSpy noScores(second.get(), &LMSIntegrator::on_noScoresToUpload);
    ScoreTable empty{{0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total"}},
                     {1, {"#Halvik", "Nora", "S1", "R1", "5"}},
                     {2, {"Lund", "Åsa", "S2", " ", "5"}},
                     {3, {"Cher", "", "S3", "R3", "abc"}}};
    QCOMPARE(second->uploadGrades(empty, uploadSessions(1), QStringLiteral("77"), nextRow, 30, false), QString());
    QCOMPARE(noScores.size(), 1);
    QCOMPARE(m_server->requests().size(), 0);
}

void TestCanvasIntegrator::figureAgainstHeldScore_data()
{
    // A figure that is never sent leaves Canvas's score as it is: only a sent
    // one that is lower stops the run to ask.
    QTest::addColumn<QString>("figure"); // S1's figure
    QTest::addColumn<QJsonValue>("held"); // S1's score in Canvas
    QTest::addColumn<bool>("asked");
    QTest::newRow("0.00 against 4") << "0.00" << QJsonValue(4) << false;
    QTest::newRow("0 against 4") << "0" << QJsonValue(4) << false;
    QTest::newRow("empty against 4") << "" << QJsonValue(4) << false;
    QTest::newRow("0.00 against -2") << "0.00" << QJsonValue(-2) << false;
    QTest::newRow("1.00 against 1.00") << "1.00" << QJsonValue(1) << false;
    QTest::newRow("-0.50 against -1.00") << "-0.50" << QJsonValue(-1) << false;
    QTest::newRow("-0.50 against 1.00") << "-0.50" << QJsonValue(1) << true;
    QTest::newRow("0.50 against 1.00") << "0.50" << QJsonValue(1) << true;
}

void TestCanvasIntegrator::figureAgainstHeldScore()
{
    QFETCH(QString, figure);
    QFETCH(QJsonValue, held);
    QFETCH(bool, asked);
    m_canvas->assignments = {assignment(41, "Session 1_Total", 10, true)};
    m_canvas->submissions = {{{"assignment_id", 41}, {"user_id", "S1"}, {"score", held}},
                             {{"assignment_id", 41}, {"user_id", "S2"}, {"score", 9}}};
    const ScoreTable scores{{0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total"}},
                            {1, {"=Halvik, \"N\"", "Nora", "S1", "R1", figure}},
                            {2, {"Lund", "Åsa", "S2", "R2", "9.50"}},
                            // No remote: never sent, so never compared.
                            {3, {"Berg", "Ola", "S3", " ", "0.00"}}};
    m_canvas->submissions << QJsonObject{{"assignment_id", 41}, {"user_id", "S3"}, {"score", 7}};
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(scores, uploadSessions(1), QStringLiteral("77"));
    QTRY_VERIFY_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, SyncRunDriver::kRunTimeoutMs);
    QStringList written;
    for (const FakeCanvas::Write &put : m_canvas->scorePuts())
        written << QString::fromUtf8(put.path.mid(put.path.lastIndexOf('/') + 1)) + '='
                       + put.form.value("submission[posted_grade]");
    if (asked) {
        QCOMPARE(driver.end, SyncRunDriver::End::Issues);
        QCOMPARE(driver.issues.size(), 1);
        QCOMPARE(driver.issues.at(0).mid(1).join('|'), LMSIntegrator::ErrorReporting_ScoreLessThanExistingScore
                                                           + "|LMS Score: 1|Session 1_Total|S1|Tallyvox score: "
                                                           + figure);
        QCOMPARE(written, QStringList());
        return;
    }
    QCOMPARE(driver.end, SyncRunDriver::End::Uploaded);
    QStringList expected;
    if ((figure.toDouble() != 0))
        expected << "S1=" + QString::number(figure.toDouble());
    expected << "S2=9.5";
    // Each score write goes on a connection of its own: they may arrive in
    // any order.
    written.sort();
    QCOMPARE(written, expected);
}

void TestCanvasIntegrator::largeClassScoresReadWhole_data()
{
    // The scores of a class of 10,050 in one assignment, sent ten a page:
    // more pages than a read of unknown size may take. The last student's
    // higher score must be compared. A server whose next pages never end, or
    // lead back to a page already read, is still stopped.
    QTest::addColumn<QString>("next"); // "more", "endless", "same page"
    QTest::addColumn<int>("pages");
    const int bound = CanvasIntegrator::kMaxPages + 10050 / CanvasIntegrator::kMinPageItems;
    QTest::newRow("read whole") << "more" << 1005;
    QTest::newRow("endless next pages") << "endless" << bound;
    QTest::newRow("next page already read") << "same page" << 2;
}

void TestCanvasIntegrator::largeClassScoresReadWhole()
{
    QFETCH(QString, next);
    QFETCH(int, pages);
    const int students = 10050;
    m_canvas->assignments = {assignment(41, "Session 1_Total", 10, true)};
    int served = 0;
    m_server->route("/api/v1/courses/77/students/submissions", [&](const FakeLmsServer::Request &request) {
        ++served;
        const int page = qMax(1, request.queryItem("page").toInt());
        QJsonArray items;
        for (int i = (page - 1) * 10; i < qMin(students, page * 10); ++i)
            items.append(QJsonObject{{"assignment_id", 41},
                                     {"user_id", QStringLiteral("S%1").arg(i + 1)},
                                     {"score", i == students - 1 ? QJsonValue(9.5) : QJsonValue()}});
        FakeLmsServer::Reply reply = FakeLmsServer::Reply::ok(QJsonDocument(items).toJson(QJsonDocument::Compact));
        const int following = next == "same page" ? page : next == "endless" || page * 10 < students ? page + 1 : 0;
        if (following > 0)
            reply.headers << qMakePair(QByteArray("Link"),
                                       "<" + m_server->baseUrl().toUtf8()
                                           + "api/v1/courses/77/students/submissions?student_ids[]=all&assignment_ids[]=41"
                                             "&per_page=10&page="
                                           + QByteArray::number(following) + ">; rel=\"next\"");
        return reply;
    });
    ScoreTable scores{{0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total"}}};
    for (int i = 1; i <= students; ++i)
        scores.insert(i, {QStringLiteral("Doe, \"%1\"").arg(i), "Jo", QStringLiteral("S%1").arg(i), QStringLiteral("R%1").arg(i),
                          i == students ? QStringLiteral("3.50") : QStringLiteral("0.00")});
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(scores, uploadSessions(1), QStringLiteral("77"));
    QTRY_VERIFY_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(served, pages);
    QCOMPARE(driver.end, SyncRunDriver::End::Issues);
    QCOMPARE(driver.issues.size(), 1);
    if (next == "more")
        QCOMPARE(driver.issues.at(0).mid(1).join('|'), LMSIntegrator::ErrorReporting_ScoreLessThanExistingScore
                                                           + "|LMS Score: 9.5|Session 1_Total|S10050|Tallyvox score: 3.50");
    else
        QCOMPARE(driver.issues.at(0).value(1),
                 CanvasIntegrator::ErrorMessage_ServerError
                     + CanvasIntegrator::ErrorMessage_TooManyPages.arg(CanvasIntegrator::kMaxPages + students / 10));
    QCOMPARE(m_canvas->writes.size(), 0);
}

void TestCanvasIntegrator::courseLargerThanTheUploadIsReadWhole()
{
    // Canvas lists a submission of every student of the course, not only of
    // the upload's: a course of 12,000 of whom 100 hold a remote ID yet (the
    // rest registered no clicker), ten a page. The last uploaded student's
    // higher score must be compared, not the read stopped.
    const int courseStudents = 12000;
    const int uploaded = 100;
    m_canvas->assignments = {assignment(41, "Session 1_Total", 10, true)};
    int served = 0;
    m_server->route("/api/v1/courses/77/students/submissions", [&](const FakeLmsServer::Request &request) {
        ++served;
        const int page = qMax(1, request.queryItem("page").toInt());
        QJsonArray items;
        for (int i = (page - 1) * 10; i < qMin(courseStudents, page * 10); ++i)
            items.append(QJsonObject{{"assignment_id", 41},
                                     {"user_id", QStringLiteral("S%1").arg(i + 1)},
                                     {"score", i == uploaded - 1 ? QJsonValue(9.5) : QJsonValue()}});
        FakeLmsServer::Reply reply = FakeLmsServer::Reply::ok(QJsonDocument(items).toJson(QJsonDocument::Compact));
        if (page * 10 < courseStudents)
            reply.headers << qMakePair(QByteArray("Link"),
                                       "<" + m_server->baseUrl().toUtf8()
                                           + "api/v1/courses/77/students/submissions?student_ids[]=all&assignment_ids[]=41"
                                             "&per_page=10&page="
                                           + QByteArray::number(page + 1) + ">; rel=\"next\"");
        return reply;
    });
    ScoreTable scores{{0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total"}}};
    for (int i = 1; i <= courseStudents; ++i)
        scores.insert(i, {QStringLiteral("Doe, \"%1\"").arg(i), "Jo", QStringLiteral("S%1").arg(i),
                          i <= uploaded ? QStringLiteral("R%1").arg(i) : QString(),
                          i == uploaded ? QStringLiteral("3.50") : QStringLiteral("0.00")});
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(scores, uploadSessions(1), QStringLiteral("77"));
    QTRY_VERIFY_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, SyncRunDriver::kRunTimeoutMs);
    QCOMPARE(driver.end, SyncRunDriver::End::Issues);
    QCOMPARE(driver.issues.size(), 1);
    QCOMPARE(driver.issues.at(0).mid(1).join('|'), LMSIntegrator::ErrorReporting_ScoreLessThanExistingScore
                                                       + "|LMS Score: 9.5|Session 1_Total|S100|Tallyvox score: 3.50");
    QCOMPARE(served, courseStudents / 10);
    QCOMPARE(m_canvas->writes.size(), 0);
}

void TestCanvasIntegrator::columnWrittenIsColumnChecked_data()
{
    // Canvas's assignments named as the session "Session 1_Total" apart from
    // case and spaces, the one holding S1's 9.50, and the one the scores are
    // written to (0: none, the lower score is asked about first). Of several,
    // the scores go to the one of the session's exact name, else the oldest;
    // a higher score there is asked about, whatever its name's case.
    QTest::addColumn<QList<QJsonObject>>("assignments");
    QTest::addColumn<qint64>("heldIn");
    QTest::addColumn<qint64>("writtenTo");
    const QJsonObject exact = assignment(52, "Session 1_Total", 10, true);
    const QJsonObject upper = assignment(41, "SESSION 1_TOTAL", 10, true);
    const QJsonObject lower = assignment(63, " session 1_total ", 10, true);
    QTest::newRow("same case") << QList<QJsonObject>{exact} << qint64(52) << qint64(0);
    QTest::newRow("upper case") << QList<QJsonObject>{upper} << qint64(41) << qint64(0);
    QTest::newRow("lower case, spaces") << QList<QJsonObject>{lower} << qint64(63) << qint64(0);
    QTest::newRow("exact and older upper, held in exact") << QList<QJsonObject>{upper, exact} << qint64(52) << qint64(0);
    QTest::newRow("exact and older upper, held in upper") << QList<QJsonObject>{upper, exact} << qint64(41) << qint64(52);
    QTest::newRow("upper and lower, held in older") << QList<QJsonObject>{lower, upper} << qint64(41) << qint64(0);
    QTest::newRow("upper and lower, held in newer") << QList<QJsonObject>{lower, upper} << qint64(63) << qint64(41);
    // Canvas lets two assignments carry the same name (a course copied in
    // twice): the older one, whatever order Canvas lists them in.
    const QJsonObject twin = assignment(77, "Session 1_Total", 10, true);
    QTest::newRow("two of the exact name, held in older") << QList<QJsonObject>{exact, twin} << qint64(52) << qint64(0);
    QTest::newRow("two of the exact name, held in newer") << QList<QJsonObject>{exact, twin} << qint64(77) << qint64(52);
}

void TestCanvasIntegrator::columnNamesAsTeachersWriteThem_data()
{
    // The session's name, Canvas's assignment holding S1's 9.50 under
    // another case or spacing: the lower score is asked about.
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("inCanvas");
    QTest::newRow("Straße, STRASSE") << QStringLiteral("Straße 1") << QStringLiteral("STRASSE 1_TOTAL");
    // The column's name is the session's with "_Total" after it, spaces and all.
    QTest::newRow("trailing spaces") << QStringLiteral("Lecture 1   ") << QStringLiteral(" LECTURE 1   _TOTAL  ");
    QTest::newRow("Portuguese accents") << QStringLiteral("Avaliação Única 1") << QStringLiteral("AVALIAÇÃO ÚNICA 1_TOTAL");
    QTest::newRow("Portuguese, lower case") << QStringLiteral("AULA PRÁTICA 1") << QStringLiteral("aula prática 1_total");
    // The same letters, one side with its accents as combining marks (as
    // some systems store them): "c" then a cedilla, "a" then a tilde.
    const QString decomposed = QStringLiteral("Lic\u0327a\u0303o 1");
    QTest::newRow("decomposed in Canvas") << QStringLiteral("Lição 1") << decomposed + QStringLiteral("_Total");
    QTest::newRow("decomposed in the session") << decomposed << QStringLiteral("Lição 1_Total");
    QTest::newRow("decomposed in Canvas, other case") << QStringLiteral("lição 1") << decomposed.toUpper() + "_TOTAL";
}

void TestCanvasIntegrator::columnNamesAsTeachersWriteThem()
{
    QFETCH(QString, session);
    QFETCH(QString, inCanvas);
    const ScoreTable scores{{0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total"}},
                            {1, {"=Halvik, \"N\"", "Nora", "S1", "R1", "3.50"}},
                            {2, {"Lund", "Åsa", "S2", "R2", "9.50"}}};
    UploadSessionTable sessions;
    sessions.insert(1, {QStringLiteral("10.00"), session, QStringLiteral("6.00"), QStringLiteral("4.00")});
    m_canvas->assignments = {assignment(41, inCanvas, 10, true)};
    m_canvas->submissions = {{{"assignment_id", 41}, {"user_id", "S1"}, {"score", 9.5}}};
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(scores, sessions, QStringLiteral("77"));
    QTRY_VERIFY_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, SyncRunDriver::kRunTimeoutMs);
    QStringList written = writesAsText(m_canvas->writes);
    QVERIFY2(driver.end == SyncRunDriver::End::Issues, qPrintable(written.join(", ")));
    QCOMPARE(driver.issues.size(), 1);
    QCOMPARE(driver.issues.at(0).value(1), LMSIntegrator::ErrorReporting_ScoreLessThanExistingScore);
    QCOMPARE(written, QStringList());
    QCOMPARE(m_canvas->assignments.size(), 1);
}

void TestCanvasIntegrator::columnWrittenIsColumnChecked()
{
    QFETCH(QList<QJsonObject>, assignments);
    QFETCH(qint64, heldIn);
    QFETCH(qint64, writtenTo);
    const ScoreTable scores{{0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total"}},
                            {1, {"=Halvik, \"N\"", "Nora", "S1", "R1", "3.50"}},
                            {2, {"Lund", "Åsa", "S2", "R2", "9.50"}}};
    m_canvas->submissions = {{{"assignment_id", heldIn}, {"user_id", "S1"}, {"score", 9.5}}};
    // The choice must not hang on the order Canvas lists them in, nor on
    // the hash seed of the process: each round hashes under a new seed.
    qunsetenv("QT_HASH_SEED");
    const auto seedBack = qScopeGuard([] { qSetGlobalQHashSeed(-1); });
    for (int round = 0; round < 10; ++round) {
        qSetGlobalQHashSeed(-1);
        QList<QJsonObject> listed = assignments;
        if (round % 2)
            std::reverse(listed.begin(), listed.end());
        m_canvas->assignments = listed;
        m_canvas->writes.clear();
        std::unique_ptr<CanvasIntegrator> connector(makeConnector());
        SyncRunDriver driver(connector.get());
        driver.upload(scores, uploadSessions(1), QStringLiteral("77"));
        QTRY_VERIFY_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, SyncRunDriver::kRunTimeoutMs);
        QStringList written = writesAsText(m_canvas->writes);
        written.sort();
        if (writtenTo == 0) {
            QVERIFY2(driver.end == SyncRunDriver::End::Issues, qPrintable(written.join(", ")));
            QCOMPARE(driver.issues.size(), 1);
            QCOMPARE(driver.issues.at(0).mid(1).join('|'), LMSIntegrator::ErrorReporting_ScoreLessThanExistingScore
                                                               + "|LMS Score: 9.5|Session 1_Total|S1|Tallyvox score: 3.50");
            QCOMPARE(written, QStringList());
            continue;
        }
        QCOMPARE(driver.end, SyncRunDriver::End::Uploaded);
        const QString path = QStringLiteral("PUT /api/v1/courses/77/assignments/%1/submissions/").arg(writtenTo);
        QCOMPARE(written, (QStringList{path + "S1=3.5", path + "S2=9.5"}));
    }
}

void TestCanvasIntegrator::decomposedAndComposedTwinsAreOneColumn_data()
{
    addDecomposedTwinRows([](qint64 id, const QString &name) { return assignment(id, name, 10, true); });
}

void TestCanvasIntegrator::decomposedAndComposedTwinsAreOneColumn()
{
    QFETCH(QString, session);
    QFETCH(QList<QJsonObject>, columns);
    QFETCH(qint64, heldIn);
    QFETCH(qint64, writtenTo);
    const ScoreTable scores{{0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total"}},
                            {1, {"=Halvik, \"N\"", "Nora", "S1", "R1", "3.50"}},
                            {2, {"Lund", "\u00c5sa", "S2", "R2", "9.50"}}};
    UploadSessionTable sessions;
    sessions.insert(1, {QStringLiteral("10.00"), session, QStringLiteral("6.00"), QStringLiteral("4.00")});
    m_canvas->assignments = columns;
    m_canvas->submissions = {{{"assignment_id", heldIn}, {"user_id", "S1"}, {"score", 9.5}}};
    std::unique_ptr<CanvasIntegrator> connector(makeConnector());
    SyncRunDriver driver(connector.get());
    driver.upload(scores, sessions, QStringLiteral("77"));
    QTRY_VERIFY_WITH_TIMEOUT(driver.end != SyncRunDriver::End::Running, SyncRunDriver::kRunTimeoutMs);
    QStringList written = writesAsText(m_canvas->writes);
    written.sort();
    // Never a third column of that name.
    QCOMPARE(m_canvas->assignments.size(), 2);
    if (writtenTo == 0) {
        QVERIFY2(driver.end == SyncRunDriver::End::Issues, qPrintable(written.join(", ")));
        QCOMPARE(driver.issues.size(), 1);
        QCOMPARE(driver.issues.at(0).value(1), LMSIntegrator::ErrorReporting_ScoreLessThanExistingScore);
        QCOMPARE(driver.issues.at(0).value(2), QStringLiteral("LMS Score: 9.5"));
        QCOMPARE(driver.issues.at(0).value(4), QStringLiteral("S1"));
        QCOMPARE(written, QStringList());
        return;
    }
    QVERIFY2(driver.end == SyncRunDriver::End::Uploaded, qPrintable(written.join(", ")));
    const QString path = QStringLiteral("PUT /api/v1/courses/77/assignments/%1/submissions/").arg(writtenTo);
    QCOMPARE(written, (QStringList{path + "S1=3.5", path + "S2=9.5"}));
}

TALLYVOX_TEST_MAIN(TestCanvasIntegrator)
#include "tst_canvasintegrator.moc"
