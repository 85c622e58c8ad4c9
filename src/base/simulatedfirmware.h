#pragma once

#include <QByteArray>
#include <QString>

// A firmware pair for the simulated base station, so the whole firmware path
// (check, newer firmware found, write, new version) can be tried without a
// base: an RF and a USB file in Intel HEX with the record layout each micro
// takes. The RF image holds its version at VersionAddress (major, then
// minor), where the simulated base reads it once both micros are written.
namespace SimulatedFirmware {

constexpr int VersionAddress = 0x37FE;

// "update_vMMmm.hex" and "U_BASEU_VMMmm.hex", the names the start window
// looks for in the working folder.
QString rfFileName(int major, int minor);
QString usbFileName(int major, int minor);

// One Intel HEX line: ":" count, address, type, data and the checksum that
// makes its bytes sum to 0, in upper-case hexadecimal digits.
QString hexRecord(int type, int address, const QByteArray &data);

QString rfText(int major, int minor);
QString usbText();

// Writes the pair (RF version major.minor, USB version usbMajor.usbMinor)
// into the folder; false with the reason in *error when a file could not be
// written.
bool writePair(const QString &folder, int major, int minor, int usbMajor, int usbMinor,
               QString *error = nullptr);

} // namespace SimulatedFirmware
