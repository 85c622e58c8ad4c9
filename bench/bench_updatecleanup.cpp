// The first start of a new version installed with "Archive current version"
// unticked: its clean-up removes the old version, 19,000 files, while the
// window is up. Figures: the removal's time and the longest time the window's
// event loop went without running a 5 ms timer meanwhile, against 100 ms.
#include "foundation/workingfolder.h"
#include "foundation/tallyvoxvariables.h"
#include "update/updaterlinux.h"
#include "update/updatefixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int kFiles = 19000;
const double kPauseGoalMs = 100;
const QString kVersionFolder = QStringLiteral("Version_1.0.3_b4");

// What a finished installation without the archive leaves: the new version
// in place, the old one in its version folder with the deletion marker, and
// the journal at "done".
bool finishedInstallation(const QString &working)
{
    using namespace updatefixture;
    const QString old = working + QStringLiteral("/Archive/") + kVersionFolder;
    if (!writeProgram(working, "1.0.4") || !writeProgram(old, "1.0.3"))
        return false;
    const QString share = old + QLatin1Char('/') + appFolder + QStringLiteral("/share/");
    for (int i = 0; i < kFiles; ++i) {
        if (!writeFile(share + QStringLiteral("x (%1)/=Ana, %2.txt").arg(i % 40).arg(i), "x"))
            return false;
    }
    return writeFile(old + QStringLiteral("/deleteAfter"), "flag delete folder\n")
           && writeFile(working + QStringLiteral("/updateFlag"),
                        "flag update file\ntallyvox-1.0.4.tar.gz\ndone " + kVersionFolder.toUtf8() + '\n');
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_OldVersionRemovedAtFirstStart(benchmark::State &state)
{
    std::vector<double> pauses;
    std::vector<double> removals;
    TallyvoxVariables variables;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir working;
        const QString previous = WorkingFolder::path();
        WorkingFolder::set(working.path());
        if (!finishedInstallation(working.path())) {
            state.SkipWithError("the finished installation could not be laid out");
            WorkingFolder::set(previous);
            break;
        }
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        state.ResumeTiming();
        clock.start();
        timer.start(5);
        UpdaterLinux next(nullptr, &variables);
        next.postInstallation();
        const qint64 took = clock.elapsed();
        longest = std::max(longest, took - last);
        state.PauseTiming();
        timer.stop();
        const bool removed = !QFileInfo::exists(working.filePath(QStringLiteral("Archive/") + kVersionFolder));
        WorkingFolder::set(previous);
        if (!removed) {
            state.SkipWithError("the old version was not removed");
            break;
        }
        pauses.push_back(double(longest));
        removals.push_back(double(took));
        state.ResumeTiming();
    }
    const double pause = median(pauses);
    state.counters["removal_ms"] = median(removals);
    state.counters["longest_pause_ms"] = pause;
    std::printf("old version of %d files removed at the first start: median %.0f ms, the window's longest pause "
                "%.0f ms (median of %zu; goal under %.0f ms: %.2fx of it)\n",
                kFiles, median(removals), pause, pauses.size(), kPauseGoalMs, pause / kPauseGoalMs);
}
BENCHMARK(BM_OldVersionRemovedAtFirstStart)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
