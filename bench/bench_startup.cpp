// Start-up as users meet it: from exec to the start window mapped on a real X
// server (Xvfb, the xcb platform), against a bare Qt widgets program (one
// QMainWindow) measured in the same run. Whole processes are started in turn,
// application then bare program, so that both meet the same machine; the
// figure is the ratio of their medians.
//
// The bench runs an X server of its own and watches the root window: the
// first top-level window the started process maps that is not a splash screen
// is its start window. The application runs from a copy of the build's
// working folder, on a machine where the interface language was chosen before
// (the usual start), with a home and a runtime folder of its own (the
// runtime folder holds the single-instance lock).
#include "foundation/logging.h"
#include "foundation/tallyvoxvariables.h"
#include "support/copytree.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
// After Qt: Xlib defines names that Qt headers use.
#include "support/x11windowproperties.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

const double kGoalRatio = 1.3;
const int kStarts = 11;
const int kStartTimeoutMs = 30000;
const QByteArray kStartWindowLine = "MainWindow::showEvent(): start window shown";

double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QString load()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// An X server of the bench's own on a free display, stopped with it.
class XServer
{
public:
    ~XServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

    // Empty when the server runs, else why not.
    QString start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return QStringLiteral("Xvfb is missing (package xvfb; scripts/install-deps.sh test installs it)");
        // The server names the free display it took on its standard output.
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("1280x1024x24")});
        QElapsedTimer clock;
        clock.start();
        while (!m_server.canReadLine() && clock.elapsed() < 20000 && m_server.state() != QProcess::NotRunning)
            m_server.waitForReadyRead(100);
        const QByteArray number = m_server.readLine().trimmed();
        if (number.isEmpty())
            return QStringLiteral("Xvfb did not start");
        m_name = ":" + number;
        m_display = XOpenDisplay(m_name.constData());
        if (!m_display)
            return QStringLiteral("cannot open the display of Xvfb (%1)").arg(QString::fromLatin1(m_name));
        // A window may go between its map and the bench's look at it.
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
        m_root = DefaultRootWindow(m_display);
        XSelectInput(m_display, m_root, SubstructureNotifyMask);
        m_pid = XInternAtom(m_display, "_NET_WM_PID", False);
        m_type = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False);
        m_splash = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_SPLASH", False);
        XSync(m_display, True);
        return QString();
    }

    QByteArray name() const { return m_name; }
    Display *display() const { return m_display; }

    // The first top-level window mapped since the last call, of process pid
    // and no splash screen; 0 when none came yet.
    Window takeStartWindow(pid_t pid, double *mappedAt)
    {
        while (XEventsQueued(m_display, QueuedAfterReading) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != MapNotify || event.xmap.event != m_root || event.xmap.override_redirect)
                continue;
            const double at = now();
            if (ownerOf(event.xmap.window) == pid && !isSplash(event.xmap.window)) {
                *mappedAt = at;
                return event.xmap.window;
            }
        }
        return 0;
    }

    QString titleOf(Window window) const { return x11WindowTitle(m_display, window); }

    // Drops what earlier processes left in the queue.
    void forget() { XSync(m_display, True); }

private:
    long ownerOf(Window window) const { return long(x11WindowPid(m_display, window, m_pid)); }

    bool isSplash(Window window) const
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        bool splash = false;
        if (XGetWindowProperty(m_display, window, m_type, 0, 16, False, XA_ATOM, &type, &format, &items, &after,
                               &data)
                == Success
            && data) {
            const auto *types = reinterpret_cast<const unsigned long *>(data);
            splash = std::find(types, types + items, m_splash) != types + items;
            XFree(data);
        }
        return splash;
    }

    QProcess m_server;
    QByteArray m_name;
    Display *m_display = nullptr;
    Window m_root = 0;
    Atom m_pid = None;
    Atom m_type = None;
    Atom m_splash = None;
};

// A program's environment as execve takes it.
class Environment
{
public:
    explicit Environment(const QProcessEnvironment &environment)
    {
        for (const QString &line : environment.toStringList())
            m_lines.push_back(line.toStdString());
        for (std::string &line : m_lines)
            m_pointers.push_back(&line[0]);
        m_pointers.push_back(nullptr);
    }
    char *const *pointers() const { return m_pointers.data(); }

private:
    std::vector<std::string> m_lines;
    std::vector<char *> m_pointers;
};

struct Start
{
    double seconds = 0;
    QString title;
    QString failure;
};

