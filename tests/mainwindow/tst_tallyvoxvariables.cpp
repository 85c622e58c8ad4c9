/*
 * Checks the program's names and version strings, the conversion of bytes to kilobytes, and the
 * measuring of free disk space. The first two are table-driven: QtTest runs the function ending in
 * _data to build the rows, then the test of the same name once per row.
 */
#include "foundation/tallyvoxvariables.h"

#include <QtTest>

class TestTallyvoxVariables : public QObject
{
    Q_OBJECT
private slots:
    void fields_data();
    void fields();
    void bytesToKB_data();
    void bytesToKB();
    void measuresThisVolume();
};

// The actual values are read here, while the rows are built, so fields() only compares two
// strings. A new version number touches four rows: appVersion, aboutVersion, downloadVersion and
// the window title.
void TestTallyvoxVariables::fields_data()
{
    TallyvoxVariables v;
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    QTest::newRow("appTitle") << v.appTitle << "Tallyvox Base Firmware Utility";
    QTest::newRow("appName") << v.appName << "Tallyvox Base Firmware Utility";
    QTest::newRow("mobivoxName") << v.mobivoxName << "Mobivox";
    QTest::newRow("ledgeroName") << v.ledgeroName << "Ledgero";
    QTest::newRow("appKey") << v.appKey << "tallyvox-base-utility";
    QTest::newRow("bundleName") << v.bundleName << "tallyvox-base-utility.app";
    QTest::newRow("organisationKey") << v.organisationKey << "norvane";
    // Checks how the address is put together from siteHost, not which host it is.
    QTest::newRow("siteUrl") << v.siteUrl << "http://" + v.siteHost;
    QTest::newRow("appVersion") << v.appVersion << "1.0.3";
    QTest::newRow("buildNumber") << v.buildNumber << "4";
    QTest::newRow("aboutVersion") << v.aboutVersion << "1.0.3";
    QTest::newRow("downloadVersion") << v.downloadVersion << "1.0.3";
    QTest::newRow("updateFileStem") << v.updateFileStem << "tallyvox-base-utility-latest-firmware-version";
    QTest::newRow("updateChannel") << v.updateChannel << "QA";
    QTest::newRow("osKey") << v.osKey << "mac";
    QTest::newRow("osName") << v.osName << "Macintosh";
    QTest::newRow("window title") << v.appTitle + " " + v.aboutVersion << "Tallyvox Base Firmware Utility 1.0.3";
}

void TestTallyvoxVariables::fields()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestTallyvoxVariables::bytesToKB_data()
{
    // The explicit qint64 and quint64 in the rows are needed: QtTest requires each value to have
    // exactly its column's type.
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<quint64>("kb");
    QTest::newRow("999") << qint64(999) << quint64(0);
    QTest::newRow("1000") << qint64(1000) << quint64(1);
    QTest::newRow("1999") << qint64(1999) << quint64(1);
    // Taken as unsigned before the division, -1 would come out as 18446744073709551 KB.
    QTest::newRow("negative") << qint64(-1) << quint64(0);
}

void TestTallyvoxVariables::bytesToKB()
{
    QFETCH(qint64, bytes);
    QFETCH(quint64, kb);
    QCOMPARE(TallyvoxVariables::bytesToKB(bytes), kb);
}

void TestTallyvoxVariables::measuresThisVolume()
{
    // The free space differs between machines, so only "more than nothing" can be expected; a path
    // that does not exist must give 0.
    QVERIFY(TallyvoxVariables::measureFreeSpaceKB(QDir::tempPath()) > 0);
    QCOMPARE(TallyvoxVariables::measureFreeSpaceKB(QStringLiteral("/no/such/folder/here")), quint64(0));
}

QTEST_GUILESS_MAIN(TestTallyvoxVariables)
#include "tst_tallyvoxvariables.moc"
