#include "registration/studentidmaps.h"
#include "lms/canvasintegrator.h"
#include "lms/d2lintegrator.h"
#include "lms/moodleintegrator.h"
#include "lmssync/scoreuploadrun.h"
#include "lmssync/syncprogress.h"
#include "lms/proxytunnelcheck.h"
#include "support/authenticatingproxy.h"
#include "support/fakecanvas.h"
#include "support/faked2l.h"
#include "support/fakelmsplugins.h"
#include "support/installedcatalogue.h"
#include "support/listenplainortls.h"
#include "support/sanitizerbuild.h"
#include "support/tempworkingfolder.h"
#include "support/testcertificates.h"
#include "support/trustedtestcertificates.h"
#include "../lms/recordingconnector.h"
#include "../lms/uploadfixture.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A header and `students` rows that all hold points, one session.
ScoreTable scoredTable(int students)
{
    ScoreTable table;
    table.insert(0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total"});
    for (int i = 1; i <= students; ++i)
        table.insert(i, {QStringLiteral("Last%1").arg(i), QStringLiteral("First%1").arg(i),
                         QStringLiteral("S%1").arg(i), QStringLiteral("R%1").arg(i), QStringLiteral("2.50")});
    return table;
}

const UploadSessionTable kSessions{{1, {"10.00", "Session 1", "6.00", "4.00"}}};

// A score by its grade item's name and its student's ID.
using Score = QPair<QString, QString>;

// The scores of rows 1..students of the table to send; itemOf names the
// grade item of a column.
QSet<Score> scoresToSend(const ScoreTable &table, int students, const std::function<QString(int column)> &itemOf)
{
    QSet<Score> toSend;
    for (int row = 1; row <= students; ++row) {
        const QStringList cells = table.value(row);
        if (cells.value(2).startsWith(QLatin1Char('#')))
            continue;
        for (int c = 4; c < cells.size(); ++c) {
            if (LMSIntegrator::isScoreToSend(cells.at(c)))
                toSend.insert(qMakePair(itemOf(c), cells.value(2)));
        }
    }
    return toSend;
}

// What Canvas holds, by assignment name (items: names by id) and student.
QSet<Score> heldOnCanvas(const FakeCanvas &canvas, const QHash<QString, QString> &items)
{
    QSet<Score> held;
    for (auto it = canvas.heldSubmissions.constBegin(); it != canvas.heldSubmissions.constEnd(); ++it)
        held.insert(qMakePair(items.value(it.key().section('/', 0, 0)), it.key().section('/', 1)));
    return held;
}

struct ReportedScores
{
    QSet<Score> sent;
    QSet<Score> notSent;
    QSet<Score> unconfirmed;
};

// What a finished run's report says of each score of toSend, checked
// against what the LMS holds: a score sent is held, one not sent is not,
// one unconfirmed may be; the run's figures are those of its rows. Fails
// the test on a row of a score not to send, a score in two rows, or a row
// of another kind.
void checkReport(const ScoreUploadRun &run, const QSet<Score> &toSend, const QSet<Score> &held,
                 ReportedScores *reported)
{
    for (const QStringList &row : run.reportRows()) {
        const Score score(row.value(3), row.value(4));
        QVERIFY2(toSend.contains(score), qPrintable(row.join('|')));
        QVERIFY2(!reported->notSent.contains(score) && !reported->unconfirmed.contains(score),
                 qPrintable(row.join('|') + " twice"));
        if (row.value(1) == LMSIntegrator::lmsText(ScoreUploadRun::Issue_Unconfirmed))
            reported->unconfirmed.insert(score);
        else if (row.value(1).startsWith(LMSIntegrator::lmsText(ScoreUploadRun::Issue_NotSent)))
            reported->notSent.insert(score);
        else
            QFAIL(qPrintable("unexpected row " + row.join('|')));
    }
    reported->sent = toSend - reported->notSent - reported->unconfirmed;
    QCOMPARE(reported->sent - held, {});
    QCOMPARE(reported->notSent & held, {});
    QCOMPARE(held - toSend, {});
    QCOMPARE(run.scoreWritesAnswered(), reported->sent.size());
    QCOMPARE(run.unconfirmedCount(), reported->unconfirmed.size());
}

// A connector that ends its whole sequence at once, as the REST connectors do
// once their requests are done: every later call reports a clean end during
// the call. Measures how deep the calls nest.
class SequenceConnector : public RecordingConnector
{
    Q_OBJECT
public:
    QString uploadGrades(QMap<int, QStringList>, QMap<int, QStringList>, QString, int &, int, bool) override
    {
        ++calls;
        ++depth;
        maxDepth = qMax(maxDepth, depth);
        if (calls == 1)
            QTimer::singleShot(0, this, [this] { emit on_completedGradesUpload({}); });
        else
            emit on_completedGradesUpload({});
        --depth;
        return {};
    }

    int calls = 0;
    int depth = 0;
    int maxDepth = 0;
};

} // namespace

// The upload run over the fake Moodle plug-in and over a connector that
// reports during its calls, without a window.
class TestScoreUploadRun : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void chunksOf31WithRowHandBack();
    void issuesListTheUnsentStudents();
    void networkErrorKeepsTheWholeText();
    void cancelStopsFurtherRequests();
    void cancelReportMatchesWhatTheLmsReceived_data();
    void cancelReportMatchesWhatTheLmsReceived();
    void headerOnlyTableHasNothingToSend();
    void restSequenceEndsWithoutNesting();
    void canvasRunStepsToItsEnd();
    void canvasRunSaysWhatItWaitsFor();
    void cancelDuringGradeItemCreate_data();
    void cancelDuringGradeItemCreate();
    void canvasScoreAnsweredWithAPageIsUnconfirmed();
    void writeWithoutAnswerIsUnconfirmed_data();
    void writeWithoutAnswerIsUnconfirmed();
    void scoreRowsThatCannotBeSentAreNamed_data();
    void scoreRowsThatCannotBeSentAreNamed();
    void gatewayFailedWriteDroppedByCancelIsUnconfirmed_data();
    void gatewayFailedWriteDroppedByCancelIsUnconfirmed();
    void summaryAccountsForEveryRow_data();
    void summaryAccountsForEveryRow();
    void summaryCountsScoresLeftHome();
    void summaryAfterARestartCountsEachScoreOnce();
    void cancelCountsEveryScoreAsTheLmsHoldsIt_data();
    void cancelCountsEveryScoreAsTheLmsHoldsIt();
    void proxyGoneMidRunIsNamedAndEveryScoreCounted_data();
    void proxyGoneMidRunIsNamedAndEveryScoreCounted();

private:
    MoodleIntegrator *makeConnector();
    CanvasIntegrator *makeCanvas(const FakeCanvas &canvas);
    // Students of the report rows with that issue text.
    QStringList studentsOf(const QString &issue) const;

    FakeLmsServer *m_server = nullptr;
    std::unique_ptr<FakeRestPlugin> m_plugin;
    std::unique_ptr<SyncProgress> m_progress;
    std::unique_ptr<ScoreUploadRun> m_run;
    QList<int> m_barValues;
    QStringList m_details;
};

void TestScoreUploadRun::init()
{
    m_server = new FakeLmsServer;
    QVERIFY(m_server->listen());
    m_plugin.reset(new FakeRestPlugin(m_server, FakeRestPlugin::Kind::Moodle));
    m_progress.reset(new SyncProgress);
    m_run.reset(new ScoreUploadRun(m_progress.get()));
    m_barValues.clear();
    m_details.clear();
    connect(m_progress.get(), &SyncProgress::changed, this, [this] {
        if (m_barValues.value(m_barValues.size() - 1, -1) != m_progress->state().value)
            m_barValues << m_progress->state().value;
        m_details << m_progress->state().detail;
    });
}

void TestScoreUploadRun::cleanup()
{
    m_run.reset();
    m_progress.reset();
    m_plugin.reset();
    delete m_server;
    m_server = nullptr;
    StudentIdMaps::studentInternalIDToOfficialIDMap.clear();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    ProxyTunnelCheck::forgetVerdicts();
}

MoodleIntegrator *TestScoreUploadRun::makeConnector()
{
    auto *connector = new MoodleIntegrator(m_run.get());
    connector->m_lmsUrl = m_server->baseUrl();
    connector->m_username = m_plugin->account.username;
    connector->m_password = m_plugin->account.password;
    return connector;
}

CanvasIntegrator *TestScoreUploadRun::makeCanvas(const FakeCanvas &canvas)
{
    auto *connector = new CanvasIntegrator(m_run.get());
    connector->m_lmsUrl = m_server->baseUrl();
    connector->m_accessToken = canvas.token;
    return connector;
}

QStringList TestScoreUploadRun::studentsOf(const QString &issue) const
{
    QStringList students;
    for (const QStringList &row : m_run->reportRows()) {
        if (row.value(1) == issue)
            students << row.value(4);
    }
    return students;
}

