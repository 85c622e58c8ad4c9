// Starts as the program does: takes the single-instance lock of a version in
// a folder, with whatever lock it inherited. Usage: <folder> <version>
// <"browser": then opens a program as it would open a browser, prints that
// program's process id and ends | "hold": prints "held" and keeps the lock
// until its input closes | "race:<ms since the epoch>": takes the lock at that
// moment, prints "held" or "refused" and keeps what it got until its input
// closes>. Exits 3 when the lock was refused (but in a race).

#include "app/startup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

void holdUntilInputCloses()
{
    std::fflush(stdout);
    char buffer[64];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    Startup::InstanceLock lock(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    const QByteArray mode(argv[3]);
    if (mode.startsWith("race:")) {
        const qint64 at = mode.mid(5).toLongLong();
        // Asleep until just before, then watching the clock, so that two
        // starts take the lock within microseconds of each other.
        while (QDateTime::currentMSecsSinceEpoch() < at - 20)
            QThread::msleep(5);
        while (QDateTime::currentMSecsSinceEpoch() < at) {
        }
        const bool held = lock.acquire() == Startup::InstanceLock::Acquired;
        std::printf(held ? "held\n" : "refused\n");
        holdUntilInputCloses();
        return 0;
    }
    if (lock.acquire() != Startup::InstanceLock::Acquired)
        return 3;
    if (QByteArray(argv[3]) == "browser") {
        qint64 pid = 0;
        if (!QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("600")}, QString(), &pid))
            return 4;
        std::printf("%lld\n", pid);
        return 0;
    }
    std::printf("held\n");
    holdUntilInputCloses();
    return 0;
}
