// The update server's firmware side against a local HTTP server: the
// addresses and User-Agent, the two downloads stored only when both arrived
// whole with a 2xx status, replies of earlier requests dropped, and file
// names from the server taken only as plain names.
#include "foundation/tallyvoxvariables.h"
#include "support/hostileserver.h"
#include "support/localhttpserver.h"
#include "support/peakmemory.h"
#include "support/trustedtestcertificates.h"
#include "support/tempworkingfolder.h"
#include "update/firmwareserver.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The rig's server base ends in /tv7files, and FirmwareServer appends tallyvox/QA/ and a file name
// to it. The paths here are therefore what the local server sees, without scheme, host or query.
const QByteArray kFolder = "/tv7files/tallyvox/QA/";
const QByteArray kInformationPath = kFolder + "tallyvox-base-utility-latest-firmware-version.xml";

// A FirmwareServer pointed at a local HTTPS server, with a working folder of its own. Member order
// matters: server is built last from the address of variables and is destroyed first, so neither
// the variables nor the HTTP server goes away under a request still running.
struct ServerRig
{
    ServerRig()
    {
        // Downloads are stored under the relative path ./Resources, which lies in this folder
        // while the rig lives.
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        // downloadFirmwarePair returns false for a base that is not https, as
        // onlyATrustedHttpsServerIsAsked checks. The local server therefore gets its certificate
        // before its base address is read.
        serveTrustedTls(http);
        server.setServerBase(http.baseUrl() + QStringLiteral("/tv7files"));
    }
    QByteArray resource(const QString &name) const { return folder.read(QStringLiteral("Resources/") + name); }

    TempWorkingFolder folder;
    TallyvoxVariables variables;
    LocalHttpServer http;
    FirmwareServer server{&variables};
};

} // namespace

// Qt Test runs the slots in the order declared. A slot ending in _data fills a table, and the slot
// of the same name without that ending then runs once for each row.
class TestFirmwareServer : public QObject
{
    Q_OBJECT
private slots:
    void addressesAreTheUpdateServers();
    void informationRequestCarriesTheUserAgent();
    void pairIsStoredUnderLocalNames();
    void failedDownloadLeavesTheFilesAlone_data();
    void failedDownloadLeavesTheFilesAlone();
    void compressedBombIsRefused();
    void earlierInformationReplyIsDropped();
    void informationReplyDuringADownloadIsNotAFirmwareFile();
    void plainFileNames_data();
    void plainFileNames();
    void pathFromTheServerIsNeverRequested();
    void noServerAsksNothing();
    void tricklingDownloadTimesOutAndLeavesTheFilesAlone();
    void pairSharesOneDeadline();
    void onlyATrustedHttpsServerIsAsked_data();
    void onlyATrustedHttpsServerIsAsked();
};

// Checks the addresses as strings, without sending a request. A plain FirmwareServer is used
// because ServerRig replaces the default base, which is the value under test.
void TestFirmwareServer::addressesAreTheUpdateServers()
{
    TallyvoxVariables variables;
    FirmwareServer server(&variables);
    QCOMPARE(server.serverBase(), QStringLiteral("https://updates.tallyvox.com/tv7files"));
    QCOMPARE(server.updateInformationAddress().toString(),
             QStringLiteral("https://updates.tallyvox.com/tv7files/tallyvox/QA/"
                            "tallyvox-base-utility-latest-firmware-version.xml?OS=mac"));
    QCOMPARE(server.firmwareAddress(QStringLiteral("update_v0603.txt")).toString(),
             QStringLiteral("https://updates.tallyvox.com/tv7files/tallyvox/QA/update_v0603.txt"));
    // The server offers firmware as .txt while the local copy ends in .hex, so the stored name
    // differs from the requested one by its extension.
    QCOMPARE(FirmwareServer::localPath(QStringLiteral("update_v0603.txt")), QStringLiteral("./Resources/update_v0603.hex"));
}

