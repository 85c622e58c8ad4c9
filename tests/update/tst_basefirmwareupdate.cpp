// The firmware check and Update Firmware without a window: the decision on
// the update information, the local pair in the working folder, and the
// download-then-write chain against a local update server and the simulated
// base.
#include "support/testdata.h"
#include "foundation/tallyvoxvariables.h"
#include "support/localhttpserver.h"
#include "support/trustedtestcertificates.h"
#include "update/basefirmwareupdate.h"
#include "update/basefirmwarewriter.h"
#include "update/firmwareresult.h"
#include "update/firmwareserver.h"
#include "update/ibasefirmwarepanel.h"
#include "update/localfirmwarefiles.h"

#include "firmwarerig.h"

#include <QSignalSpy>

namespace {

// Must stay above kInformationPath, which is built from it when the program starts.
const QByteArray kFolder = "/tv7files/tallyvox/QA/";
const QByteArray kInformationPath = kFolder + "tallyvox-base-utility-latest-firmware-version.xml";

// Stands in for the window. Tests set scanStatus and baseVersion as input and read the other
// fields to see what the update code reported.
class FakePanel : public IBaseFirmwarePanel
{
public:
    unsigned int getScanStatus() const override { return scanStatus; }
    int getPanelStatus() const override { return panelStatus; }
    int getBaseFirmwareVersion() const override { return baseVersion; }
    void updateBaseStatus(int status) override
    {
        // A scan status of 0 turns whatever status arrives into 0. The list grows on every call,
        // even when the status repeats, and UpdateRig::check() relies on that growth.
        panelStatus = scanStatus == 0 ? 0 : status;
        shown << panelStatus;
    }
    void setFirmwareLimits(int minimumVersion, int latestVersion) override
    {
        minimum = minimumVersion;
        latest = latestVersion;
    }
    void setUpdateFirmwareEnabled(bool enabled) override { updateEnabled = enabled; }

    unsigned int scanStatus = 14;
    int panelStatus = 11;
    int baseVersion = 0x0602;
    QList<int> shown;
    // The value -1 cannot come from a real version, so finding it later means setFirmwareLimits
    // was never called.
    int minimum = -1;
    int latest = -1;
    // Starts enabled, so a test that finds it false knows the update code switched it off.
    bool updateEnabled = true;
};

// Builds the update information document. The major and minor of the latest version are separate
// decimal numbers, while the minimum is one text of four digits, such as 0405 for 4.05.
QByteArray information(const QString &high, const QString &low, const QString &minimum = QStringLiteral("0405"),
                       const QString &rf = QStringLiteral("update_v0603.txt"),
                       const QString &usb = QStringLiteral("U_BASEU_V0059.txt"))
{
    // All five values go into one arg() call, which fills the places in a single pass, so a
    // percent sign inside a value is not taken for another place.
    return QStringLiteral("<?xml version='1.0'?><build latestFirmwareVersionHigh='%1' latestFirmwareVersionLow='%2' "
                          "minFirmwareRequired='%3' rfFileName='%4' usbFileName='%5' url='x' type='y'>"
                          "<version>1.0.4</version></build>")
        .arg(high, low, minimum, rf, usb)
        .toUtf8();
}

// Adds the update server, the panel and the object under test to the firmware rig. The base starts
// at 6.02 and reports 6.03 once an update completes, so a finished write can be seen in its
// version.
struct UpdateRig : FirmwareRig
{
    UpdateRig()
    {
        serveTrustedTls(http);
        update.server()->setServerBase(http.baseUrl() + QStringLiteral("/tv7files"));
        base.plugIn();
        base.station.setFirmwareVersion(6, 2);
        base.station.setFirmwareVersionAfterUpdate(6, 3);
        // Downloaded firmware is stored in this subfolder, while a local pair lies directly in the
        // working folder.
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
    }
    // Serves the update information and the two fixture files.
    void serve(const QByteArray &document)
    {
        // Tests that need a different answer for one path call setReply again after serve(), which
        // replaces just that reply.
        http.setReply(kInformationPath, 200, document);
        QFile rf(TALLYVOX_FINDTESTDATA("data/rf_good.hex"));
        QFile usb(TALLYVOX_FINDTESTDATA("data/usb_good.hex"));
        rf.open(QIODevice::ReadOnly);
        usb.open(QIODevice::ReadOnly);
        http.setReply(kFolder + "update_v0603.txt", 200, rf.readAll());
        http.setReply(kFolder + "U_BASEU_V0059.txt", 200, usb.readAll());
    }
    // Asks for the update information and waits for its decision.
    bool check()
    {
        // The count is taken before the request goes out, so a status left by an earlier check
        // cannot pass for this answer. It returns false when no status is shown within 5 seconds.
        const int before = panel.shown.size();
        update.sendCheckForUpdateRequest();
        return QTest::qWaitFor([&] { return panel.shown.size() > before; }, 5000);
    }
    // Every request that is not for the update information counts, so a request for an unexpected
    // path would show up here too.
    int fileRequests() const { return http.requests().size() - http.requestCount(kInformationPath); }

