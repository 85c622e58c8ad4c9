// Runs an installation in a working folder and kills itself, as a power cut
// or a crash would end it, at one step or at one named point inside a step
// (a rename, the wait for the new version). Usage: <working folder>
// <package name> <step number or point name> <0: before the step's work,
// 1: after it; ignored for a point> [<archive: 1 (default) or 0>
// [<"instance": hold the single-instance lock of this version, as the
// application that installs does> [<files the package must hold, relative to
// the application folder, separated by commas>]]].
// With "start" as the package name it does what a start of the program does
// after an installation (the clean-up) and kills itself at the point named.
// With UPDATE_KILL_HELPER_PASS set to n, a point is killed at its n-th pass.
// With UPDATE_KILL_HELPER_STAGED naming a file, the package comes from there
// as a download stores it: the journal first, then the package under its
// name.
// With UPDATE_KILL_HELPER_HOLD naming a file, it keeps that file open while
// it runs, as a program keeps its own executable (the old version's, for an
// installer).
// With "launch" as the package name it does what the program does when it
// starts from the folder of the file it holds: a start from a folder that an
// unfinished commit still has to move hands the commit over and ends.
// Started as "<program> --finish-update <working folder> <pid>" (a copy of
// it, by the installer) it finishes a commit handed over, killing itself at
// the point UPDATE_KILL_HELPER_STEP names; it prints why the new version is
// not in place, and removes itself.

#include "app/startup.h"
#include "foundation/workingfolder.h"
#include "foundation/tallyvoxvariables.h"
#include "update/updaterlinux.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>

namespace {

class KilledUpdater : public UpdaterLinux
{
public:
    KilledUpdater(TallyvoxVariables *variables, const QByteArray &where, bool afterWork)
        : UpdaterLinux(nullptr, variables)
        , killPoint(where)
        , killAfterWork(afterWork)
    {
        bool number = false;
        killStep = where.toInt(&number);
        if (!number)
            killStep = -1;
    }

    // As the download stores the package.
    bool store(const QString &staged)
    {
        if (!beginInstallation() || !QFile::rename(staged, currentPath(packageName)))
            return false;
        reached("package stored");
        return true;
    }

protected:
    bool runStep(int index) override
    {
        if (index == killStep && !killAfterWork)
            std::raise(SIGKILL);
        const bool ok = UpdaterLinux::runStep(index);
        if (index == killStep)
            std::raise(SIGKILL);
        return ok;
    }
    void reached(const char *point) override
    {
        if (killPoint == point && ++passes >= killPass)
            std::raise(SIGKILL);
    }
    // The user would be shown the failure here: without a display the
    // helper says so and gives up.
    FailureChoice askAfterFailure(bool restoreFailed) override
    {
        std::fprintf(stderr, "updatekillhelper: the user is told the update failed (restore failed: %d)\n",
                     int(restoreFailed));
        return FailureChoice::GiveUp;
    }

private:
    QByteArray killPoint;
    // The pass at the point that is killed (a point passed for each folder).
    int killPass = qEnvironmentVariableIntValue("UPDATE_KILL_HELPER_PASS");
    int passes = 0;
    int killStep;
    bool killAfterWork;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QString::fromLocal8Bit(argv[1]) == UpdaterLinux::finishingOption) {
        UpdaterLinux::signalFinishingRuns();
        WorkingFolder::set(QString::fromLocal8Bit(argv[2]));
        TallyvoxVariables variables;
        KilledUpdater updater(&variables, qgetenv("UPDATE_KILL_HELPER_STEP"), false);
        updater.setHandoverPatience(qEnvironmentVariableIsSet("UPDATE_KILL_HELPER_PATIENCE")
                                        ? qEnvironmentVariableIntValue("UPDATE_KILL_HELPER_PATIENCE")
                                        : 10000);
        const UpdaterLinux::Finished finished = updater.finishHandedOver(QByteArray(argv[3]).toLongLong());
        if (!finished.reason.isEmpty())
            std::fprintf(stderr, "updatekillhelper: %s\n", qUtf8Printable(finished.reason));
        UpdaterLinux::removeFinishingCopy();
        return int(finished.outcome);
    }
    if (argc < 5 || argc > 8)
        return 2;
    QFile held(qEnvironmentVariable("UPDATE_KILL_HELPER_HOLD"));
    if (!held.fileName().isEmpty() && !held.open(QIODevice::ReadOnly))
        return 5;
    WorkingFolder::set(QString::fromLocal8Bit(argv[1]));
    TallyvoxVariables variables;
    KilledUpdater updater(&variables, QByteArray(argv[3]), QByteArray(argv[4]) == "1");
    if (QByteArray(argv[2]) == "launch") {
        const QString working = UpdaterLinux::committingFolderFor(QFileInfo(held.fileName()).path());
        if (working.isEmpty())
            return 6;
        WorkingFolder::set(working);
        UpdaterLinux finishing(nullptr, &variables);
        return finishing.handOver(QCoreApplication::applicationPid()) ? 0 : 7;
    }
    const bool start = QByteArray(argv[2]) == "start";
    if (!start)
        updater.setPackageName(QString::fromLocal8Bit(argv[2]));
    updater.setArchive(argc < 6 || QByteArray(argv[5]) != "0");
    // The kills during the wait come long before this.
    updater.setStartConfirmationTimeout(10000);
    Startup::InstanceLock instance(Startup::InstanceLock::userFolder(), variables.appVersion);
    if (argc == 8)
        updater.setRequiredFiles(QString::fromLocal8Bit(argv[7]).split(QLatin1Char(','), Qt::SkipEmptyParts));
    if (argc >= 7 && QByteArray(argv[6]) == "instance") {
        if (instance.acquire() != Startup::InstanceLock::Acquired)
            return 3;
        // The package holds this very build: the lock goes to it.
        updater.setPackageVersion(variables.appVersion);
        updater.setInstanceHandover([&instance](bool share) { instance.shareWithChildren(share); },
                                    [&instance] { return instance.acquire() == Startup::InstanceLock::Acquired; });
    }
    if (start) {
        updater.postInstallation();
        return 0;
    }
    const QString staged = qEnvironmentVariable("UPDATE_KILL_HELPER_STAGED");
    if (!staged.isEmpty() && !updater.store(staged))
        return 4;
    return updater.run() ? 0 : 1;
}
