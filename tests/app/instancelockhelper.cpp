// Starts as the program does: takes the single-instance lock of a version in
// a folder, with whatever lock it inherited. Usage: <folder> <version>
// <"browser": then opens a program as it would open a browser, prints that
// program's process id and ends | "hold": prints "held" and keeps the lock
// until its input closes>. Exits 3 when the lock was refused.

#include "app/startup.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    Startup::InstanceLock lock(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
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
    std::fflush(stdout);
    char buffer[64];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    return 0;
}