    FakePanel panel;
    TallyvoxVariables variables;
    LocalHttpServer http;
    // Declared last because it holds the addresses of the panel and the variables above and of the
    // controller and sleeper in the base struct; it is therefore destroyed before all of them.
    BaseFirmwareUpdate update{&controller, &variables, &panel, &sleeper};
};

} // namespace

// Each test builds its own UpdateRig, and so does each data row, so no server reply, file or
// version carries over. A slot ending in _data supplies the rows for the slot of the same name.
class TestBaseFirmwareUpdate : public QObject
{
    Q_OBJECT
private slots:
    void decision_data();
    void decision();
    void malformedInformationChangesNothingAndDownloadsNothing_data();
    void malformedInformationChangesNothingAndDownloadsNothing();
    void absentAttributesKeepTheirValues();
    void tricklingServerEndsTheCheckAsAFailure();
    void localPair_data();
    void localPair();
    void localPairWinsOverTheServer();
    void pairBelowTheServersMinimumNamesThatMinimum();
    void updateDownloadsBothFilesAndWritesThem();
    void failedDownloadWritesNothing();
    void failedInformationRequestDuringTheDownloadWritesAnyway();
    void pathNamedByTheServerIsRefused();
    void upToDateBaseWithoutLocalFilesDoesNothing();
    void checkWithoutABaseAsksNothing();
};

void TestBaseFirmwareUpdate::decision_data()
{
    // Versions are compared as major * 256 + minor: 6.02 is 0x0602 or 1538, and the minimum 0405
    // is 4 * 256 + 5 = 1029. Status 3 offers an update, 4 means nothing newer and 5 means the base
    // is below the minimum.
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("minimumVersion");
    QTest::newRow("6.02 below 6.03") << 0x0602 << "6" << "3" << "0405" << 3 << 1029;
    QTest::newRow("6.03 is the latest") << 0x0603 << "6" << "3" << "0405" << 4 << 1029;
    // 0x060A is 1546 and the latest 6.03 is 1539, so minor 10 ranks above minor 3, as it would not
    // in a comparison of text.
    QTest::newRow("6.10 above the latest") << 0x060A << "6" << "3" << "0405" << 4 << 1029;
    QTest::newRow("4.04 below the minimum") << 0x0404 << "6" << "3" << "0405" << 5 << 1029;
    // The minimum itself is accepted: 1029 is not below 1029, and being below 1539 the base is
    // offered the update.
    QTest::newRow("4.05 is the minimum") << 0x0405 << "6" << "3" << "0405" << 3 << 1029;
    // 4.09 is 1033, below 5.00 at 1280, although its minor number is the larger one.
    QTest::newRow("minimum 5.00") << 0x0409 << "6" << "3" << "0500" << 5 << 1280;
    // This row and the one with a letter expect 1029, which is also the minimum held before any
    // answer, so a badly formed minimum does not lower or raise the limit.
    QTest::newRow("three-digit minimum") << 0x0404 << "6" << "3" << "405" << 5 << 1029;
    QTest::newRow("minimum with a letter") << 0x0405 << "6" << "3" << "04x5" << 3 << 1029;
    // A latest version that cannot be read offers nothing, yet the minimum from the same document
    // still reaches the panel.
    QTest::newRow("latest not a number") << 0x0602 << "six" << "3" << "0405" << 4 << 1029;
    // 10.00 is 2560 and ranks above 6.02; comparing the majors as text would put 10 before 6.
    QTest::newRow("latest 10.00") << 0x0602 << "10" << "0" << "0405" << 3 << 1029;
    // 16777222 * 256 wrapped round to 6.00 and offered 6.03 as the latest.
    QTest::newRow("latest major beyond a byte does not wrap round") << 0x0602 << "16777222" << "3" << "0405" << 4 << 1029;
    // Multiplied by 256 this major is about 4.9e11, far beyond a 32-bit int, and the minor is not
    // a number either.
    QTest::newRow("latest major overflowing the version") << 0x0602 << "1928883120" << "Z" << "0405" << 4 << 1029;
    // Simple arithmetic would give 6 * 256 + 259 = 1795, which is 7.03, and offer it. A minor
    // above 255 must not carry into the major.
    QTest::newRow("latest minor beyond a byte") << 0x0602 << "6" << "259" << "0405" << 4 << 1029;
}

