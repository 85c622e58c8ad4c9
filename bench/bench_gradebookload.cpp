// Time from the click to a filled gradebook: a course of 45 sessions x 500
// students (20 polls each) opened through GradebookWindow::loadTableData, as
// the window does when it is shown: registrations and roster read, records
// read on the loader thread, maps and rows built, the table filled. Goal:
// under half a second on two cores for a user's first open, in a process
// that has opened nothing before: BM_FirstOpenGradebook runs this program
// again for every sample, each run pinned to cores 0 and 1, and gives the
// median and range of those first opens (first_open_ms), with the peak
// memory of the first open and of a reload of the same course. The other
// cases re-open one window in one process (later opens reuse the memory the
// earlier ones freed, so they read quicker than a first open); their
// reference is the session load alone (clsLectures). Beside the wall time
// they give the CPU time of the whole process and of the interface thread
// per open, which a loaded machine changes far less. Two larger courses (100
// sessions; 2,000 students) show whether the time grows with the course and
// no faster. BM_FirstOpenUnnamedCourse is the first open after an upgrade:
// every record without a name (as the writer leaves them, given anew before
// every sample), to the same goal; the names are stored after the table is
// filled, and the time those stores take is given beside it.
#include "support/generatedcourse.h"
#include "support/peakmemory.h"
#include "gradebook/gradebookwindow.h"
#include "platform/memoryallocator.h"
#include "gradebook/gradebookmodel.h"
#include "records/clslectures.h"
#include "records/sessionrecord.h"

#include <QApplication>
#include <QProcess>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

const double kGoalMs = 500;
// Fresh processes, one first open each.
const int kFirstOpenSamples = 7;
// The argument that makes this program one sample of BM_FirstOpenGradebook.
const char kFirstOpenArgument[] = "--first-open-of=";
// The argument that makes this program one sample of BM_FirstOpenUnnamedCourse.
const char kUnnamedOpenArgument[] = "--first-unnamed-open-of=";
// Every 25th student has no remote: that remote votes unregistered.
const int kUnregisteredEvery = 25;

using namespace GeneratedCourse;

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