void TestScoreUploadRun::chunksOf31WithRowHandBack()
{
    m_run->start(makeConnector(), scoredTable(75), kSessions, QStringLiteral("C7"), true);
    QTRY_COMPARE(m_run->end(), ScoreUploadRun::End::Uploaded);

    QCOMPARE(m_plugin->uploadedDocuments.size(), 3);
    QCOMPARE(m_plugin->uploadedCourseIds, QStringList({"C7", "C7", "C7"}));
    QList<int> perChunk;
    QMap<QString, int> seen;
    for (const QString &document : qAsConst(m_plugin->uploadedDocuments)) {
        QRegularExpressionMatchIterator users = QRegularExpression("<user id=\"(S\\d+)\"").globalMatch(document);
        int count = 0;
        while (users.hasNext()) {
            ++seen[users.next().captured(1)];
            ++count;
        }
        perChunk << count;
    }
    QCOMPARE(perChunk, QList<int>({31, 31, 13}));
    QCOMPARE(seen.size(), 75);
    for (int times : seen)
        QCOMPARE(times, 1);

    QCOMPARE(m_barValues, QList<int>({0, 31, 62, 75, 0}));
    QCOMPARE(m_progress->state().maximum, 75);
    QCOMPARE(m_progress->state().detail, QStringLiteral("Scores uploaded successfully."));
    QVERIFY(m_progress->state().closeButton);
    QVERIFY(!m_progress->state().barVisible);
    QCOMPARE(m_run->nextRow(), 75);
    QCOMPARE(m_run->sentCount(), 75);
    QVERIFY(!m_run->needsReport());
    QVERIFY(m_run->reportRows().isEmpty());
}

void TestScoreUploadRun::issuesListTheUnsentStudents()
{
    StudentIdMaps::studentInternalIDToOfficialIDMap = {{"9003", "S3"}};
    m_plugin->uploadReports = {"<r><Scoreupdateerrors><e id=\"9003\"><i name=\"Session 1_Total\" score=\"2.50\"/>"
                               "</e></Scoreupdateerrors></r>"};
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    m_run->start(makeConnector(), scoredTable(75), kSessions, QStringLiteral("C7"), true);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(m_run->end(), ScoreUploadRun::End::Issues);
    QCOMPARE(m_plugin->uploadedDocuments.size(), 1);
    QVERIFY(m_run->needsReport());

    const QList<QStringList> rows = m_run->reportRows();
    QCOMPARE(rows.size(), 1 + 44);
    QCOMPARE(rows.first().value(4), QStringLiteral("S3"));
    QCOMPARE(rows.first().value(5), QStringLiteral("2.50"));
    QStringList unsent;
    for (int r = 1; r < rows.size(); ++r) {
        QCOMPARE(rows.at(r).value(1), ScoreUploadRun::Issue_NotSent);
        QCOMPARE(rows.at(r).size(), 6);
        unsent << rows.at(r).value(4);
    }
    QCOMPARE(unsent.first(), QStringLiteral("S32"));
    QCOMPARE(unsent.last(), QStringLiteral("S75"));
    QCOMPARE(m_run->summary(), QStringLiteral("31 of 75 students sent, 44 not sent."));
}

void TestScoreUploadRun::networkErrorKeepsTheWholeText()
{
    auto count = std::make_shared<int>(0);
    m_server->routePrefix(m_plugin->prefix() + "gradebook/", [=](const FakeLmsServer::Request &) {
        return (*count)++ == 0 ? FakeLmsServer::Reply::ok("<result/>")
                               : FakeLmsServer::Reply::withStatus(400, "<html>error</html>");
    });
    m_run->start(makeConnector(), scoredTable(75), kSessions, QStringLiteral("C7"), true);
    QTRY_COMPARE(m_run->end(), ScoreUploadRun::End::Failed);
    QCOMPARE(*count, 2);

    const QString error = m_run->errorText();
    QVERIFY(error.contains(QStringLiteral("Bad Request")));
    QVERIFY(m_progress->state().detail.startsWith(QStringLiteral("Failed to upload scores. \n")));
    QCOMPARE(QString(m_progress->state().detail).remove(QLatin1Char('\n')),
             QStringLiteral("Failed to upload scores. ") + error);
    QVERIFY(m_run->summary().startsWith(QStringLiteral("31 of 75 students sent, 44 not sent.\n")));
    QVERIFY(m_run->summary().endsWith(QStringLiteral("Bad Request")));
    QCOMPARE(m_run->reportRows().size(), 44);
}

void TestScoreUploadRun::cancelStopsFurtherRequests()
{
    m_server->setLatencyMs(150);
    MoodleIntegrator *connector = makeConnector();
    QSignalSpy replies(connector, &LMSIntegrator::on_completedGradesUpload);
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    m_run->start(connector, scoredTable(75), kSessions, QStringLiteral("C7"), true);
    QTRY_COMPARE(replies.size(), 1);
    QTRY_COMPARE(m_server->pendingCount(), 1); // the second chunk waits on the server
    m_run->cancel();
    QCOMPARE(m_run->end(), ScoreUploadRun::End::Cancelled);
    QVERIFY(connector->isAbortRequested());
    // The run listens for the answer of the chunk under way, then sends nothing more.
    QVERIFY(m_run->isSettling());
    QCOMPARE(m_run->unconfirmedCount(), 31);
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(!m_run->isSettling());
    QCOMPARE(m_server->requests().size(), 2);
    QCOMPARE(m_run->sentCount(), 62);
    QCOMPARE(m_run->unconfirmedCount(), 0);
    QVERIFY(m_run->needsReport());
    QVERIFY(m_run->summary().contains(QStringLiteral("62 of 75 students sent, 13 not sent.")));
    QCOMPARE(m_run->reportRows().size(), 13);
    QCOMPARE(m_run->reportRows().first().value(4), QStringLiteral("S63"));
}

void TestScoreUploadRun::cancelReportMatchesWhatTheLmsReceived_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("plug-in, chunk 1 under way") << "chunk 1";
    QTest::newRow("plug-in, chunk 2 under way") << "chunk 2";
    QTest::newRow("Canvas, after 10 score writes") << "canvas";
}

void TestScoreUploadRun::cancelReportMatchesWhatTheLmsReceived()
{
    QFETCH(QString, when);
    TempWorkingFolder folder;
    std::unique_ptr<FakeCanvas> canvas;
    m_server->setLatencyMs(100);
    LMSIntegrator *connector = nullptr;
    if (when == QLatin1String("canvas")) {
        // Slow enough that the cancel comes long before the 75th write.
        m_server->setLatencyMs(250);
        canvas.reset(new FakeCanvas(m_server));
        canvas->assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                           {"published", true}}};
        auto *rest = new CanvasIntegrator(m_run.get());
        rest->m_lmsUrl = m_server->baseUrl();
        rest->m_accessToken = canvas->token;
        connector = rest;
    } else {
        connector = makeConnector();
    }
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    m_run->start(connector, scoredTable(75), kSessions, QStringLiteral("C7"), when != QLatin1String("canvas"));
    if (when == QLatin1String("chunk 1")) {
        QTRY_COMPARE(m_server->pendingCount(), 1);
    } else if (when == QLatin1String("chunk 2")) {
        QTRY_COMPARE(m_plugin->uploadedDocuments.size(), 2);
    } else {
        QTRY_VERIFY(canvas->scorePuts().size() >= 10);
    }
    m_run->cancel();
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(m_run->needsReport());
    QTest::qWait(200);
    if (when == QLatin1String("canvas")) {
        // Every write the LMS received was answered before the report.
        const int received = canvas->scorePuts().size();
        QVERIFY(received < 75);
        QCOMPARE(m_run->scoreWritesAnswered(), received);
        QCOMPARE(m_run->unconfirmedCount(), 0);
        QCOMPARE(m_run->summary(), QStringLiteral("%1 of 75 scores sent, %2 not sent. The upload was cancelled.")
                                       .arg(received)
                                       .arg(75 - received));
        QCOMPARE(m_run->reportRows().size(), 75 - received);
        QStringList sentStudents;
        for (const FakeCanvas::Write &put : canvas->scorePuts())
            sentStudents << QString::fromUtf8(put.path.mid(put.path.lastIndexOf('/') + 1));
        for (const QStringList &row : m_run->reportRows()) {
            QCOMPARE(row.value(1), ScoreUploadRun::Issue_NotSent);
            QCOMPARE(row.value(3), QStringLiteral("Session 1_Total"));
            QVERIFY(!sentStudents.contains(row.value(4)));
        }
        return;
    }
    int received = 0;
    for (const QString &document : qAsConst(m_plugin->uploadedDocuments))
        received += document.count(QStringLiteral("<user id="));
    QCOMPARE(m_server->requests().size(), m_plugin->uploadedDocuments.size());
    QCOMPARE(m_run->sentCount(), received);
    QCOMPARE(m_run->unconfirmedCount(), 0);
    QCOMPARE(m_run->summary(), QStringLiteral("%1 of 75 students sent, %2 not sent. The upload was cancelled.")
                                   .arg(received)
                                   .arg(75 - received));
    QCOMPARE(m_run->reportRows().size(), 75 - received);
}