void TestBaseFirmwareUpdate::decision()
{
    QFETCH(int, base);
    QFETCH(QString, high);
    QFETCH(QString, low);
    QFETCH(QString, minimum);
    QFETCH(int, status);
    QFETCH(int, minimumVersion);
    UpdateRig rig;
    // Set before the check because the decision is made on the panel's version; the simulated
    // station goes on reporting 6.02 in every row.
    rig.panel.baseVersion = base;
    rig.serve(information(high, low, minimum));
    QVERIFY(rig.check());
    QCOMPARE(rig.panel.shown.last(), status);
    QCOMPARE(rig.update.getMinFirmwareVersion(), minimumVersion);
    QCOMPARE(rig.panel.minimum, minimumVersion);
    // The panel has to receive the same latest version that the update object keeps, including in
    // the rows where it could not be read.
    QCOMPARE(rig.panel.latest, rig.update.getLatestVersion());
    QCOMPARE(rig.update.getCurrentFirmwareVersion(), base);
    // The check also asked the base for its version, fixed frequency and status.
    QCOMPARE(rig.base.callCount(QStringLiteral("sendQueryBaseFirmwareVersionRequest")), 1);
    QCOMPARE(rig.base.callCount(QStringLiteral("sendQueryBaseFixedFrequencyRequest")), 1);
    QCOMPARE(rig.base.callCount(QStringLiteral("sendQueryBaseStatusRequest")), 1);
}

void TestBaseFirmwareUpdate::malformedInformationChangesNothingAndDownloadsNothing_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("not XML") << QByteArray("<html><body>Service unavailable");
    QTest::newRow("empty") << QByteArray();
    // The file names are present here but must not be kept: without both halves of the latest
    // version the whole document is refused.
    QTest::newRow("no latest minor") << QByteArray("<build latestFirmwareVersionHigh='6' rfFileName='a.txt' usbFileName='b.txt'/>");
    // Only attributes of the root element count, so the same names on a child are as good as
    // absent.
    QTest::newRow("attributes on a child") << QByteArray("<build><x latestFirmwareVersionHigh='6' latestFirmwareVersionLow='3'/></build>");
    // A hostile server: QDom would overflow its stack or run out of memory.
    QTest::newRow("nested 420 KB")
        << "<build latestFirmwareVersionHigh='6' latestFirmwareVersionLow='3'>" + QByteArray(140000, ' ').replace(" ", "<a>")
               + "</build>";
    QByteArray laughs = "<?xml version='1.0'?><!DOCTYPE build [<!ENTITY l0 'lol'>";
    // Each entity holds ten references to the one before, so l9 would expand to 10^9 copies of a
    // three-letter text, about 3 GB from a very short document.
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY l%1 '%2'>").arg(i).arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10)).toUtf8();
    laughs += "]><build latestFirmwareVersionHigh='6' latestFirmwareVersionLow='3' url='&l9;'/>";
    QTest::newRow("entity expansion") << laughs;
}

