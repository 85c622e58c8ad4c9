/*
 * Reads the rule file from the path set at build time and requires one rule for the hidraw device
 * and one for the tty device, each with identifiers built from the program's own constants.
 */
#include "base/tallyvoxusbids.h"

#include <QtTest>

// The udev rule must name the identifiers the transport opens, or a plugged
// base stays closed to the user.
class TestUdevRule : public QObject
{
    Q_OBJECT

private slots:
    void ruleMatchesTheBaseIdentifiers();
};

void TestUdevRule::ruleMatchesTheBaseIdentifiers()
{
    QFile file(QStringLiteral(TALLYVOX_UDEV_RULE));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QString rules = QString::fromUtf8(file.readAll());
    // udev compares these attributes as text, and sysfs writes them as four lower-case hex digits:
    // 0xA5 must appear as "00a5".
    auto hex = [](int id) { return QString::asprintf("%04x", id); };
    const QString hid = QString("SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\", TAG+=\"uaccess\"")
                                .arg(hex(TALLYVOX_USB_VENDOR_ID), hex(TALLYVOX_HID_BASE_PRODUCT_ID));
    const QString serial = QString("SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\", TAG+=\"uaccess\"")
                                   .arg(hex(TALLYVOX_USB_VENDOR_ID), hex(TALLYVOX_24GHZ_BASE_PRODUCT_ID));
    // An exact text match, so the spacing and the order of the keys count too.
    QVERIFY2(rules.contains(hid), qPrintable(hid));
    QVERIFY2(rules.contains(serial), qPrintable(serial));
}

QTEST_GUILESS_MAIN(TestUdevRule)
#include "tst_udevrule.moc"