void TestFirmwareServer::informationRequestCarriesTheUserAgent()
{
    ServerRig rig;
    // The reply is registered for the bare path, yet the request arrives with ?OS=mac. The local
    // server picks replies by path alone and keeps the full address part in target.
    rig.http.setReply(kInformationPath, 200, "<build latestFirmwareVersionHigh='6'/>");
    QSignalSpy received(&rig.server, &FirmwareServer::updateInformationReceived);
    rig.server.requestUpdateInformation();
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toByteArray(), QByteArray("<build latestFirmwareVersionHigh='6'/>"));
    // value(0) gives an empty request if none was recorded, so the comparisons below fail with a
    // message where at(0) would stop the program.
    const LocalHttpServer::Request request = rig.http.requests().value(0);
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.target, kInformationPath + "?OS=mac");
    QCOMPARE(request.headers.value("user-agent"), QByteArray("tallyvox-base-utility 4"));
}

void TestFirmwareServer::pairIsStoredUnderLocalNames()
{
    ServerRig rig;
    // The two bodies differ only in their line end. That is enough to show that the files are not
    // swapped and that their bytes are stored untouched, without any conversion of line ends.
    rig.http.setReply(kFolder + "update_v0603.txt", 200, ":00000001FF\n");
    rig.http.setReply(kFolder + "U_BASEU_V0059.txt", 200, ":00000001FF\r\n");
    QSignalSpy stored(&rig.server, &FirmwareServer::firmwarePairStored);
    QVERIFY(rig.server.downloadFirmwarePair(QStringLiteral("update_v0603.txt"), QStringLiteral("U_BASEU_V0059.txt")));
    QTRY_COMPARE(stored.count(), 1);
    QCOMPARE(stored.at(0).at(0).toString(), QStringLiteral("./Resources/update_v0603.hex"));
    QCOMPARE(stored.at(0).at(1).toString(), QStringLiteral("./Resources/U_BASEU_V0059.hex"));
    QCOMPARE(rig.resource(QStringLiteral("update_v0603.hex")), QByteArray(":00000001FF\n"));
    QCOMPARE(rig.resource(QStringLiteral("U_BASEU_V0059.hex")), QByteArray(":00000001FF\r\n"));
    QCOMPARE(rig.http.requests().at(0).headers.value("user-agent"), QByteArray("tallyvox-base-utility 4"));
    QVERIFY(!rig.server.isDownloading());
}

// The requests column tells how far the pair got. The RF file is fetched first and the USB file
// only after it succeeded, so an RF failure leaves one request and a USB failure leaves two.
void TestFirmwareServer::failedDownloadLeavesTheFilesAlone_data()
{
    QTest::addColumn<int>("rfStatus");
    QTest::addColumn<bool>("rfBreaks");
    QTest::addColumn<int>("usbStatus");
    QTest::addColumn<bool>("usbBreaks");
    QTest::addColumn<int>("requests");
    QTest::newRow("RF 404") << 404 << false << 200 << false << 1;
    QTest::newRow("USB 404") << 200 << false << 404 << false << 2;
    QTest::newRow("USB 500") << 200 << false << 500 << false << 2;
    QTest::newRow("RF closed mid-body") << 200 << true << 200 << false << 1;
    QTest::newRow("USB closed mid-body") << 200 << false << 200 << true << 2;
    // A 302 is not a 2xx status, so its 4000-byte body is not kept as firmware, and the USB file
    // is not asked for.
    QTest::newRow("redirect") << 302 << false << 200 << false << 1;
}

