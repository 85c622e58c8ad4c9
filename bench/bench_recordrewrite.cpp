// The rewrite of the session record after a poll late in a long class
// session: about 100 polls, 500 remotes answering every poll. Each measured
// poll is a real one, 500 votes into the stack, stored the way the polling
// window stores it (VoteSessionStackProcess::storeData collects the poll's
// results and has the record rewritten). Two figures: the time the user
// interface thread spends in storeData, and the write itself (on the writer's
// thread the new poll's text, the totals, then both files), from the
// hand-over until the record and its copy are on disk.
#include "foundation/workingfolder.h"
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
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

const int kPolls = 100;
const int kRemotes = 500;
// The measured polls come after the stored ones and lengthen the record; it
// holds kPolls when the middle one is stored.
const int kMeasured = 11;
const int kStored = kPolls - kMeasured / 2 - 1;
const double kGuiGoalMs = 5;    // the interface thread's share
const double kWriteGoalMs = 25; // the file work, off that thread

struct Session
{
    QTemporaryDir folder;
    TallyvoxSettings *settings = nullptr;
    VoteSessionStack *stack = nullptr;
    VoteSessionStackProcess *process = nullptr;
    VoteSessionStackExporter *exporter = nullptr;
    QString recordPath;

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
        exporter = new VoteSessionStackExporter(stack, process, settings, nullptr);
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

void BM_RecordAfterAPoll(benchmark::State &state)
{
    Session &s = session();
    // The first write of a session formats every poll; afterwards each
    // write formats the poll just stored.
    s.exporter->exportData(XmlRecordFile);
    s.exporter->waitForWrites();
    std::vector<double> guiMs;
    std::vector<double> guiCpuMs;
    std::vector<double> writeMs;
    int n = kStored;
    for (auto _ : state) {
        state.PauseTiming();
        s.runPoll(++n);
        state.ResumeTiming();
        QElapsedTimer clock;
        const double cpu = threadCpuMs();
        clock.start();
        s.process->storeData();
        const qint64 handedOver = clock.nsecsElapsed();
        guiCpuMs.push_back(threadCpuMs() - cpu);
        s.exporter->waitForWrites();
        const qint64 written = clock.nsecsElapsed();
        guiMs.push_back(handedOver / 1e6);
        writeMs.push_back((written - handedOver) / 1e6);
    }
    // Medians: single writes swing with the disk's flush of the two files.
    const double gui = median(guiMs);
    const double write = median(writeMs);
    const double megabytes = double(QFileInfo(s.recordPath).size()) / (1024.0 * 1024.0);
    state.counters["gui_ms"] = gui;
    state.counters["write_ms"] = write;
    state.counters["gui_worst_ms"] = *std::max_element(guiMs.begin(), guiMs.end());
    state.counters["gui_best_ms"] = *std::min_element(guiMs.begin(), guiMs.end());
    state.counters["gui_cpu_ms"] = median(guiCpuMs);
    state.counters["record_MiB"] = megabytes;
    state.SetLabel(QStringLiteral("after a real poll of %8 votes, medians of %9: interface thread (storeData) %1 ms, range %10-%11, its own CPU %12 ms (goal < %2: %3, %13x the goal), "
                                  "write %4 ms, range %15-%16 (goal < %5: %6, %14x the goal); record %7 MiB and its copy")
                       .arg(gui, 0, 'f', 2)
                       .arg(kGuiGoalMs, 0, 'f', 0)
                       .arg(gui < kGuiGoalMs ? QStringLiteral("met") : QStringLiteral("NOT met"))
                       .arg(write, 0, 'f', 1)
                       .arg(kWriteGoalMs, 0, 'f', 0)
                       .arg(write < kWriteGoalMs ? QStringLiteral("met") : QStringLiteral("NOT met"))
                       .arg(megabytes, 0, 'f', 2)
                       .arg(kRemotes)
                       .arg(guiMs.size())
                       .arg(*std::min_element(guiMs.begin(), guiMs.end()), 0, 'f', 2)
                       .arg(*std::max_element(guiMs.begin(), guiMs.end()), 0, 'f', 2)
                       .arg(median(guiCpuMs), 0, 'f', 2)
                       .arg(gui / kGuiGoalMs, 0, 'f', 2)
                       .arg(write / kWriteGoalMs, 0, 'f', 2)
                       .arg(*std::min_element(writeMs.begin(), writeMs.end()), 0, 'f', 1)
                       .arg(*std::max_element(writeMs.begin(), writeMs.end()), 0, 'f', 1)
                       .toStdString());
}

} // namespace

BENCHMARK(BM_RecordAfterAPoll)->Unit(benchmark::kMillisecond)->Iterations(kMeasured);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
