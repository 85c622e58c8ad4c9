// A score upload of 500 students x 40 sessions to the fake Canvas and the
// fake Desire2Learn on 127.0.0.1, with 20 ms added to every reply: the same
// run with several requests under way at once against one at a time. Both
// runs must send the same requests and leave the same grades in the LMS; a
// third run meets rate-limit refusals part way and must still finish.
// TALLYVOX_BENCH_UPLOAD_STUDENTS makes the class smaller for a quick look.
#include "fakelmsrun.h"
#include "lmsbenchmain.h"

#include "support/lectureupload.h"

#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const int kSessions = 40;
const int kLatencyMs = 20;
const double kGoalRatio = 6.0;

int studentCount()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("TALLYVOX_BENCH_UPLOAD_STUDENTS", &ok);
    return ok && asked > 0 ? asked : 500;
}

// Every student scores in every session but a few (1 in 101 left at zero).
ScoreTable scoreTable(int students)
{
    return lectureScores(students, kSessions, [](int student, int session) {
        return (student * kSessions + session) % 101 == 0 ? QStringLiteral("0")
                                                          : QString::number(1 + (student + session) % 9) + ".5";
    });
}

struct Outcome
{
    double seconds = 0;
    bool uploaded = false;
    int requests = 0;
    QStringList writes; // what the LMS was asked to write, sorted
    QStringList grades; // what it holds at the end, sorted
    int refusals = 0;
};

// The writes a fake Canvas was asked for, by assignment name.
void readCanvasWrites(const FakeCanvas &canvas, Outcome *outcome)
{
    QHash<QString, QString> names;
    for (const QJsonObject &assignment : qAsConst(canvas.assignments))
        names.insert(QString::number(qint64(assignment.value("id").toDouble())), assignment.value("name").toString());
    for (const FakeCanvas::Write &write : qAsConst(canvas.writes)) {
        const QList<QByteArray> parts = write.path.split('/');
        // Assignment ids differ between runs only by creation order: named instead.
        if (write.path.contains("/submissions/"))
            outcome->writes << names.value(QString::fromUtf8(parts.value(6))) + QLatin1Char('/')
                                   + QString::fromUtf8(parts.value(8)) + QLatin1Char('=')
                                   + write.form.value("submission[posted_grade]");
        else
            outcome->writes << QString::fromUtf8(write.method) + QLatin1Char(' ')
                                   + write.form.value("assignment[name]");
    }
    outcome->writes.sort();
    // The fake keeps no grades of its own: the last write of each score wins.
    outcome->grades = outcome->writes;
    outcome->refusals = canvas.rateLimitRefusals;
}

// The writes a fake Desire2Learn was asked for and the grades it holds, by grade item name.
void readD2LWrites(const FakeD2L &d2l, Outcome *outcome)
{
    QHash<QString, QString> names;
    for (const QJsonObject &item : qAsConst(d2l.gradeItems))
        names.insert(QString::number(item.value("Id").toInt()), item.value("Name").toString());
    for (const FakeD2L::Write &write : qAsConst(d2l.writes)) {
        const QList<QByteArray> parts = write.path.split('/');
        if (write.path.contains("/values/"))
            outcome->writes << names.value(QString::fromUtf8(parts.value(7))) + QLatin1Char('/')
                                   + QString::fromUtf8(parts.value(9)) + QLatin1Char('=')
                                   + QString::number(write.json.value("PointsNumerator").toDouble());
        else
            outcome->writes << QString::fromUtf8(write.method) + QLatin1Char(' ') + write.json.value("Name").toString();
    }
    outcome->writes.sort();
    for (auto item = d2l.gradeValues.constBegin(); item != d2l.gradeValues.constEnd(); ++item) {
        for (auto value = item.value().constBegin(); value != item.value().constEnd(); ++value)
            outcome->grades << names.value(item.key()) + QLatin1Char('/') + value.key() + QLatin1Char('=')
                                   + QString::number(value.value());
    }
    outcome->grades.sort();
}