// Both local files exist beforehand with known contents. In the USB rows the RF file has already
// arrived whole when the pair fails, so finding "old RF" afterwards shows that nothing is written
// until both have arrived.
void TestFirmwareServer::failedDownloadLeavesTheFilesAlone()
{
    QFETCH(int, rfStatus);
    QFETCH(bool, rfBreaks);
    QFETCH(int, usbStatus);
    QFETCH(bool, usbBreaks);
    QFETCH(int, requests);
    ServerRig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Resources/update_v0603.hex"), "old RF"));
    QVERIFY(rig.folder.write(QStringLiteral("Resources/U_BASEU_V0059.hex"), "old USB"));
    // The fields are the status, the body, whether the connection breaks before the body is
    // complete, and whether the reply is held back until release is called.
    LocalHttpServer::Reply rf{rfStatus, QByteArray(4000, 'R'), rfBreaks, false};
    LocalHttpServer::Reply usb{usbStatus, QByteArray(4000, 'U'), usbBreaks, false};
    rig.http.setReply(kFolder + "update_v0603.txt", rf);
    rig.http.setReply(kFolder + "U_BASEU_V0059.txt", usb);
    QSignalSpy stored(&rig.server, &FirmwareServer::firmwarePairStored);
    QSignalSpy failed(&rig.server, &FirmwareServer::firmwareDownloadFailed);

    QVERIFY(rig.server.downloadFirmwarePair(QStringLiteral("update_v0603.txt"), QStringLiteral("U_BASEU_V0059.txt")));
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(stored.count(), 0);
    QCOMPARE(rig.http.requests().size(), requests);
    QCOMPARE(rig.resource(QStringLiteral("update_v0603.hex")), QByteArray("old RF"));
    QCOMPARE(rig.resource(QStringLiteral("U_BASEU_V0059.hex")), QByteArray("old USB"));
    // Two files are the two old ones, so no partial or temporary file was left beside them.
    QCOMPARE(QDir(rig.folder.filePath(QStringLiteral("Resources"))).entryList(QDir::Files).size(), 2);
}

void TestFirmwareServer::compressedBombIsRefused()
{
    // Half a megabyte that inflates to 512 MiB, far beyond the largest
    // firmware file: refused as it inflates, not once it is all in memory.
    ServerRig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Resources/update_v0603.hex"), "old RF"));
    LocalHttpServer::Reply rf{200, HostileServer::gzipBombBytes(512), false, false};
    // Qt's network classes inflate a gzip body by themselves as it is read. A limit on the bytes
    // sent over the wire would let this body through, since it stays below 1,000,000 bytes; the
    // limit has to count inflated bytes.
    rf.headers = {{"Content-Encoding", "gzip"}};
    QVERIFY(rf.body.size() < 1000 * 1000);
    // The peak is a high-water mark of the whole process, so it is reset just before the download.
    // Where that fails, the figure also covers what ran earlier, and the message printed below
    // says so.
    const bool peakReset = resetPeakResident();
    rig.http.setReply(kFolder + "update_v0603.txt", rf);
    rig.http.setReply(kFolder + "U_BASEU_V0059.txt", LocalHttpServer::Reply{200, QByteArray(4000, 'U'), false, false});
    QSignalSpy stored(&rig.server, &FirmwareServer::firmwarePairStored);
    QSignalSpy failed(&rig.server, &FirmwareServer::firmwareDownloadFailed);
    QVERIFY(rig.server.downloadFirmwarePair(QStringLiteral("update_v0603.txt"), QStringLiteral("U_BASEU_V0059.txt")));
    QTRY_COMPARE(failed.count(), 1);
    // Read as soon as the failure is reported, so that the checks after it cannot raise the
    // figure.
    const qint64 peak = peakResidentBytes();
    QVERIFY(failed.at(0).at(0).toString().contains(QStringLiteral("too large")));
    QCOMPARE(stored.count(), 0);
    QCOMPARE(rig.resource(QStringLiteral("update_v0603.hex")), QByteArray("old RF"));
    QCOMPARE(QDir(rig.folder.filePath(QStringLiteral("Resources"))).entryList(QDir::Files).size(), 1);
    qInfo("peak resident memory %lld MiB%s", peak / (1024 * 1024), peakReset ? "" : " (since the test began)");
    // 200 MiB is well below the 512 MiB the body inflates to, so holding it whole in memory would
    // fail here even if the download was refused afterwards.
    VERIFY_PEAK_BELOW(peak, 200 * 1024 * 1024);
}

