// A save in a process of its own, as another computer's run of the program
// would make it in a shared working folder. Usage: <working folder> <target>.
// Opens the save and writes its first half, prints "ready", waits for a line
// on its input, then writes the rest and commits: prints "landed", or
// "failed: " and the reason (exit code 1).

#include "foundation/savefile.h"
#include "foundation/workingfolder.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    WorkingFolder::set(QString::fromLocal8Bit(argv[1]));
    SaveFile::Stream save(QString::fromLocal8Bit(argv[2]));
    if (!save.open() || !save.write("Ana, =Lima;A12345;")) {
        std::printf("failed: %s\n", qPrintable(save.errorString()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 3;
    if (!save.write("1,50\n") || !save.commit()) {
        std::printf("failed: %s\n", qPrintable(save.errorString()));
        return 1;
    }
    std::printf("landed\n");
    return 0;
}
