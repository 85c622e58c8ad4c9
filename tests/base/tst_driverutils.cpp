/*
 * Tests the C helpers for hex text, remote ID checksums, a waitable event, a millisecond clock and
 * enumeration nodes by calling them directly. QTest runs the private slots one after another; a
 * slot with a matching _data slot runs once per table row and fetches that row's values with
 * QFETCH. Events and nodes are made inside a test and given back to their destroy or free call at
 * its end, so no state passes from one test to the next.
 */
#include "base/stationenumeration.h"
#include "base/tallyvoxdriverutils.h"

#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

class TestDriverUtils : public QObject
{
    Q_OBJECT

private slots:
    void formatHex_data();
    void formatHex();
    void formatHexNeverOverrunsDestination();
    void checksum_data();
    void checksum();
    void signalBeforeWaitIsNotLost();
    void waitWithoutSignalTimesOut();
    void waitWakesWhenSignalledFromAnotherThread();
    void resetClearsTheFlag();
    void clockNeverGoesBack();
    void enumerationFreeOfNullDoesNothing();
    void hidNodeCutsLongPaths();
    void hidNodeWithoutPathHasEmptyPath();
};

void TestDriverUtils::formatHex_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("two bytes") << QByteArray("\x01\xAB", 2) << QByteArray() << QByteArray("01 AB");
    QTest::newRow("none") << QByteArray() << QByteArray("> ") << QByteArray();
    QByteArray seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen.append(char(i));
    // The seventeenth byte opens a second group, whose prefix follows 0F directly with no space
    // between them.
    QTest::newRow("prefix before each group of 16")
            << seventeen << QByteArray("|")
            << QByteArray("|00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F|10");
}

void TestDriverUtils::formatHex()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, expected);
    char destination[256];
    // The fill exposes a missing terminator: the string comparison below would then run on into
    // the x bytes.
    std::memset(destination, 'x', sizeof destination);
    char *result = tallyvox_format_hex(destination, sizeof destination, prefix.constData(),
                                       reinterpret_cast<const unsigned char *>(bytes.constData()),
                                       static_cast<size_t>(bytes.size()));
    QCOMPARE(result, destination);
    QCOMPARE(QByteArray(destination), expected);
}

void TestDriverUtils::formatHexNeverOverrunsDestination()
{
    const unsigned char bytes[] = { 0x12, 0x34, 0x56 };
    char destination[8];
    std::memset(destination, 'x', sizeof destination);
    // The size given is 4, so "12 " and its terminator fill the allowance and destination[4] must
    // keep its x.
    tallyvox_format_hex(destination, 4, "", bytes, sizeof bytes);
    QCOMPARE(QByteArray(destination), QByteArray("12 "));
    QCOMPARE(destination[4], 'x');
}

void TestDriverUtils::checksum_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("check");
    // The check byte is the XOR of the three ID bytes: 12 ^ 34 = 26, then 26 ^ 56 = 70.
    QTest::newRow("12 34 56") << QByteArray("\x12\x34\x56", 3) << 0x70;
    QTest::newRow("A1 B2 C3") << QByteArray("\xA1\xB2\xC3", 3) << 0xD0;
    // The explicit length matters here: without it the array would end at the first zero byte and
    // be empty.
    QTest::newRow("zero") << QByteArray("\x00\x00\x00", 3) << 0x00;
}

void TestDriverUtils::checksum()
{
    QFETCH(QByteArray, id);
    QFETCH(int, check);
    // The fourth byte starts as 0xEE, which no row expects, so a match proves that the call stored
    // the check byte.
    unsigned char remote[4] = { static_cast<unsigned char>(id[0]), static_cast<unsigned char>(id[1]),
                                static_cast<unsigned char>(id[2]), 0xEE };
    QCOMPARE(int(tallyvox_remote_id_checksum_write(remote)), check);
    QCOMPARE(int(remote[3]), check);
    QVERIFY(tallyvox_remote_id_checksum_validate(remote));
}