void TestScoreUploadRun::headerOnlyTableHasNothingToSend()
{
    m_run->start(makeConnector(), scoredTable(0), kSessions, QStringLiteral("C7"), true);
    QCOMPARE(m_run->end(), ScoreUploadRun::End::NoScores);
    QCOMPARE(m_run->studentTotal(), 0);
    QCOMPARE(m_server->requests().size(), 0);
    QCOMPARE(m_progress->state().detail, QStringLiteral("No scores to upload."));
    QVERIFY(m_progress->state().closeButton);
    QVERIFY(!m_run->needsReport());
}

void TestScoreUploadRun::restSequenceEndsWithoutNesting()
{
    auto *connector = new SequenceConnector;
    connector->setParent(m_run.get());
    m_run->start(connector, scoredTable(5000), kSessions, QStringLiteral("77"), false);
    QTRY_COMPARE(m_run->end(), ScoreUploadRun::End::Uploaded);
    QCOMPARE(connector->calls, 5000);
    QCOMPARE(connector->maxDepth, 1);
    QCOMPARE(m_details.value(m_details.size() - 3), QStringLiteral("Student 4999 of 5000"));
    QCOMPARE(m_details.value(m_details.size() - 2), QStringLiteral("Student 5000 of 5000"));
    QCOMPARE(m_details.last(), QStringLiteral("Scores uploaded successfully."));
    QCOMPARE(m_run->sentCount(), 5000);
}

void TestScoreUploadRun::canvasRunStepsToItsEnd()
{
    TempWorkingFolder folder;
    FakeCanvas canvas(m_server);
    auto *connector = new CanvasIntegrator(m_run.get());
    connector->m_lmsUrl = m_server->baseUrl();
    connector->m_accessToken = canvas.token;
    m_run->start(connector, scoredTable(40), kSessions, QStringLiteral("77"), false);
    QTRY_COMPARE(m_run->end(), ScoreUploadRun::End::Uploaded);
    QCOMPARE(canvas.scorePuts().size(), 40);
    QCOMPARE(m_details.mid(m_details.size() - 3),
             QStringList({"Student 39 of 40", "Student 40 of 40", "Scores uploaded successfully."}));
    QCOMPARE(canvas.tokenLeaks, 0);
}

void TestScoreUploadRun::canvasRunSaysWhatItWaitsFor()
{
    // Every 15th write's connection is closed unanswered and Canvas carries
    // it out a second later: the run says it waits for them, and ends long
    // before their deadline.
    TempWorkingFolder folder;
    FakeCanvas canvas(m_server);
    canvas.closeEveryPut = 15;
    canvas.commitLagMs = 1000;
    auto *connector = makeCanvas(canvas);
    connector->http().setDeadlineMs(600000);
    m_run->start(connector, scoredTable(40), kSessions, QStringLiteral("77"), false);
    QTRY_VERIFY_WITH_TIMEOUT(m_run->end() != ScoreUploadRun::End::Running, 60000);
    QCOMPARE(m_run->end(), ScoreUploadRun::End::Uploaded);
    QCOMPARE(canvas.closedUnanswered.size(), 2);
    QCOMPARE(canvas.scorePutCounts().size(), 40);
    QVERIFY(canvas.scoresStoredTwice().isEmpty());
    const int waiting =
        m_details.indexOf(QStringLiteral("Waiting for the LMS to confirm 1 score(s) whose answer was lost"));
    QVERIFY2(waiting >= 0, qPrintable(m_details.join('\n')));
    // Said again as before once Canvas showed it.
    QVERIFY2(m_details.indexOf(QStringLiteral("Student 0 of 40"), waiting) > waiting, qPrintable(m_details.join('\n')));
    QCOMPARE(m_details.last(), QStringLiteral("Scores uploaded successfully."));
}

void TestScoreUploadRun::cancelDuringGradeItemCreate_data()
{
    QTest::addColumn<QString>("lms");
    QTest::addColumn<bool>("retryWaiting"); // the first create was refused for a rate limit
    QTest::newRow("Canvas") << "canvas" << false;
    QTest::newRow("Desire2Learn") << "d2l" << false;
    QTest::newRow("Canvas, create waiting on Retry-After") << "canvas" << true;
    // The window gone with the create under way: the connector deleted.
    QTest::newRow("Canvas, connector deleted") << "canvas deleted" << false;
    QTest::newRow("Desire2Learn, connector deleted") << "d2l deleted" << false;
}

void TestScoreUploadRun::cancelDuringGradeItemCreate()
{
    // Five sessions the LMS lacks; the cancel comes while the first create
    // waits on the server. Only that one may reach the LMS, and the report
    // names it.
    QFETCH(QString, lms);
    QFETCH(bool, retryWaiting);
    const bool deleted = lms.endsWith(QLatin1String(" deleted"));
    lms = lms.section(QLatin1Char(' '), 0, 0);
    TempWorkingFolder folder;
    m_server->setLatencyMs(300);
    std::unique_ptr<FakeCanvas> canvas;
    std::unique_ptr<FakeD2L> d2l;
    LMSIntegrator *connector = nullptr;
    QByteArray createPath;
    if (lms == QLatin1String("canvas")) {
        canvas.reset(new FakeCanvas(m_server));
        if (retryWaiting) {
            canvas->throttledCreates = 1;
            canvas->retryAfter = "5";
        }
        connector = makeCanvas(*canvas);
        createPath = "/api/v1/courses/C7/assignments";
    } else {
        d2l.reset(new FakeD2L(m_server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
        auto *rest = new D2LIntegrator(m_run.get());
        rest->m_lmsUrl = m_server->baseUrl();
        rest->m_d2lUserId = d2l->userId;
        rest->m_d2lUserKey = d2l->userKey;
        connector = rest;
        createPath = "/d2l/api/le/1.0/C7/grades/";
    }
    auto creates = [&] {
        int count = 0;
        for (const FakeLmsServer::Request &request : m_server->requests(createPath))
            count += request.method == "POST";
        return count;
    };
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    m_run->start(connector, uploadScores(12, 5), uploadSessions(5), QStringLiteral("C7"), false);
    QTRY_COMPARE(creates(), 1);
    QTRY_COMPARE(m_server->pendingCount(), retryWaiting ? 0 : 1);
    if (retryWaiting)
        QTRY_VERIFY(connector->http().inFlight() == 1 && m_server->pendingCount() == 0);
    QVERIFY(m_run->isRunning());
    if (deleted) {
        delete connector;
        QCOMPARE(finished.size(), 1);
        QCOMPARE(m_run->end(), ScoreUploadRun::End::Failed);
        // The create may have reached the LMS: the report says so.
        QCOMPARE(m_run->gradeItemsCreated() + m_run->gradeItemsUnconfirmed(), QStringList{"Session 1_Total"});
        QCOMPARE(studentsOf(ScoreUploadRun::Issue_NotSent).size(), 12);
        return;
    }
    m_run->cancel();
    // A create waiting 5 s to be sent again is dropped at once.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, retryWaiting ? 2000 : 5000);
    QVERIFY(!m_run->isSettling());
    // Time for a second create to arrive, were one sent.
    QTest::qWait(800);
    QCOMPARE(creates(), 1);
    if (retryWaiting) {
        QCOMPARE(canvas->assignments.size(), 0);
        QCOMPARE(m_run->gradeItemsCreated(), QStringList());
        QCOMPARE(m_run->gradeItemsUnconfirmed(), QStringList());
        QCOMPARE(studentsOf(ScoreUploadRun::Issue_NotSent).size(), 12);
        return;
    }
    if (canvas) {
        QCOMPARE(canvas->assignments.size(), 1);
        QCOMPARE(canvas->scorePuts().size(), 0);
    } else {
        QCOMPARE(d2l->gradeItems.size(), 1);
        QCOMPARE(d2l->gradeValuePuts().size(), 0);
    }
    QCOMPARE(m_run->end(), ScoreUploadRun::End::Cancelled);
    QCOMPARE(m_run->gradeItemsCreated(), QStringList{"Session 1_Total"});
    QVERIFY(m_run->needsReport());
    const QList<QStringList> rows = m_run->reportRows();
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows.first().mid(1, 3),
             QStringList({ScoreUploadRun::Issue_GradeItemCreated, QStringLiteral("C7"), QStringLiteral("Session 1_Total")}));
    QVERIFY2(m_run->summary().contains(QStringLiteral("1 grade item(s) created in the LMS.")), qPrintable(m_run->summary()));
    QVERIFY(m_run->summary().endsWith(QStringLiteral("The upload was cancelled.")));
}

void TestScoreUploadRun::canvasScoreAnsweredWithAPageIsUnconfirmed()
{
    // From the 9th score write on, a proxy answers 200 with its maintenance
    // page and Canvas never sees the write: the run stops with an issue, and
    // the report matches what Canvas holds.
    TempWorkingFolder folder;
    FakeCanvas canvas(m_server);
    canvas.assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                      {"published", true}}};
    canvas.pageFromScorePut = 9;
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    m_run->start(makeCanvas(canvas), scoredTable(18), kSessions, QStringLiteral("C7"), false);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(m_run->end(), ScoreUploadRun::End::Issues);
    QVERIFY(m_run->needsReport());
    QCOMPARE(m_run->issues().size(), 1);
    QVERIFY2(m_run->issues().at(0).value(1).contains(QStringLiteral("was not confirmed by the server")),
             qPrintable(m_run->issues().at(0).value(1)));

    QStringList held;
    for (const FakeCanvas::Write &put : canvas.scorePuts())
        held << QString::fromUtf8(put.path.mid(put.path.lastIndexOf('/') + 1));
    QStringList answeredWithPage;
    for (const FakeLmsServer::Request &request : m_server->requests()) {
        const QString student = QString::fromUtf8(request.path.mid(request.path.lastIndexOf('/') + 1));
        if (request.method == "PUT" && !held.contains(student))
            answeredWithPage << student;
    }
    QCOMPARE(held.size(), 8);
    QVERIFY(!answeredWithPage.isEmpty());
    const QStringList unconfirmed = studentsOf(ScoreUploadRun::Issue_Unconfirmed);
    const QStringList notSent = studentsOf(ScoreUploadRun::Issue_NotSent);
    QCOMPARE(QSet<QString>(unconfirmed.begin(), unconfirmed.end()),
             QSet<QString>(answeredWithPage.begin(), answeredWithPage.end()));
    QCOMPARE(unconfirmed.size(), answeredWithPage.size());
    QCOMPARE(m_run->scoreWritesAnswered(), 8);
    QCOMPARE(held.size() + unconfirmed.size() + notSent.size(), 18);
    for (const QString &student : notSent)
        QVERIFY(!held.contains(student) && !unconfirmed.contains(student));
    QVERIFY2(m_run->summary().startsWith(QStringLiteral("8 of 18 scores sent, %1 not sent. %2 unconfirmed: ")
                                             .arg(notSent.size())
                                             .arg(unconfirmed.size())),
             qPrintable(m_run->summary()));
}

