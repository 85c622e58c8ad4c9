// What a connection of its own costs a score write that must not go twice
// (a Canvas score with its comment): N such writes to the fake Canvas over
// TLS (the test CA), through a relay adding a network delay each way, 8 under
// way at once as an upload keeps them, each on a new connection (TCP and TLS
// handshakes included), against the same writes declared repeatable, which
// share kept connections. Client, server and relay share this process; the
// server's TLS work is on the client's thread.
// TALLYVOX_BENCH_WRITES sets N (default 240).
#include "lmsbenchmain.h"

#include "foundation/workingfolder.h"
#include "lms/canvasintegrator.h"
#include "support/delayrelay.h"
#include "support/fakecanvas.h"
#include "support/testcertificates.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

int writeCount()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("TALLYVOX_BENCH_WRITES", &ok);
    return ok && asked > 0 ? asked : 240;
}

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

// The Canvas connector's score writes, window and answers, with the write
// declared repeatable or not; the same request either way.
class ScoreWrites : public CanvasIntegrator
{
public:
    bool repeatable = false;

    void start(int count)
    {
        m_requestKind = RequestKind_Upload;
        m_uploadList.clear();
        for (int i = 0; i < count; ++i)
            m_uploadList << QStringList{QStringLiteral("41"), QStringLiteral("S%1").arg(i + 1),
                                        QString::number(1 + i % 9) + QStringLiteral(".5"), QStringLiteral("Lecture 1_Total")};
        startScoreWrites();
    }

private:
    void sendScoreWrite(const QStringList &entry) override
    {
        if (repeatable)
            m_http.setNextRepeatable();
        m_http.setBearerToken(m_accessToken);
        m_http.setNextMaxReplyBytes(HttpCommunication::kMaxScoreWriteReplyBytes);
        m_http.put(m_lmsUrl + QStringLiteral("api/v1/courses/77/assignments/%1/submissions/%2").arg(entry.at(0), entry.at(1)),
                   m_accessToken,
                   {{QStringLiteral("submission[posted_grade]"), entry.at(2)},
                    {QStringLiteral("comment[text_comment]"), UploadXml_UserElement_LineItem_Category_DefaultValue}},
                   QString(), this, QString());
    }
};

struct Outcome
{
    double seconds = 0;
    bool uploaded = false;
    int stored = 0;
    int connections = 0;
};

Outcome run(bool repeatable, int delayMs)
{
    Outcome outcome;
    const TestCertificates *tls = certificates();
    FakeLmsServer server;
    if (!tls || !server.listenTls(tls->serverCert(), tls->serverKey()))
        return outcome;
    // As a web server keeps connections: long enough for the whole run.
    server.setKeepAlive(30000);
    FakeCanvas canvas(&server);
    canvas.assignments = {QJsonObject{{"id", 41}, {"name", "Lecture 1_Total"}, {"points_possible", 10}, {"published", true}}};
    DelayRelay relay(server.port(), delayMs);
    if (!relay.start())
        return outcome;
    ScoreWrites writes;
    writes.repeatable = repeatable;
    writes.m_lmsUrl = relay.baseUrl().replace(QStringLiteral("http://"), QStringLiteral("https://"));
    writes.m_accessToken = canvas.token;
    QEventLoop loop;
    QObject::connect(&writes, &LMSIntegrator::on_completedGradesUpload, &loop, [&](QList<QStringList> issues) {
        outcome.uploaded = issues.isEmpty();
        loop.quit();
    });
    QObject::connect(&writes, &LMSIntegrator::on_errReturnedGradesUpload, &loop, [&] { loop.quit(); });
    QElapsedTimer clock;
    clock.start();
    writes.start(writeCount());
    loop.exec();
    outcome.seconds = clock.elapsed() / 1000.0;
    outcome.stored = canvas.scorePuts().size();
    outcome.connections = relay.connections();
    return outcome;
}

void BM_ScoreWritesOwnConnectionAgainstKept(benchmark::State &state)
{
    const int delayMs = int(state.range(0));
    const int n = writeCount();
    for (auto _ : state) {
        const Outcome once = run(false, delayMs);
        const Outcome kept = run(true, delayMs);
        const double onceMs = once.seconds * 1000 / n;
        const double keptMs = kept.seconds * 1000 / n;
        const double ratio = keptMs > 0 ? onceMs / keptMs : 0;
        state.counters["once_ms_per_write"] = onceMs;
        state.counters["kept_ms_per_write"] = keptMs;
        state.counters["ratio"] = ratio;
        std::printf("%d score writes, TLS, %d ms each way: own connection %.2f ms a write (%d connections), kept "
                    "connections %.2f ms a write (%d connections): %.2fx%s\n",
                    n, delayMs, onceMs, once.connections, keptMs, kept.connections, ratio,
                    ratio > 2 ? " (more than twice as costly)" : "");
        if (!once.uploaded || !kept.uploaded || once.stored != n || kept.stored != n)
            state.SkipWithError("a run did not store every write once");
    }
}

} // namespace

BENCHMARK(BM_ScoreWritesOwnConnectionAgainstKept)
    ->Arg(0)
    ->Arg(10)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    return runLmsBenchmarks(argc, argv);
}
