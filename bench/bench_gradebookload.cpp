// Time from the click to a filled gradebook: a course of 45 sessions x 500
// students (20 polls each) opened through GradebookWindow::loadTableData, as
// the window does when it is shown: registrations and roster read, records
// read on the loader thread, maps and rows built, the table filled. Goal:
// under half a second on two cores (scripts/bench.sh runs it on cores 0 and
// 1). The reference is the session load alone (clsLectures). Beside the wall
// time it gives the CPU time of the whole process and of the interface
// thread per open, which a loaded machine changes far less.
#include "support/generatedcourse.h"
#include "gradebook/gradebookwindow.h"
#include "records/clslectures.h"

#include <QApplication>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

const double kGoalMs = 500;
// Every 25th student has no remote: that remote votes unregistered.
const int kUnregisteredEvery = 25;

using namespace GeneratedCourse;

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

void writeRosterAndRegistrations(const QString &coursePath)
{
    QFile roster(coursePath + QStringLiteral("/roster.txt"));
    QFile registrations(coursePath + QStringLiteral("/SessionData/RemoteID.csv"));
    if (!roster.open(QIODevice::WriteOnly) || !registrations.open(QIODevice::WriteOnly))
        qFatal("the roster could not be written");
    roster.write("!Surname, First name, Student ID\n");
    for (int r = 0; r < kRemotes; ++r) {
        const QByteArray id = QStringLiteral("s%1").arg(r, 4, 10, QLatin1Char('0')).toLatin1();
        roster.write("Surname" + QByteArray::number((r * 37) % kRemotes) + ", First" + QByteArray::number(r) + ", " + id + "\n");
        if (r % kUnregisteredEvery != 0)
            registrations.write("\"#" + remoteId(r).toLatin1() + "\",\"" + id + "\"\n");
    }
}

double cpuMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double referenceMs = 0;

void BM_SessionLoadAlone(benchmark::State &state)
{
    Course &c = course();
    std::vector<double> ms;
    std::vector<double> processMs;
    for (auto _ : state) {
        const double process = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        clsLectures lectures(c.coursePath);
        if (!lectures.loadSessions())
            state.SkipWithError("the course did not load");
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        processMs.push_back(cpuMs(CLOCK_PROCESS_CPUTIME_ID) - process);
    }
    referenceMs = medianOf(ms);
    state.counters["median_ms"] = referenceMs;
    state.counters["cpu_ms"] = medianOf(processMs);
}

void BM_OpenGradebook(benchmark::State &state)
{
    Course &c = course();
    writeRosterAndRegistrations(c.coursePath);
    TallyvoxSettings settings;
    settings.setCurrentCoursePath(c.coursePath);
    settings.setLMS(1);
    GradebookWindow window(nullptr, nullptr, nullptr, &settings, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr);
    std::vector<double> ms;
    std::vector<double> processMs;
    std::vector<double> guiMs;
    for (auto _ : state) {
        const double process = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const double gui = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        if (!window.loadTableData())
            state.SkipWithError("the gradebook did not load");
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        processMs.push_back(cpuMs(CLOCK_PROCESS_CPUTIME_ID) - process);
        guiMs.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - gui);
    }
    QTableWidget *table = window.tableWidget();
    if (table->rowCount() != 4 + kRemotes + kRemotes / kUnregisteredEvery || table->columnCount() != 5 + kRecords)
        state.SkipWithError("the table does not hold the course");
    const double median = medianOf(ms);
    state.counters["median_ms"] = median;
    state.counters["min_ms"] = *std::min_element(ms.begin(), ms.end());
    state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
    state.counters["cpu_ms"] = medianOf(processMs);
    state.counters["gui_cpu_ms"] = medianOf(guiMs);
    state.SetLabel(QStringLiteral("ms from the click to a filled table: median %1, range %8-%9 (goal < %3: %2; "
                                  "%4x the session load alone, %5 ms); CPU per open %10 ms, of it the interface "
                                  "thread %11 ms; %6 rows x %7 columns")
                       .arg(median, 0, 'f', 1)
                       .arg(median < kGoalMs ? QStringLiteral("met") : QStringLiteral("NOT met"))
                       .arg(kGoalMs, 0, 'f', 0)
                       .arg(referenceMs > 0 ? median / referenceMs : 0, 0, 'f', 2)
                       .arg(referenceMs, 0, 'f', 1)
                       .arg(table->rowCount())
                       .arg(table->columnCount())
                       .arg(*std::min_element(ms.begin(), ms.end()), 0, 'f', 1)
                       .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 1)
                       .arg(medianOf(processMs), 0, 'f', 1)
                       .arg(medianOf(guiMs), 0, 'f', 1)
                       .toStdString());
}

} // namespace

BENCHMARK(BM_SessionLoadAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenGradebook)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
