// A session summary workbook of a large class, 500 students x 40 questions,
// through the report engine and its real template, against openpyxl writing
// the same cells (bench/openpyxl_sessionsummary.py). Both are timed as whole
// processes, start-up included, as a user waits for either. Goal: twice as
// fast as openpyxl in wall and in CPU time.
#include "reports/myexcelreport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

// The data file is built from these two counts and both programs read that same file, so a change
// here alters both loads alike.
const int kStudents = 500;
const int kQuestions = 40;
// An odd count makes the median a measured value: of 11 sorted times medianOf takes index 5, with
// five on either side.
const int kPairs = 11;
const double kGoalRatio = 2;
// Shared by the benchmark, which starts this program again with it, and by main, which then makes
// one workbook instead of running the benchmark.
const char *const kOneWorkbook = "--one-workbook";

// Writes the input for both programs and returns its path, which is good only as long as dir
// lives, since the folder goes with it.
QString writeData(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("Session_01data.xml"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&file);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("ROOT"));
    xml.writeStartElement(QStringLiteral("SESSION"));
    // Points for a perfect score: 40 questions at 2 points each give 80, so this must change along
    // with possiblePoints below.
    xml.writeAttribute(QStringLiteral("perf"), QString::number(kQuestions * 2));
    xml.writeAttribute(QStringLiteral("part"), QStringLiteral("5"));
    xml.writeStartElement(QStringLiteral("TITLE"));
    xml.writeAttribute(QStringLiteral("NAME"), QStringLiteral("Bench 101"));
    xml.writeTextElement(QStringLiteral("SESSION"), QStringLiteral("Session 1"));
    xml.writeTextElement(QStringLiteral("DATE"), QStringLiteral("12/12/2026"));
    // Closes TITLE only; SESSION stays open so that QUESTIONS and STUDENTS become its children.
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("QUESTIONS"));
    for (int q = 1; q <= kQuestions; ++q) {
        xml.writeStartElement(QStringLiteral("question"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("q%1").arg(q));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Question %1").arg(q));
        xml.writeAttribute(QStringLiteral("possiblePoints"), QStringLiteral("2"));
        xml.writeAttribute(QStringLiteral("pp"), QStringLiteral("2"));
        xml.writeAttribute(QStringLiteral("CorrectAnswer"), QStringLiteral("B"));
        // Agrees with the answers written below: for each question 300 of 500 students score 2, so
        // 600 / 500 = 1.2 points, or 0.6 of the possible 2.
        xml.writeAttribute(QStringLiteral("AveragePoints"), QStringLiteral("1.2"));
        xml.writeAttribute(QStringLiteral("AveragePercent"), QStringLiteral("0.6"));
        xml.writeAttribute(QStringLiteral("file"), QString());
        xml.writeAttribute(QStringLiteral("desktopImage"), QString());
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("STUDENTS"));
    for (int s = 0; s < kStudents; ++s) {
        xml.writeStartElement(QStringLiteral("student"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Student %1").arg(s));
        xml.writeAttribute(QStringLiteral("StudentId"), QStringLiteral("s%1").arg(10000 + s));
        // Eight hex digits padded with zeros, a different id for each student: the first is
        // #01000000, the last (s = 499) #010001f3.
        xml.writeAttribute(QStringLiteral("RemoteId"), QStringLiteral("#%1").arg(0x1000000 + s, 8, 16, QLatin1Char('0')));
        xml.writeAttribute(QStringLiteral("Partic"), QStringLiteral("5"));
        xml.writeStartElement(QStringLiteral("qr"));
        for (int q = 1; q <= kQuestions; ++q) {
            // Spreads the answers evenly and the same way on each run: 0 is no response, 1 the
            // wrong answer A, 2 to 4 the correct B. Student 0 gets kind 1 on question 1 and kind 0
            // on question 5; over 40 questions each student has 8 unanswered, 8 wrong and 24
            // right.
            const int kind = (s + q) % 5;
            xml.writeStartElement(QStringLiteral("q"));
            xml.writeAttribute(QStringLiteral("id"), QStringLiteral("q%1").arg(q));
            xml.writeAttribute(QStringLiteral("score"), kind == 0 ? QStringLiteral("(NR)") : kind == 1 ? QStringLiteral("0") : QStringLiteral("2"));
            xml.writeAttribute(QStringLiteral("Response"), kind == 0 ? QStringLiteral("(NR)") : kind == 1 ? QStringLiteral("A") : QStringLiteral("B"));
            xml.writeAttribute(QStringLiteral("icr"), kind >= 2 ? QStringLiteral("1") : QStringLiteral("0"));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
    }
    // Closes the elements still open: STUDENTS, SESSION and ROOT. The file itself is flushed and
    // closed when the function returns, before a process reads it.
    xml.writeEndDocument();
    return path;
}

// One whole process's wall and CPU seconds (its user and system time,
// children included).
struct ProcessRun {
    // Negative means the run failed; runProcess fills both fields only after a clean exit, and
    // callers test wall.
    double wall = -1;
    double cpu = -1;
};

// Runs one program to its end. The first argument must be a path, as posix_spawn does not search
// PATH; a failed spawn, a signal or a non-zero exit status all give the negative result.
ProcessRun runProcess(const std::vector<std::string> &arguments)
{
    // Only borrows the characters of arguments, which therefore must not change until the spawn is
    // done.
    std::vector<char *> argv;
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv.front(), nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where getrusage for children would add up all
    // those reaped so far.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return run;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count would give the upper of
// the two middle values.
double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

// Median with the lowest and highest value in brackets. The values must not be empty, because both
// iterators are dereferenced.
QString spread(const std::vector<double> &values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("%1 s (%2-%3)").arg(medianOf(values), 0, 'f', 3).arg(*low, 0, 'f', 3).arg(*high, 0, 'f', 3);
}

// Set in main before the benchmarks run, because the benchmark function starts this same
// executable.
std::string selfPath;

// Whole processes in turn, this program making one workbook and openpyxl
// making the same cells, so that a change of the machine's load falls on both.
void BM_SessionSummaryReport(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString data = writeData(dir);
    const std::string dataPath = QFile::encodeName(data).toStdString();
    const std::string engineOut = QFile::encodeName(dir.path()).toStdString();
    const std::string pythonOut = QFile::encodeName(dir.filePath(QStringLiteral("openpyxl.xlsx"))).toStdString();
    std::vector<double> engineWall, engineCpu, pythonWall, pythonCpu;
    for (auto _ : state) {
        for (int pair = 0; pair < kPairs; ++pair) {
            const ProcessRun engine = runProcess({selfPath, kOneWorkbook, dataPath, engineOut});
            const ProcessRun python = runProcess({"/usr/bin/python3", TALLYVOX_BENCH_DIR "/openpyxl_sessionsummary.py",
                                                  dataPath, pythonOut});
            if (engine.wall < 0) {
                state.SkipWithError("the report failed");
                return;
            }
            if (python.wall < 0) {
                state.SetLabel("openpyxl not available for the reference");
                return;
            }
            engineWall.push_back(engine.wall);
            engineCpu.push_back(engine.cpu);
            pythonWall.push_back(python.wall);
            pythonCpu.push_back(python.cpu);
        }
    }
    // The reference time is on top, so more than 1 means the engine is faster: 3.0 s against 1.2 s
    // gives 2.5.
    const double wallRatio = medianOf(pythonWall) / medianOf(engineWall);
    const double cpuRatio = medianOf(pythonCpu) / medianOf(engineCpu);
    // Both ratios must reach the goal. A miss shows only in the label; the exit status stays 0.
    const bool met = wallRatio >= kGoalRatio && cpuRatio >= kGoalRatio;
    state.counters["engine_s"] = medianOf(engineWall);
    state.counters["openpyxl_s"] = medianOf(pythonWall);
    state.counters["wall_ratio"] = wallRatio;
    state.counters["cpu_ratio"] = cpuRatio;
    state.SetLabel(QStringLiteral("%1 students x %2 questions, whole processes, medians of %3 pairs in turn: engine "
                                  "wall %4, CPU %5; openpyxl wall %6, CPU %7; %8x as fast in wall time, %9x in CPU "
                                  "time (goal >= %10x: %11)")
                       .arg(kStudents).arg(kQuestions).arg(engineWall.size())
                       .arg(spread(engineWall), spread(engineCpu), spread(pythonWall), spread(pythonCpu))
                       .arg(wallRatio, 0, 'f', 2).arg(cpuRatio, 0, 'f', 2).arg(kGoalRatio, 0, 'f', 0)
                       .arg(met ? QStringLiteral("met") : QStringLiteral("NOT met"))
                       .toStdString());
}

} // namespace

// One iteration is enough, as it already holds all the pairs. The time the library prints covers
// them together; the counters carry the figures per process.
BENCHMARK(BM_SessionSummaryReport)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The measured process: one workbook from the data file into the folder.
    if (argc == 4 && std::strcmp(argv[1], kOneWorkbook) == 0) {
        // The command line gives the data file first and the folder second, while createReport
        // takes the folder first. Its result 0 becomes exit status 0, which runProcess requires.
        // Returning here keeps the benchmark library's set-up out of the measured process.
        return myexcelreport::createReport(QStringLiteral("sessionSummary.xlsx"), QFile::decodeName(argv[3]),
                                           QFile::decodeName(argv[2]), QStringLiteral("Bench.xlsx")) == 0
                   ? 0
                   : 1;
    }
    // Needs the application object above.
    selfPath = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
