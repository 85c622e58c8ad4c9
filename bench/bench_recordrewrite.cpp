// The rewrite of the session record after a poll late in a long class
// session: about 100 polls, 500 remotes answering every poll. Each measured
// poll is a real one, 500 votes into the stack, stored the way the polling
// window stores it (VoteSessionStackProcess::storeData collects the poll's
// results and has the record rewritten). Figures:
// - the time the user interface thread spends in storeData;
// - the writer thread's CPU for the write (thread CPU time, user and kernel:
//   the new poll's text, the totals, the record's bytes, both saves);
// - the write itself, from the hand-over until the record and its copy are on
//   disk, beside its floor measured in the same iteration: the same bytes
//   saved twice through SaveFile::write (temporary file, write, fdatasync,
//   rename), as the writer saves the record and its copy, from a thread of
//   the writer's priority;
// - how long an edit in the gradebook, made while the write goes on, waits
//   for the records' lock the write holds.
// A second run has the record named in the gradebook meanwhile with a name
// written with references ("Bio &amp; Chem"), which each write keeps; it
// goes on with the same class session, its record longer by the first run's
// polls.
#include "foundation/savefile.h"
#include "foundation/workingfolder.h"
#include "records/clssession.h"
#include "platform/threadpriority.h"
#include "session/voteelement.h"
#include "session/votesession.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackexporter.h"
#include "session/votesessionstackprocess.h"
#include "settings/tallyvoxsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QRecursiveMutex>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace {

const int kPolls = 100;
const int kRemotes = 500;
// The measured polls come after the stored ones and lengthen the record; it
// holds kPolls when the middle one is stored.
const int kMeasured = 11;
const int kStored = kPolls - kMeasured / 2 - 1;
const double kGuiGoalMs = 5;          // the interface thread's share
const double kWriterCpuGoalMs = 10;   // the writer thread's CPU for one write
const double kWriteGoalRatio = 1.3;   // the write against two saves of its bytes

// The threads of this process by their ids.
QSet<QString> taskIds()
{
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(ids.begin(), ids.end());
}

