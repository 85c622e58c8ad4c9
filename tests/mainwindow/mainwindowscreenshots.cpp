// Pictures of the start window and of the course creation dialog for the
// documentation, made by scripts/screenshots.sh under Xvfb.
// Usage: mainwindowscreenshots <output folder>

#include "mainwindowfixture.h"

#include "mainwindow/createcoursedialog.h"

#include "support/screenshotfile.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: mainwindowscreenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.absolutePath()))
        return 1;

    bool ok = true;
    {
        // A connected base at 6.02 on frequency pair A-B, with no course.
        MainWindowRig rig;
        rig.controller->remoteBaseConnected();
        rig.window->show();
        rig.window->setScanStatus(MainWindow::ScanStandby);
        rig.window->usbBaseFirmwareVersionReceived(6, 2);
        rig.window->usbBaseCurrentFrequencyReceived(0x21, 0x42);
        rig.window->updateBaseStatus(MainWindow::StatusUpToDate);
        ok = saveScreenshot(*rig.window, out, QStringLiteral("start-window.png"), "mainwindowscreenshots") && ok;

        rig.window->setScanStatus(MainWindow::StatusBaseNotFound);
        ok = saveScreenshot(*rig.window, out, QStringLiteral("start-window-no-base.png"), "mainwindowscreenshots") && ok;

        QDir classes(rig.folder.filePath(QStringLiteral("Classes")));
        classes.mkpath(QStringLiteral("Chem 101"));
        CreateCourseDialog dialog(&classes);
        dialog.show();
        dialog.nameField()->setText(QStringLiteral("Biology 210"));
        ok = saveScreenshot(dialog, out, QStringLiteral("create-course-dialog.png"), "mainwindowscreenshots") && ok;
        dialog.nameField()->setText(QStringLiteral("Chem 101"));
        dialog.createButtonClicked();
        ok = saveScreenshot(dialog, out, QStringLiteral("create-course-dialog-exists.png"), "mainwindowscreenshots") && ok;
    }
    return ok ? 0 : 1;
}
