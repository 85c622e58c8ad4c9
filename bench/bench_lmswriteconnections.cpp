// Whole score uploads over TLS (the test CA) through a relay adding a network
// delay each way (TCP and TLS handshakes included): Canvas, whose score
// writes add a comment and so are never sent twice, against Desire2Learn,
// whose writes set a value and may be, both with writes under way on kept
// connections; and Canvas one at a time. Client, server and relay share this
// process; the server's TLS work is on the client's thread. Prints each run's
// time and the connections (handshakes) it opened, Canvas against
// Desire2Learn (goal: at most 1.5x; three runs) and against one at a time
// (goal: at least 6x; one run, against Canvas's median), and whether every
// score was stored once; after the one at a time run, a line with all three
// times (Canvas's and Desire2Learn's medians) and both ratios. A second case
// has the server refuse new connections for 3 s a third of the way through
// Canvas's writes: the run must still end uploaded, every score stored once.
// A third case runs both LMSs through a local proxy asking for a password
// (Basic, NTLM) in front of the relay, against the same upload without one
// (goal: at most 1.5x; three runs each) and against one write at a time
// through it (goal: at least 6x faster; one run), with the proxy's refusals
// of the password (none expected).
// TALLYVOX_BENCH_UPLOAD_STUDENTS and TALLYVOX_BENCH_UPLOAD_SESSIONS set the
// course (default 500 x 40); TALLYVOX_BENCH_DELAY_MS the delay (default 20).
// BM_CanvasDoubtfulWrites: 300 Canvas scores (150 x 2) with the program's own
// time-out, clean and with a fault that leaves writes in doubt (every 25th
// closed unanswered and carried out 200 ms later; a 102 before every 7th
// answer; a front end allowing 4 connections per client; a restart after
// the 40th write; the 150th closed and never carried out): time, read-backs,
// and whether every score was stored once.
#include "fakelmsrun.h"
#include "lmsbenchmain.h"

#include "support/authenticatingproxy.h"
#include "support/delayrelay.h"
#include "support/lectureupload.h"
#include "support/testcertificates.h"

#include <QNetworkProxy>
#include <QSslConfiguration>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

const double kGoalAgainstD2L = 1.5;
const double kGoalAgainstOneAtATime = 6.0;
const double kGoalProxyAgainstNone = 1.5;
const int kNoProxy = -1;

int setting(const char *name, int fallback)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue(name, &ok);
    return ok && asked > 0 ? asked : fallback;
}

int students() { return setting("TALLYVOX_BENCH_UPLOAD_STUDENTS", 500); }
int sessions() { return setting("TALLYVOX_BENCH_UPLOAD_SESSIONS", 40); }
int delayMs() { return setting("TALLYVOX_BENCH_DELAY_MS", 20); }
const int kRefusalMs = 3000;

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
    return lectureScores(students(), sessions(),
                         [](int student, int session) { return QString::number(1 + (student + session) % 9) + ".5"; });
}

struct Outcome
{
    double seconds = 0;
    bool uploaded = false;
    int connections = 0;
    int stored = 0;       // score writes the LMS carried out
    int distinct = 0;     // scores among them
    QString stop;         // why it ended without uploading
    int refused = 0;      // tries of the password the proxy refused
    int tunnels = 0;      // tunnels and requests the proxy passed on
};

// What the LMS carried out of an upload, and over how many connections.
void noteOutcome(Outcome *outcome, const UploadRun &upload, FakeLmsRun &lms, const DelayRelay &relay)
{
    outcome->seconds = upload.seconds;
    outcome->uploaded = upload.uploaded;
    outcome->stop = upload.stop;
    QStringList stored = lms.scoreWritePaths();
    outcome->stored = stored.size();
    stored.removeDuplicates();
    outcome->distinct = stored.size();
    outcome->connections = relay.connections();
}