// Starts program in a process group of its own, waits for its start window
// to map, then ends the group.
Start startUntilMapped(XServer &x, const QString &program, const QProcessEnvironment &environment)
{
    Start result;
    const std::string path = program.toStdString();
    char *const arguments[] = {const_cast<char *>(path.c_str()), nullptr};
    const Environment env(environment);
    x.forget();

    const double started = now();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        // Anywhere but the working folder: the application finds that itself.
        if (chdir("/") == 0)
            execve(path.c_str(), arguments, env.pointers());
        _exit(127);
    }
    if (pid < 0) {
        result.failure = QStringLiteral("cannot start %1").arg(program);
        return result;
    }
    setpgid(pid, pid);

    const int connection = ConnectionNumber(x.display());
    Window window = 0;
    double mappedAt = 0;
    while (!(window = x.takeStartWindow(pid, &mappedAt))) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            result.failure = QStringLiteral("%1 ended before its start window mapped").arg(program);
            return result;
        }
        const int left = int((started + kStartTimeoutMs / 1000.0 - now()) * 1000);
        if (left <= 0) {
            result.failure = QStringLiteral("%1 mapped no start window in %2 s").arg(program).arg(kStartTimeoutMs / 1000);
            break;
        }
        pollfd wait = {connection, POLLIN, 0};
        poll(&wait, 1, std::min(left, 50));
    }
    result.seconds = mappedAt - started;
    if (window)
        result.title = x.titleOf(window);
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return result;
}

qint64 sizeOf(const QString &path)
{
    return QFileInfo(path).size();
}

// Whether the application logged its start window after offset: the window
// that mapped was the start window and not another one before it.
bool logShowsStartWindow(const QString &log, qint64 offset)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QFile file(log);
        if (file.open(QIODevice::ReadOnly) && file.seek(offset) && file.readAll().contains(kStartWindowLine))
            return true;
        QThread::msleep(20);
    } while (clock.elapsed() < 3000);
    return false;
}

struct Figures
{
    double median = 0;
    double least = 0;
    double most = 0;
};

Figures figuresOf(std::vector<double> seconds)
{
    std::sort(seconds.begin(), seconds.end());
    return {seconds.at(seconds.size() / 2), seconds.front(), seconds.back()};
}

