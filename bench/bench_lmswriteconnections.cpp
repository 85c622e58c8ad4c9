// Whole score uploads over TLS (the test CA) through a relay adding a network
// delay each way (TCP and TLS handshakes included): Canvas, whose score
// writes add a comment and so are never sent twice, against Desire2Learn,
// whose writes set a value and may be, both with writes under way on kept
// connections; and Canvas one at a time. Client, server and relay share this
// process; the server's TLS work is on the client's thread. Prints each run's
// time and the connections (handshakes) it opened, Canvas against
// Desire2Learn (goal: at most 1.5x) and against one at a time (goal: at
// least 6x), and whether every score was stored once.
// TALLYVOX_BENCH_UPLOAD_STUDENTS and TALLYVOX_BENCH_UPLOAD_SESSIONS set the
// course (default 60 x 10); TALLYVOX_BENCH_DELAY_MS the delay (default 20).
#include "lmsbenchmain.h"

#include "lms/canvasintegrator.h"
#include "lms/d2lintegrator.h"
#include "support/delayrelay.h"
#include "support/fakecanvas.h"
#include "support/faked2l.h"
#include "support/testcertificates.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QSslConfiguration>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const double kGoalAgainstD2L = 1.5;
const double kGoalAgainstOneAtATime = 6.0;

int setting(const char *name, int fallback)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue(name, &ok);
    return ok && asked > 0 ? asked : fallback;
}

int students() { return setting("TALLYVOX_BENCH_UPLOAD_STUDENTS", 60); }
int sessions() { return setting("TALLYVOX_BENCH_UPLOAD_SESSIONS", 10); }
int delayMs() { return setting("TALLYVOX_BENCH_DELAY_MS", 20); }

const TestCertificates *certificates()
{
    static std::unique_ptr<TestCertificates> made;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto created = std::make_unique<TestCertificates>();
        if (created->create()) {
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.addCaCertificates(created->caFile());
            QSslConfiguration::setDefaultConfiguration(config);
            made = std::move(created);
        } else {
            std::fprintf(stderr, "test certificates: %s\n", qPrintable(created->error()));
        }
    }
    return made.get();
}

// Every student scores in every session (none left at zero, none without a remote ID).
ScoreTable scoreTable()
{
    ScoreTable table;
    QStringList header{"Last Name", "First Name", "Student ID", "Remote ID"};
    for (int s = 1; s <= sessions(); ++s)
        header << QStringLiteral("%1_Total").arg(s);
    table.insert(0, header);
    for (int i = 1; i <= students(); ++i) {
        QStringList row{QStringLiteral("Last%1").arg(i), QStringLiteral("First%1").arg(i), QStringLiteral("S%1").arg(i),
                        QStringLiteral("R%1").arg(i)};
        for (int s = 1; s <= sessions(); ++s)
            row << QString::number(1 + (i + s) % 9) + ".5";
        table.insert(i, row);
    }
    return table;
}

UploadSessionTable sessionTable()
{
    UploadSessionTable table;
    for (int s = 1; s <= sessions(); ++s)
        table.insert(s, {QStringLiteral("10.00"), QStringLiteral("Lecture %1").arg(s), QStringLiteral("6.00"),
                         QStringLiteral("4.00")});
    return table;
}

struct Outcome
{
    double seconds = 0;
    bool uploaded = false;
    int connections = 0;
    int stored = 0;       // score writes the LMS carried out
    int distinct = 0;     // scores among them
};

// Runs an upload to its end, chunk after chunk as the synchronisation does.
bool runUpload(LMSIntegrator *connector, double *seconds)
{
    const ScoreTable scores = scoreTable();
    bool uploaded = false;
    bool more = true;
    bool answered = false;
    int nextRow = 1;
    QEventLoop loop;
    QObject::connect(connector, &LMSIntegrator::on_completedGradesUpload, &loop, [&](QList<QStringList> issues) {
        uploaded = issues.isEmpty();
        more = uploaded && nextRow < students();
        answered = true;
        loop.quit();
    });
    auto stop = [&] {
        uploaded = false;
        more = false;
        answered = true;
        loop.quit();
    };
    QObject::connect(connector, &LMSIntegrator::on_errReturnedGradesUpload, &loop, stop);
    QObject::connect(connector, &LMSIntegrator::on_noScoresToUpload, &loop, stop);
    QElapsedTimer clock;
    clock.start();
    while (more) {
        answered = false;
        connector->uploadGrades(scores, sessionTable(), QStringLiteral("77"), nextRow, 30, false);
        if (!answered)
            loop.exec();
        ++nextRow;
    }
    *seconds = clock.elapsed() / 1000.0;
    return uploaded;
}