void TestScoreUploadRun::writeWithoutAnswerIsUnconfirmed_data()
{
    QTest::addColumn<int>("action");
    QTest::newRow("never answered") << int(FakeLmsServer::Reply::Stall);
    QTest::newRow("connection closed") << int(FakeLmsServer::Reply::Close);
    QTest::newRow("closed mid-body") << int(FakeLmsServer::Reply::CloseMidBody);
}

void TestScoreUploadRun::writeWithoutAnswerIsUnconfirmed()
{
    // The LMS receives student S5's score write and never answers: the LMS
    // may hold it, so the report must not call it "Not sent".
    QFETCH(int, action);
    TempWorkingFolder folder;
    FakeCanvas canvas(m_server);
    canvas.assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                      {"published", true}}};
    const QByteArray path = "/api/v1/courses/C7/assignments/41/submissions/S5";
    m_server->route(path, [action](const FakeLmsServer::Request &) {
        FakeLmsServer::Reply reply = FakeLmsServer::Reply::of(FakeLmsServer::Reply::Action(action));
        reply.body = "{\"assignment_id\":41,\"user_id\":\"S5\",\"score\":2.5}";
        return reply;
    });
    CanvasIntegrator *connector = makeCanvas(canvas);
    // Long enough for the other writes' answers, even in a sanitizer build.
    connector->http().setTimeoutMs(400 * sanitizerSlowdown());
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    m_run->start(connector, scoredTable(12), kSessions, QStringLiteral("C7"), false);
    // A read of what S5 holds that meets the same close goes again after
    // the pauses a server restarting is given (15.5 s in all).
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000 * sanitizerSlowdown());
    QCOMPARE(m_run->end(), ScoreUploadRun::End::Failed);
    // The write once; reads of its address may follow, telling a close from
    // a challenge, and what the LMS holds.
    QByteArrayList methods;
    for (const FakeLmsServer::Request &request : m_server->requests())
        if (request.path == path)
            methods << request.method;
    QCOMPARE(methods.count("PUT"), 1);
    QCOMPARE(methods.count("PUT") + methods.count("GET"), methods.size());
    // Unconfirmed: S5, and only what the server received without answering.
    QStringList received;
    for (const FakeLmsServer::Request &request : m_server->requests())
        received << QString::fromUtf8(request.path.mid(request.path.lastIndexOf('/') + 1));
    QStringList held;
    for (const FakeCanvas::Write &put : canvas.scorePuts())
        held << QString::fromUtf8(put.path.mid(put.path.lastIndexOf('/') + 1));
    const QStringList unconfirmed = studentsOf(ScoreUploadRun::Issue_Unconfirmed);
    const QStringList notSent = studentsOf(ScoreUploadRun::Issue_NotSent);
    QVERIFY2(unconfirmed.contains(QStringLiteral("S5")), qPrintable(unconfirmed.join(' ')));
    for (const QString &student : unconfirmed)
        QVERIFY(received.contains(student) && !held.contains(student));
    QVERIFY(!notSent.contains(QStringLiteral("S5")));
    QCOMPARE(m_run->scoreWritesAnswered(), held.size());
    QCOMPARE(held.size() + unconfirmed.size() + notSent.size(), 12);
    QVERIFY2(m_run->summary().contains(QStringLiteral(" %1 unconfirmed: ").arg(unconfirmed.size())),
             qPrintable(m_run->summary()));
}

void TestScoreUploadRun::scoreRowsThatCannotBeSentAreNamed_data()
{
    // Rows of the upload table: which have no remote ID. A remote registered
    // to no one ("#" rows) is no student and never named.
    QTest::addColumn<int>("students");
    QTest::addColumn<QList<int>>("withoutRemote");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("summary");
    QTest::newRow("one of three") << 3 << QList<int>{2} << int(ScoreUploadRun::End::Uploaded)
                                  << "2 of 3 scores sent, 1 not sent.";
    QTest::newRow("the only one") << 1 << QList<int>{1} << int(ScoreUploadRun::End::NoScores)
                                  << "0 of 1 scores sent, 1 not sent.";
    QTest::newRow("two of three") << 3 << QList<int>{1, 3} << int(ScoreUploadRun::End::Uploaded)
                                  << "1 of 3 scores sent, 2 not sent.";
}

void TestScoreUploadRun::scoreRowsThatCannotBeSentAreNamed()
{
    QFETCH(int, students);
    QFETCH(QList<int>, withoutRemote);
    QFETCH(int, end);
    QFETCH(QString, summary);
    TempWorkingFolder folder;
    FakeCanvas canvas(m_server);
    auto *connector = new CanvasIntegrator(m_run.get());
    connector->m_lmsUrl = m_server->baseUrl();
    connector->m_accessToken = canvas.token;
    ScoreTable table = scoredTable(students);
    for (int row : withoutRemote)
        table[row][3].clear();
    table.insert(students + 1, {"#0000005C", "#0000005C", "#0000005C", "#0000005C", "1.50"});
    m_run->start(connector, table, kSessions, QStringLiteral("77"), false);
    QTRY_COMPARE(int(m_run->end()), end);
    QCOMPARE(canvas.scorePuts().size(), students - withoutRemote.size());
    QVERIFY(m_run->needsReport());
    QCOMPARE(m_run->unsendableCount(), withoutRemote.size());
    QVERIFY2(m_run->summary().startsWith(summary), qPrintable(m_run->summary()));
    QList<QStringList> expected;
    for (int row : withoutRemote)
        expected << QStringList{QString::number(expected.size() + 1), ScoreUploadRun::Issue_NotSent, "77",
                                "Session 1_Total", QStringLiteral("S%1").arg(row), "2.50"};
    QCOMPARE(m_run->reportRows(), expected);
}

void TestScoreUploadRun::gatewayFailedWriteDroppedByCancelIsUnconfirmed_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("answeredAfterCancel");
    // A score write carries its grade comment: after a gateway's answer it is
    // not sent again, so no retry waits; a read or a plain value write would.
    QTest::newRow("504, cancel before the answer") << 504 << true;
    QTest::newRow("502, cancel before the answer") << 502 << true;
}

