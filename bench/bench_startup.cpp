// Start-up: from launching the application to its start window shown, on a
// machine where the interface language was chosen before (the usual start).
// The application runs as users run it, in its own process on its own
// working folder; the figure includes loading the process, so it is a little
// longer than the event loop's share.
#include "foundation/tallyvoxvariables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

const double kGoalSeconds = 0.5;
const int kTimeoutMs = 20000;
const QByteArray kShownLine = "MainWindow::showEvent(): start window shown";

QString workingFolder()
{
    // The executable lives in <working folder>/tallyvox-base-utility/bin.
    QDir dir = QFileInfo(QStringLiteral(TALLYVOX_EXECUTABLE)).absoluteDir();
    dir.cdUp();
    dir.cdUp();
    return dir.absolutePath();
}

qint64 logSize(const QString &path)
{
    return QFileInfo(path).size();
}

bool logShowsStartWindowAfter(const QString &path, qint64 offset)
{
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly) || !log.seek(offset))
        return false;
    return log.readAll().contains(kShownLine);
}

void BM_LaunchToStartWindow(benchmark::State &state)
{
    // A settings store of its own, with the language chosen by this build.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    TallyvoxVariables variables;
    {
        QSettings store(variables.organisationKey, variables.appKey);
        store.setValue(QStringLiteral("language"), QStringLiteral("build") + variables.buildNumber);
    }
    const QString log = workingFolder() + QStringLiteral("/tallyvox_base_utility_log.txt");
    std::vector<double> seconds;

    for (auto _ : state) {
        const qint64 offset = logSize(log);
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        app.start(QStringLiteral(TALLYVOX_EXECUTABLE), QStringList());
        bool shown = false;
        while (!(shown = logShowsStartWindowAfter(log, offset)) && clock.elapsed() < kTimeoutMs
               && app.state() != QProcess::NotRunning)
            QThread::msleep(2);
        seconds.push_back(clock.nsecsElapsed() / 1e9);
        app.kill();
        app.waitForFinished(5000);
        if (!shown) {
            state.SkipWithError("the start window was not shown");
            break;
        }
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds.empty() ? 0 : seconds.at(seconds.size() / 2);
    state.counters["median_s"] = median;
    state.SetLabel(QStringLiteral("launch -> start window shown: median %1 s (goal < %2 s: %3)")
                       .arg(median, 0, 'f', 3)
                       .arg(kGoalSeconds, 0, 'f', 1)
                       .arg(median < kGoalSeconds ? QStringLiteral("met") : QStringLiteral("NOT met"))
                       .toStdString());
}

} // namespace

BENCHMARK(BM_LaunchToStartWindow)->Unit(benchmark::kMillisecond)->Iterations(7);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