Outcome run(bool canvasLms, int inFlight)
{
    Outcome outcome;
    const TestCertificates *tls = certificates();
    FakeLmsServer server;
    if (!tls || !server.listenTls(tls->serverCert(), tls->serverKey()))
        return outcome;
    // As a web server keeps connections: long enough for the whole run.
    server.setKeepAlive(30000);
    DelayRelay relay(server.port(), delayMs());
    if (!relay.start())
        return outcome;
    const QString url = relay.baseUrl().replace(QStringLiteral("http://"), QStringLiteral("https://"));
    QStringList stored;
    if (canvasLms) {
        FakeCanvas canvas(&server);
        CanvasIntegrator connector;
        connector.m_lmsUrl = url;
        connector.m_accessToken = canvas.token;
        connector.setMaxScoreWritesInFlight(inFlight);
        outcome.uploaded = runUpload(&connector, &outcome.seconds);
        for (const FakeCanvas::Write &write : canvas.scorePuts())
            stored << QString::fromUtf8(write.path);
    } else {
        FakeD2L d2l(&server, D2LIntegrator::d2l_AppID, D2LIntegrator::d2l_AppKey);
        D2LIntegrator connector;
        connector.m_lmsUrl = url;
        connector.m_d2lUserId = d2l.userId;
        connector.m_d2lUserKey = d2l.userKey;
        connector.setMaxScoreWritesInFlight(inFlight);
        outcome.uploaded = runUpload(&connector, &outcome.seconds);
        for (const FakeD2L::Write &write : d2l.gradeValuePuts())
            stored << QString::fromUtf8(write.path);
    }
    outcome.stored = stored.size();
    stored.removeDuplicates();
    outcome.distinct = stored.size();
    outcome.connections = relay.connections();
    return outcome;
}

bool whole(const Outcome &outcome)
{
    return outcome.uploaded && outcome.stored == students() * sessions() && outcome.distinct == outcome.stored;
}

void BM_CanvasWritesAgainstD2L(benchmark::State &state)
{
    const int n = students() * sessions();
    for (auto _ : state) {
        const Outcome canvas = run(true, LMSIntegrator::kDefaultScoreWritesInFlight);
        const Outcome d2l = run(false, LMSIntegrator::kDefaultScoreWritesInFlight);
        const Outcome oneAtATime = run(true, 1);
        const double againstD2L = d2l.seconds > 0 ? canvas.seconds / d2l.seconds : 0;
        const double speedup = canvas.seconds > 0 ? oneAtATime.seconds / canvas.seconds : 0;
        state.counters["canvas_s"] = canvas.seconds;
        state.counters["d2l_s"] = d2l.seconds;
        state.counters["canvas_one_at_a_time_s"] = oneAtATime.seconds;
        state.counters["canvas_vs_d2l"] = againstD2L;
        state.counters["speedup"] = speedup;
        state.counters["canvas_connections"] = canvas.connections;
        std::printf("%d students x %d sessions (%d score writes), TLS, %d ms each way: Canvas %.1f s (%d connections), "
                    "Desire2Learn %.1f s (%d connections), Canvas one at a time %.1f s (%d connections); Canvas "
                    "against Desire2Learn %.2fx (goal <= %.1fx: %s), against one at a time %.1fx (goal >= %.0fx: "
                    "%s); every score stored once: %s\n",
                    students(), sessions(), n, delayMs(), canvas.seconds, canvas.connections, d2l.seconds,
                    d2l.connections, oneAtATime.seconds, oneAtATime.connections, againstD2L, kGoalAgainstD2L,
                    againstD2L <= kGoalAgainstD2L ? "met" : "NOT met", speedup, kGoalAgainstOneAtATime,
                    speedup >= kGoalAgainstOneAtATime ? "met" : "NOT met",
                    whole(canvas) && whole(d2l) && whole(oneAtATime) ? "yes" : "NO");
        std::fflush(stdout);
        if (!whole(canvas) || !whole(d2l) || !whole(oneAtATime))
            state.SkipWithError("a run did not store every score once");
    }
}

} // namespace

BENCHMARK(BM_CanvasWritesAgainstD2L)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char **argv)
{
    return runLmsBenchmarks(argc, argv);
}