void TestScoreUploadRun::gatewayFailedWriteDroppedByCancelIsUnconfirmed()
{
    // A gateway answers student S5's score write 504 (or 502): it may have
    // passed the write on to Canvas. The cancel drops the retry, which must
    // not turn the write into "Not sent".
    QFETCH(int, status);
    QFETCH(bool, answeredAfterCancel);
    TempWorkingFolder folder;
    FakeCanvas canvas(m_server);
    canvas.assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                      {"published", true}}};
    const QByteArray path = "/api/v1/courses/C7/assignments/41/submissions/S5";
    m_server->route(path, [status, answeredAfterCancel](const FakeLmsServer::Request &) {
        FakeLmsServer::Reply reply = FakeLmsServer::Reply::withStatus(status, "<html>Gateway</html>");
        reply.contentType = "text/html";
        reply.delayMs = answeredAfterCancel ? 400 : 0;
        return reply;
    });
    CanvasIntegrator *connector = makeCanvas(canvas);
    connector->http().setRetryDelayMs(5000);
    QSignalSpy throttled(&connector->http(), &HttpCommunication::throttled);
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    m_run->start(connector, scoredTable(12), kSessions, QStringLiteral("C7"), false);
    if (answeredAfterCancel)
        QTRY_COMPARE(m_server->count(path), 1);
    else
        QTRY_COMPARE(throttled.size(), 1);
    QVERIFY(m_run->isRunning());
    m_run->cancel();
    // Long before the retry would have gone.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 3000);
    QCOMPARE(m_run->end(), ScoreUploadRun::End::Cancelled);
    QTest::qWait(100);
    QCOMPARE(m_server->count(path), 1);

    QStringList held;
    for (const FakeCanvas::Write &put : canvas.scorePuts())
        held << QString::fromUtf8(put.path.mid(put.path.lastIndexOf('/') + 1));
    const QStringList unconfirmed = studentsOf(ScoreUploadRun::Issue_Unconfirmed);
    const QStringList notSent = studentsOf(ScoreUploadRun::Issue_NotSent);
    QCOMPARE(unconfirmed, QStringList{"S5"});
    QVERIFY(!notSent.contains(QStringLiteral("S5")));
    QCOMPARE(m_run->scoreWritesAnswered(), held.size());
    QCOMPARE(held.size() + unconfirmed.size() + notSent.size(), 12);
    QVERIFY2(m_run->summary().contains(QStringLiteral(" 1 unconfirmed: ")), qPrintable(m_run->summary()));
}

void TestScoreUploadRun::summaryAccountsForEveryRow_data()
{
    // Four students; those named in zeros have 0.00 (or nothing) in every
    // column and stay home. A "#" row is a remote registered to no one, no
    // student. Every student is counted in the summary.
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<QList<int>>("zeros");
    QTest::addColumn<QString>("summary");
    const QString home = QStringLiteral(" %1 student(s) had no score to send (0.00 or empty): nothing was sent for them.");
    QTest::newRow("plug-in, one at 0.00") << true << QList<int>{2} << "3 of 4 students sent, 0 not sent." + home.arg(1);
    QTest::newRow("plug-in, two without a figure") << true << QList<int>{1, 4}
                                                   << "2 of 4 students sent, 0 not sent." + home.arg(2);
    QTest::newRow("plug-in, all with a figure") << true << QList<int>{} << "4 of 4 students sent, 0 not sent.";
    const QString homeScores =
        QStringLiteral(" %1 score(s) had nothing to send (0.00 or empty): the LMS keeps what it holds for them.");
    QTest::newRow("Canvas, one at 0.00") << false << QList<int>{2} << "3 of 3 scores sent, 0 not sent." + homeScores.arg(1);
    QTest::newRow("Canvas, all with a figure") << false << QList<int>{} << "4 of 4 scores sent, 0 not sent.";
}

void TestScoreUploadRun::summaryAccountsForEveryRow()
{
    QFETCH(bool, chunked);
    QFETCH(QList<int>, zeros);
    QFETCH(QString, summary);
    TempWorkingFolder folder;
    FakeCanvas canvas(m_server);
    canvas.assignments = {QJsonObject{{"id", 41}, {"name", "Session 1_Total"}, {"points_possible", 10},
                                      {"published", true}}};
    ScoreTable table = scoredTable(4);
    for (int row : zeros)
        table[row][4] = row == 4 ? QString() : QStringLiteral("0.00");
    table.insert(5, {"#0000005C", "#0000005C", "#0000005C", "#0000005C", "0.00"});
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    m_run->start(chunked ? static_cast<LMSIntegrator *>(makeConnector()) : makeCanvas(canvas), table, kSessions,
                 QStringLiteral("C7"), chunked);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(m_run->end(), ScoreUploadRun::End::Uploaded);
    int received = canvas.scorePuts().size();
    for (const QString &document : qAsConst(m_plugin->uploadedDocuments))
        received += document.count(QStringLiteral("<user id="));
    QCOMPARE(received, 4 - zeros.size());
    QCOMPARE(m_run->summary(), summary);
    QCOMPARE(m_run->studentsWithNothingToSend(), zeros.size());
    QCOMPARE(m_run->reportRows(), QList<QStringList>());
}

void TestScoreUploadRun::summaryCountsScoresLeftHome()
{
    // Canvas is written score by score: a 0.00 or an empty cell beside a
    // student's figures stays home too, and the summary counts each.
    TempWorkingFolder folder;
    FakeCanvas canvas(m_server);
    for (int s = 1; s <= 2; ++s)
        canvas.assignments << QJsonObject{{"id", 40 + s}, {"name", QStringLiteral("Session %1_Total").arg(s)},
                                          {"points_possible", 10}, {"published", true}};
    const UploadSessionTable sessions{{1, {"10.00", "Session 1", "6.00", "4.00"}},
                                      {2, {"10.00", "Session 2", "6.00", "4.00"}}};
    ScoreTable table{{0, {"Last Name", "First Name", "Student ID", "Remote ID", "1_Total", "2_Total"}},
                     {1, {"=Doe, \"A\"", "Ann", "S1", "R1", "2.50", "0.00"}},
                     {2, {"Berg", "Ola", "S2", "R2", "0.00", "0.00"}},
                     {3, {"Cher", "", "S3", "R3", "-1.00", ""}},
                     {4, {"Lund", "Åsa", "S4", "R4", "2.50", "2.50"}},
                     {5, {"#0000005C", "#0000005C", "#0000005C", "#0000005C", "0.00", "0.00"}}};
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    m_run->start(makeCanvas(canvas), table, sessions, QStringLiteral("C7"), false);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(m_run->end(), ScoreUploadRun::End::Uploaded);
    QCOMPARE(canvas.scorePuts().size(), 4);
    QCOMPARE(m_run->summary(), QStringLiteral("4 of 4 scores sent, 0 not sent. 4 score(s) had nothing to send "
                                              "(0.00 or empty): the LMS keeps what it holds for them."));
}

void TestScoreUploadRun::summaryAfterARestartCountsEachScoreOnce()
{
    // Canvas refuses connections for three seconds among the writes: the
    // writes met by it go again, and the summary counts every score once,
    // the cells that stayed home as cells.
    TempWorkingFolder folder;
    m_server->setKeepAlive(5000);
    m_server->setLatencyMs(20);
    FakeCanvas canvas(m_server);
    for (int s = 1; s <= 2; ++s)
        canvas.assignments << QJsonObject{{"id", 40 + s}, {"name", QStringLiteral("Session %1_Total").arg(s)},
                                          {"points_possible", 10 * s}, {"published", true}};
    int writes = 0;
    connect(m_server, &FakeLmsServer::requestReceived, this, [&](const QByteArray &path) {
        if (path.contains("/submissions/") && ++writes == 20)
            m_server->restartFor(3000);
    });
    const int students = 28;
    const ScoreTable table = uploadScores(students, 2);
    int toSend = 0;
    int home = 0;
    for (int row = 1; row <= students; ++row) {
        const QStringList cells = table.value(row);
        if (cells.value(2).startsWith(QLatin1Char('#')) || cells.value(0).startsWith(QLatin1Char('#')))
            continue;
        for (int c = 4; c < cells.size(); ++c)
            (LMSIntegrator::isScoreToSend(cells.at(c)) ? toSend : home) += 1;
    }
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    m_run->start(makeCanvas(canvas), table, uploadSessions(2), QStringLiteral("77"), false);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 120000);
    QVERIFY2(m_run->end() == ScoreUploadRun::End::Uploaded, qPrintable(m_run->summary()));
    QMap<QByteArray, int> stored;
    for (const FakeCanvas::Write &write : canvas.scorePuts())
        ++stored[write.path];
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        QVERIFY2(it.value() == 1, it.key() + " stored twice");
    QString expected = QStringLiteral("%1 of %1 scores sent, 0 not sent.").arg(toSend);
    if (home > 0)
        expected += QStringLiteral(" %1 score(s) had nothing to send (0.00 or empty): the LMS keeps what it holds "
                                   "for them.").arg(home);
    QCOMPARE(m_run->summary(), expected);
}