void TestBaseFirmwareUpdate::malformedInformationChangesNothingAndDownloadsNothing()
{
    QFETCH(QByteArray, document);
    UpdateRig rig;
    rig.serve(document);
    QVERIFY(rig.check());
    QCOMPARE(rig.panel.shown.last(), int(IBaseFirmwarePanel::StatusNoNetwork));
    // The values held before any answer are 1538, which is 6.02, and 1029, which is 4.05; a
    // refused document leaves both in place.
    QCOMPARE(rig.update.getLatestVersion(), 1538);
    QCOMPARE(rig.update.getMinFirmwareVersion(), 1029);
    QVERIFY(rig.update.getCloudRFFileName().isEmpty());
    // Still the starting value, so the panel was not given any limits.
    QCOMPARE(rig.panel.minimum, -1);

    // Update Firmware has no file names to ask for: it is off and asks nothing.
    rig.update.updateFirmwareUpdateButtonStatus();
    QVERIFY(!rig.panel.updateEnabled);
    // The result 0 does not by itself mean that something was started, hence the separate checks
    // on requests and firmware commands below.
    QCOMPARE(rig.update.updateFirmwareButtonClicked(), 0);
    QCOMPARE(rig.panel.shown.last(), int(IBaseFirmwarePanel::StatusNoNetwork));
    QCOMPARE(rig.fileRequests(), 0);
    QCOMPARE(rig.base.firmwareCommandCount(), 0);
}

void TestBaseFirmwareUpdate::tricklingServerEndsTheCheckAsAFailure()
{
    UpdateRig rig;
    // Sets up the replies for the firmware files; the empty information document is replaced by
    // the slow one further down.
    rig.serve(QByteArray());
    // A server sending a byte every 5 s is told as not answering within a
    // minute, not after three.
    QVERIFY(rig.update.server()->requestTimeout() <= 60000);
    LocalHttpServer::Reply slow;
    slow.body = information(QStringLiteral("6"), QStringLiteral("3"));
    slow.trickleMs = 250; // never silent long enough for the transfer time-out
    rig.http.setReply(kInformationPath, slow);
    // Shortened only after the default limit has been checked above. One second ends the request
    // well inside the 5 seconds that check() waits.
    rig.update.server()->setRequestTimeout(1000);
    QVERIFY(rig.check());
    QCOMPARE(rig.panel.shown.last(), int(IBaseFirmwarePanel::StatusNoNetwork));
    // The part of the document that did arrive is thrown away, not used as far as it goes.
    QVERIFY(rig.update.getCloudRFFileName().isEmpty());
}

void TestBaseFirmwareUpdate::absentAttributesKeepTheirValues()
{
    UpdateRig rig;
    rig.serve(information(QStringLiteral("6"), QStringLiteral("3"), QStringLiteral("0500")));
    QVERIFY(rig.check());
    // The second document has only the two attributes that must be there. The earlier minimum of
    // 5.00 has to survive instead of falling back to 4.05, and so do both file names.
    rig.serve("<build latestFirmwareVersionHigh='7' latestFirmwareVersionLow='1'/>");
    QVERIFY(rig.check());
    QCOMPARE(rig.update.getLatestVersion(), 0x0701);
    QCOMPARE(rig.update.getMinFirmwareRequired(), QStringLiteral("0500"));
    QCOMPARE(rig.update.getCloudRFFileName(), QStringLiteral("update_v0603.txt"));
    QCOMPARE(rig.update.getCloudUSBFileName(), QStringLiteral("U_BASEU_V0059.txt"));
}

