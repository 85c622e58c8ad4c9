// The session summary workbooks of a whole long course, 45 sessions of 20
// polls x 500 remotes, through the report run the Report Settings dialog
// uses: the course read once, one data document and one workbook per
// session. Goal: under 30 s for the course.
#include "support/generatedcourse.h"
#include "reports/dlsessionsummary.h"
#include "reports/exportcourse.h"
#include "reports/reportcourse.h"
#include "reports/reportrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Used only in the label: 10 s would read as 3.00x, and a run over the goal shows a factor below 1
// without failing.
const double kGoalSeconds = 30;

void BM_CourseSessionSummaries(benchmark::State &state)
{
    GeneratedCourse::Course &course = GeneratedCourse::course();
    double seconds = 0;
    int workbooks = 0;
    for (auto _ : state) {
        // Made before the timer starts and removed with its workbooks at the end of the loop body,
        // after the time is taken, so neither step counts.
        QTemporaryDir out;
        QElapsedTimer timer;
        timer.start();
        ReportRun::Request request;
        // Reading the course is inside the timed part here, unlike in BM_CourseSessionSummaryData.
        request.course = ExportCourse::load(course.coursePath, 1);
        request.courseName = QStringLiteral("Bench");
        request.destination = out.path();
        // Sessions are chosen by zero-based index, here 0 to kRecords - 1, the whole course.
        for (int i = 0; i < GeneratedCourse::kRecords; ++i)
            request.sessions << i;
        request.studentLabels = ReportRun::studentLabels(true, true, true);
        request.sessionSummary = true;
        const ReportRun::Result result = ReportRun::run(request);
        // Each iteration overwrites the figure, so the counter and label hold the last one. With
        // the single iteration registered below that is the whole measurement; more iterations
        // would need a median.
        seconds = timer.nsecsElapsed() / 1e9;
        workbooks = result.workbooks.size();
        // The count is checked as well as the failures, so a session that gave no workbook and
        // reported nothing still fails the case.
        if (!result.failures.isEmpty() || workbooks != GeneratedCourse::kRecords)
            state.SkipWithError("a report failed");
    }
    state.counters["seconds"] = seconds;
    state.SetLabel(QStringLiteral("%1 workbooks of %2 remotes x %3 polls: %4 s (goal: under %5 s, %6x)")
                       .arg(workbooks)
                       .arg(GeneratedCourse::kRemotes)
                       .arg(GeneratedCourse::kPolls)
                       .arg(seconds, 0, 'f', 1)
                       .arg(kGoalSeconds, 0, 'f', 0)
                       .arg(kGoalSeconds / seconds, 0, 'f', 2)
                       .toStdString());
}

// The data documents alone, the writers' share of the run.
void BM_CourseSessionSummaryData(benchmark::State &state)
{
    GeneratedCourse::Course &course = GeneratedCourse::course();
    // Loaded once outside the loop, so the time below holds no course reading. The writer is given
    // a pointer to this object, which must therefore outlive it.
    const ReportCourse data(ExportCourse::load(course.coursePath, 1));
    double seconds = 0;
    for (auto _ : state) {
        QTemporaryDir out;
        QElapsedTimer timer;
        timer.start();
        DLSessionSummary writer(&data);
        QStringList names;
        // The folder is passed with a slash at its end, and any result other than 0 counts as a
        // failure.
        if (writer.generateSessionSummaryXMLsForCoarse(&names, out.path() + QLatin1Char('/'), QStringLiteral("Bench"),
                                                       ReportRun::studentLabels(true, true, true)) != 0)
            state.SkipWithError("a document failed");
        seconds = timer.nsecsElapsed() / 1e9;
    }
    // No goal is set for this part; set beside the seconds of the full run, it shows how much of
    // that time goes to the data documents.
    state.counters["seconds"] = seconds;
}

} // namespace

// One iteration each, since a single pass already covers every session of the course.
BENCHMARK(BM_CourseSessionSummaryData)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_CourseSessionSummaries)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
