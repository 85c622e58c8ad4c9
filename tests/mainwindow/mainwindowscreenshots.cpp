// Pictures of the start window and of the course creation dialog for the
// documentation, made by scripts/screenshots.sh under Xvfb.
// Usage: mainwindowscreenshots <output folder>

#include "mainwindowfixture.h"

#include "mainwindow/createcoursedialog.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace {

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool save(QWidget &widget, const QDir &out, const QString &name)
{
    settle(300);
    const QString file = out.filePath(name);
    if (!widget.grab().save(file)) {
        std::fprintf(stderr, "mainwindowscreenshots: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("mainwindowscreenshots: %s\n", qPrintable(file));
    return true;
}

} // namespace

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
        ok = save(*rig.window, out, QStringLiteral("start-window.png")) && ok;

        rig.window->setScanStatus(MainWindow::StatusBaseNotFound);
        ok = save(*rig.window, out, QStringLiteral("start-window-no-base.png")) && ok;

        QDir classes(rig.folder.filePath(QStringLiteral("Classes")));
        classes.mkpath(QStringLiteral("Chem 101"));
        CreateCourseDialog dialog(&classes);
        dialog.show();
        dialog.nameField()->setText(QStringLiteral("Biology 210"));
        ok = save(dialog, out, QStringLiteral("create-course-dialog.png")) && ok;
        dialog.nameField()->setText(QStringLiteral("Chem 101"));
        dialog.createButtonClicked();
        ok = save(dialog, out, QStringLiteral("create-course-dialog-exists.png")) && ok;
    }
    return ok ? 0 : 1;
}