void TestScoreUploadRun::cancelCountsEveryScoreAsTheLmsHoldsIt_data()
{
    QTest::addColumn<QString>("lms");
    // When the cancel comes: while the LMS restarts (writes refused, waiting
    // to go again, and writes whose answers the restart lost, waiting to be
    // read back), while a write whose answer was lost is being read back,
    // or while the first writes are under way.
    QTest::addColumn<QString>("when");
    QTest::newRow("Canvas, during a restart") << "canvas" << "restart";
    QTest::newRow("Canvas, during a read-back") << "canvas" << "read-back";
    QTest::newRow("Canvas, writes under way") << "canvas" << "under way";
    QTest::newRow("Desire2Learn, during a restart") << "d2l" << "restart";
    // As the LMS is back from a restart, with writes still waiting to go again.
    QTest::newRow("Desire2Learn, as a restart ends") << "d2l" << "restart over";
    QTest::newRow("Desire2Learn, writes under way") << "d2l" << "under way";
    // As the last write reaches the LMS, and a second press right after the first.
    QTest::newRow("Canvas, at the last write") << "canvas" << "last write";
    QTest::newRow("Desire2Learn, at the last write") << "d2l" << "last write";
    QTest::newRow("Canvas, twice during a restart") << "canvas" << "restart twice";
    QTest::newRow("Desire2Learn, twice during a restart") << "d2l" << "restart twice";
    QTest::newRow("Desire2Learn, twice with writes under way") << "d2l" << "under way twice";
    // While the read of what Canvas holds waits for its answer (the press
    // comes from within that wait), once, twice, and with the window closed
    // on it: the connector deleted, with or without the cancel first.
    QTest::newRow("Canvas, while a read-back waits") << "canvas" << "reading";
    QTest::newRow("Canvas, twice while a read-back waits") << "canvas" << "reading twice";
    QTest::newRow("Canvas, closed while a read-back waits") << "canvas" << "reading closed";
    QTest::newRow("Canvas, deleted while a read-back waits") << "canvas" << "reading deleted";
    // While a server limiting its connections resets the fifth, and while a
    // front end answers 503 to a fifth request at once.
    QTest::newRow("Canvas, four connections") << "canvas" << "four connections";
    QTest::newRow("Desire2Learn, four connections") << "d2l" << "four connections";
    QTest::newRow("Canvas, 503 front end") << "canvas" << "busy front end";
    QTest::newRow("Desire2Learn, 503 front end") << "d2l" << "busy front end";
    // Over TLS, during a restart and while a read-back waits.
    QTest::newRow("Canvas over TLS, during a restart") << "canvas tls" << "restart";
    QTest::newRow("Desire2Learn over TLS, during a restart") << "d2l tls" << "restart";
    QTest::newRow("Canvas over TLS, while a read-back waits") << "canvas tls" << "reading";
    // A write closed unanswered and not carried out is read back, then goes
    // again alone once the kept connections are closed: the cancel comes
    // while its read is under way, while it waits for those connections,
    // and as it leaves; twice, and with the window closed on it.
    QTest::newRow("Canvas, while a write sent again is read") << "canvas" << "resend-reading";
    QTest::newRow("Canvas, while a write sent again waits") << "canvas" << "resend-waits";
    QTest::newRow("Canvas, as a write sent again goes") << "canvas" << "resend-goes";
    QTest::newRow("Canvas, twice while a write sent again waits") << "canvas" << "resend-waits twice";
    QTest::newRow("Canvas, closed while a write sent again waits") << "canvas" << "resend-waits closed";
    QTest::newRow("Canvas, deleted while a write sent again waits") << "canvas" << "resend-waits deleted";
    QTest::newRow("Canvas, closed as a write sent again goes") << "canvas" << "resend-goes closed";
    QTest::newRow("Desire2Learn, as a write sent again goes") << "d2l" << "resend-goes";
    QTest::newRow("Desire2Learn, deleted as a write sent again goes") << "d2l" << "resend-goes deleted";
    QTest::newRow("Canvas over TLS, while a write sent again waits") << "canvas tls" << "resend-waits";
    QTest::newRow("Desire2Learn over TLS, as a write sent again goes") << "d2l tls" << "resend-goes";
    // A write closed unanswered whose read is reset too: the read goes again
    // alone, after a pause, once nothing else is under way. The cancel comes
    // during that pause, once the writes under way are done and the read
    // waits for the kept connections to close, and as the read goes.
    QTest::newRow("Canvas, while a read due alone pauses") << "canvas" << "read-alone-pauses";
    QTest::newRow("Canvas, while a read due alone waits") << "canvas" << "read-alone-waits";
    QTest::newRow("Canvas, as a read due alone goes") << "canvas" << "read-alone-goes";
    QTest::newRow("Canvas, twice while a read due alone waits") << "canvas" << "read-alone-waits twice";
    QTest::newRow("Canvas, deleted while a read due alone waits") << "canvas" << "read-alone-waits deleted";
    QTest::newRow("Canvas, closed as a read due alone goes") << "canvas" << "read-alone-goes closed";
    QTest::newRow("Canvas over TLS, as a read due alone goes") << "canvas tls" << "read-alone-goes";
    // A server limiting each client to four connections restarts.
    QTest::newRow("Canvas, four connections and a restart") << "canvas" << "limited restart";
    QTest::newRow("Desire2Learn, four connections and a restart") << "d2l" << "limited restart";
    QTest::newRow("Canvas over TLS, four connections and a restart") << "canvas tls" << "limited restart";
}