void writeRosterAndRegistrations(const QString &coursePath, int remotes = kRemotes)
{
    QFile roster(coursePath + QStringLiteral("/roster.txt"));
    QFile registrations(coursePath + QStringLiteral("/SessionData/RemoteID.csv"));
    if (!roster.open(QIODevice::WriteOnly) || !registrations.open(QIODevice::WriteOnly))
        qFatal("the roster could not be written");
    roster.write("!Surname, First name, Student ID\n");
    for (int r = 0; r < remotes; ++r) {
        const QByteArray id = QStringLiteral("s%1").arg(r, 4, 10, QLatin1Char('0')).toLatin1();
        roster.write("Surname" + QByteArray::number((r * 37) % remotes) + ", First" + QByteArray::number(r) + ", " + id + "\n");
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

double baseMedianMs = 0;

// Opens the gradebook on the course as the window does and sets the
// counters; the median, and in *label what it measured.
double openGradebook(benchmark::State &state, Course &c, int records, int remotes, QString *label)
{
    writeRosterAndRegistrations(c.coursePath, remotes);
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
    if (table->rowCount() != 4 + remotes + (remotes + kUnregisteredEvery - 1) / kUnregisteredEvery
        || table->columnCount() != 5 + records)
        state.SkipWithError("the table does not hold the course");
    const double median = medianOf(ms);
    state.counters["median_ms"] = median;
    state.counters["min_ms"] = *std::min_element(ms.begin(), ms.end());
    state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
    state.counters["cpu_ms"] = medianOf(processMs);
    state.counters["gui_cpu_ms"] = medianOf(guiMs);
    *label = QStringLiteral("%1 sessions x %2 students, ms from the click to a filled table: median %3, "
                                  "range %4-%5; CPU per open %6 ms, of it the interface thread %7 ms")
                       .arg(records)
                       .arg(remotes)
                       .arg(median, 0, 'f', 1)
                       .arg(*std::min_element(ms.begin(), ms.end()), 0, 'f', 1)
                       .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 1)
                       .arg(medianOf(processMs), 0, 'f', 1)
                       .arg(medianOf(guiMs), 0, 'f', 1);
    return median;
}

// The gradebook of a course, in the course's working folder as the parent's
// Course set it.
struct CourseGradebook
{
    explicit CourseGradebook(const QString &coursePath)
    {
        WorkingFolder::set(QDir::cleanPath(coursePath + QStringLiteral("/../..")));
        settings.setCurrentCoursePath(coursePath);
        settings.setLMS(1);
        window = std::make_unique<GradebookWindow>(nullptr, nullptr, nullptr, &settings, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    TallyvoxSettings settings;
    std::unique_ptr<GradebookWindow> window;
};

// One sample, in a process of its own: the first open of the course, then a
// reload of it. Prints the figures on one line for the parent.
int firstOpenSample(const QString &coursePath)
{
    CourseGradebook course(coursePath);
    GradebookWindow &window = *course.window;
    const double process = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const auto start = std::chrono::steady_clock::now();
    if (!window.loadTableData())
        return 1;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - process;
    const qint64 firstPeak = peakResidentBytes();
    if (!window.loadTableData())
        return 1;
    const qint64 reloadPeak = peakResidentBytes();
    const int rows = window.tableWidget()->rowCount();
    printf("first_open %.3f %.3f %lld %lld %d\n", ms, cpu, static_cast<long long>(firstPeak),
           static_cast<long long>(reloadPeak), rows);
    return 0;
}

// One sample of the first open of unnamed records, in a process of its own:
// the click to a filled table, then the wait for the names' stores that
// follow it. Prints the figures on one line for the parent.
int firstUnnamedOpenSample(const QString &coursePath)
{
    CourseGradebook course(coursePath);
    GradebookWindow &window = *course.window;
    const double process = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const auto start = std::chrono::steady_clock::now();
    if (!window.loadTableData())
        return 1;
    const auto shown = std::chrono::steady_clock::now();
    const double cpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - process;
    const int stored = window.model().lectures()->waitForSessionNames();
    const auto named = std::chrono::steady_clock::now();
    printf("first_unnamed_open %.3f %.3f %d %d %.3f\n",
           std::chrono::duration<double, std::milli>(shown - start).count(),
           std::chrono::duration<double, std::milli>(named - shown).count(), stored,
           window.tableWidget()->rowCount(), cpu);
    return 0;
}

// Cores 0 and 1, as the goal names them, where the machine has them.
void pinToTwoCores()
{
    if (sysconf(_SC_NPROCESSORS_ONLN) < 2)
        return;
    cpu_set_t cores;
    CPU_ZERO(&cores);
    CPU_SET(0, &cores);
    CPU_SET(1, &cores);
    sched_setaffinity(0, sizeof(cores), &cores);
}

void BM_FirstOpenGradebook(benchmark::State &state)
{
    Course &c = course();
    writeRosterAndRegistrations(c.coursePath);
    std::vector<double> ms;
    std::vector<double> cpu;
    std::vector<double> firstPeakMb;
    std::vector<double> reloadPeakMb;
    for (auto _ : state) {
        for (int sample = 0; sample < kFirstOpenSamples; ++sample) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(kFirstOpenArgument) + c.coursePath});
            if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
                state.SkipWithError("a first open failed");
                return;
            }
            const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
            if (fields.size() != 6 || fields.at(0) != "first_open"
                || fields.at(5).toInt() != 4 + kRemotes + (kRemotes + kUnregisteredEvery - 1) / kUnregisteredEvery) {
                state.SkipWithError("a first open did not fill the table");
                return;
            }
            ms.push_back(fields.at(1).toDouble());
            cpu.push_back(fields.at(2).toDouble());
            firstPeakMb.push_back(fields.at(3).toDouble() / (1024 * 1024));
            reloadPeakMb.push_back(fields.at(4).toDouble() / (1024 * 1024));
        }
    }
    const double median = medianOf(ms);
    const double low = *std::min_element(ms.begin(), ms.end());
    const double high = *std::max_element(ms.begin(), ms.end());
    state.counters["first_open_ms"] = median;
    state.counters["first_open_min_ms"] = low;
    state.counters["first_open_max_ms"] = high;
    state.counters["goal_ms"] = kGoalMs;
    state.counters["cpu_ms"] = medianOf(cpu);
    state.counters["peak_mb"] = medianOf(firstPeakMb);
    state.counters["reload_peak_mb"] = medianOf(reloadPeakMb);
    state.SetLabel(QStringLiteral("%1 sessions x %2 students, first open in a fresh process on cores 0,1, "
                                  "%3 processes: median %4 ms, range %5-%6 (goal < %7: %8); CPU %9 ms; "
                                  "peak memory %10 MB after the first open, %11 MB after a reload")
                       .arg(kRecords)
                       .arg(kRemotes)
                       .arg(ms.size())
                       .arg(median, 0, 'f', 1)
                       .arg(low, 0, 'f', 1)
                       .arg(high, 0, 'f', 1)
                       .arg(kGoalMs, 0, 'f', 0)
                       .arg(median < kGoalMs ? QStringLiteral("met") : QStringLiteral("NOT met"))
                       .arg(medianOf(cpu), 0, 'f', 1)
                       .arg(medianOf(firstPeakMb), 0, 'f', 0)
                       .arg(medianOf(reloadPeakMb), 0, 'f', 0)
                       .toStdString());
}

