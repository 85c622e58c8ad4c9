// Time to rewrite the session record of a long class session: 100 polls, 500
// remotes answering every poll. The record is rewritten whole after every poll
// on the GUI thread, so a write has to stay well under 100 ms.
#include "foundation/workingfolder.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackexporter.h"
#include "session/votesessionstackprocess.h"
#include "settings/tallyvoxsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

const int kPolls = 100;
const int kRemotes = 500;
const double kBudgetMs = 100; // a GUI-thread write the instructor never notices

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
        stack = new VoteSessionStack(nullptr, settings, nullptr, nullptr);
        process = new VoteSessionStackProcess(stack);
        exporter = new VoteSessionStackExporter(stack, process, settings, nullptr);
        exporter->performanceScore = 1.0f;
        exporter->performanceParticipation = 0.5f;
        exporter->participationScore = 2.0f;
        exporter->maxPoints = -1.0f;
        recordPath = folder.filePath(QStringLiteral("Classes/Bench/SessionData/L2601011000.xml"));
        fill();
    }

    // The processing data of the class session, as storeData leaves them:
    // multiple choice, numeric and short-answer polls in turn.
    void fill()
    {
        static const char *const words[] = {"Paris", "paris", "Lyon", "Rome", "Madrid", "Berlin", "yes, no", "42"};
        for (const char *letter : {"A", "B", "C", "D", "E"})
            stack->answerTally.insert(QLatin1String(letter), 0);
        for (int n = 1; n <= kPolls; ++n) {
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
        process->storedQuestions = process->currentQuestion = kPolls;
    }
};

Session &session()
{
    static Session instance;
    return instance;
}

void BM_RewriteRecord(benchmark::State &state)
{
    Session &s = session();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool written = s.exporter->exportDataToXML(s.recordPath);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!written)
            state.SkipWithError("the record was not written");
    }
    // The median is the figure: single writes swing with the disk's flush of
    // the two files.
    std::sort(ms.begin(), ms.end());
    const double median = ms.empty() ? 0 : ms.at(ms.size() / 2);
    const double worst = ms.empty() ? 0 : ms.back();
    const double megabytes = double(QFileInfo(s.recordPath).size()) / (1024.0 * 1024.0);
    state.counters["median_ms"] = median;
    state.counters["worst_ms"] = worst;
    state.counters["record_MiB"] = megabytes;
    state.SetLabel(QStringLiteral("ms per write: median %1, worst %2 (median %3x under the %4 ms GUI-thread "
                                  "budget); record %5 MiB, written twice")
                       .arg(median, 0, 'f', 1)
                       .arg(worst, 0, 'f', 1)
                       .arg(kBudgetMs / median, 0, 'f', 1)
                       .arg(kBudgetMs, 0, 'f', 0)
                       .arg(megabytes, 0, 'f', 2)
                       .toStdString());
}

} // namespace

BENCHMARK(BM_RewriteRecord)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