// rateLimitedPuts (Canvas only): that many score writes a third of the way are refused for the rate.
Outcome lmsRun(bool canvasLms, int inFlight, int students, int rateLimitedPuts = 0)
{
    FakeLmsServer server;
    server.listen();
    server.setLatencyMs(kLatencyMs);
    FakeLmsRun lms(canvasLms, &server, server.baseUrl(), inFlight);
    if (rateLimitedPuts > 0) {
        lms.canvas->rateLimitFromPut = students * kSessions / 3;
        lms.canvas->rateLimitedPuts = rateLimitedPuts;
    }
    Outcome outcome;
    const UploadRun upload = runUpload(lms.connector.get(), scoreTable(students), lectureSessions(kSessions));
    outcome.seconds = upload.seconds;
    outcome.uploaded = upload.uploaded;
    outcome.requests = server.requests().size();
    if (canvasLms)
        readCanvasWrites(*lms.canvas, &outcome);
    else
        readD2LWrites(*lms.d2l, &outcome);
    return outcome;
}

void report(benchmark::State &state, const char *lms, const Outcome &several, const Outcome &oneAtATime)
{
    const double ratio = several.seconds > 0 ? oneAtATime.seconds / several.seconds : 0;
    const bool same = several.writes == oneAtATime.writes && several.grades == oneAtATime.grades
                      && several.requests == oneAtATime.requests;
    state.counters["several_s"] = several.seconds;
    state.counters["one_at_a_time_s"] = oneAtATime.seconds;
    state.counters["speedup"] = ratio;
    state.counters["requests"] = several.requests;
    std::printf("%s, %d students x %d sessions, %d ms a reply: %d requests; %.1f s with %d under way, %.1f s one at a "
                "time: %.2fx (goal >= %.0fx: %s); same requests and grades: %s\n",
                lms, studentCount(), kSessions, kLatencyMs, several.requests, several.seconds,
                LMSIntegrator::kDefaultScoreWritesInFlight, oneAtATime.seconds, ratio, kGoalRatio,
                ratio >= kGoalRatio ? "met" : "NOT met", same ? "yes" : "NO");
    if (!several.uploaded || !oneAtATime.uploaded || !same)
        state.SkipWithError("the runs did not upload the same scores");
}

void BM_CanvasUpload(benchmark::State &state)
{
    for (auto _ : state) {
        const Outcome several = lmsRun(true, LMSIntegrator::kDefaultScoreWritesInFlight, studentCount());
        const Outcome oneAtATime = lmsRun(true, 1, studentCount());
        report(state, "Canvas", several, oneAtATime);
    }
}

void BM_D2LUpload(benchmark::State &state)
{
    for (auto _ : state) {
        const Outcome several = lmsRun(false, LMSIntegrator::kDefaultScoreWritesInFlight, studentCount());
        const Outcome oneAtATime = lmsRun(false, 1, studentCount());
        report(state, "Desire2Learn", several, oneAtATime);
    }
}

void BM_CanvasUploadRateLimited(benchmark::State &state)
{
    for (auto _ : state) {
        const Outcome plain = lmsRun(true, LMSIntegrator::kDefaultScoreWritesInFlight, studentCount());
        const Outcome limited = lmsRun(true, LMSIntegrator::kDefaultScoreWritesInFlight, studentCount(), 4);
        state.counters["plain_s"] = plain.seconds;
        state.counters["rate_limited_s"] = limited.seconds;
        std::printf("Canvas with %d rate-limit refusals a third of the way: %.1f s against %.1f s, %s; same grades: %s\n",
                    limited.refusals, limited.seconds, plain.seconds, limited.uploaded ? "finished" : "DID NOT finish",
                    limited.grades == plain.grades ? "yes" : "NO");
        if (!limited.uploaded || limited.grades != plain.grades || limited.refusals == 0)
            state.SkipWithError("a rate limit ended the run or changed its grades");
    }
}

} // namespace

BENCHMARK(BM_CanvasUpload)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_D2LUpload)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CanvasUploadRateLimited)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char **argv)
{
    return runLmsBenchmarks(argc, argv);
}