void TestScoreUploadRun::cancelCountsEveryScoreAsTheLmsHoldsIt()
{
    QFETCH(QString, lms);
    QFETCH(QString, when);
    TempWorkingFolder folder;
    if (lms.endsWith(QLatin1String(" tls"))) {
        lms.chop(4);
        const TestCertificates *certificates = trustedTestCertificates();
        if (!certificates)
            QSKIP("no test certificates (openssl missing)");
        m_plugin.reset();
        delete m_server;
        m_server = new FakeLmsServer;
        QVERIFY(m_server->listenTls(certificates->serverCert(), certificates->serverKey()));
    }
    m_server->setKeepAlive(5000);
    m_server->setLatencyMs(20);
    const bool limited = when.startsWith(QLatin1String("limited "));
    if (limited)
        when = when.mid(8);
    if (when == QLatin1String("four connections") || limited)
        m_server->setMostConnections(4);
    else if (when == QLatin1String("busy front end"))
        m_server->setMostAnswering(4);
    const int students = 30;
    const int sessions = 10;
    const ScoreTable table = uploadScores(students, sessions);
    const UploadSessionTable sessionTable = uploadSessions(sessions);
    std::unique_ptr<FakeCanvas> canvas;
    std::unique_ptr<FakeD2L> d2l;
    LMSIntegrator *connector = nullptr;
    QByteArray writeMark;
    // Grade item id to name, as the LMS holds them.
    QHash<QString, QString> items;
    if (lms == QLatin1String("canvas")) {
        canvas.reset(new FakeCanvas(m_server));
        for (int s = 1; s <= sessions; ++s) {
            const QString item = QStringLiteral("%1_Total").arg(sessionTable.value(s).value(1));
            canvas->assignments << QJsonObject{{"id", 40 + s}, {"name", item}, {"points_possible", 10 * s},
                                               {"published", true}};
            items.insert(QString::number(40 + s), item);
        }
        connector = makeCanvas(*canvas);
        // A write closed unanswered and not found goes again once a read
        // after its deadline finds it absent still: a short one.
        connector->http().setDeadlineMs(3000 * sanitizerSlowdown());
        writeMark = "/submissions/";
    } else {
        d2l.reset(new FakeD2L(m_server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey));
        for (int s = 1; s <= sessions; ++s) {
            const QString item = QStringLiteral("%1_Total").arg(sessionTable.value(s).value(1));
            d2l->gradeItems << QJsonObject{{"Id", 500 + s}, {"Name", item}, {"MaxPoints", 10 * s},
                                           {"GradeType", "Numeric"}};
            items.insert(QString::number(500 + s), item);
        }
        auto *rest = new D2LIntegrator(m_run.get());
        rest->m_lmsUrl = m_server->baseUrl();
        rest->m_d2lUserId = d2l->userId;
        rest->m_d2lUserKey = d2l->userKey;
        connector = rest;
        writeMark = "/values/";
    }
    bool cancelled = false;
    int writes = 0;
    // Writes that reached the LMS after the cancel, and those it could still let through.
    int writesAfterCancel = 0;
    int underWayAtCancel = 0;
    // Writes neither under way nor settled at the cancel: waiting to go
    // again, or to be read back, or being read.
    int waitingAtCancel = 0;
    const bool twice = when.endsWith(QLatin1String(" twice"));
    if (twice)
        when.chop(6);
    // The window closed: the connector deleted as its owner goes, after the
    // cancel its closing presses, or with nothing pressed.
    const bool closed = when.endsWith(QLatin1String(" closed"));
    const bool deleted = when.endsWith(QLatin1String(" deleted"));
    if (closed || deleted)
        when = when.section(QLatin1Char(' '), 0, 0);
    QElapsedTimer sinceCancel;
    QElapsedTimer sinceStart;
    sinceStart.start();
    const auto pressCancel = [&] {
        if (cancelled)
            return;
        cancelled = true;
        sinceCancel.start();
        qInfo("cancel after %d writes, %d ms into the run", writes, int(sinceStart.elapsed()));
        underWayAtCancel = connector->scoreWritesInFlight();
        waitingAtCancel = connector->unansweredScoreWrites(true).size() - underWayAtCancel;
        if (!deleted)
            m_run->cancel();
        if (twice)
            m_run->cancel();
        if (closed || deleted)
            delete connector;
    };
    QElapsedTimer sinceRestart;
    connect(m_server, &FakeLmsServer::requestReceived, this, [&](const QByteArray &path) {
        // The first request read once the restart is over: the LMS is back.
        if (when == QLatin1String("restart over") && sinceRestart.isValid() && !cancelled
            && sinceRestart.elapsed() >= 2000) {
            sinceRestart.invalidate();
            QTimer::singleShot(0, this, pressCancel);
        }
        // Writes only: Desire2Learn reads grade values under the same path.
        if (!path.contains(writeMark) || m_server->requests().constLast().method != "PUT")
            return;
        if (cancelled) {
            ++writesAfterCancel;
            return;
        }
        ++writes;
        if ((when == QLatin1String("four connections") || when == QLatin1String("busy front end")) && writes == 40)
            QTimer::singleShot(300, this, pressCancel);
        if (when == QLatin1String("restart") && writes == 40) {
            m_server->restartFor(3000);
            QTimer::singleShot(700, this, pressCancel);
        } else if (when == QLatin1String("restart over") && writes == 40) {
            m_server->restartFor(3000);
            sinceRestart.start();
        } else if (when == QLatin1String("last write") && writes == connector->scoreWrites()) {
            QTimer::singleShot(0, this, pressCancel);
        }
    });
    if (when == QLatin1String("reading")) {
        connect(m_server, &FakeLmsServer::requestReceived, this, [&](const QByteArray &path) {
            if (!cancelled && path.contains(writeMark) && m_server->requests().constLast().method == "GET")
                QTimer::singleShot(200, this, pressCancel);
        });
    }
    // The write sent again: its path, its copies that reached the LMS, and
    // whether it was read back.
    const bool resend = when.startsWith(QLatin1String("resend-"));
    QByteArray victim;
    int victimPuts = 0;
    bool victimRead = false;
    int putsSeen = 0;
    QTimer waitingAlone;
    if (resend) {
        m_server->setAftermath(
            [&](const FakeLmsServer::Request &request) {
                if (request.method != "PUT" || !request.path.contains(writeMark) || ++putsSeen != 25)
                    return false;
                // Picked after it was counted as received.
                victim = request.path;
                victimPuts = 1;
                return true;
            },
            FakeLmsServer::Reply::of(FakeLmsServer::Reply::Hangup), false);
        connect(m_server, &FakeLmsServer::requestReceived, this, [&](const QByteArray &path) {
            const QByteArray method = m_server->requests().constLast().method;
            if (victim.isEmpty() || cancelled)
                return;
            if (method == "PUT" && path == victim) {
                ++victimPuts;
                if (when == QLatin1String("resend-goes") && victimPuts == 2)
                    QTimer::singleShot(0, this, pressCancel);
            } else if (method == "GET" && victimPuts == 1 && path.contains(writeMark) && !victimRead) {
                victimRead = true;
                if (when == QLatin1String("resend-reading"))
                    QTimer::singleShot(0, this, pressCancel);
                else if (when == QLatin1String("resend-waits"))
                    waitingAlone.start(0);
            }
        });
        // Read back and found absent, it waits with nothing else under way.
        connect(&waitingAlone, &QTimer::timeout, this, [&] {
            if (!cancelled && victimPuts == 1 && connector->scoreWritesInFlight() == 0) {
                waitingAlone.stop();
                pressCancel();
            }
        });
    }
    // The write whose read is reset: its path, and the reads of it that reached the LMS.
    const bool readAlone = when.startsWith(QLatin1String("read-alone-"));
    QByteArray readVictim;
    int victimReads = 0;
    QTimer readWaits;
    // The read of what Canvas holds (not the one telling a close from a challenge).
    const auto isVictimRead = [&](const FakeLmsServer::Request &request) {
        return !readVictim.isEmpty() && request.method == "GET" && request.target.startsWith(readVictim + "?include");
    };
    if (readAlone) {
        int seen = 0;
        m_server->setAftermath(
            [&](const FakeLmsServer::Request &request) {
                if (request.method == "PUT" && request.path.contains(writeMark) && ++seen == 25) {
                    readVictim = request.path;
                    m_server->setAftermathReply(FakeLmsServer::Reply::of(FakeLmsServer::Reply::Hangup));
                    return true;
                }
                if (!isVictimRead(request) || ++victimReads != 1)
                    return false;
                m_server->setAftermathReply(FakeLmsServer::Reply::of(FakeLmsServer::Reply::Close));
                if (when == QLatin1String("read-alone-pauses"))
                    QTimer::singleShot(200, this, pressCancel);
                else if (when == QLatin1String("read-alone-waits"))
                    readWaits.start(0);
                return true;
            },
            FakeLmsServer::Reply::of(FakeLmsServer::Reply::Hangup));
        connect(m_server, &FakeLmsServer::requestReceived, this, [&] {
            // A wait too short for the poll below on a loaded machine: the cancel comes as the read goes.
            if (!cancelled && isVictimRead(m_server->requests().constLast()) && victimReads == 1
                && when != QLatin1String("read-alone-pauses"))
                QTimer::singleShot(0, this, pressCancel);
            // The write's own read not reset (Qt sent the write again itself): late, but a cancel all the same.
            if (!cancelled && writes >= 150)
                QTimer::singleShot(0, this, pressCancel);
        });
        // The read waits, its pause over or every other write done, with nothing under way.
        connect(&readWaits, &QTimer::timeout, this, [&] {
            if (!cancelled && victimReads == 1 && connector->scoreWritesInFlight() == 0) {
                readWaits.stop();
                pressCancel();
            }
        });
    }
    if (when == QLatin1String("read-back") || when == QLatin1String("reading")) {
        // The 25th write is carried out and its connection closed unanswered;
        // the read of what Canvas holds is never answered.
        canvas->submissionReadStalls = true;
        int seen = 0;
        m_server->setAftermath(
            [&](const FakeLmsServer::Request &request) {
                return request.method == "PUT" && request.path.contains(writeMark) && ++seen == 25;
            },
            FakeLmsServer::Reply::of(FakeLmsServer::Reply::Hangup));
    }
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    // Where a run that is slow to end stands.
    QTimer slow;
    connect(&slow, &QTimer::timeout, this, [&] {
        const int underWay = (closed || deleted) && cancelled ? -1 : connector->scoreWritesInFlight();
        qInfo("%lld ms: %d writes, %d requests, %d unanswered, %d under way, cancelled %d", sinceStart.elapsed(), writes,
              int(m_server->requests().size()), m_server->pendingCount(), underWay, int(cancelled));
        const QList<FakeLmsServer::Request> seen = m_server->requests();
        for (int i = qMax(0, int(seen.size()) - 4); i < seen.size(); ++i)
            qInfo("  %s %s", seen.at(i).method.constData(), seen.at(i).target.constData());
    });
    slow.start(15000);
    m_run->start(connector, table, sessionTable, QStringLiteral("77"), false);
    if (when == QLatin1String("read-back")) {
        QTRY_VERIFY_WITH_TIMEOUT(m_server->requests().size() > 0 && [&] {
            for (const FakeLmsServer::Request &request : m_server->requests())
                if (request.method == "GET" && request.path.contains(writeMark))
                    return true;
            return false;
        }(), 20000);
        pressCancel();
    } else if (when == QLatin1String("under way")) {
        QTRY_VERIFY_WITH_TIMEOUT(writes >= 12, 20000);
        pressCancel();
    }
    QTRY_VERIFY_WITH_TIMEOUT(cancelled || finished.size() > 0, 60000);
    // Whatever it still waits for, a cancel ends the run within seconds: an
    // answer the LMS keeps back is waited for a short while only.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QVERIFY(cancelled);
    qInfo("ended %lld ms after the cancel", sinceCancel.elapsed());
    // A connector gone with nothing pressed ends the run as a failure.
    QVERIFY2(m_run->end() == (deleted ? ScoreUploadRun::End::Failed : ScoreUploadRun::End::Cancelled),
             qPrintable(m_run->summary()));
    // Nothing new leaves after the cancel: only what was already on its way arrives.
    QVERIFY2(writesAfterCancel <= underWayAtCancel,
             qPrintable(QStringLiteral("%1 writes after the cancel, %2 under way").arg(writesAfterCancel).arg(underWayAtCancel)));

    // What the LMS holds, by grade item name and student.
    QSet<QPair<QString, QString>> held;
    if (canvas) {
        held = heldOnCanvas(*canvas, items);
        for (auto it = canvas->heldSubmissions.constBegin(); it != canvas->heldSubmissions.constEnd(); ++it) {
            // Each write adds its comment: two say a score was applied twice.
            QVERIFY2(it.value().value(QStringLiteral("submission_comments")).toArray().size() <= 1,
                     qPrintable(it.key() + " applied twice"));
        }
    } else {
        for (auto item = d2l->gradeValues.constBegin(); item != d2l->gradeValues.constEnd(); ++item) {
            for (auto value = item.value().constBegin(); value != item.value().constEnd(); ++value)
                held.insert(qMakePair(items.value(item.key()), value.key()));
        }
    }
    // Every score of the table to send, and what the report says of it.
    const QSet<Score> toSend = scoresToSend(table, students, [&](int c) {
        return items.value(QString::number((canvas ? 40 : 500) + c - 3));
    });
    ReportedScores reported;
    checkReport(*m_run, toSend, held, &reported);
    if (QTest::currentTestFailed())
        return;
    const QSet<Score> &sent = reported.sent;
    const QSet<Score> &notSent = reported.notSent;
    const QSet<Score> &unconfirmed = reported.unconfirmed;
    QString summary = QStringLiteral("%1 of %2 scores sent, %3 not sent.")
                          .arg(sent.size())
                          .arg(toSend.size())
                          .arg(notSent.size());
    QVERIFY2(m_run->summary().startsWith(summary), qPrintable(m_run->summary()));
    if (!unconfirmed.isEmpty())
        QVERIFY(m_run->summary().contains(
            QStringLiteral("%1 unconfirmed: sent, but the LMS did not confirm them.").arg(unconfirmed.size())));
    if (when == QLatin1String("restart")) {
        // The restart met writes: some waited to go again, and the report still names each.
        QVERIFY(notSent.size() > 0);
        QVERIFY(sent.size() >= 30);
    }
    qInfo("%d sent, %d not sent, %d unconfirmed of %d; the LMS holds %d; %d waited at the cancel", sent.size(),
          notSent.size(), unconfirmed.size(), toSend.size(), held.size(), waitingAtCancel);
    if (resend) {
        // The cancel came at the moment meant: the write went again only
        // when it was under way at the cancel.
        QVERIFY(victimRead || !canvas);
        QCOMPARE(victimPuts, when == QLatin1String("resend-goes") ? 2 : 1);
    }
    if (when == QLatin1String("restart over")) {
        // Writes that waited to go again may have been carried out before
        // the restart reset their connections; the LMS, back, says which.
        QVERIFY2(waitingAtCancel > 0, "no write waited at the cancel");
        QCOMPARE(unconfirmed, {});
        QCOMPARE(sent, held);
    }
}

