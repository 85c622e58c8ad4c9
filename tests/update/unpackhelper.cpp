// Unpacks a package into a folder as the installer does, with the disk's free
// space reported as plenty, and prints what the unpacker said (UTF-8) in the
// language of the catalogue named (none: English). Run where a small disk is
// mounted, it shows what a disk filling during the unpack reads like.
// Usage: <package> <folder> [<catalogue>]. Exit code: the outcome.

#include "support/installedcatalogue.h"
#include "update/packageunpacker.h"

#include <QCoreApplication>
#include <QDir>

#include <atomic>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3 || argc > 4)
        return 100;
    InstalledCatalogue language(argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (!language.loaded() || !QDir().mkpath(folder))
        return 101;
    const std::atomic<bool> cancelled{false};
    const PackageUnpacker::Report report = PackageUnpacker::unpack(
        QString::fromLocal8Bit(argv[1]), folder, PackageUnpacker::Bounds(),
        [](const QString &) { return qint64(1) << 40; }, cancelled);
    std::fputs(report.problem.toUtf8().constData(), stdout);
    return int(report.outcome);
}
