// A Canvas course of 6,000 students x 100 assignments, every assignment
// already in Canvas with a score of every student: the checks read all
// 600,000 submissions (about 420 MB of pages) before the 6,000 scores are
// written. Reports the time and the process's peak resident memory against
// its goal of 150 MB. TALLYVOX_BENCH_LARGE_STUDENTS makes the class smaller
// for a quick look.
#include "lmsbenchmain.h"

#include "lms/canvasintegrator.h"
#include "support/largecourseserver.h"
#include "support/peakmemory.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const int kItems = 100;
const qint64 kGoalBytes = 150LL * 1000 * 1000;

int studentCount()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("TALLYVOX_BENCH_LARGE_STUDENTS", &ok);
    return ok && asked > 0 ? asked : 6000;
}

// Every student has one figure to send, in a column of its own turn; the
// other columns hold 0.00, which stays home.
ScoreTable scoreTable(int students)
{
    ScoreTable table;
    QStringList header{"Last Name", "First Name", "Student ID", "Remote ID"};
    for (int k = 1; k <= kItems; ++k)
        header << QStringLiteral("%1_Total").arg(k);
    table.insert(0, header);
    for (int i = 1; i <= students; ++i) {
        QStringList row{QStringLiteral("=Doe, \"%1\"").arg(i), QStringLiteral("Jane"), QStringLiteral("S%1").arg(i),
                        QStringLiteral("R%1").arg(i)};
        for (int k = 1; k <= kItems; ++k)
            row << (k == i % kItems + 1 ? QStringLiteral("2.50") : QStringLiteral("0.00"));
        table.insert(i, row);
    }
    return table;
}

UploadSessionTable sessionTable()
{
    UploadSessionTable table;
    for (int k = 1; k <= kItems; ++k)
        table.insert(k, {QStringLiteral("10.00"), QStringLiteral("Lecture %1").arg(k), QStringLiteral("6.00"),
                         QStringLiteral("4.00")});
    return table;
}

void BM_CanvasLargeCourseUpload(benchmark::State &state)
{
    const int students = studentCount();
    for (auto _ : state) {
        LargeCourseServer server(students, kItems);
        if (!server.begin()) {
            state.SkipWithError("the server could not listen");
            return;
        }
        const ScoreTable scores = scoreTable(students);
        const UploadSessionTable sessions = sessionTable();
        const bool peakReset = resetPeakResident();
        CanvasIntegrator connector;
        connector.m_lmsUrl = server.baseUrl();
        connector.m_accessToken = QStringLiteral("7~Tok3n");
        bool uploaded = false;
        bool ended = false;
        QString stop;
        QEventLoop loop;
        QObject::connect(&connector, &LMSIntegrator::on_completedGradesUpload, &loop, [&](QList<QStringList> issues) {
            uploaded = issues.isEmpty();
            stop = issues.value(0).value(1);
            ended = true;
            loop.quit();
        });
        QObject::connect(&connector, &LMSIntegrator::on_errReturnedGradesUpload, &loop,
                         [&](QNetworkReply::NetworkError, QString error) {
                             stop = error;
                             ended = true;
                             loop.quit();
                         });
        QObject::connect(&connector, &LMSIntegrator::on_noScoresToUpload, &loop, [&] {
            ended = true;
            loop.quit();
        });
        QElapsedTimer clock;
        clock.start();
        int nextRow = 1;
        connector.uploadGrades(scores, sessions, QStringLiteral("77"), nextRow, 30, false);
        if (!ended)
            loop.exec();
        const double seconds = clock.elapsed() / 1000.0;
        const qint64 peak = peakResidentBytes();
        const bool whole = uploaded && server.totalWrites() == students;
        state.counters["seconds"] = seconds;
        state.counters["peak_mb"] = peak / 1e6;
        std::printf("Canvas, %d students x %d assignments, all held: %s in %.1f s, %d requests, %lld MB of pages; "
                    "peak resident memory %.0f MB%s (goal < %.0f MB: %s)\n",
                    students, kItems, whole ? "uploaded" : qPrintable(QStringLiteral("NOT uploaded (%1)").arg(stop)),
                    seconds, server.requests(), server.pageBytesSent() / 1000000, peak / 1e6,
                    peakReset ? "" : " (since the program began)", kGoalBytes / 1e6,
                    peak > 0 && peak < kGoalBytes ? "met" : "NOT met");
        if (!whole)
            state.SkipWithError("the course was not uploaded whole");
    }
}

} // namespace

BENCHMARK(BM_CanvasLargeCourseUpload)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char **argv)
{
    return runLmsBenchmarks(argc, argv);
}