// The course's records as the writer left them, unnamed, kept before any
// case names them.
QHash<QString, QByteArray> &unnamedRecords()
{
    static QHash<QString, QByteArray> records;
    if (records.isEmpty()) {
        for (const QString &path : course().files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                qFatal("a record of the course was not read");
            records.insert(path, file.readAll());
            if (!SessionRecord::fromBytes(records.value(path)).sessionName.trimmed().isEmpty())
                qFatal("a record of the course is named already");
        }
    }
    return records;
}

void restoreUnnamedRecords()
{
    const QHash<QString, QByteArray> &records = unnamedRecords();
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        QFile file(it.key());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(it.value()) != it.value().size())
            qFatal("a record of the course was not given back");
    }
    // On the disk before the sample starts, so its open does not wait for
    // these writes.
    sync();
}

void BM_FirstOpenUnnamedCourse(benchmark::State &state)
{
    Course &c = course();
    unnamedRecords();
    writeRosterAndRegistrations(c.coursePath);
    std::vector<double> ms;
    std::vector<double> storesMs;
    std::vector<double> cpu;
    for (auto _ : state) {
        for (int sample = 0; sample < kFirstOpenSamples; ++sample) {
            restoreUnnamedRecords();
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(kUnnamedOpenArgument) + c.coursePath});
            if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
                state.SkipWithError("a first open failed");
                return;
            }
            const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
            if (fields.size() != 6 || fields.at(0) != "first_unnamed_open" || fields.at(3).toInt() != kRecords
                || fields.at(4).toInt() != 4 + kRemotes + (kRemotes + kUnregisteredEvery - 1) / kUnregisteredEvery) {
                state.SkipWithError("a first open did not fill the table and name every record");
                return;
            }
            ms.push_back(fields.at(1).toDouble());
            storesMs.push_back(fields.at(2).toDouble());
            cpu.push_back(fields.at(5).toDouble());
        }
    }
    // The later cases find the course as the writer left it, as before.
    restoreUnnamedRecords();
    const double median = medianOf(ms);
    state.counters["first_open_ms"] = median;
    state.counters["first_open_min_ms"] = *std::min_element(ms.begin(), ms.end());
    state.counters["first_open_max_ms"] = *std::max_element(ms.begin(), ms.end());
    state.counters["goal_ms"] = kGoalMs;
    state.counters["stores_after_ms"] = medianOf(storesMs);
    state.counters["cpu_ms"] = medianOf(cpu);
    state.SetLabel(QStringLiteral("%1 unnamed sessions x %2 students, first open in a fresh process on cores 0,1, "
                                  "%3 processes: median %4 ms, range %5-%6 (goal < %7: %8); CPU %12 ms; the %1 "
                                  "names stored after the table is filled in a median %9 ms more (range %10-%11)")
                       .arg(kRecords)
                       .arg(kRemotes)
                       .arg(ms.size())
                       .arg(median, 0, 'f', 1)
                       .arg(*std::min_element(ms.begin(), ms.end()), 0, 'f', 1)
                       .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 1)
                       .arg(kGoalMs, 0, 'f', 0)
                       .arg(median < kGoalMs ? QStringLiteral("met") : QStringLiteral("NOT met"))
                       .arg(medianOf(storesMs), 0, 'f', 1)
                       .arg(*std::min_element(storesMs.begin(), storesMs.end()), 0, 'f', 1)
                       .arg(*std::max_element(storesMs.begin(), storesMs.end()), 0, 'f', 1)
                       .arg(medianOf(cpu), 0, 'f', 1)
                       .toStdString());
}

