// Input reports per second from the raw-report queue through the parser into
// a running poll with its tallies, as the parser thread handles them, for a
// class of 1,000 remotes. A USB base sends at most about 1,000 reports/s.
#include "base/basedataevents.h"
#include "base/basemanagement.h"
#include "base/inputreportsparser.h"
#include "base/irawdata.h"
#include "base/rawdataelement.h"
#include "foundation/workingfolder.h"
#include "session/ivoteevents.h"
#include "session/totalanswers.h"
#include "session/votesession.h"
#include "session/votesessionstack.h"
#include "settings/tallyvoxsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

namespace {

const int kRemotes = 1000;
const int kReports = 20000;
const double kBaseReportsPerSecond = 1000;

class QuietEvents : public IVoteEvents
{
public:
    void voteAnswerReceived() override {}
    void voteStarted() override {}
    void voteStopping() override {}
    void voteStopped() override {}
    void registerRemote(const QString &, const QString &) override {}
    void unregisterRemote(const QString &) override {}
    void captureRemoteID(const QString &, const QString &) override {}
};

struct Course
{
    QTemporaryDir folder;
    TallyvoxSettings *settings = nullptr;

    Course()
    {
        WorkingFolder::set(folder.path());
        QDir(folder.path()).mkpath("Resources");
        QDir(folder.path()).mkpath("Classes/Bench/SessionData");
        settings = new TallyvoxSettings;
        settings->setCurrentCoursePath(folder.filePath("Classes/Bench"));
    }
};

Course &course()
{
    static Course instance;
    return instance;
}

// kReports vote reports of recordsPerReport multiple-choice records each,
// numbered without gaps; remote r answers 'A' + (r + round) % 5.
std::vector<std::array<unsigned char, 64>> makeReports(int recordsPerReport)
{
    std::vector<std::array<unsigned char, 64>> reports(kReports);
    int vote = 0;
    for (int n = 0; n < kReports; ++n) {
        std::array<unsigned char, 64> &r = reports[std::size_t(n)];
        r.fill(0);
        r[0] = 0x02;
        r[1] = 0x30;
        r[2] = static_cast<unsigned char>(n);
        r[3] = static_cast<unsigned char>(5 * recordsPerReport);
        for (int k = 0; k < recordsPerReport; ++k, ++vote) {
            const int remote = vote % kRemotes;
            unsigned char *record = r.data() + 4 + 5 * k;
            record[0] = static_cast<unsigned char>(0x81 + (remote + vote / kRemotes) % 5);
            record[1] = 0x40;
            record[2] = static_cast<unsigned char>(remote >> 8);
            record[3] = static_cast<unsigned char>(remote);
            record[4] = static_cast<unsigned char>(vote);
        }
    }
    return reports;
}

void BM_ReportsThroughParser(benchmark::State &state)
{
    const int recordsPerReport = int(state.range(0));
    const std::vector<std::array<unsigned char, 64>> reports = makeReports(recordsPerReport);
    QuietEvents events;
    VoteSessionStack stack(&events, course().settings, nullptr, nullptr);
    BaseManagement management(nullptr);
    IRawData queue;
    BaseDataEvents dataEvents;
    InputReportsParser parser(nullptr, &queue, &dataEvents, &management, nullptr);
    double seconds = 0;
    long handled = 0;

    for (auto _ : state) {
        state.PauseTiming();
        stack.reInit();
        IVoteSession *poll = stack.pointToSession(stack.newVoteSession(IVoteConstants::MultipleChoice, false));
        poll->setVoteStatus(IVoteSessionMutators::Started);
        parser.initializeParser();
        parser.setVoteSession(poll);
        // The reader's work (copy and stamp) is done before the clock starts.
        for (const auto &report : reports) {
            auto element = std::make_unique<RawDataElement>();
            element->setRawData(report.data(), 64, nullptr);
            queue.pushBack(std::move(element));
        }
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        parser.listenLoop();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        handled += kReports;

        state.PauseTiming();
        if (poll->getAllVotes().size() != kReports * recordsPerReport
            || poll->ptrTotalAnswers()->getTotalNumberOfVotes() != kRemotes || poll->hasLostVotes()
            || poll->hasLostReports())
            state.SkipWithError("the parser lost or doubled a vote");
        parser.setVoteSession(nullptr);
        stack.reInit();
        state.ResumeTiming();
    }
    const double rate = handled / seconds;
    state.counters["reports_per_s"] = rate;
    state.counters["votes_per_s"] = rate * recordsPerReport;
    state.counters["x_base_rate"] = rate / kBaseReportsPerSecond;
    state.SetLabel(QStringLiteral("reports/s: %1 (%2x the base station's 1000 reports/s), %3 votes each")
                       .arg(rate, 0, 'e', 2)
                       .arg(rate / kBaseReportsPerSecond, 0, 'f', 0)
                       .arg(recordsPerReport)
                       .toStdString());
}

} // namespace

// One vote per report, and full reports of twelve votes.
BENCHMARK(BM_ReportsThroughParser)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