void TestBaseFirmwareUpdate::localPair_data()
{
    // Results are 0 for a pair that can be written, 20 for the installed version, 10 for one below
    // the minimum and -1 for no usable pair. The version comes from the RF file's name, since the
    // files hold nothing but an end record.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("updateEnabled");
    const QStringList pair{QStringLiteral("update_v0603.hex"), QStringLiteral("U_BASEU_V0059.hex")};
    QTest::newRow("newer") << pair << 0x0602 << 0 << QString::fromLatin1(LocalFirmwareFiles::NewerThanInstalled) << true;
    QTest::newRow("same") << pair << 0x0603 << 20 << QString::fromLatin1(LocalFirmwareFiles::SameAsInstalled) << false;
    // 0x0610 is 1552 and the pair is 1539. Going back to an older version is allowed, with a
    // message that says so.
    QTest::newRow("older") << pair << 0x0610 << 0 << QString::fromLatin1(LocalFirmwareFiles::OlderThanInstalled) << true;
    // 4.04 is 1028, one below the minimum of 1029. The row after it, with 4.05, shows that the
    // limit itself is still accepted.
    QTest::newRow("below the minimum")
        << QStringList{QStringLiteral("update_v0404.hex"), QStringLiteral("U_BASEU_V0059.hex")} << 0x0602 << 10
        << QString::fromLatin1(LocalFirmwareFiles::OlderThanMinimum).arg(QStringLiteral("4.05")) << false;
    QTest::newRow("the minimum") << QStringList{QStringLiteral("update_v0405.hex"), QStringLiteral("U_BASEU_V0059.hex")}
                                 << 0x0602 << 0 << QString::fromLatin1(LocalFirmwareFiles::OlderThanInstalled) << true;
    // The pair equals the installed version as well, but 10 is expected and not 20, so the minimum
    // is tested before equality.
    QTest::newRow("below the minimum although installed")
        << QStringList{QStringLiteral("update_v0404.hex"), QStringLiteral("U_BASEU_V0059.hex")} << 0x0404 << 10
        << QString::fromLatin1(LocalFirmwareFiles::OlderThanMinimum).arg(QStringLiteral("4.05")) << false;
    // The name patterns are found after a prefix and in any letter case.
    QTest::newRow("any letter case")
        << QStringList{QStringLiteral("my-UPDATE_V0603.HEX"), QStringLiteral("my-u_baseu_v0059.hex")} << 0x0602 << 0
        << QString::fromLatin1(LocalFirmwareFiles::NewerThanInstalled) << true;
    // Files that make no pair are not used, and the check says why; without
    // an answer of the update server nothing is offered.
    const auto notUsed = [](const char *text, const QString &argument) {
        return QString::fromUtf8(text).arg(argument);
    };
    QTest::newRow("second file not a USB file")
        << QStringList{QStringLiteral("update_v0603.hex"), QStringLiteral("x.hex")} << 0x0602 << -1
        << notUsed(LocalFirmwareFiles::NotUsedNotUSBFile, QStringLiteral("x.hex")) << false;
    QTest::newRow("two RF files") << QStringList{QStringLiteral("update_v0603.hex"), QStringLiteral("update_v0604.hex")}
                                  << 0x0602 << -1 << QString::fromUtf8(LocalFirmwareFiles::NotUsedTwoRFFiles) << false;
    // A third file spoils the choice even though two of the three make a good pair.
    QTest::newRow("three files") << (pair + QStringList{QStringLiteral("other.hex")}) << 0x0602 << -1
                                 << notUsed(LocalFirmwareFiles::NotUsedTooManyFiles, QStringLiteral("3")) << false;
    QTest::newRow("one file") << QStringList{QStringLiteral("update_v0603.hex")} << 0x0602 << -1
                              << notUsed(LocalFirmwareFiles::NotUsedOneFile, QStringLiteral("update_v0603.hex"))
                              << false;
    QTest::newRow("no RF file") << QStringList{QStringLiteral("a.hex"), QStringLiteral("U_BASEU_V0059.hex")} << 0x0602
                                << -1 << notUsed(LocalFirmwareFiles::NotUsedNotRFFile, QStringLiteral("a.hex"))
                                << false;
    // The trailing slash tells localPair() to create a folder. It must not be counted, so the
    // message is the one for a single file.
    QTest::newRow("a folder is not a file")
        << QStringList{QStringLiteral("update_v0603.hex"), QStringLiteral("folder.hex/")} << 0x0602 << -1
        << notUsed(LocalFirmwareFiles::NotUsedOneFile, QStringLiteral("update_v0603.hex")) << false;
    // Two files of which neither is recognised give -1 without a message, unlike the rows where
    // one of them is firmware.
    QTest::newRow("no firmware") << QStringList{QStringLiteral("a.hex"), QStringLiteral("b.hex")} << 0x0602 << -1
                                 << QString() << false;
}