// restartAt > 0: the server refuses new connections for kRefusalMs (and
// resets the open ones) on the restartAt-th score write it reads. With
// proxyScheme, the connector reaches the relay through a proxy on this
// machine asking for a password in that scheme.
Outcome run(bool canvasLms, int inFlight, int restartAt = 0, int proxyScheme = kNoProxy)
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
    int writes = 0;
    if (restartAt > 0) {
        QObject::connect(&server, &FakeLmsServer::requestReceived, &server, [&](const QByteArray &path) {
            if (path.contains("/submissions/") && ++writes == restartAt)
                server.restartFor(kRefusalMs);
        });
    }
    QString url = relay.baseUrl().replace(QStringLiteral("http://"), QStringLiteral("https://"));
    std::unique_ptr<AuthenticatingProxy> proxy;
    if (proxyScheme != kNoProxy) {
        proxy = std::make_unique<AuthenticatingProxy>(relay.port(), "teacher", "s3cret");
        proxy->setScheme(AuthenticatingProxy::Scheme(proxyScheme));
        if (!proxy->listen())
            return outcome;
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                         proxy->port(), QStringLiteral("teacher"),
                                                         QStringLiteral("s3cret")));
        // The proxy passes a tunnel for any name on to the relay.
        url = QStringLiteral("https://lms.tallyvox.test/");
    }
    FakeLmsRun lms(canvasLms, &server, url, inFlight);
    const UploadRun upload = runUpload(lms.connector.get(), scoreTable(), lectureSessions(sessions()));
    if (proxy) {
        outcome.refused = proxy->refusedCredentials;
        outcome.tunnels = proxy->forwarded;
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }
    noteOutcome(&outcome, upload, lms, relay);
    return outcome;
}

bool whole(const Outcome &outcome)
{
    return outcome.uploaded && outcome.stored == students() * sessions() && outcome.distinct == outcome.stored;
}

// The times of BM_CanvasWritesAgainstD2L's runs, for the closing line.
std::vector<double> &canvasSeconds()
{
    static std::vector<double> seconds;
    return seconds;
}

