// Time to load a long course for the gradebook: 45 session records of 20
// polls x 500 remotes, read and scored through clsLectures as the gradebook
// and the reports load a course. Goal: under a second. The reference is one
// plain QXmlStreamReader pass over the same files, on one thread.
#include "foundation/workingfolder.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackexporter.h"
#include "session/votesessionstackprocess.h"
#include "settings/tallyvoxsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <time.h>

namespace {

const int kRecords = 45;
const int kPolls = 20;
const int kRemotes = 500;
const double kGoalMs = 1000;

// The course, written once with the program's writer.
struct Course
{
    QTemporaryDir folder;
    QString coursePath;
    QStringList files;
    qint64 bytes = 0;

    Course()
    {
        WorkingFolder::set(folder.path());
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        coursePath = folder.filePath(QStringLiteral("Classes/Bench"));
        QDir().mkpath(coursePath + QStringLiteral("/SessionData"));
        TallyvoxSettings settings;
        settings.setCurrentCoursePath(coursePath);
        VoteSessionStack stack(nullptr, &settings, nullptr, nullptr);
        VoteSessionStackProcess process(&stack);
        VoteSessionStackExporter exporter(&stack, &process, &settings, nullptr);
        exporter.performanceScore = 1.0f;
        exporter.performanceParticipation = 0.5f;
        exporter.participationScore = 2.0f;
        exporter.maxPoints = -1.0f;
        for (int record = 0; record < kRecords; ++record) {
            fill(stack, process, record);
            const QString path = coursePath + QStringLiteral("/SessionData/L26%1%2%3.xml")
                                                  .arg(1 + record / 28, 2, 10, QLatin1Char('0'))
                                                  .arg(1 + record % 28, 2, 10, QLatin1Char('0'))
                                                  .arg(QStringLiteral("1000"));
            if (!exporter.exportDataToXML(path))
                qFatal("a record of the course was not written");
            QFile::remove(VoteSessionStackExporter::copyPathFor(path));
            files << path;
            bytes += QFileInfo(path).size();
        }
    }

    // The processing data of one class session: multiple choice, numeric and
    // short-answer polls in turn, answers shifting from record to record.
    static void fill(VoteSessionStack &stack, VoteSessionStackProcess &process, int seed)
    {
        static const char *const words[] = {"Paris", "paris", "Lyon", "Rome", "Madrid", "Berlin", "yes, no", "42"};
        process.questions.clear();
        process.remoteAnswers.clear();
        process.answerCounts.clear();
        for (int n = 1; n <= kPolls; ++n) {
            QuestionRecord question;
            const int kind = n % 3;
            question.voteModeInitials = kind == 0 ? QStringLiteral("MC") : kind == 1 ? QStringLiteral("NU")
                                                                                     : QStringLiteral("AN");
            question.precision = 16;
            question.correctAnswers = kind == 0 ? QStringLiteral("B") : kind == 1 ? QStringLiteral("7")
                                                                                  : QStringLiteral("Paris");
            question.startTime = QStringLiteral("10:%1:00").arg(n, 2, 10, QLatin1Char('0'));
            question.stopTime = QStringLiteral("10:%1:45").arg(n, 2, 10, QLatin1Char('0'));
            process.questions.insert(unsigned(n), question);
            QMap<QString, RemoteAnswerRecord> remotes;
            QMap<QString, int> counts;
            for (int r = 0; r < kRemotes; ++r) {
                if ((r + n + seed) % 11 == 0)
                    continue; // some remotes skip a poll
                RemoteAnswerRecord answer;
                answer.remoteId = QStringLiteral("%1").arg(0x10000000 + r * 7, 8, 16).toUpper();
                QString text;
                if (kind == 0)
                    text = QString(QChar('A' + (r + n + seed) % 5));
                else if (kind == 1)
                    text = QString::number((r * 13 + n + seed) % 97);
                else
                    text = QLatin1String(words[(r + n + seed) % 8]);
                answer.finalAnswer = answer.countedAnswer = answer.firstAnswer = text;
                answer.attempts = 1 + r % 3;
                answer.firstAnswerTime = 1.25f + float(r % 40);
                answer.finalAnswerTime = answer.firstAnswerTime + float(r % 5);
                remotes.insert(answer.remoteId, answer);
                ++counts[text];
                ++stack.remoteTally[answer.remoteId];
                ++stack.answerTally[text];
                ++stack.countedAnswerTally[text];
            }
            process.remoteAnswers.insert(unsigned(n), remotes);
            process.answerCounts.insert(unsigned(n), counts);
        }
        process.storedQuestions = process.currentQuestion = kPolls;
    }
};

Course &course()
{
    static Course instance;
    return instance;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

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
            while (!reader.atEnd()) {
                if (reader.readNext() == QXmlStreamReader::StartElement)
                    ++elements;
            }
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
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
        const double cpuStart = processCpuMs();
        const auto start = std::chrono::steady_clock::now();
        clsLectures lectures(c.coursePath);
        if (!lectures.loadSessions() || lectures.sessionList.size() != kRecords)
            state.SkipWithError("the course did not load");
        possible = lectures.getPointsPossible_forCourse();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpuMs.push_back(processCpuMs() - cpuStart);
    }
    benchmark::DoNotOptimize(possible);
    const double median = medianOf(ms);
    state.counters["median_ms"] = median;
    state.counters["cpu_ms"] = medianOf(cpuMs);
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

BENCHMARK(BM_PlainStreamPass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadCourse)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
