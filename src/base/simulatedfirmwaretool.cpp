// Lays a firmware pair for the simulated base station into a working folder
// (scripts/run.sh does this), unless the folder holds "*.hex" files already:
// the start window takes a local pair only when it is alone. With --remove it
// takes that pair away again, so a real base is never offered it.
// Usage: tallyvox-simulated-firmware [--remove] <working folder>
#include "base/simulatedfirmware.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Newer than the simulated base's 4.02, and named as the update server's pair.
const int kMajor = 6;
const int kMinor = 2;
const int kUsbMajor = 0;
const int kUsbMinor = 58;

bool holds(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == text.toUtf8();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool remove = arguments.removeAll(QStringLiteral("--remove")) > 0;
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: tallyvox-simulated-firmware [--remove] <working folder>\n");
        return 2;
    }
    const QDir folder(arguments.first());
    if (!folder.exists()) {
        std::fprintf(stderr, "tallyvox-simulated-firmware: %s does not exist\n", qPrintable(folder.path()));
        return 1;
    }
    const QString rf = folder.absoluteFilePath(SimulatedFirmware::rfFileName(kMajor, kMinor));
    const QString usb = folder.absoluteFilePath(SimulatedFirmware::usbFileName(kUsbMajor, kUsbMinor));
    if (remove) {
        // Only files that are exactly the simulated ones: real firmware stays.
        if (holds(rf, SimulatedFirmware::rfText(kMajor, kMinor)))
            QFile::remove(rf);
        if (holds(usb, SimulatedFirmware::usbText()))
            QFile::remove(usb);
        return 0;
    }
    if (!folder.entryList({QStringLiteral("*.hex")}, QDir::Files).isEmpty())
        return 0;
    QString error;
    if (!SimulatedFirmware::writePair(folder.absolutePath(), kMajor, kMinor, kUsbMajor, kUsbMinor, &error)) {
        std::fprintf(stderr, "tallyvox-simulated-firmware: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("Firmware %d.%02d for the simulated base: %s and %s in %s\n", kMajor, kMinor,
                qPrintable(QFileInfo(rf).fileName()), qPrintable(QFileInfo(usb).fileName()),
                qPrintable(folder.absolutePath()));
    return 0;
}