// The CPU time a thread of this process has run, in ms, user and kernel
// (the first field of its schedstat, in ns); -1 when it cannot be read.
double taskCpuMs(const QString &id)
{
    QFile file(QStringLiteral("/proc/self/task/%1/schedstat").arg(id));
    if (id.isEmpty() || !file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double ns = file.readAll().split(' ').value(0).toDouble(&ok);
    return ok ? ns / 1e6 : -1;
}

struct Session
{
    QTemporaryDir folder;
    TallyvoxSettings *settings = nullptr;
    VoteSessionStack *stack = nullptr;
    VoteSessionStackProcess *process = nullptr;
    VoteSessionStackExporter *exporter = nullptr;
    QString recordPath;
    QString writerTask; // the record writer's thread

    Session()
    {
        WorkingFolder::set(folder.path());
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        QDir(folder.path()).mkpath(QStringLiteral("Classes/Bench/SessionData"));
        settings = new TallyvoxSettings;
        settings->setCurrentCoursePath(folder.filePath(QStringLiteral("Classes/Bench")));
        settings->setSessionName(QStringLiteral("L2601011000"));
        settings->setPerformanceScore(1.0f);
        settings->setPerformanceParticipation(0.5f);
        settings->setParticipationScore(2.0f);
        settings->setSessionPoints(false);
        stack = new VoteSessionStack(nullptr, settings, nullptr, nullptr);
        process = new VoteSessionStackProcess(stack);
        // The exporter's record writer starts the one thread it adds.
        const QSet<QString> before = taskIds();
        exporter = new VoteSessionStackExporter(stack, process, settings, nullptr);
        const QSet<QString> added = taskIds() - before;
        if (added.size() == 1)
            writerTask = *added.begin();
        recordPath = folder.filePath(QStringLiteral("Classes/Bench/SessionData/L2601011000.xml"));
        // The stack's own poll only marks the class session as holding polls;
        // the record is written from the processing data.
        stack->newVoteSession(IVoteConstants::MultipleChoice, false);
        fill();
    }

    // A real multiple-choice poll: every remote votes once, then it stops.
    void runPoll(int n)
    {
        auto *poll = static_cast<VoteSession *>(
            stack->pointToSession(stack->newVoteSession(IVoteConstants::MultipleChoice, false)));
        poll->setVoteStatus(IVoteSessionMutators::Started);
        const boost::posix_time::ptime now = boost::posix_time::microsec_clock::local_time();
        for (int r = 0; r < kRemotes; ++r) {
            const std::string remote = QStringLiteral("%1").arg(0x10000000 + r * 7, 8, 16).toUpper().toStdString();
            const std::string answer(1, char('A' + (r + n) % 5));
            poll->addVote(new VoteElement(now + boost::posix_time::milliseconds(r * 20), remote, answer,
                                          IVoteConstants::MultipleChoice, static_cast<unsigned char>(r & 0xFF),
                                          false, false));
        }
        poll->setVoteStatus(IVoteSessionMutators::Stopping);
        poll->setVoteStatus(IVoteSessionMutators::Stopped);
    }

    // The processing data of the class session, as storeData leaves them:
    // multiple choice, numeric and short-answer polls in turn.
    void fill()
    {
        static const char *const words[] = {"Paris", "paris", "Lyon", "Rome", "Madrid", "Berlin", "yes, no", "42"};
        for (const char *letter : {"A", "B", "C", "D", "E"})
            stack->answerTally.insert(QLatin1String(letter), 0);
        for (int n = 1; n <= kStored; ++n) {
            QuestionRecord question;
            const int kind = n % 3;
            question.voteModeInitials = kind == 0 ? QStringLiteral("MC") : kind == 1 ? QStringLiteral("NU")
                                                                                     : QStringLiteral("AN");
            question.precision = 16;
            question.correctAnswers = kind == 0 ? QStringLiteral("B") : kind == 1 ? QStringLiteral("7")
                                                                                  : QStringLiteral("Paris");
            question.startTime = QStringLiteral("10:%1:00").arg(n % 60, 2, 10, QLatin1Char('0'));
            question.stopTime = QStringLiteral("10:%1:45").arg(n % 60, 2, 10, QLatin1Char('0'));
            process->questions.insert(unsigned(n), question);
            QMap<QString, RemoteAnswerRecord> remotes;
            QMap<QString, int> counts;
            for (int r = 0; r < kRemotes; ++r) {
                RemoteAnswerRecord record;
                record.remoteId = QStringLiteral("%1").arg(0x10000000 + r * 7, 8, 16).toUpper();
                QString answer;
                if (kind == 0)
                    answer = QString(QChar('A' + (r + n) % 5));
                else if (kind == 1)
                    answer = QString::number((r * 13 + n) % 97);
                else
                    answer = QLatin1String(words[(r + n) % 8]);
                record.finalAnswer = answer;
                record.countedAnswer = answer;
                record.firstAnswer = answer;
                record.attempts = 1 + r % 3;
                record.firstAnswerTime = 1.25f + float(r % 40);
                record.finalAnswerTime = record.firstAnswerTime + float(r % 5);
                remotes.insert(record.remoteId, record);
                ++counts[answer];
                ++stack->remoteTally[record.remoteId];
                ++stack->answerTally[answer];
                ++stack->countedAnswerTally[answer];
            }
            process->remoteAnswers.insert(unsigned(n), remotes);
            process->answerCounts.insert(unsigned(n), counts);
        }
        process->storedQuestions = process->currentQuestion = kStored;
    }
};

Session &session()
{
    static Session instance;
    return instance;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Two saves of the record's bytes through the save helper, as the writer
// makes them (the record, then its copy), over the files it just wrote, from
// a thread of the writer's priority; its wall time in ms, and its CPU in
// *cpuMs.
double floorMs(const Session &s, double *cpuMs)
{
    // Closed before the saves: a file still open keeps the replaced record's
    // pages alive past the rename, which the writer's rename pays for.
    const QByteArray bytes = [&s] {
        QFile file(s.recordPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QString copyPath = VoteSessionStackExporter::copyPathFor(s.recordPath);
    double wall = 0;
    std::thread saver([&] {
        ThreadPriority::makeCurrentThreadBackground();
        const double cpu = threadCpuMs();
        QElapsedTimer clock;
        clock.start();
        const bool saved = SaveFile::write(s.recordPath, bytes) && SaveFile::write(copyPath, bytes);
        wall = clock.nsecsElapsed() / 1e6;
        *cpuMs = threadCpuMs() - cpu;
        if (!saved || bytes.isEmpty())
            wall = -1;
    });
    saver.join();
    return wall;
}

// How long an edit in the gradebook, on the interface thread, waits for the
// records' lock that the writer took: polled until the writer holds it,
// then taken. 0 when the write ended before the lock was seen held.
double editWaitMs_()
{
    QRecursiveMutex &records = clsSession::recordWrites();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!records.tryLock()) {
            QElapsedTimer clock;
            clock.start();
            records.lock();
            const double waited = clock.nsecsElapsed() / 1e6;
            records.unlock();
            return waited;
        }
        records.unlock();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return 0;
}

QString range(const std::vector<double> &values, int decimals)
{
    return QStringLiteral("%1-%2")
        .arg(*std::min_element(values.begin(), values.end()), 0, 'f', decimals)
        .arg(*std::max_element(values.begin(), values.end()), 0, 'f', decimals);
}

// The machine's load over 1, 5 and 15 minutes.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

QString verdict(bool met)
{
    return met ? QStringLiteral("met") : QStringLiteral("NOT met");
}

void recordAfterAPoll(benchmark::State &state, const QString &storedName)
{
    Session &s = session();
    if (s.writerTask.isEmpty()) {
        state.SkipWithError("the record writer's thread was not found");
        return;
    }
    // The first write of a session formats every poll; afterwards each
    // write formats the poll just stored.
    s.exporter->exportData(XmlRecordFile);
    s.exporter->waitForWrites();
    if (!storedName.isEmpty()
        && clsSession::storeSessionName(s.recordPath, storedName) != clsSession::NameStore::Stored) {
        state.SkipWithError("the name was not stored");
        return;
    }
    std::vector<double> guiMs;
    std::vector<double> guiCpuMs;
    std::vector<double> writeMs;
    std::vector<double> writerCpuMs;
    std::vector<double> editWaitMs;
    std::vector<double> floorWallMs;
    std::vector<double> floorCpuMs;
    std::vector<double> ratios;
    int n = kStored;
    for (auto _ : state) {
        state.PauseTiming();
        s.runPoll(++n);
        state.ResumeTiming();
        QElapsedTimer clock;
        const double cpu = threadCpuMs();
        const double writerCpu = taskCpuMs(s.writerTask);
        clock.start();
        s.process->storeData();
        const qint64 handedOver = clock.nsecsElapsed();
        guiCpuMs.push_back(threadCpuMs() - cpu);
        editWaitMs.push_back(editWaitMs_());
        s.exporter->waitForWrites();
        const qint64 written = clock.nsecsElapsed();
        writerCpuMs.push_back(taskCpuMs(s.writerTask) - writerCpu);
        guiMs.push_back(handedOver / 1e6);
        writeMs.push_back((written - handedOver) / 1e6);
        state.PauseTiming();
        double saveCpu = 0;
        const double floor = floorMs(s, &saveCpu);
        state.ResumeTiming();
        if (floor <= 0) {
            state.SkipWithError("the floor's saves failed");
            return;
        }
        floorWallMs.push_back(floor);
        floorCpuMs.push_back(saveCpu);
        ratios.push_back(writeMs.back() / floor);
    }
    // Medians: single writes swing with the disk's flush of the two files.
    const double gui = median(guiMs);
    const double write = median(writeMs);
    const double writerCpu = median(writerCpuMs);
    const double floor = median(floorWallMs);
    const double ratio = median(ratios);
    const double megabytes = double(QFileInfo(s.recordPath).size()) / (1024.0 * 1024.0);
    state.counters["gui_ms"] = gui;
    state.counters["gui_worst_ms"] = *std::max_element(guiMs.begin(), guiMs.end());
    state.counters["gui_best_ms"] = *std::min_element(guiMs.begin(), guiMs.end());
    state.counters["gui_cpu_ms"] = median(guiCpuMs);
    state.counters["writer_cpu_ms"] = writerCpu;
    state.counters["save_cpu_ms"] = median(floorCpuMs);
    state.counters["write_ms"] = write;
    state.counters["edit_wait_ms"] = median(editWaitMs);
    state.counters["floor_ms"] = floor;
    state.counters["write_ratio"] = ratio;
    state.counters["record_MiB"] = megabytes;
    state.SetLabel(
        QStringLiteral("%25after a real poll of %1 votes, medians of %2: interface thread (storeData) %3 ms, range %4, "
                       "its own CPU %5 ms (goal < %6: %7, %8x the goal); writer's CPU %9 ms, range %10 (goal <= "
                       "%11: %12, %13x the goal; two saves alone take %14 ms of CPU); write %15 ms, range %16, "
                       "against its floor of two fdatasync'd saves of the same bytes %17 ms, range %18: %19x, "
                       "range %20 (goal <= %21x: %22); a gradebook edit waits for the records' lock %26 ms, range %27; record %23 MiB and its copy; load %24")
            .arg(kRemotes)
            .arg(guiMs.size())
            .arg(gui, 0, 'f', 2)
            .arg(range(guiMs, 2))
            .arg(median(guiCpuMs), 0, 'f', 2)
            .arg(kGuiGoalMs, 0, 'f', 0)
            .arg(verdict(gui < kGuiGoalMs))
            .arg(gui / kGuiGoalMs, 0, 'f', 2)
            .arg(writerCpu, 0, 'f', 2)
            .arg(range(writerCpuMs, 2))
            .arg(kWriterCpuGoalMs, 0, 'f', 0)
            .arg(verdict(writerCpu <= kWriterCpuGoalMs))
            .arg(writerCpu / kWriterCpuGoalMs, 0, 'f', 2)
            .arg(median(floorCpuMs), 0, 'f', 2)
            .arg(write, 0, 'f', 1)
            .arg(range(writeMs, 1))
            .arg(floor, 0, 'f', 1)
            .arg(range(floorWallMs, 1))
            .arg(ratio, 0, 'f', 2)
            .arg(range(ratios, 2))
            .arg(kWriteGoalRatio, 0, 'f', 1)
            .arg(verdict(ratio <= kWriteGoalRatio))
            .arg(megabytes, 0, 'f', 2)
            .arg(loadAverage())
            .arg(storedName.isEmpty() ? QString() : QStringLiteral("record named \"%1\", ").arg(storedName))
            .arg(median(editWaitMs), 0, 'f', 1)
            .arg(range(editWaitMs, 1))
            .toStdString());
}

void BM_RecordAfterAPoll(benchmark::State &state)
{
    recordAfterAPoll(state, QString());
}

void BM_RecordAfterAPollNamedWithReferences(benchmark::State &state)
{
    recordAfterAPoll(state, QStringLiteral("Bio & Chem"));
}

} // namespace

BENCHMARK(BM_RecordAfterAPoll)->Unit(benchmark::kMillisecond)->Iterations(kMeasured);
BENCHMARK(BM_RecordAfterAPollNamedWithReferences)->Unit(benchmark::kMillisecond)->Iterations(kMeasured);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