void TestBaseFirmwareUpdate::localPair()
{
    QFETCH(QStringList, files);
    QFETCH(int, base);
    QFETCH(int, result);
    QFETCH(QString, message);
    QFETCH(bool, updateEnabled);
    UpdateRig rig;
    for (const QString &file : files) {
        if (file.endsWith(QLatin1Char('/')))
            QVERIFY(QDir(rig.folder.path()).mkpath(file));
        else
            QVERIFY(rig.folder.write(file, ":00000001FF\n"));
    }
    // The test sends no update check, so the minimum applied here is the built-in 4.05.
    rig.panel.baseVersion = base;
    // Starting from a text that no row expects proves that the call sets it, even in the row whose
    // message is empty.
    QString text = QStringLiteral("untouched");
    QCOMPARE(rig.update.CheckForLocalFirmwareFilesInRunTimeFolder(text), result);
    QCOMPARE(text, message);
    // True for no usable pair and for the installed version, but false for a pair below the
    // minimum, which is refused through the button state instead.
    QCOMPARE(rig.update.CheckVersionWithLocal(), result == -1 || result == 20);
    rig.update.updateFirmwareUpdateButtonStatus();
    QCOMPARE(rig.panel.updateEnabled, updateEnabled);

    // Without a scanned base the button goes off, however good the pair is.
    rig.panel.scanStatus = 0;
    rig.update.updateFirmwareUpdateButtonStatus();
    QVERIFY(!rig.panel.updateEnabled);
}

// The note names the minimum that refuses the pair: the update server's
// when it gave one, not the built-in 4.05.
void TestBaseFirmwareUpdate::pairBelowTheServersMinimumNamesThatMinimum()
{
    UpdateRig rig;
    // 5.09 lies between the built-in 4.05 and the server's 5.10, so only the server's minimum can
    // refuse this pair. The check has to finish first for that minimum to be known.
    rig.serve(information(QStringLiteral("6"), QStringLiteral("9"), QStringLiteral("0510")));
    QVERIFY(rig.check());
    QVERIFY(rig.folder.write(QStringLiteral("update_v0509.hex"), ":00000001FF\n"));
    QVERIFY(rig.folder.write(QStringLiteral("U_BASEU_V0059.hex"), ":00000001FF\n"));
    QString text;
    QCOMPARE(rig.update.CheckForLocalFirmwareFilesInRunTimeFolder(text), 10);
    QCOMPARE(text, QString::fromLatin1(LocalFirmwareFiles::OlderThanMinimum).arg(QStringLiteral("5.10")));
}

void TestBaseFirmwareUpdate::localPairWinsOverTheServer()
{
    UpdateRig rig;
    rig.serve(information(QStringLiteral("6"), QStringLiteral("9")));
    QVERIFY(rig.check());
    // The pair is copied in after the check, and the press still finds it. The server's 6.09 is
    // newer than the local 6.03 and is passed over all the same.
    rig.fixture(QStringLiteral("rf_good.hex"), QStringLiteral("update_v0603.hex"));
    rig.fixture(QStringLiteral("usb_good.hex"), QStringLiteral("U_BASEU_V0059.hex"));

    // Connected before the press, so the signal cannot be missed however quickly the writing ends.
    QSignalSpy finished(rig.update.writer(), &BaseFirmwareWriter::writingFinished);
    // Here 0 only says that writing was started; the outcome arrives later as the argument of
    // writingFinished.
    QCOMPARE(rig.update.updateFirmwareButtonClicked(), 0);
    QCOMPARE(rig.update.getLocalFirmwareFolder(), QStringLiteral("."));
    QCOMPARE(rig.update.rfFirmwarePath(), QStringLiteral("./update_v0603.hex"));
    QCOMPARE(rig.update.usbFirmwarePath(), QStringLiteral("./U_BASEU_V0059.hex"));
    // Written on the writer's thread; a second press meanwhile changes nothing.
    QVERIFY(rig.update.writer()->isWriting());
    QVERIFY(!rig.update.updateFirmwareWouldAct());
    QCOMPARE(rig.update.updateFirmwareButtonClicked(), int(FirmwareResult::Busy));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    // One completed update after two presses shows that the second did not queue another write.
    QCOMPARE(rig.base.station.firmwareUpdatesCompleted(), 1);
    QCOMPARE(rig.fileRequests(), 0);
}

