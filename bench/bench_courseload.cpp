// Time to load a long course for the gradebook: 45 session records of 20
// polls x 500 remotes, read and scored through clsLectures as the gradebook
// and the reports load a course. Goal: under a second. The reference is one
// plain QXmlStreamReader pass over the same files, on one thread.
#include "support/generatedcourse.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "platform/memoryallocator.h"

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <time.h>

namespace {

// Only the label of BM_LoadCourse uses the goal: a slower median shows there as a factor below 1
// and does not fail the run.
const double kGoalMs = 1000;
using namespace GeneratedCourse;

// Takes a copy, so sorting leaves the caller's samples in the order they were measured. Five
// samples give index 5 / 2 = 2, the true middle; an even count gives the upper of the two middle
// values, and no samples give 0.
double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

// Set by BM_PlainStreamPass and read by BM_LoadCourse. It stays 0 when a filter leaves the pass
// out, and the ratios in the label then show 0 instead of dividing by it.
double plainPassMs = 0;

// CPU time of the whole process, every thread: the work a load costs, which a
// busy machine's wall time hides.
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void BM_PlainStreamPass(benchmark::State &state)
{
    Course &c = course();
    std::vector<double> ms;
    qint64 elements = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const QString &path : c.files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                state.SkipWithError("a record does not open");
            QXmlStreamReader reader(file.readAll());
            // atEnd() also turns true on a parse error, so a malformed record ends the loop
            // instead of hanging it.
            while (!reader.atEnd()) {
                if (reader.readNext() == QXmlStreamReader::StartElement)
                    ++elements;
            }
        }
        // The time covers opening, reading and parsing all the files, so it compares with a load
        // that also starts from the files.
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Uses the count, so the compiler cannot drop the counting as dead work.
    benchmark::DoNotOptimize(elements);
    plainPassMs = medianOf(ms);
    state.counters["median_ms"] = plainPassMs;
    state.SetLabel(QStringLiteral("%1 records, %2 MiB, one thread")
                       .arg(kRecords)
                       .arg(double(c.bytes) / (1024.0 * 1024.0), 0, 'f', 1)
                       .toStdString());
}

void BM_LoadCourse(benchmark::State &state)
{
    Course &c = course();
    std::vector<double> ms;
    std::vector<double> cpuMs;
    double possible = 0;
    for (auto _ : state) {
        // The CPU clock is read outside the wall clock at both ends, so its own calls do not add
        // to the wall time.
        const double cpuStart = processCpuMs();
        const auto start = std::chrono::steady_clock::now();
        // A new object for every iteration makes each sample a whole load. It is destroyed at the
        // end of the loop body, after both figures are taken, so freeing the course is not timed.
        clsLectures lectures(c.coursePath);
        if (!lectures.loadSessions() || lectures.sessionList.size() != kRecords)
            state.SkipWithError("the course did not load");
        // Scoring belongs to the timed work, not just reading the records.
        possible = lectures.getPointsPossible_forCourse();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpuMs.push_back(processCpuMs() - cpuStart);
    }
    benchmark::DoNotOptimize(possible);
    const double median = medianOf(ms);
    state.counters["median_ms"] = median;
    state.counters["cpu_ms"] = medianOf(cpuMs);
    // Each arg() fills the lowest number still left, so the values follow the numbers and not
    // their places in the text: the CPU figures come last, as %9 and %10. A median of 250 ms would
    // read as 4.0x under the goal.
    state.SetLabel(QStringLiteral("ms per course load: median %1 (%2x under the %3 ms goal; %4x a plain "
                                  "single-thread stream pass of %5 ms; CPU %9 ms over all threads, %10x the "
                                  "pass); %6 sessions x %7 polls x %8 remotes")
                       .arg(median, 0, 'f', 1)
                       .arg(kGoalMs / median, 0, 'f', 1)
                       .arg(kGoalMs, 0, 'f', 0)
                       .arg(plainPassMs > 0 ? median / plainPassMs : 0, 0, 'f', 2)
                       .arg(plainPassMs, 0, 'f', 1)
                       .arg(kRecords)
                       .arg(kPolls)
                       .arg(kRemotes)
                       .arg(medianOf(cpuMs), 0, 'f', 1)
                       .arg(plainPassMs > 0 ? medianOf(cpuMs) / plainPassMs : 0, 0, 'f', 2)
                       .toStdString());
}

} // namespace

// Registered first because benchmarks run in this order and the load's label needs the median of
// this pass.
BENCHMARK(BM_PlainStreamPass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadCourse)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    // As the application's start does.
    MemoryAllocator::growInLargeSteps();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
