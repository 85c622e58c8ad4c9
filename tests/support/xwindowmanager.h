#pragma once

// A real window manager (openbox) on the X server a test runs under, and the
// X tools such a test drives it with. QTest hands keys and clicks to widgets
// directly and places nothing; these go through the server.
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace XTools {

// Runs an X tool to its end; false when it fails or does not end in 10 s.
inline bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// Why the test cannot run here (no X server, a tool missing), or empty.
inline QString missing()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("needs an X server: run under xvfb-run (package xvfb)");
    for (const char *tool : {"openbox", "xdotool", "xprop"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("%1 is missing (scripts/install-deps.sh installs it)").arg(QString::fromLatin1(tool));
    }
    return QString();
}

// The window manager has taken the screen once it names itself on the root.
inline bool windowManagerRunning()
{
    QByteArray out;
    return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
               &out)
           && out.contains("window id");
}

// Starts openbox and waits until it has the screen.
inline bool startWindowManager(QProcess &windowManager)
{
    windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    return windowManager.waitForStarted(10000) && QTest::qWaitFor(windowManagerRunning, 20000);
}

inline void stopWindowManager(QProcess &windowManager)
{
    if (windowManager.state() != QProcess::NotRunning) {
        windowManager.terminate();
        if (!windowManager.waitForFinished(5000))
            windowManager.kill();
    }
}

} // namespace XTools