void TestBaseFirmwareUpdate::updateDownloadsBothFilesAndWritesThem()
{
    UpdateRig rig;
    rig.serve(information(QStringLiteral("6"), QStringLiteral("3")));
    QVERIFY(rig.check());
    QCOMPARE(rig.panel.shown.last(), int(IBaseFirmwarePanel::StatusUpdateAvailable));
    QSignalSpy finished(rig.update.writer(), &BaseFirmwareWriter::writingFinished);

    QCOMPARE(rig.update.updateFirmwareButtonClicked(), 0);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    // One request for each file, with no repeat and no further check in between.
    QCOMPARE(rig.fileRequests(), 2);
    QFile rf(TALLYVOX_FINDTESTDATA("data/rf_good.hex"));
    QFile usb(TALLYVOX_FINDTESTDATA("data/usb_good.hex"));
    QVERIFY(rf.open(QIODevice::ReadOnly) && usb.open(QIODevice::ReadOnly));
    // The server's .txt names are stored with the ending .hex, and the content must match the
    // fixtures byte for byte.
    QCOMPARE(rig.folder.read(QStringLiteral("Resources/update_v0603.hex")), rf.readAll());
    QCOMPARE(rig.folder.read(QStringLiteral("Resources/U_BASEU_V0059.hex")), usb.readAll());
    QCOMPARE(rig.base.station.firmwareUpdatesCompleted(), 1);
    // The station takes on 6.03 only when an update completes, so this confirms the write from the
    // base's side.
    QCOMPARE(rig.base.station.firmwareVersion(), 0x0603u);
    QVERIFY(!rig.update.isDownloadFailed());
}

void TestBaseFirmwareUpdate::failedDownloadWritesNothing()
{
    UpdateRig rig;
    rig.serve(information(QStringLiteral("6"), QStringLiteral("3")));
    // Only the USB file fails, while the RF file can still be fetched, which tests that half a
    // pair is not used.
    rig.http.setReply(kFolder + "U_BASEU_V0059.txt", 404, "gone");
    // An earlier download is in place to show that a failed one leaves it as it was.
    QVERIFY(rig.folder.write(QStringLiteral("Resources/U_BASEU_V0059.hex"), "old USB"));
    QVERIFY(rig.check());

    rig.update.updateFirmwareButtonClicked();
    QTRY_COMPARE(rig.panel.shown.last(), int(IBaseFirmwarePanel::StatusDownloadFailed));
    QVERIFY(rig.update.isDownloadFailed());
    QCOMPARE(rig.folder.read(QStringLiteral("Resources/U_BASEU_V0059.hex")), QByteArray("old USB"));
    // Files are stored as a pair or not at all: a new RF file beside the old USB file could later
    // be written as if the two belonged together.
    QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("Resources/update_v0603.hex"))));
    QCOMPARE(rig.base.firmwareCommandCount(), 0);

    // Writing the server's files after a failed chain shows the failure again.
    QCOMPARE(rig.update.updateBothFirmwares(), 0);
    QCOMPARE(rig.base.firmwareCommandCount(), 0);
}

// Only the download chain's own failures stop the write: an update
// information request failing meanwhile is another request.
void TestBaseFirmwareUpdate::failedInformationRequestDuringTheDownloadWritesAnyway()
{
    UpdateRig rig;
    rig.serve(information(QStringLiteral("6"), QStringLiteral("3")));
    QVERIFY(rig.check());
    QFile rfFile(TALLYVOX_FINDTESTDATA("data/rf_good.hex"));
    QVERIFY(rfFile.open(QIODevice::ReadOnly));
    LocalHttpServer::Reply heldRf;
    heldRf.body = rfFile.readAll();
    // Holding the RF reply keeps the download open for as long as the test needs.
    heldRf.hold = true;
    rig.http.setReply(kFolder + "update_v0603.txt", heldRf);
    QSignalSpy finished(rig.update.writer(), &BaseFirmwareWriter::writingFinished);

    rig.update.updateFirmwareButtonClicked();
    // Waits until the server has the RF request in hand; otherwise the failing check could run
    // before the download had begun.
    QTRY_COMPARE(rig.http.heldCount(kFolder + "update_v0603.txt"), 1);
    rig.http.setReply(kInformationPath, 500, "down");
    QVERIFY(rig.check());
    QCOMPARE(rig.panel.shown.last(), int(IBaseFirmwarePanel::StatusNoNetwork));

    heldRf.hold = false;
    rig.http.setReply(kFolder + "update_v0603.txt", heldRf);
    // Released only after the failed check has been shown, so that failure certainly falls within
    // the download.
    rig.http.release(kFolder + "update_v0603.txt");
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    QVERIFY(!rig.update.isDownloadFailed());
    QCOMPARE(rig.base.station.firmwareUpdatesCompleted(), 1);
}

