// Listing 2.4 GHz bases from a sysfs tree: serial ports whose USB device
// carries the maker's vendor and the 2.4 GHz base's product identifier.

#include "base/driver/tallyvox24ghz.h"
#include "base/tallyvoxusbids.h"

#include <QtTest>

#include <cstring>

namespace {

// Pads to four lower-case digits, so 0x5 becomes "0005", the form in which sysfs gives USB
// identifiers.
QString hex(int value)
{
    return QString::number(value, 16).rightJustified(4, QLatin1Char('0'));
}

// Succeeds only if every byte was written. The file is closed on return, so the enumeration that
// follows reads the full text.
bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// Walks the list without freeing it, so the caller still has to release the nodes. A null list
// gives an empty result.
QStringList listedPaths(TallyvoxStationNode *first)
{
    QStringList paths;
    for (TallyvoxStationNode *node = first; node; node = node->next) {
        // The extra element is for the terminator: fromWCharArray reads up to it, so the copy has
        // to include it.
        wchar_t wide[TALLYVOX_STATION_PATH_MAX_CHARS + 1];
        std::memcpy(wide, node->descriptor.path, sizeof wide);
        paths << QString::fromWCharArray(wide);
    }
    return paths;
}

} // namespace

class TestTallyvox24ghzEnumerate : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run, and m_round gives each test a tree of its own in it (sys1,
    // sys2 and so on), so ports added by one test never show up in the next.
    QTemporaryDir m_folder;
    QString m_sys;
    int m_round = 0;

    // A tty whose device links to a USB interface below a USB device with the
    // given identifiers (-1: that file is missing).
    void addPort(const QString &name, int vendor, int product, const QString &uevent = QString())
    {
        // The identifiers belong to the USB device, one level above the interface that the tty's
        // "device" link points to. The enumeration therefore has to follow the link and climb to
        // find them.
        const QString usbDevice = m_sys + "/devices/pci0000:00/usb1/1-" + name;
        const QString interface = usbDevice + "/1-" + name + ":1.0";
        QVERIFY(QDir().mkpath(interface + "/tty/" + name));
        if (vendor >= 0)
            QVERIFY(writeText(usbDevice + "/idVendor", hex(vendor) + "\n"));
        if (product >= 0)
            QVERIFY(writeText(usbDevice + "/idProduct", hex(product) + "\n"));
        const QString classEntry = m_sys + "/class/tty/" + name;
        QVERIFY(QDir().mkpath(classEntry));
        QVERIFY(QFile::link(interface, classEntry + "/device"));
        // Tests for null, not for empty: leaving the argument out writes no uevent file at all,
        // while an empty but non-null text would write an empty one.
        if (!uevent.isNull())
            QVERIFY(writeText(classEntry + "/uevent", uevent));
    }

private slots:
    void init()
    {
        QVERIFY(m_folder.isValid());
        m_sys = m_folder.path() + "/sys" + QString::number(++m_round);
        QVERIFY(QDir().mkpath(m_sys + "/class/tty"));
        // The roots stay set between calls, so they are pointed at the new tree before each test.
        // This also undoes the long device root that longPathIsCut sets.
        tallyvox24ghz_set_enumeration_roots(m_sys.toUtf8().constData(), "/dev");
    }
    void cleanupTestCase() { tallyvox24ghz_set_enumeration_roots(nullptr, nullptr); }

    void noBaseGivesNull()
    {
        QVERIFY(QDir().mkpath(m_sys + "/class/tty/ttyS0")); // a port without a device
        QVERIFY(tallyvox24ghz_api_enumerate() == nullptr);
        // An empty list is a null pointer, so the release function has to accept it like any other
        // result.
        tallyvox_station_enumerate_free(nullptr);
    }

    void onlyTheBasesIdentifiersAreListed()
    {
        // Only ttyACM1 and ttyUSB1 carry both identifiers. The others fail on the product, on a
        // vendor that is off by one, on a missing product file, and on having no device link at
        // all (tty0).
        addPort("ttyACM1", TALLYVOX_USB_VENDOR_ID, TALLYVOX_24GHZ_BASE_PRODUCT_ID, "MAJOR=166\nDEVNAME=ttyACM1\n");
        addPort("ttyACM0", TALLYVOX_USB_VENDOR_ID, TALLYVOX_HID_BASE_PRODUCT_ID);
        addPort("ttyACM2", TALLYVOX_USB_VENDOR_ID + 1, TALLYVOX_24GHZ_BASE_PRODUCT_ID);
        addPort("ttyUSB0", TALLYVOX_USB_VENDOR_ID, -1);
        // The path comes from DEVNAME, which may differ from the entry's name and contain a
        // folder: ttyUSB1 is listed as /dev/serial/base0. Ports without a uevent file, as in the
        // station list test below, are listed under the entry's name.
        addPort("ttyUSB1", TALLYVOX_USB_VENDOR_ID, TALLYVOX_24GHZ_BASE_PRODUCT_ID, "DEVNAME=serial/base0\n");
        QVERIFY(QDir().mkpath(m_sys + "/class/tty/tty0"));

        TallyvoxStationNode *first = tallyvox24ghz_api_enumerate();
        QCOMPARE(listedPaths(first), QStringList({ "/dev/ttyACM1", "/dev/serial/base0" }));
        for (TallyvoxStationNode *node = first; node; node = node->next) {
            QCOMPARE(node->marker, uint16_t(1));
            QCOMPARE(node->family, int32_t(TALLYVOX_STATION_24GHZ));
            QCOMPARE(node->descriptor.marker, uint16_t(1));
            QCOMPARE(node->descriptor.kind, int32_t(TALLYVOX_STATION_24GHZ));
        }
        tallyvox_station_enumerate_free(first);
    }

    // The first level up that has either identifier decides, as on the USB
    // interface of a composite device that names its own vendor.
    void nearestIdentifiersDecide()
    {
        addPort("ttyACM5", TALLYVOX_USB_VENDOR_ID, TALLYVOX_24GHZ_BASE_PRODUCT_ID);
        const QString interface = m_sys + "/devices/pci0000:00/usb1/1-ttyACM5/1-ttyACM5:1.0";
        // The interface now has a vendor but no product. The search must stop there and reject the
        // port, although the device one level up would match.
        QVERIFY(writeText(interface + "/idVendor", "dead\n"));
        QVERIFY(tallyvox24ghz_api_enumerate() == nullptr);
    }

    // The station list holds the HID bases (whatever this machine has) first,
    // then the 2.4 GHz bases.
    void stationListEndsWithTheSerialBases()
    {
        addPort("ttyACM0", TALLYVOX_USB_VENDOR_ID, TALLYVOX_24GHZ_BASE_PRODUCT_ID);
        addPort("ttyACM1", TALLYVOX_USB_VENDOR_ID, TALLYVOX_24GHZ_BASE_PRODUCT_ID);
        TallyvoxStationNode *first = tallyvox_station_enumerate();
        QVERIFY(first);
        QList<int> families;
        for (TallyvoxStationNode *node = first; node; node = node->next)
            families << node->family;
        // The total depends on the HID bases attached to the machine, so only the end of the list
        // is fixed. With one such base there are three nodes, and the part from index 1 holds the
        // two ports added here.
        QVERIFY(families.size() >= 2);
        QCOMPARE(families.mid(families.size() - 2), (QList<int> { 1, 1 }));
        QVERIFY(!families.mid(0, families.size() - 2).contains(1));
        QCOMPARE(listedPaths(first).mid(families.size() - 2), QStringList({ "/dev/ttyACM0", "/dev/ttyACM1" }));
        tallyvox_station_enumerate_free(first);
    }

    void longPathIsCut()
    {
        addPort("ttyACM0", TALLYVOX_USB_VENDOR_ID, TALLYVOX_24GHZ_BASE_PRODUCT_ID);
        // The root has 301 characters and "/ttyACM0" adds 8, so the full path of 309 does not fit.
        // The cut falls inside the root, which is why the expected text is just its beginning.
        const QByteArray deviceRoot = "/" + QByteArray(300, 'd');
        tallyvox24ghz_set_enumeration_roots(m_sys.toUtf8().constData(), deviceRoot.constData());
        TallyvoxStationNode *first = tallyvox24ghz_api_enumerate();
        QVERIFY(first);
        const wchar_t *path = reinterpret_cast<const wchar_t *>(first->descriptor.path);
        // wcslen stops at the right length only if the cut path is still terminated, in the
        // element reserved after the last character.
        QCOMPARE(std::wcslen(path), size_t(TALLYVOX_STATION_PATH_MAX_CHARS));
        QCOMPARE(QString::fromWCharArray(path), QString::fromLatin1(deviceRoot.left(TALLYVOX_STATION_PATH_MAX_CHARS)));
        tallyvox_station_enumerate_free(first);
    }
};

QTEST_GUILESS_MAIN(TestTallyvox24ghzEnumerate)
#include "tst_tallyvox24ghzenumerate.moc"