void TestScoreUploadRun::proxyGoneMidRunIsNamedAndEveryScoreCounted_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<bool>("tls");
    // dies: the proxy stops, its connections and tunnels dropped, and
    // refuses connections from then on; drops: it drops every connection and
    // closes each CONNECT after reading it.
    QTest::addColumn<QString>("fault");
    const QString pt = QStringLiteral("TallyvoxLite_pt_BR");
    using S = AuthenticatingProxy::Scheme;
    QTest::newRow("plain LMS, Basic proxy dies") << QString() << int(S::Basic) << false << "dies";
    QTest::newRow("plain LMS, Digest proxy dies, Portuguese") << pt << int(S::Digest) << false << "dies";
    QTest::newRow("HTTPS LMS, NTLM proxy dies, Portuguese") << pt << int(S::Ntlm) << true << "dies";
    QTest::newRow("HTTPS LMS, Digest proxy dies") << QString() << int(S::Digest) << true << "dies";
    QTest::newRow("HTTPS LMS, Basic proxy drops its tunnels") << QString() << int(S::Basic) << true << "drops";
}

void TestScoreUploadRun::proxyGoneMidRunIsNamedAndEveryScoreCounted()
{
    // The school's proxy goes down in the middle of a Canvas upload: the
    // teacher is told in her language, within seconds, that the proxy could
    // not be reached, not the LMS; each score is in one row, as Canvas holds it.
    QFETCH(QString, catalogue);
    QFETCH(int, scheme);
    QFETCH(bool, tls);
    QFETCH(QString, fault);
    TempWorkingFolder folder;
    FakeLmsServer server;
    LISTEN_PLAIN_OR_TLS(server, tls);
    server.setKeepAlive(5000);
    server.setLatencyMs(20);
    // An accented password, held as Qt gives it: Latin-1 for Basic and
    // Digest, UTF-16 for NTLM.
    const QString password = QString::fromUtf8("p\xc3\xa3o=1");
    AuthenticatingProxy proxy(server.port(), "d.o'neil",
                              AuthenticatingProxy::Scheme(scheme) == AuthenticatingProxy::Scheme::Ntlm
                                  ? password.toUtf8()
                                  : password.toLatin1());
    proxy.setScheme(AuthenticatingProxy::Scheme(scheme));
    QVERIFY(proxy.listen());
    const QString address = QStringLiteral("127.0.0.1:%1").arg(proxy.port());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     proxy.port(), QStringLiteral("d.o'neil"),
                                                     password));
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    const QString expected = LMSIntegrator::lmsText(LMSIntegrator::ErrorMessage_ProxyUnreached).arg(address);
    QCOMPARE(expected == LMSIntegrator::ErrorMessage_ProxyUnreached.arg(address), catalogue.isEmpty());

    const int students = 30;
    const int sessions = 3;
    const ScoreTable table = uploadScores(students, sessions);
    const UploadSessionTable sessionTable = uploadSessions(sessions);
    FakeCanvas canvas(&server);
    QHash<QString, QString> items;
    for (int s = 1; s <= sessions; ++s) {
        const QString item = QStringLiteral("%1_Total").arg(sessionTable.value(s).value(1));
        canvas.assignments << QJsonObject{{"id", 40 + s}, {"name", item}, {"points_possible", 10 * s},
                                          {"published", true}};
        items.insert(QString::number(40 + s), item);
    }
    auto *connector = new CanvasIntegrator(m_run.get());
    connector->m_lmsUrl = QStringLiteral("%1://lms.tallyvox.test/").arg(tls ? "https" : "http");
    connector->m_accessToken = canvas.token;
    int writes = 0;
    QElapsedTimer sinceFault;
    connect(&server, &FakeLmsServer::requestReceived, this, [&](const QByteArray &path) {
        if (!path.contains("/submissions/") || server.requests().constLast().method != "PUT" || ++writes != 20)
            return;
        sinceFault.start();
        if (fault == QLatin1String("dies"))
            proxy.stop();
        else
            proxy.dropTunnels();
    });
    QSignalSpy finished(m_run.get(), &ScoreUploadRun::finished);
    m_run->start(connector, table, sessionTable, QStringLiteral("77"), false);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 90000);
    QVERIFY(sinceFault.isValid());
    const qint64 toldMs = sinceFault.elapsed();
    qInfo("told in %lld ms after the proxy went: %s | %s", toldMs, qPrintable(m_run->errorText()),
          qPrintable(m_run->summary()));
    QCOMPARE(m_run->end(), ScoreUploadRun::End::Failed);
    // Through a tunnel Qt reports the proxy refusing a connection as an
    // unknown network error, and waits out its deadline on a CONNECT the
    // proxy closed.
    QVERIFY2(m_run->errorText().contains(expected), qPrintable(m_run->errorText()));
    QVERIFY2(toldMs < 20000, qPrintable(QString::number(toldMs)));

    const QSet<Score> held = heldOnCanvas(canvas, items);
    const QSet<Score> toSend =
        scoresToSend(table, students, [&](int c) { return items.value(QString::number(40 + c - 3)); });
    ReportedScores reported;
    checkReport(*m_run, toSend, held, &reported);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(reported.notSent.size() > 0);
    // No score applied twice.
    const QStringList twice = canvas.scoresStoredTwice();
    QVERIFY2(twice.isEmpty(), qPrintable(twice.join('\n')));
    qInfo("%d sent, %d not sent, %d unconfirmed of %d; Canvas holds %d", reported.sent.size(),
          reported.notSent.size(), reported.unconfirmed.size(), toSend.size(), held.size());
}

QTEST_GUILESS_MAIN(TestScoreUploadRun)
#include "tst_scoreuploadrun.moc"