void TestDriverUtils::signalBeforeWaitIsNotLost()
{
    TallyvoxEvent event;
    QCOMPARE(tallyvox_event_create(&event), 0);
    tallyvox_event_signal(&event);
    QVERIFY(tallyvox_event_wait(&event, 0));
    // The event stays set after a successful wait, so one signal satisfies all three waits, even
    // the one without a time limit.
    QVERIFY(tallyvox_event_wait(&event, 5000));
    QVERIFY(tallyvox_event_wait(&event, TALLYVOX_WAIT_FOREVER));
    tallyvox_event_destroy(&event);
}

void TestDriverUtils::waitWithoutSignalTimesOut()
{
    TallyvoxEvent event;
    tallyvox_event_create(&event);
    QVERIFY(!tallyvox_event_wait(&event, 0));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!tallyvox_event_wait(&event, 30));
    // One millisecond is allowed for because elapsed() counts whole milliseconds.
    QVERIFY(timer.elapsed() >= 29);
    tallyvox_event_destroy(&event);
}

void TestDriverUtils::waitWakesWhenSignalledFromAnotherThread()
{
    TallyvoxEvent event;
    tallyvox_event_create(&event);
    std::atomic<bool> woke{false};
    std::thread waiter([&] { woke = tallyvox_event_wait(&event, TALLYVOX_WAIT_FOREVER) != 0; });
    // The signal may come before or after the waiter blocks; both orders must wake it, since the
    // flag is kept.
    tallyvox_event_signal(&event);
    waiter.join();
    QVERIFY(woke.load());
    tallyvox_event_destroy(&event);
}

void TestDriverUtils::resetClearsTheFlag()
{
    TallyvoxEvent event;
    tallyvox_event_create(&event);
    tallyvox_event_signal(&event);
    tallyvox_event_reset(&event);
    QVERIFY(!tallyvox_event_wait(&event, 0));
    tallyvox_event_destroy(&event);
}

void TestDriverUtils::clockNeverGoesBack()
{
    uint32_t previous = tallyvox_time_ms_get();
    for (int i = 0; i < 1000; ++i) {
        const uint32_t now = tallyvox_time_ms_get();
        // A wrap from FFFFFFF0 to 00000005 gives 21 and passes, while one step back gives FFFFFFFF
        // and fails.
        QVERIFY(uint32_t(now - previous) < 1000u); // differences are taken modulo 2^32
        previous = now;
    }
}

void TestDriverUtils::enumerationFreeOfNullDoesNothing()
{
    tallyvox_station_enumerate_free(nullptr);
}

void TestDriverUtils::hidNodeCutsLongPaths()
{
    const std::string longPath(400, 'p');
    TallyvoxStationNode *node = stationenumeration::makeHidNode(longPath.c_str());
    QVERIFY(node);
    QCOMPARE(int(node->marker), 1);
    QCOMPARE(node->family, int32_t(TALLYVOX_STATION_HID));
    QCOMPARE(node->descriptor.kind, int32_t(TALLYVOX_STATION_HID));
    // 400 characters are cut to 255, and strlen finds that length only if a terminator follows
    // them.
    QCOMPARE(std::strlen(reinterpret_cast<const char *>(node->descriptor.path)), size_t(255));
    QVERIFY(!node->next);
    // The node came from makeHidNode and is released by the same call that frees an enumeration.
    tallyvox_station_enumerate_free(node);
}

void TestDriverUtils::hidNodeWithoutPathHasEmptyPath()
{
    TallyvoxStationNode *node = stationenumeration::makeHidNode(nullptr);
    QVERIFY(node);
    QCOMPARE(int(node->descriptor.path[0]), 0);
    tallyvox_station_enumerate_free(node);
}

QTEST_GUILESS_MAIN(TestDriverUtils)
#include "tst_driverutils.moc"
