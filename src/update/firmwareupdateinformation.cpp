/*
 * Turns the update-information XML into plain texts and picks a panel status from version numbers.
 * read() copies the root's attributes without interpreting them; latestVersion() makes the number
 * later, through versionByte() and decimal(). decide() uses its arguments alone, so all three must
 * be on the same high * 256 + low scale.
 */
#include "update/firmwareupdateinformation.h"

#include "foundation/xmlguard.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

QString attribute(const QDomElement &root, const char *name)
{
    const QString key = QLatin1String(name);
    if (!root.hasAttribute(key))
        return QString();
    // Present but empty must stay distinguishable from absent.
    const QString value = root.attribute(key);
    return value.isNull() ? QString::fromLatin1("") : value;
}

int decimal(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// A major or minor number is one byte of the base's version; anything else
// is read as no number, like a text, rather than overflowing the version.
int versionByte(const QString &text)
{
    const int value = decimal(text);
    return value >= 0 && value <= 255 ? value : 0;
}

} // namespace

bool FirmwareUpdateInformation::read(const QByteArray &document, FirmwareUpdateInformation &information)
{
    QDomDocument dom;
    if (!XmlGuard::parse(document, &dom))
        return false;
    const QDomElement root = dom.documentElement();
    if (root.isNull() || !root.hasAttribute(QStringLiteral("latestFirmwareVersionHigh"))
        || !root.hasAttribute(QStringLiteral("latestFirmwareVersionLow")))
        return false;
    // Reset only after the checks, so a rejected document leaves the caller's struct as it was,
    // while an accepted one carries nothing over from an earlier read.
    information = FirmwareUpdateInformation();
    information.latestFirmwareVersionHigh = attribute(root, "latestFirmwareVersionHigh");
    information.latestFirmwareVersionLow = attribute(root, "latestFirmwareVersionLow");
    information.rfFileName = attribute(root, "rfFileName");
    information.usbFileName = attribute(root, "usbFileName");
    information.minFirmwareRequired = attribute(root, "minFirmwareRequired");
    information.url = attribute(root, "url");
    information.type = attribute(root, "type");
    information.updateType = attribute(root, "updateType");
    information.minUSBMicroVersionRequired = attribute(root, "minUSBMicroVersionRequired");
    return true;
}

int FirmwareUpdateInformation::latestVersion() const
{
    // "2" and "10" give 522; "300" and "10" give 10, because 300 does not fit a byte.
    return versionByte(latestFirmwareVersionHigh) * 256 + versionByte(latestFirmwareVersionLow);
}

int FirmwareUpdateInformation::decide(int current, int minimum, int latest)
{
    // The minimum is tested first: with minimum 512 and latest 522, version 500 gives 5 although
    // it is also below the latest, 515 gives 3 and 522 gives 4.
    if (current < minimum)
        return 5;
    if (current < latest)
        return 3;
    return 4;
}