// Two requests overlap and the older one is answered last. Only the answer to the newer may be
// reported.
void TestFirmwareServer::earlierInformationReplyIsDropped()
{
    ServerRig rig;
    LocalHttpServer::Reply held{200, "<build latestFirmwareVersionHigh='5' latestFirmwareVersionLow='0'/>", false, true};
    rig.http.setReply(kInformationPath, held);
    QSignalSpy received(&rig.server, &FirmwareServer::updateInformationReceived);
    QSignalSpy failed(&rig.server, &FirmwareServer::updateInformationFailed);
    rig.server.requestUpdateInformation();
    // The first request must have reached the server before the reply is changed. Otherwise it
    // could be answered with "second", and no late reply would exist to be dropped.
    QTRY_COMPARE(rig.http.heldCount(kInformationPath), 1);

    rig.http.setReply(kInformationPath, 200, "second");
    rig.server.requestUpdateInformation();
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toByteArray(), QByteArray("second"));
    rig.http.release(kInformationPath);
    // A later request's answer comes after anything the first could bring.
    rig.http.setReply(kInformationPath, 200, "third");
    rig.server.requestUpdateInformation();
    QTRY_COMPARE(received.count(), 2);
    QCOMPARE(received.at(1).at(0).toByteArray(), QByteArray("third"));
    // Giving up the first request must stay silent too: reported as a failure, it would look like
    // the failure of the newer request.
    QCOMPARE(failed.count(), 0);
}

// An information request and a pair download may run at the same time. The RF reply is held so
// that the information reply surely arrives in the middle of the download.
void TestFirmwareServer::informationReplyDuringADownloadIsNotAFirmwareFile()
{
    ServerRig rig;
    rig.http.setReply(kFolder + "update_v0603.txt", LocalHttpServer::Reply{200, "RF", false, true});
    rig.http.setReply(kFolder + "U_BASEU_V0059.txt", 200, "USB");
    rig.http.setReply(kInformationPath, 200, "<build/>");
    QSignalSpy received(&rig.server, &FirmwareServer::updateInformationReceived);
    QSignalSpy stored(&rig.server, &FirmwareServer::firmwarePairStored);
    QVERIFY(rig.server.downloadFirmwarePair(QStringLiteral("update_v0603.txt"), QStringLiteral("U_BASEU_V0059.txt")));
    QTRY_COMPARE(rig.http.heldCount(kFolder + "update_v0603.txt"), 1);

    rig.server.requestUpdateInformation();
    QTRY_COMPARE(received.count(), 1);
    // Had the information reply been counted as the RF file, the download would have moved on to
    // the USB file and stored <build/> as firmware.
    QCOMPARE(stored.count(), 0);
    rig.http.release(kFolder + "update_v0603.txt");
    QTRY_COMPARE(stored.count(), 1);
    QCOMPARE(rig.resource(QStringLiteral("update_v0603.hex")), QByteArray("RF"));
    QCOMPARE(rig.resource(QStringLiteral("U_BASEU_V0059.hex")), QByteArray("USB"));
}

// A name is plain only if it can be put into both the address and the local path without changing
// the folder. Each refused row breaks that in its own way or has the wrong ending.
void TestFirmwareServer::plainFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("server name") << "update_v0603.txt" << true;
    QTest::newRow("dashes and dots") << "U-BASE.v0059.txt" << true;
    QTest::newRow("parent folder") << "../update_v0603.txt" << false;
    QTest::newRow("sub-folder") << "a/update_v0603.txt" << false;
    QTest::newRow("backslash") << "a\\update_v0603.txt" << false;
    QTest::newRow("absolute") << "/etc/passwd.txt" << false;
    // Nothing is left before the extension, and the local file would be the hidden .hex.
    QTest::newRow("hidden") << ".txt" << false;
    QTest::newRow("starts with a dot") << "..txt" << false;
    QTest::newRow("other extension") << "update_v0603.hex" << false;
    // The extension is compared with regard to case.
    QTest::newRow("upper-case extension") << "update_v0603.TXT" << false;
    // Decoded, this is ../x.txt, so the percent sign itself has to be refused.
    QTest::newRow("escaped") << "%2e%2e%2fx.txt" << false;
    QTest::newRow("blank") << "update v0603.txt" << false;
    // In an address the question mark would end the path and begin a query.
    QTest::newRow("query") << "x.txt?a=b" << false;
    QTest::newRow("empty") << "" << false;
}

