// How much of the user interface's thread the polling toolbar's vote count
// takes while a class of 1,000 remotes answers within one second: a numeric
// poll shown as a histogram (the tally whose count costs most: the histogram
// is recounted when read after a vote), the vote events as the application
// delivers them (already folded), from a vote thread that spreads the votes
// over the second. Measured: main-thread CPU time from the first vote until
// the toolbar shows the last count. The toolbar folds the events into at most
// one refresh per 100 ms; "every event" refreshes on each one it receives.
#include "app/actionlist.h"
#include "session/sessionsparameters.h"
#include "app/votetimer.h"
#include "base/basemanagementeventsqt.h"
#include "base/voteeventsqt.h"
#include "charts/irefreshtimer.h"
#include "foundation/workingfolder.h"
#include "session/voteelement.h"
#include "session/votesession.h"
#include "session/votesessionstack.h"
#include "settings/tallyvoxsettings.h"
#include "toolbar/stylewhite.h"
#include "toolbar/tallyvoxlite.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <chrono>
#include <thread>
#include <time.h>
#include <vector>

namespace {

const int kRemotes = 1000;

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// The real single-shot timer, counting the refreshes it paces.
class CountingTimer : public IRefreshTimer
{
public:
    explicit CountingTimer(bool neverActive) : m_neverActive(neverActive)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            if (m_handler)
                m_handler();
        });
    }
    void start(int ms) override
    {
        ++starts;
        if (!m_neverActive)
            m_timer.start(ms);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return !m_neverActive && m_timer.isActive(); }
    void setTimeoutHandler(std::function<void()> handler) override { m_handler = std::move(handler); }
    long starts = 0;

private:
    const bool m_neverActive;
    QTimer m_timer;
    std::function<void()> m_handler;
};

struct Toolbar
{
    QTemporaryDir folder;
    TallyvoxSettings *settings;
    ActionList actions{nullptr};
    SessionsParameters parameters;
    BaseManagementEventsQt baseEvents;
    VoteEventsQt voteEvents;
    VoteSessionStack *stack;
    StyleWhite style;
    VoteTimer voteTimer{0, 20};
    TallyvoxLite *toolbar;
    QLabel *count;

    Toolbar()
    {
        WorkingFolder::set(folder.path());
        QDir(folder.path()).mkpath("Resources");
        QDir(folder.path()).mkpath("Classes/Bench/SessionData");
        settings = new TallyvoxSettings;
        settings->setCurrentCoursePath(folder.filePath("Classes/Bench"));
        settings->setNumericPrecision(3);
        settings->setNumBins(10);
        settings->setChartType(false); // numeric polls as a histogram
        stack = new VoteSessionStack(&voteEvents, settings, nullptr, nullptr);
        toolbar = new TallyvoxLite(qApp, stack, &parameters, settings, &actions, &voteTimer, &baseEvents, &style);
        count = toolbar->findChild<QLabel *>(QStringLiteral("totalVoteNumberLabel"));
        voteTimer.start();
        toolbar->show();
        toolbar->setWidgetLayout(TallyvoxLite::Ready);
    }

    ~Toolbar()
    {
        delete toolbar;
        delete stack;
        delete settings;
    }
};

// Made on first use and deleted before the application object, so that its
// timers and windows never outlive the main thread's event loop.
Toolbar *g_toolbar = nullptr;

Toolbar &toolbar()
{
    if (!g_toolbar)
        g_toolbar = new Toolbar;
    return *g_toolbar;
}

void BM_ToolbarCountDuringBurst(benchmark::State &state)
{
    const bool folded = state.range(0) != 0;
    Toolbar &t = toolbar();
    CountingTimer timer(!folded);
    t.toolbar->setVoteCountRefreshTimer(&timer);
    const QString last = QStringLiteral("%1").arg(kRemotes, 4);
    double seconds = 0;

    for (auto _ : state) {
        state.PauseTiming();
        t.stack->reInit();
        IVoteSession *poll = t.stack->pointToSession(t.stack->newVoteSession(IVoteConstants::Numeric, false));
        poll->setVoteStatus(IVoteSessionMutators::Started);
        t.toolbar->setWidgetLayout(TallyvoxLite::Polling);
        QCoreApplication::processEvents();
        std::vector<IVoteElement *> burst;
        const auto now = boost::posix_time::microsec_clock::local_time();
        for (int remote = 0; remote < kRemotes; ++remote) {
            const std::string id = QStringLiteral("%1").arg(remote, 8, 16, QLatin1Char('0')).toUpper().toStdString();
            burst.push_back(new VoteElement(now, id, QString::number(remote % 97 * 1.5).toStdString(),
                                            IVoteConstants::Numeric, 0, false, false));
        }
        state.ResumeTiming();

        const double cpuStart = threadCpuSeconds();
        QThread *source = QThread::create([&burst, poll]() {
            const auto begin = std::chrono::steady_clock::now();
            for (int n = 0; n < kRemotes; ++n) {
                std::this_thread::sleep_until(begin + std::chrono::microseconds(1000000LL * n / kRemotes));
                poll->addVote(burst[n]);
            }
        });
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&]() {
            if (source->isFinished() && t.count->text() == last)
                loop.quit();
        });
        check.start(10);
        source->start();
        loop.exec();
        seconds += threadCpuSeconds() - cpuStart;
        // The check reads the thread, which is deleted below: it must not
        // fire again while events are handled before this iteration ends.
        check.stop();

        state.PauseTiming();
        source->wait();
        delete source;
        t.toolbar->setWidgetLayout(TallyvoxLite::Stopped);
        t.toolbar->setWidgetLayout(TallyvoxLite::Ready);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    t.toolbar->setVoteCountRefreshTimer(nullptr);
    const double blockedMs = 1000 * seconds / state.iterations();
    const double refreshes = double(timer.starts) / state.iterations();
    state.counters["busy_ms_per_burst"] = blockedMs;
    state.counters["refreshes_per_burst"] = refreshes;
    state.SetLabel(QStringLiteral("%1: interface thread busy %2 ms while %3 votes arrive in one second, "
                                  "%4 refreshes (%5% of that second)")
                       .arg(folded ? QStringLiteral("folded") : QStringLiteral("every event"))
                       .arg(blockedMs, 0, 'f', 2)
                       .arg(kRemotes)
                       .arg(refreshes, 0, 'f', 1)
                       .arg(blockedMs / 10, 0, 'f', 2)
                       .toStdString());
}

} // namespace

BENCHMARK(BM_ToolbarCountDuringBurst)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete g_toolbar;
    g_toolbar = nullptr;
    return 0;
}