std::vector<double> &d2lSeconds()
{
    static std::vector<double> seconds;
    return seconds;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const char *verdict(bool met)
{
    return met ? "met" : "NOT met";
}

void BM_CanvasWritesAgainstD2L(benchmark::State &state)
{
    const int n = students() * sessions();
    for (auto _ : state) {
        const Outcome canvas = run(true, LMSIntegrator::kDefaultScoreWritesInFlight);
        const Outcome d2l = run(false, LMSIntegrator::kDefaultScoreWritesInFlight);
        const double againstD2L = d2l.seconds > 0 ? canvas.seconds / d2l.seconds : 0;
        canvasSeconds().push_back(canvas.seconds);
        d2lSeconds().push_back(d2l.seconds);
        state.counters["canvas_s"] = canvas.seconds;
        state.counters["d2l_s"] = d2l.seconds;
        state.counters["canvas_vs_d2l"] = againstD2L;
        state.counters["canvas_connections"] = canvas.connections;
        state.counters["d2l_connections"] = d2l.connections;
        std::printf("%d students x %d sessions (%d score writes), TLS, %d ms each way: Canvas %.1f s (%d connections), "
                    "Desire2Learn %.1f s (%d connections); Canvas against Desire2Learn %.2fx (goal <= %.1fx: %s); "
                    "every score stored once: %s\n",
                    students(), sessions(), n, delayMs(), canvas.seconds, canvas.connections, d2l.seconds,
                    d2l.connections, againstD2L, kGoalAgainstD2L, verdict(againstD2L <= kGoalAgainstD2L),
                    whole(canvas) && whole(d2l) ? "yes" : "NO");
        std::fflush(stdout);
        if (!whole(canvas) || !whole(d2l))
            state.SkipWithError("a run did not store every score once");
    }
}

// One at a time takes several times as long and varies little: it runs
// once, against the median of Canvas's runs above (or runs of its own of
// both LMSs when those were filtered out), and closes with the three times
// and both ratios on one line.
void BM_CanvasOneAtATime(benchmark::State &state)
{
    for (auto _ : state) {
        bool stored = true;
        if (canvasSeconds().empty() || d2lSeconds().empty()) {
            const Outcome canvasRun = run(true, LMSIntegrator::kDefaultScoreWritesInFlight);
            const Outcome d2lRun = run(false, LMSIntegrator::kDefaultScoreWritesInFlight);
            canvasSeconds().push_back(canvasRun.seconds);
            d2lSeconds().push_back(d2lRun.seconds);
            stored = whole(canvasRun) && whole(d2lRun);
        }
        const double canvas = median(canvasSeconds());
        const double d2l = median(d2lSeconds());
        const Outcome oneAtATime = run(true, 1);
        stored = stored && whole(oneAtATime);
        const double speedup = canvas > 0 ? oneAtATime.seconds / canvas : 0;
        const double againstD2L = d2l > 0 ? canvas / d2l : 0;
        state.counters["canvas_one_at_a_time_s"] = oneAtATime.seconds;
        state.counters["speedup"] = speedup;
        state.counters["canvas_median_s"] = canvas;
        state.counters["d2l_median_s"] = d2l;
        state.counters["canvas_vs_d2l"] = againstD2L;
        std::printf("Canvas one at a time %.1f s (%d connections) against %.1f s with %d under way (median of %d): "
                    "%.1fx (goal >= %.0fx: %s); every score stored once: %s\n",
                    oneAtATime.seconds, oneAtATime.connections, canvas, LMSIntegrator::kDefaultScoreWritesInFlight,
                    int(canvasSeconds().size()), speedup, kGoalAgainstOneAtATime,
                    verdict(speedup >= kGoalAgainstOneAtATime), whole(oneAtATime) ? "yes" : "NO");
        std::printf("%d score writes, %d under way, medians of %d: Canvas %.1f s, Desire2Learn %.1f s; "
                    "Canvas one at a time %.1f s. Canvas against Desire2Learn %.2fx (goal <= %.1fx: %s); "
                    "one at a time against Canvas %.1fx (goal >= %.0fx: %s)\n",
                    students() * sessions(), LMSIntegrator::kDefaultScoreWritesInFlight,
                    int(canvasSeconds().size()), canvas, d2l, oneAtATime.seconds, againstD2L, kGoalAgainstD2L,
                    verdict(againstD2L > 0 && againstD2L <= kGoalAgainstD2L), speedup, kGoalAgainstOneAtATime,
                    verdict(speedup >= kGoalAgainstOneAtATime));
        std::fflush(stdout);
        if (!stored)
            state.SkipWithError("a run did not store every score once");
    }
}

void BM_CanvasRidesOutConnectionRefusal(benchmark::State &state)
{
    const int n = students() * sessions();
    for (auto _ : state) {
        const Outcome canvas = run(true, LMSIntegrator::kDefaultScoreWritesInFlight, n / 3);
        state.counters["canvas_s"] = canvas.seconds;
        state.counters["canvas_connections"] = canvas.connections;
        std::printf("%d students x %d sessions, TLS, %d ms each way, the server refusing connections for %.0f s after "
                    "write %d: Canvas %.1f s (%d connections), %s; %d score writes stored, %d distinct (goal: every "
                    "score once: %s)\n",
                    students(), sessions(), delayMs(), kRefusalMs / 1000.0, n / 3, canvas.seconds, canvas.connections,
                    canvas.uploaded ? "Uploaded" : qPrintable(QStringLiteral("NOT uploaded (%1)").arg(canvas.stop)),
                    canvas.stored, canvas.distinct, verdict(whole(canvas)));
        std::fflush(stdout);
        if (!whole(canvas))
            state.SkipWithError("the refusal ended the run or a score was not stored once");
    }
}

const char *schemeName(int scheme)
{
    return scheme == int(AuthenticatingProxy::Scheme::Ntlm) ? "NTLM" : "Basic";
}

// Through a proxy asking for a password the upload keeps its pace: the same
// upload without the proxy, alternating with it, and one write at a time
// through it (once per LMS and scheme, after the third run).
void BM_ThroughAnAuthenticatingProxy(benchmark::State &state)
{
    const bool canvasLms = state.range(0) != 0;
    const int scheme = int(state.range(1));
    const char *name = canvasLms ? "Canvas" : "Desire2Learn";
    static std::map<std::pair<bool, int>, std::pair<std::vector<double>, std::vector<double>>> times;
    auto &[proxied, direct] = times[{canvasLms, scheme}];
    for (auto _ : state) {
        const Outcome none = run(canvasLms, LMSIntegrator::kDefaultScoreWritesInFlight);
        const Outcome through = run(canvasLms, LMSIntegrator::kDefaultScoreWritesInFlight, 0, scheme);
        direct.push_back(none.seconds);
        proxied.push_back(through.seconds);
        const double ratio = none.seconds > 0 ? through.seconds / none.seconds : 0;
        state.counters["proxy_s"] = through.seconds;
        state.counters["no_proxy_s"] = none.seconds;
        state.counters["proxy_vs_none"] = ratio;
        state.counters["refused"] = through.refused;
        std::printf("%s, %d x %d, TLS, %d ms each way, through a %s proxy: %.1f s (%d refusals of the password), "
                    "without a proxy %.1f s: %.2fx (goal <= %.1fx: %s); every score stored once: %s\n",
                    name, students(), sessions(), delayMs(), schemeName(scheme), through.seconds, through.refused,
                    none.seconds, ratio, kGoalProxyAgainstNone, verdict(ratio > 0 && ratio <= kGoalProxyAgainstNone),
                    whole(through) && whole(none) ? "yes" : "NO");
        if (proxied.size() == 3) {
            const Outcome oneAtATime = run(canvasLms, 1, 0, scheme);
            const double p = median(proxied);
            const double n = median(direct);
            const double speedup = p > 0 ? oneAtATime.seconds / p : 0;
            std::printf("%s through a %s proxy, medians of 3: %.1f s, without a proxy %.1f s (%.2fx, goal <= %.1fx: "
                        "%s); one write at a time through it %.1f s: %.1fx faster (goal >= %.0fx: %s)\n",
                        name, schemeName(scheme), p, n, n > 0 ? p / n : 0, kGoalProxyAgainstNone,
                        verdict(n > 0 && p / n <= kGoalProxyAgainstNone), oneAtATime.seconds, speedup,
                        kGoalAgainstOneAtATime, verdict(speedup >= kGoalAgainstOneAtATime));
            if (!whole(oneAtATime))
                state.SkipWithError("one at a time did not store every score once");
        }
        std::fflush(stdout);
        if (!whole(through) || !whole(none))
            state.SkipWithError("a run did not store every score once");
    }
}

enum class Doubt { None, ClosedCommittedLate, Interim102, FourConnections, Restart, NeverCommitted };

const char *doubtName(Doubt doubt)
{
    switch (doubt) {
    case Doubt::None:
        return "no fault";
    case Doubt::ClosedCommittedLate:
        return "every 25th write closed, carried out 200 ms later";
    case Doubt::Interim102:
        return "a 102 before every 7th write's answer";
    case Doubt::FourConnections:
        return "a front end allowing 4 connections per client";
    case Doubt::Restart:
        return "a restart after the 40th write";
    case Doubt::NeverCommitted:
        return "the 150th write closed, never carried out";
    }
    return "";
}

void BM_CanvasDoubtfulWrites(benchmark::State &state)
{
    const Doubt doubt = Doubt(state.range(0));
    const int students = 150;
    const int sessions = 2;
    for (auto _ : state) {
        Outcome outcome;
        int reads = 0;
        // TALLYVOX_BENCH_DOUBT_PLAIN=1: plain HTTP.
        const bool plain = setting("TALLYVOX_BENCH_DOUBT_PLAIN", 0) > 0;
        const TestCertificates *tls = certificates();
        FakeLmsServer server;
        if (plain ? !server.listen() : !tls || !server.listenTls(tls->serverCert(), tls->serverKey())) {
            state.SkipWithError("no server");
            return;
        }
        server.setKeepAlive(30000);
        DelayRelay relay(server.port(), delayMs());
        if (!relay.start()) {
            state.SkipWithError("no relay");
            return;
        }
        FakeLmsRun lms(true, &server,
                       plain ? relay.baseUrl()
                             : relay.baseUrl().replace(QStringLiteral("http://"), QStringLiteral("https://")),
                       LMSIntegrator::kDefaultScoreWritesInFlight);
        FakeCanvas *canvas = lms.canvas.get();
        int writes = 0;
        switch (doubt) {
        case Doubt::None:
            break;
        case Doubt::ClosedCommittedLate:
            canvas->closeEveryPut = 25;
            canvas->commitLagMs = 200;
            break;
        case Doubt::Interim102:
            // As a busy server answers: the 102 as soon as it read the
            // write, the final answer a moment later on the same connection.
            server.setReplyShaper([&](const FakeLmsServer::Request &request, FakeLmsServer::Reply &reply) {
                if (request.method != "PUT" || !request.path.contains("/submissions/") || ++writes % 7 != 0)
                    return;
                reply.interim = "HTTP/1.1 102 Processing\r\n\r\n";
                reply.interimApart = true;
                reply.delayMs = 150;
            });
            break;
        case Doubt::FourConnections:
            server.setMostConnections(4);
            break;
        case Doubt::Restart:
            QObject::connect(&server, &FakeLmsServer::requestReceived, &server, [&](const QByteArray &path) {
                if (path.contains("/submissions/") && ++writes == 40)
                    server.restartFor(kRefusalMs);
            });
            break;
        case Doubt::NeverCommitted:
            canvas->closeEveryPut = 150;
            canvas->commitLagMs = -1;
            break;
        }
        const ScoreTable scores = lectureScores(students, sessions, [](int student, int session) {
            return QString::number(1 + (student + session) % 9) + ".5";
        });
        const UploadRun upload = runUpload(lms.connector.get(), scores, lectureSessions(sessions));
        noteOutcome(&outcome, upload, lms, relay);
        for (const QList<qint64> &times : qAsConst(canvas->submissionReadsMs))
            reads += times.size();
        const bool once =
            outcome.uploaded && outcome.stored == students * sessions && outcome.distinct == outcome.stored;
        state.counters["canvas_s"] = outcome.seconds;
        state.counters["read_backs"] = reads;
        std::printf("Canvas, %d scores, %s, %d ms each way, the program's own time-out, %s: %.1f s, %s, "
                    "%d read-backs, %d closed unanswered, %d connections; every score stored once: %s\n",
                    students * sessions, plain ? "plain HTTP" : "TLS", delayMs(), doubtName(doubt), outcome.seconds,
                    outcome.uploaded ? "Uploaded" : qPrintable(QStringLiteral("NOT uploaded (%1)").arg(outcome.stop)),
                    reads, int(canvas->closedUnanswered.size()), outcome.connections, once ? "yes" : "NO");
        std::fflush(stdout);
        if (!once)
            state.SkipWithError("the run did not store every score once");
    }
}

} // namespace

BENCHMARK(BM_ThroughAnAuthenticatingProxy)
    ->ArgsProduct({{1, 0}, {int(AuthenticatingProxy::Scheme::Basic), int(AuthenticatingProxy::Scheme::Ntlm)}})
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_CanvasDoubtfulWrites)
    ->DenseRange(int(Doubt::None), int(Doubt::NeverCommitted))
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_CanvasWritesAgainstD2L)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CanvasOneAtATime)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CanvasRidesOutConnectionRefusal)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char **argv)
{
    return runLmsBenchmarks(argc, argv);
}