void TestFirmwareServer::plainFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(FirmwareServer::isPlainFirmwareFileName(name), plain);
}

// Either name alone is enough to turn the pair down. In the second call the RF name is good and
// the USB name is empty, and still the RF file is not requested: both names are checked before
// anything is sent.
void TestFirmwareServer::pathFromTheServerIsNeverRequested()
{
    ServerRig rig;
    QVERIFY(!rig.server.downloadFirmwarePair(QStringLiteral("../../evil.txt"), QStringLiteral("U_BASEU_V0059.txt")));
    QVERIFY(!rig.server.downloadFirmwarePair(QStringLiteral("update_v0603.txt"), QString()));
    QVERIFY(!rig.server.isDownloading());
    // The first request the server sees is the one made after them.
    QSignalSpy received(&rig.server, &FirmwareServer::updateInformationFailed);
    // No reply is set for the information path, so this request ends in a failure. It still serves
    // as a marker: had an earlier call sent something, the server would count more than one
    // request.
    rig.server.requestUpdateInformation();
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(rig.http.requests().size(), 1);
    QCOMPARE(rig.http.requests().at(0).path, kInformationPath);
}

void TestFirmwareServer::noServerAsksNothing()
{
    ServerRig rig;
    rig.server.setServerBase(QString());
    QSignalSpy received(&rig.server, &FirmwareServer::updateInformationReceived);
    QSignalSpy failed(&rig.server, &FirmwareServer::updateInformationFailed);
    rig.server.requestUpdateInformation();
    QVERIFY(!rig.server.downloadFirmwarePair(QStringLiteral("update_v0603.txt"), QStringLiteral("U_BASEU_V0059.txt")));
    // This is read before the event loop runs again, so it covers only signals sent during the
    // calls. The request count at the end covers anything sent later.
    QCOMPARE(received.count() + failed.count(), 0);
    // Nothing was sent: the first request the server sees is a later one.
    rig.server.setServerBase(rig.http.baseUrl() + QStringLiteral("/tv7files"));
    rig.server.requestUpdateInformation();
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(rig.http.requests().size(), 1);
}


// The body keeps coming in small steps 10 ms apart, so a limit that starts anew with each piece of
// data would not end this download. The 300 ms have to count from the start.
void TestFirmwareServer::tricklingDownloadTimesOutAndLeavesTheFilesAlone()
{
    ServerRig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Resources/update_v0603.hex"), "old RF"));
    LocalHttpServer::Reply slow;
    slow.body = QByteArray(4000, 'R');
    slow.trickleMs = 10;
    rig.http.setReply(kFolder + "update_v0603.txt", slow);
    rig.http.setReply(kFolder + "U_BASEU_V0059.txt", 200, "USB");
    rig.server.setRequestTimeout(300);
    QSignalSpy failed(&rig.server, &FirmwareServer::firmwareDownloadFailed);
    QVERIFY(rig.server.downloadFirmwarePair(QStringLiteral("update_v0603.txt"), QStringLiteral("U_BASEU_V0059.txt")));
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 5000);
    QVERIFY(failed.at(0).at(0).toString().contains(QStringLiteral("time")));
    QVERIFY(!rig.server.isDownloading());
    QCOMPARE(rig.resource(QStringLiteral("update_v0603.hex")), QByteArray("old RF"));
    // The time ran out during the RF file, so the USB file was not even asked for.
    QCOMPARE(rig.http.requestCount(kFolder + "U_BASEU_V0059.txt"), 0);
}

