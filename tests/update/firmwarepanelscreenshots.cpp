// Pictures of the start window as scripts/run.sh shows it offline, for the
// documentation, in English and in Portuguese ("-pt"): no base, the simulated
// base found with a newer firmware pair beside the application, the pair
// being written, written, and checked again, and a failed download with its
// support link. Made by scripts/screenshots.sh under Xvfb, with the
// simulated base and a local update server that has nothing to offer.
// Usage: firmwarepanelscreenshots <output folder>

#include "firmwarepanelrig.h"

#include "base/simulatedfirmware.h"
#include "mainwindow/selectlanguage.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace {

bool save(QWidget &widget, const QDir &out, const QString &name)
{
    const QString file = out.filePath(name);
    if (!widget.grab().save(file)) {
        std::fprintf(stderr, "firmwarepanelscreenshots: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("firmwarepanelscreenshots: %s\n", qPrintable(file));
    return true;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: firmwarepanelscreenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.absolutePath()))
        return 1;

    bool ok = true;
    SelectLanguage language(&app, nullptr, nullptr, nullptr, nullptr);
    for (const QString &suffix : {QString(), QStringLiteral("-pt")}) {
        language.setupLocale(suffix.isEmpty() ? SelectLanguage::English : SelectLanguage::Portuguese);
        const auto name = [&suffix](const char *stem) { return QLatin1String(stem) + suffix + QStringLiteral(".png"); };
        // What scripts/run.sh shows on a machine without internet: the
        // simulated base at 4.02 on frequency pair A-A, the firmware pair it
        // lays beside the application, and an update server that does not
        // answer.
        FirmwarePanelRig rig;
        rig.base.station.setFirmwareVersion(4, 2);
        rig.base.station.setFirmwareVersionAfterUpdate(6, 2); // the pair's own version
        if (!SimulatedFirmware::writePair(rig.folder.path(), 6, 2, 0, 58)) {
            std::fprintf(stderr, "firmwarepanelscreenshots: cannot lay the firmware pair\n");
            return 1;
        }
        rig.window->show();
        rig.window->setScanStatus(MainWindow::StatusBaseNotFound);
        settle(300);
        ok = save(*rig.window, out, name("start-window-no-base")) && ok;

        rig.connectBase();
        rig.base.deliverReplies();
        rig.window->usbBaseCurrentFrequencyReceived(0x21, 0x41);
        if (!QTest::qWaitFor([&rig] { return rig.window->getPanelStatus() == MainWindow::StatusNoNetwork; },
                             10000)) {
            std::fprintf(stderr, "firmwarepanelscreenshots: the update server was not asked\n");
            return 1;
        }
        settle(300);
        ok = save(*rig.window, out, name("start-window")) && ok;

        // The write runs on the writer's thread; its progress reaches the
        // window while it goes on. Taken half-way.
        bool writing = false;
        QObject::connect(rig.update->writer(), &BaseFirmwareWriter::progress, rig.window.get(), [&](int percent) {
            if (!writing && percent >= 50) {
                writing = true;
                ok = save(*rig.window, out, name("start-window-firmware-writing")) && ok;
            }
        });
        QSignalSpy finished(rig.update->writer(), &BaseFirmwareWriter::writingFinished);
        QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
        if (!QTest::qWaitFor([&finished] { return finished.count() == 1; }, 30000)
            || finished.at(0).at(0).toInt() != 0) {
            std::fprintf(stderr, "firmwarepanelscreenshots: the firmware was not written\n");
            return 1;
        }
        rig.base.deliverReplies();
        settle(300);
        ok = writing && save(*rig.window, out, name("start-window-firmware-written")) && ok;

        // Check for Update afterwards: the pair in the folder is the base's own.
        QTest::mouseClick(rig.ui->checkForUpdate, Qt::LeftButton);
        rig.base.deliverReplies();
        settle(MainWindow::CheckFeedbackMs + 500);
        ok = save(*rig.window, out, name("start-window-firmware-current")) && ok;

        // A download of the server's pair that failed (no pair in the folder
        // then): the sentence ends with the support link.
        for (const QString &file : QDir(rig.folder.path()).entryList({QStringLiteral("*.hex")}, QDir::Files))
            QFile::remove(rig.folder.filePath(file));
        rig.window->updateBaseStatus(MainWindow::StatusDownloadFailed);
        settle(300);
        ok = save(*rig.window, out, name("start-window-download-failed")) && ok;
    }
    return ok ? 0 : 1;
}