void BM_StartupAgainstMinimalQt(benchmark::State &state)
{
    XServer x;
    const QString missing = x.start();
    if (!missing.isEmpty()) {
        std::printf("bench_startup: skipped: %s\n", qPrintable(missing));
        state.SkipWithError(qPrintable(QStringLiteral("skipped: ") + missing));
        return;
    }

    // The application's folder and its resources, copied: the build's
    // working folder (and any user's) is never touched.
    const QString bin = QFileInfo(QStringLiteral(TALLYVOX_EXECUTABLE)).absolutePath();
    const QString appFolder = QFileInfo(bin).absolutePath();
    const QString buildWorking = QFileInfo(appFolder).absolutePath();
    QTemporaryDir temporary;
    const QString working = temporary.filePath(QStringLiteral("working"));
    const QString appFolderCopy = working + QLatin1Char('/') + QFileInfo(appFolder).fileName();
    if (!temporary.isValid() || !copyTree(appFolder, appFolderCopy)
        || !copyTree(buildWorking + QStringLiteral("/Resources"), working + QStringLiteral("/Resources"))) {
        state.SkipWithError("cannot copy the application's working folder");
        return;
    }
    const QString application = appFolderCopy + bin.mid(appFolder.size()) + QLatin1Char('/')
                                + QFileInfo(QStringLiteral(TALLYVOX_EXECUTABLE)).fileName();
    const QString minimal = QStringLiteral(TALLYVOX_MINIMAL_QT_WINDOW);
    const QString log = working + QLatin1Char('/') + QString::fromLatin1(kGeneralLogFileName);

    // One home for both programs, with the language chosen there before.
    const QString home = temporary.filePath(QStringLiteral("home"));
    const QString config = home + QStringLiteral("/.config");
    QDir().mkpath(config);
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    {
        TallyvoxVariables variables;
        QSettings store(variables.organisationKey, variables.appKey);
        store.setValue(QStringLiteral("language"), QStringLiteral("build") + variables.buildNumber);
    }

    int runtimes = 0;
    const auto environment = [&]() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "QT_QPA_PLATFORMTHEME"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(x.name()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        // A runtime folder per start: no lock left by the start before.
        const QString runtime = temporary.filePath(QStringLiteral("runtime-%1").arg(++runtimes));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        return environment;
    };

    std::vector<double> appSeconds;
    std::vector<double> minimalSeconds;
    QString failure;
    QString appTitle;
    const QString loadBefore = load();
    for (auto _ : state) {
        // One start of each first, unmeasured: it lays out the working
        // folder and the caches, as any start after the first finds them.
        for (int i = -1; i < kStarts && failure.isEmpty(); ++i) {
            const qint64 offset = sizeOf(log);
            const Start app = startUntilMapped(x, application, environment());
            if (app.failure.isEmpty() && !logShowsStartWindow(log, offset))
                failure = QStringLiteral("the first window the application mapped (\"%1\") is not its start window")
                              .arg(app.title);
            else
                failure = app.failure;
            if (!failure.isEmpty())
                break;
            const Start bare = startUntilMapped(x, minimal, environment());
            failure = bare.failure;
            if (i < 0 || !failure.isEmpty())
                continue;
            appTitle = app.title;
            appSeconds.push_back(app.seconds);
            minimalSeconds.push_back(bare.seconds);
            std::printf("  start %2d: application %.3f s, minimal Qt window %.3f s\n", i + 1, app.seconds,
                        bare.seconds);
            std::fflush(stdout);
        }
        if (!failure.isEmpty())
            break;
        const Figures app = figuresOf(appSeconds);
        state.SetIterationTime(app.median);
    }
    if (!failure.isEmpty()) {
        std::printf("bench_startup: %s\n", qPrintable(failure));
        state.SkipWithError(qPrintable(failure));
        return;
    }
    const QString loadAfter = load();
    const Figures app = figuresOf(appSeconds);
    const Figures bare = figuresOf(minimalSeconds);
    const double ratio = app.median / bare.median;
    // Each start against the bare one just after it: steadier where the
    // machine's load drifts during the run.
    std::vector<double> pairRatios;
    for (size_t i = 0; i < appSeconds.size(); ++i)
        pairRatios.push_back(appSeconds[i] / minimalSeconds[i]);
    const Figures pairs = figuresOf(pairRatios);
    const QString verdict = ratio <= kGoalRatio ? QStringLiteral("met") : QStringLiteral("NOT met");
    std::printf("exec -> start window mapped under Xvfb (xcb), %d starts each in turn; load %s before, %s after\n"
                "  application (\"%s\"): median %.3f s, range %.3f-%.3f s\n"
                "  minimal Qt window:   median %.3f s, range %.3f-%.3f s\n"
                "  ratio %.2fx (goal <= %.1fx: %s); per pair median %.2fx, range %.2f-%.2fx\n",
                kStarts, qPrintable(loadBefore), qPrintable(loadAfter), qPrintable(appTitle), app.median, app.least,
                app.most, bare.median, bare.least, bare.most, ratio, kGoalRatio, qPrintable(verdict), pairs.median,
                pairs.least, pairs.most);
    std::fflush(stdout);

    state.counters["app_median_s"] = app.median;
    state.counters["app_min_s"] = app.least;
    state.counters["app_max_s"] = app.most;
    state.counters["minimal_median_s"] = bare.median;
    state.counters["minimal_min_s"] = bare.least;
    state.counters["minimal_max_s"] = bare.most;
    state.counters["ratio"] = ratio;
    state.counters["goal_ratio"] = kGoalRatio;
    state.counters["pair_ratio_median"] = pairs.median;
    state.counters["load_1min"] = loadAfter.section(QLatin1Char(' '), 0, 0).toDouble();
    state.SetLabel(QStringLiteral("exec -> start window mapped (Xvfb): application %1 s (%2-%3), minimal Qt window "
                                  "%4 s (%5-%6), ratio %7x (goal <= %8x: %9), load %10")
                       .arg(app.median, 0, 'f', 3)
                       .arg(app.least, 0, 'f', 3)
                       .arg(app.most, 0, 'f', 3)
                       .arg(bare.median, 0, 'f', 3)
                       .arg(bare.least, 0, 'f', 3)
                       .arg(bare.most, 0, 'f', 3)
                       .arg(ratio, 0, 'f', 2)
                       .arg(kGoalRatio, 0, 'f', 1)
                       .arg(verdict, loadAfter)
                       .toStdString());
}

} // namespace

BENCHMARK(BM_StartupAgainstMinimalQt)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