void TestFirmwareServer::pairSharesOneDeadline()
{
    // Each file alone arrives within the time, both together do not: the
    // panel would wait twice the deadline for a pair.
    // Stretched alike in a sanitizer build, where each file alone would
    // otherwise outlast the deadline.
    const int stretch = sanitizerSlowdown();
    ServerRig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Resources/update_v0603.hex"), "old RF"));
    LocalHttpServer::Reply slow;
    slow.body = "RFRFRF";
    // Six bytes at 300 ms each take about 1.8 s a file, inside the 3 s deadline; the two files one
    // after the other need about 3.6 s. The deadline falls in the second file.
    slow.trickleMs = 300 * stretch;
    rig.http.setReply(kFolder + "update_v0603.txt", slow);
    slow.body = "USBUSB";
    rig.http.setReply(kFolder + "U_BASEU_V0059.txt", slow);
    rig.server.setRequestTimeout(3000 * stretch);
    QSignalSpy failed(&rig.server, &FirmwareServer::firmwareDownloadFailed);
    QSignalSpy stored(&rig.server, &FirmwareServer::firmwarePairStored);
    QVERIFY(rig.server.downloadFirmwarePair(QStringLiteral("update_v0603.txt"), QStringLiteral("U_BASEU_V0059.txt")));
    // Waiting for the sum ends the wait on either signal, so a pair stored by mistake fails at
    // once on the next line.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count() + stored.count(), 1, 10000 * stretch);
    QCOMPARE(stored.count(), 0);
    const QString error = failed.at(0).at(0).toString();
    // The message begins with the file being fetched when time ran out. Naming the USB file proves
    // that the RF file had arrived whole, and yet the old RF file below is unchanged.
    QVERIFY2(error.startsWith(QStringLiteral("U_BASEU_V0059.txt: ")) && error.contains(QStringLiteral("time")),
             qPrintable(error));
    QCOMPARE(rig.resource(QStringLiteral("update_v0603.hex")), QByteArray("old RF"));
}

// The helper adds the certificate and scheme columns along with the rows.
void TestFirmwareServer::onlyATrustedHttpsServerIsAsked_data()
{
    addRefusedServerRows();
}

// The other server would answer every request here with a 200. Only its certificate or its scheme
// can make the calls fail.
void TestFirmwareServer::onlyATrustedHttpsServerIsAsked()
{
    QFETCH(QString, certificate);
    QFETCH(QString, scheme);
    if (!trustedTestCertificates())
        QSKIP("openssl is missing");
    ServerRig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Resources/update_v0603.hex"), "old RF"));
    LocalHttpServer other;
    QVERIFY(serveTestCertificate(other, certificate));
    other.setReply(kInformationPath, 200, "<build/>");
    other.setReply(kFolder + "update_v0603.txt", 200, "RF");
    other.setReply(kFolder + "U_BASEU_V0059.txt", 200, "USB");
    rig.server.setServerBase(QStringLiteral("%1://127.0.0.1:%2/tv7files").arg(scheme).arg(other.port()));

    QSignalSpy informationFailed(&rig.server, &FirmwareServer::updateInformationFailed);
    QSignalSpy downloadFailed(&rig.server, &FirmwareServer::firmwareDownloadFailed);
    QSignalSpy stored(&rig.server, &FirmwareServer::firmwarePairStored);
    rig.server.requestUpdateInformation();
    QTRY_COMPARE(informationFailed.count(), 1);
    const bool asked =
        rig.server.downloadFirmwarePair(QStringLiteral("update_v0603.txt"), QStringLiteral("U_BASEU_V0059.txt"));
    // With https the download starts and fails later through the signal, when the connection is
    // refused. With another scheme the call itself returns false, and no signal is awaited.
    QCOMPARE(asked, scheme == QLatin1String("https"));
    if (asked)
        QTRY_COMPARE(downloadFailed.count(), 1);
    QCOMPARE(stored.count(), 0);
    // A connection may have been attempted, but no HTTP request got through, so neither the
    // address nor the User-Agent was sent.
    QCOMPARE(other.requests().size(), 0);
    QCOMPARE(rig.resource(QStringLiteral("update_v0603.hex")), QByteArray("old RF"));
    QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("Resources/U_BASEU_V0059.hex"))));
}

QTEST_GUILESS_MAIN(TestFirmwareServer)
#include "tst_firmwareserver.moc"
