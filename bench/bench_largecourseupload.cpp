// A Canvas course of 6,000 students x 100 assignments, every assignment
// already in Canvas with a score of every student: the checks read all
// 600,000 submissions (about 420 MB of pages) before the 6,000 scores are
// written. Reports the time and the process's peak resident memory against
// its goal of 150 MB. Then a course of 5,000 students x 100 sessions with a
// score in every cell, all 500,000 of them uploaded as the synchronisation
// dialog's run does, to Canvas and to Desire2Learn, against the same goal.
// TALLYVOX_BENCH_LARGE_STUDENTS makes the classes smaller for a quick look.
// A last case reads Desire2Learn grade value replies of one 60 MB value
// against as many bytes of small values.
#include "lmsbenchmain.h"

#include "lms/lmsintegrator.h"
#include "lmssync/scoreuploadrun.h"
#include "lmssync/syncprogress.h"
#include "support/largecourseserver.h"
#include "support/lectureupload.h"
#include "support/peakmemory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const int kItems = 100;
const qint64 kGoalBytes = 150LL * 1000 * 1000;
// The peak of replies of one large value against that of as many bytes of small ones.
const double kGoalLargeValue = 1.25;

int studentCount(int whole)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("TALLYVOX_BENCH_LARGE_STUDENTS", &ok);
    return ok && asked > 0 ? asked : whole;
}

struct LargeRun
{
    UploadRun upload;
    bool whole = false; // uploaded, each figure written once
    qint64 peak = 0;
    bool peakReset = false;
    int requests = 0;
    qint64 pageBytes = 0;
};

// An upload of one figure a student to the server's course, from a fresh peak.
LargeRun uploadTo(LargeCourseServer *server, bool canvas)
{
    LargeRun run;
    const ScoreTable scores = oneScoreAStudent(server->students(), server->items());
    const UploadSessionTable sessions = lectureSessions(server->items());
    run.peakReset = resetPeakResident();
    const std::unique_ptr<LMSIntegrator> connector = server->connector(canvas);
    run.upload = runUpload(connector.get(), scores, sessions);
    run.peak = peakResidentBytes();
    run.whole = run.upload.uploaded && server->totalWrites() == server->students();
    for (int i = 1; i <= server->students(); ++i)
        run.whole = run.whole && server->writesOf(i, i % server->items() + 1) == 1;
    run.requests = server->requests();
    run.pageBytes = server->pageBytesSent();
    return run;
}

QString ending(const LargeRun &run)
{
    return run.whole ? QStringLiteral("uploaded") : QStringLiteral("NOT uploaded (%1)").arg(run.upload.stop);
}

void BM_CanvasLargeCourseUpload(benchmark::State &state)
{
    const int students = studentCount(6000);
    for (auto _ : state) {
        LargeCourseServer server(students, kItems);
        if (!server.begin()) {
            state.SkipWithError("the server could not listen");
            return;
        }
        const LargeRun run = uploadTo(&server, true);
        state.counters["seconds"] = run.upload.seconds;
        state.counters["peak_mb"] = run.peak / 1e6;
        std::printf("Canvas, %d students x %d assignments, all held: %s in %.1f s, %d requests, %lld MB of pages; "
                    "peak resident memory %.0f MB%s (goal < %.0f MB: %s)\n",
                    students, kItems, qPrintable(ending(run)), run.upload.seconds, run.requests,
                    run.pageBytes / 1000000, run.peak / 1e6, run.peakReset ? "" : " (since the program began)",
                    kGoalBytes / 1e6, run.peak > 0 && run.peak < kGoalBytes ? "met" : "NOT met");
        if (!run.whole)
            state.SkipWithError("the course was not uploaded whole");
    }
}