void BM_OpenGradebook(benchmark::State &state)
{
    QString label;
    const double median = openGradebook(state, course(), kRecords, kRemotes, &label);
    baseMedianMs = median;
    state.SetLabel((label + QStringLiteral(" (goal < %1: %2; %3x the session load alone, %4 ms)")
                                       .arg(kGoalMs, 0, 'f', 0)
                                       .arg(median < kGoalMs ? QStringLiteral("met") : QStringLiteral("NOT met"))
                                       .arg(referenceMs > 0 ? median / referenceMs : 0, 0, 'f', 2)
                                       .arg(referenceMs, 0, 'f', 1)
                                       ).toStdString());
}

// Beyond the goal's course the time should grow with the cells, no faster:
// the ratio compares the time per student and session with the course above.
void openLarger(benchmark::State &state, int records, int remotes)
{
    Course c(records, kPolls, remotes);
    QString label;
    const double median = openGradebook(state, c, records, remotes, &label);
    const double perCell = median / (double(records) * remotes);
    const double basePerCell = baseMedianMs / (double(kRecords) * kRemotes);
    state.counters["per_cell_ratio"] = basePerCell > 0 ? perCell / basePerCell : 0;
    state.SetLabel((label + QStringLiteral(" (%1x the time per student and session of %2 x %3; "
                                                  "1.00 is linear)")
                                       .arg(basePerCell > 0 ? perCell / basePerCell : 0, 0, 'f', 2)
                                       .arg(kRecords)
                                       .arg(kRemotes)
                                       ).toStdString());
}

void BM_OpenGradebookLonger(benchmark::State &state)
{
    openLarger(state, 100, kRemotes);
}

void BM_OpenGradebookLarger(benchmark::State &state)
{
    openLarger(state, kRecords, 2000);
}

} // namespace

// First: it keeps the course's records as the writer left them, unnamed.
BENCHMARK(BM_FirstOpenUnnamedCourse)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstOpenGradebook)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SessionLoadAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenGradebook)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenGradebookLonger)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenGradebookLarger)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the application's start does.
    MemoryAllocator::growInLargeSteps();
    if (argc == 2 && strncmp(argv[1], kFirstOpenArgument, strlen(kFirstOpenArgument)) == 0) {
        pinToTwoCores();
        QApplication app(argc, argv);
        return firstOpenSample(QString::fromLocal8Bit(argv[1] + strlen(kFirstOpenArgument)));
    }
    if (argc == 2 && strncmp(argv[1], kUnnamedOpenArgument, strlen(kUnnamedOpenArgument)) == 0) {
        pinToTwoCores();
        QApplication app(argc, argv);
        return firstUnnamedOpenSample(QString::fromLocal8Bit(argv[1] + strlen(kUnnamedOpenArgument)));
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
