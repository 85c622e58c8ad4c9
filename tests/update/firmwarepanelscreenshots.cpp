// Pictures of the start window while new firmware is written into the base and
// after the write, for the documentation; made by scripts/screenshots.sh under
// Xvfb against a local update server and the simulated base.
// Usage: firmwarepanelscreenshots <output folder>

#include "firmwarepanelrig.h"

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
    {
        FirmwarePanelRig rig;
        rig.serve();
        rig.connectBase();
        rig.base.sendQueryBaseStatusRequest();
        rig.window->usbBaseCurrentFrequencyReceived(0x21, 0x42);
        if (!QTest::qWaitFor([&rig] { return rig.update->getLatestVersion() == 0x0603; }, 10000)) {
            std::fprintf(stderr, "firmwarepanelscreenshots: no update information\n");
            return 1;
        }
        bool writing = false;
        rig.update->writer()->setProcessEvents([&] {
            QCoreApplication::processEvents();
            if (!writing) {
                writing = true;
                ok = save(*rig.window, out, QStringLiteral("start-window-firmware-writing.png")) && ok;
            }
        });
        QSignalSpy finished(rig.update->writer(), &BaseFirmwareWriter::writingFinished);
        QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
        if (!QTest::qWaitFor([&finished] { return finished.count() == 1; }, 30000)
            || finished.at(0).at(0).toInt() != 0) {
            std::fprintf(stderr, "firmwarepanelscreenshots: the firmware was not written\n");
            return 1;
        }
        settle(300);
        ok = writing && save(*rig.window, out, QStringLiteral("start-window-firmware-written.png")) && ok;
    }
    return ok ? 0 : 1;
}