// Every score of the course, above the one the LMS holds, uploaded
// through the dialog's run; the whole figure counts: the checks' reads, the
// score table, the write queue and the connections.
void BM_EveryScoreUpload(benchmark::State &state)
{
    const bool canvas = state.range(0) == 1;
    const int students = studentCount(5000);
    for (auto _ : state) {
        LargeCourseServer server(students, kItems);
        if (!server.begin()) {
            state.SkipWithError("the server could not listen");
            return;
        }
        LargeRun run;
        {
            // Each cell a text of its own, as the gradebook formats them.
            const ScoreTable scores = lectureScores(
                students, kItems, [](int i, int k) { return QString::number(1.5 + (i + k) % 8, 'f', 2); });
            const UploadSessionTable sessions = lectureSessions(kItems);
            run.peakReset = resetPeakResident();
            const std::unique_ptr<LMSIntegrator> connector = server.connector(canvas);
            SyncProgress progress;
            ScoreUploadRun upload(&progress);
            QEventLoop loop;
            QObject::connect(&upload, &ScoreUploadRun::finished, &loop, &QEventLoop::quit);
            QElapsedTimer clock;
            clock.start();
            upload.start(connector.get(), scores, sessions, QStringLiteral("77"), false);
            if (upload.isRunning())
                loop.exec();
            run.upload.seconds = clock.elapsed() / 1000.0;
            run.upload.uploaded = upload.end() == ScoreUploadRun::End::Uploaded && upload.reportRows().isEmpty();
            run.upload.stop = upload.summary();
            run.peak = peakResidentBytes();
        }
        const qint64 all = qint64(students) * kItems;
        run.whole = run.upload.uploaded && server.totalWrites() == all;
        for (int i = 1; i <= students && run.whole; ++i) {
            for (int k = 1; k <= kItems; ++k)
                run.whole = run.whole && server.writesOf(i, k) == 1;
        }
        run.requests = server.requests();
        run.pageBytes = server.pageBytesSent();
        state.counters["seconds"] = run.upload.seconds;
        state.counters["peak_mb"] = run.peak / 1e6;
        state.counters["writes_per_s"] = run.upload.seconds > 0 ? all / run.upload.seconds : 0;
        std::printf("%s, %d students x %d sessions, every score (%lld): %s in %.1f s (%.0f writes/s), %d requests, "
                    "%lld MB of pages; peak resident memory %.0f MB%s (goal < %.0f MB: %s)\n",
                    canvas ? "Canvas" : "Desire2Learn", students, kItems, all, qPrintable(ending(run)),
                    run.upload.seconds, run.upload.seconds > 0 ? all / run.upload.seconds : 0, run.requests,
                    run.pageBytes / 1000000, run.peak / 1e6, run.peakReset ? "" : " (since the program began)",
                    kGoalBytes / 1e6, run.peak > 0 && run.peak < kGoalBytes ? "met" : "NOT met");
        std::fflush(stdout);
        if (!run.whole)
            state.SkipWithError("the course was not uploaded whole");
    }
}

// Desire2Learn reads eight students' grade values at once: eight replies of
// 60 MB, each either one value with a 60 MB comment or many values of the
// usual size. A long text is never held, so the one large value costs
// about what the many small ones do.
void BM_D2LLargeValueReplies(benchmark::State &state)
{
    const int students = 8;
    const int items = 10;
    const qint64 replyBytes = 60LL * 1000 * 1000;
    for (auto _ : state) {
        LargeRun runs[2];
        for (const bool oneValue : {false, true}) {
            LargeCourseServer server(students, items);
            server.setD2LExtraValues(replyBytes, oneValue);
            if (!server.begin()) {
                state.SkipWithError("the server could not listen");
                return;
            }
            runs[oneValue] = uploadTo(&server, false);
        }
        const LargeRun &small = runs[0];
        const LargeRun &large = runs[1];
        const double ratio = small.peak > 0 ? double(large.peak) / small.peak : 0;
        state.counters["small_values_peak_mb"] = small.peak / 1e6;
        state.counters["one_value_peak_mb"] = large.peak / 1e6;
        std::printf("Desire2Learn, %d grade value replies of %.0f MB (%lld and %lld MB sent): many values of the usual "
                    "size %s, peak resident memory %.0f MB; one value with a long comment %s, peak %.0f MB%s: %.2fx "
                    "(goal <= %.2fx: %s)\n",
                    students, replyBytes / 1e6, small.pageBytes / 1000000, large.pageBytes / 1000000,
                    qPrintable(ending(small)), small.peak / 1e6, qPrintable(ending(large)),
                    large.peak / 1e6, large.peakReset ? "" : " (since the program began)", ratio, kGoalLargeValue,
                    ratio > 0 && ratio <= kGoalLargeValue ? "met" : "NOT met");
        if (!small.whole || !large.whole)
            state.SkipWithError("a course was not uploaded whole");
    }
}

} // namespace

BENCHMARK(BM_CanvasLargeCourseUpload)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_EveryScoreUpload)->ArgName("canvas")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_D2LLargeValueReplies)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char **argv)
{
    return runLmsBenchmarks(argc, argv);
}