void TestBaseFirmwareUpdate::pathNamedByTheServerIsRefused()
{
    UpdateRig rig;
    // The RF name would lead out of the download folder. The USB name is an ordinary one, yet it
    // is not requested either, because one refused name rules out the pair.
    rig.serve(information(QStringLiteral("6"), QStringLiteral("3"), QStringLiteral("0405"),
                          QStringLiteral("../../Classes/evil.txt")));
    QVERIFY(rig.check());
    // Nothing could be downloaded, so nothing is offered.
    rig.update.updateFirmwareUpdateButtonStatus();
    QVERIFY(!rig.panel.updateEnabled);
    rig.update.updateFirmwareButtonClicked();
    QCOMPARE(rig.fileRequests(), 0);
    QCOMPARE(rig.base.firmwareCommandCount(), 0);
}

void TestBaseFirmwareUpdate::upToDateBaseWithoutLocalFilesDoesNothing()
{
    UpdateRig rig;
    rig.panel.baseVersion = 0x0603;
    rig.serve(information(QStringLiteral("6"), QStringLiteral("3")));
    QVERIFY(rig.check());
    QCOMPARE(rig.panel.shown.last(), int(IBaseFirmwarePanel::StatusUpToDate));
    // Pressing would do nothing, so the button is off.
    rig.update.updateFirmwareUpdateButtonStatus();
    QVERIFY(!rig.panel.updateEnabled);
    // The count is compared instead of the last status, since showing the same status again would
    // leave the last value unchanged.
    const int shown = rig.panel.shown.size();
    QCOMPARE(rig.update.updateFirmwareButtonClicked(), 0);
    QCOMPARE(rig.panel.shown.size(), shown);
    QCOMPARE(rig.fileRequests(), 0);
    QVERIFY(!rig.update.server()->isDownloading());
}

void TestBaseFirmwareUpdate::checkWithoutABaseAsksNothing()
{
    UpdateRig rig;
    rig.base.unplug();
    rig.serve(information(QStringLiteral("6"), QStringLiteral("3")));
    rig.panel.scanStatus = 0;
    // Forgets the calls made while plugging in and out, so the counts below belong to the two
    // requests alone.
    rig.base.clearCalls();
    rig.update.sendCheckForUpdateRequest();
    rig.update.getLatestFirmwareVersion();
    // It began as true, so these calls turned the button off without
    // updateFirmwareUpdateButtonStatus being called here.
    QVERIFY(!rig.panel.updateEnabled);
    QCOMPARE(rig.base.callCount(QStringLiteral("sendQueryBaseFirmwareVersionRequest")), 0);
    QCOMPARE(rig.base.callCount(QStringLiteral("sendQueryBaseStatusRequest")), 0);
    // A scan stage reached through the web base alone leaves no USB base to
    // write into.
    rig.panel.scanStatus = 14;
    rig.update.updateFirmwareUpdateButtonStatus();
    QVERIFY(!rig.panel.updateEnabled);
    // Nothing went out: the first request the server sees is made once a base is back.
    rig.base.plugIn();
    QVERIFY(rig.check());
    // This is the total since the rig was built, so a request sent by either of the earlier calls
    // would make it more than one.
    QCOMPARE(rig.http.requests().size(), 1);
}

// Runs on QCoreApplication, so no display is needed, but there is still an event loop for the
// network replies and the waiting macros.
QTEST_GUILESS_MAIN(TestBaseFirmwareUpdate)
#include "tst_basefirmwareupdate.moc"
