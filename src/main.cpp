#include "app/fatalexit.h"
#include "app/logging.h"
#include "app/messageboxprompt.h"
#include "mainwindow/tallyvoxvariables.h"
#include "platform/workingfolder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

// The composition root: prepares the process, then builds every long-lived
// object once, in order, and runs the event loop.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath());
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));

    const QString working = WorkingFolder::fromApplicationDir(QCoreApplication::applicationDirPath());
    QDir::setCurrent(working);
    WorkingFolder::set(working);

    capGeneralLog();
    qInstallMessageHandler(myMessageHandler);

    auto *variables = new TallyvoxVariables(&app);
    variables->freeDiskSpaceKB = TallyvoxVariables::measureFreeSpaceKB(QStringLiteral("."));

    static MessageBoxPrompt prompt;
    UserPrompt::setInstance(&prompt);

    auto *window = new QLabel(variables->appTitle + QLatin1Char(' ') + variables->aboutVersion);
    window->setWindowTitle(variables->appTitle + QLatin1Char(' ') + variables->aboutVersion);
    window->resize(480, 200);
    window->show();
    return app.exec();
}
