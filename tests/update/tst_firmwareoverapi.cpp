// Writing firmware through the whole USB base stack with its five threads:
// the reader thread really runs until the writer pauses it, and the base's
// new version then reaches the controller through the parser.
#include "support/testdata.h"
#include "app/controller.h"
#include "session/sessionsparameters.h"
#include "base/basemanagementeventsqt.h"
#include "base/settingsapi.h"
#include "base/simulatedbasestation.h"
#include "base/simulatedfirmware.h"
#include "base/tallyvoxapi.h"
#include "base/tallyvoxhid.h"
#include "settings/tallyvoxsettings.h"
#include "support/fakesleeper.h"
#include "support/fakevotesessionstack.h"
#include "support/tempworkingfolder.h"
#include "update/basefirmwarewriter.h"
#include "update/firmwareresult.h"
#include "update/updatebaserfmicrofirmware.h"
#include "update/updatebaseusbmicrofirmware.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

#include <thread>

namespace {

// Only the pause that lets the reader thread finish its read is real: it is
// what keeps the base's answers away from that thread. The other pauses pass
// at once.
class ReaderPauseSleeper : public FakeSleeper
{
public:
    void sleep(unsigned long value, unsigned char unit) override
    {
        FakeSleeper::sleep(value, unit);
        if (unit == 'm' && value >= 2000)
            std::this_thread::sleep_for(std::chrono::milliseconds(value));
    }
};

} // namespace

class TestFirmwareOverApi : public QObject
{
    Q_OBJECT
private slots:
    void writeThroughTheRunningBase_data();
    void writeThroughTheRunningBase();
};

void TestFirmwareOverApi::writeThroughTheRunningBase_data()
{
    QTest::addColumn<int>("dropRecord");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("versionAfter");
    // Without a version set for after the update, the base reports the one
    // the written image holds: the pair scripts/run.sh lays out.
    QTest::addColumn<bool>("simulatedPair");
    QTest::newRow("written") << -1 << 0 << 0x0603 << false;
    QTest::newRow("a USB block unacknowledged") << 5 << int(FirmwareResult::NotAcknowledged) << 0x0602 << false;
    QTest::newRow("the simulated pair tells its version") << -1 << 0 << 0x0705 << true;
}

void TestFirmwareOverApi::writeThroughTheRunningBase()
{
    QFETCH(int, dropRecord);
    QFETCH(int, result);
    QFETCH(int, versionAfter);
    QFETCH(bool, simulatedPair);
    TempWorkingFolder folder;
    QDir(folder.path()).mkpath(QStringLiteral("Resources"));
    QString rfFile = TALLYVOX_FINDTESTDATA("data/rf_good.hex");
    QString usbFile = TALLYVOX_FINDTESTDATA("data/usb_good.hex");
    if (simulatedPair) {
        QVERIFY(SimulatedFirmware::writePair(folder.path(), 7, 5, 0, 59));
        rfFile = folder.path() + QLatin1Char('/') + SimulatedFirmware::rfFileName(7, 5);
        usbFile = folder.path() + QLatin1Char('/') + SimulatedFirmware::usbFileName(0, 59);
        QCOMPARE(QFileInfo(rfFile).fileName(), QStringLiteral("update_v0705.hex"));
        QCOMPARE(QFileInfo(usbFile).fileName(), QStringLiteral("U_BASEU_V0059.hex"));
    }
    TallyvoxSettings settings;
    FakeVoteSessionStack stack(nullptr);
    SimulatedBaseStation station;
    station.setFirmwareVersion(6, 2);
    if (!simulatedPair)
        station.setFirmwareVersionAfterUpdate(6, 3);
    if (dropRecord >= 0)
        station.dropFirmwareAcknowledgement(dropRecord);
    BaseManagementEventsQt usbEvents;
    SettingsAPI settingsApi(&settings);
    TallyvoxAPI api(&usbEvents, &settingsApi, &settings, &station);
    TallyvoxHID hid(&api, &usbEvents, &usbEvents, nullptr);
    Controller controller(&settings, &stack, new SessionsParameters, nullptr, nullptr);
    controller.addBaseInterface(&hid);
    QSignalSpy versions(&controller, &Controller::remoteBaseFirmwareVersionReceivedSignal);
    controller.openConnections();
    QTRY_VERIFY_WITH_TIMEOUT(!versions.isEmpty(), 20000);
    QCOMPARE(versions.last(), (QList<QVariant>{6, 2}));

    ReaderPauseSleeper sleeper;
    UpdateBaseRFMicroFirmware rf(&controller);
    UpdateBaseUSBMicroFirmware usb(&controller, nullptr, &sleeper);
    BaseFirmwareWriter writer(&controller, &rf, &usb, &sleeper);
    QCOMPARE(writer.updateBothFirmwares(rfFile, usbFile), result);
    QCOMPARE(station.rfFirmwareImage().size(), std::size_t(64));
    QCOMPARE(int(station.firmwareVersion()), versionAfter);

    // The reader runs again and the parser brings the base's answer to the
    // last status query (an answer given before the write may still be on
    // its way).
    versions.clear();
    const QList<QVariant> after{versionAfter >> 8, versionAfter & 0xFF};
    QTRY_COMPARE_WITH_TIMEOUT(versions.isEmpty() ? QList<QVariant>() : versions.last(), after, 10000);
    api.stop();
}

QTEST_GUILESS_MAIN(TestFirmwareOverApi)
#include "tst_firmwareoverapi.moc"
