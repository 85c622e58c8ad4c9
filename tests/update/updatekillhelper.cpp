// Runs an installation in a working folder and kills itself at one step, as a
// power cut or a crash would end it. Usage: <working folder> <package name>
// <step> <0: before the step's work, 1: after it>.

#include "foundation/workingfolder.h"
#include "foundation/tallyvoxvariables.h"
#include "update/updaterlinux.h"

#include <QCoreApplication>

#include <csignal>

namespace {

class KilledUpdater : public UpdaterLinux
{
public:
    KilledUpdater(TallyvoxVariables *variables, int step, bool afterWork)
        : UpdaterLinux(nullptr, variables)
        , killStep(step)
        , killAfterWork(afterWork)
    {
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

private:
    int killStep;
    bool killAfterWork;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return 2;
    WorkingFolder::set(QString::fromLocal8Bit(argv[1]));
    TallyvoxVariables variables;
    KilledUpdater updater(&variables, QByteArray(argv[3]).toInt(), QByteArray(argv[4]) == "1");
    updater.setPackageName(QString::fromLocal8Bit(argv[2]));
    return updater.run() ? 0 : 1;
}
