/*
 * Drives the update manager's download, from a stated size and web address to an installed and
 * started new version, against local servers that answer well, badly or slowly. Rig ties the parts
 * together: a working folder with 1.0.3 in it, a server with the 1.0.4 package, an installer that
 * counts its calls, and the manager that hands a stored package to that installer. A test prepares
 * the Rig, sets the server's reply, attaches signal spies and only then starts the download. It
 * waits in the event loop for a signal or a count, then compares the folder, the counters and the
 * version that runs with what they should be.
 */
#include "foundation/savefile.h"
#include "foundation/tallyvoxvariables.h"
#include "support/filesizelimit.h"
#include "support/hostileserver.h"
#include "support/localhttpserver.h"
#include "support/sanitizerbuild.h"
#include "support/trustedtestcertificates.h"
#include "support/tempworkingfolder.h"
#include "support/testcertificates.h"
#include "update/updatedownloadmanager.h"
#include "update/updatergui.h"
#include "update/updaterlinux.h"
#include "updatefixture.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSslError>
#include <QtTest>

#include <limits>

using namespace updatefixture;

namespace {

const QByteArray kPackagePath = "/packages/tallyvox-1.0.4.tar.gz";
const QString kPackage = QStringLiteral("tallyvox-1.0.4.tar.gz");

// Kilobytes as the update information states a size.
qint64 kb(qint64 bytes)
{
    // Rounds up, so that a started kilobyte counts as a whole one: 1000 bytes give 1, 1001 give
    // (1001 + 999) / 1000 = 2, and 0 stays 0.
    return (bytes + 999) / 1000;
}

// The Linux installer counting its runs and giving up after a rollback.
class CountingUpdater : public UpdaterLinux
{
public:
    using UpdaterLinux::UpdaterLinux;
    // The three counters are read directly by the tests. They only grow, so a test that goes
    // through several attempts sees the sum over all of them.
    int runs = 0;
    int cleanUps = 0;
    int failuresShown = 0;
    QList<FailureChoice> answers; // then GiveUp
    bool run() override
    {
        // Counted before the real run, so an attempt that fails and is rolled back counts as well.
        ++runs;
        return UpdaterLinux::run();
    }
    void postInstallation() override
    {
        ++cleanUps;
        UpdaterLinux::postInstallation();
    }

protected:
    FailureChoice askAfterFailure(bool) override
    {
        ++failuresShown;
        // Each answer is used up when given. A list with one TryAgain therefore allows one retry,
        // and a second failure gives up instead of retrying without end.
        return answers.isEmpty() ? FailureChoice::GiveUp : answers.takeFirst();
    }
};

// One complete update scene for a single test. The members are built in the order they stand in
// and destroyed in reverse: the installer keeps a pointer to variables, and downloads keeps one to
// both, so downloads has to stay last of the three.
struct Rig
{
    TempWorkingFolder folder;
    TallyvoxVariables variables;
    LocalHttpServer http;
    CountingUpdater installer{nullptr, &variables};
    UpdateDownloadManager downloads{&installer, &variables};
    // The archive's bytes as served, empty until prepare() has got as far as packing it.
    QByteArray package;

    // Version 1.0.3 installed, the 1.0.4 package served over trusted TLS.
    bool prepare(Start start = Start::Confirms)
    {
        // Both folders vanish when prepare() returns, so the finished archive is read into memory
        // before that.
        QTemporaryDir staging;
        QTemporaryDir tree;
        // Bytes that do not compress, so that half a package is far below
        // the size the information announces however it was rounded.
        QByteArray filler(200000, '\0');
        // A fixed seed makes the filler the same in every run, so a failure that depends on the
        // bytes can be repeated.
        QRandomGenerator random(53);
        for (char &byte : filler)
            byte = char(random.bounded(256));
        // The chain stops at the first step that fails. The server has to be up before its base
        // address is asked for below, and the user's own mine.zip lies in the folder so that the
        // tests can tell whether an update leaves other files alone.
        if (!serveTrustedTls(http) || !writeProgram(folder.path(), "1.0.3") || !writeProgram(tree.path(), "1.0.4", start)
            || !writeFile(tree.filePath(appFolder + QStringLiteral("/share/data.bin")), filler)
            || !packFolder(staging.filePath(kPackage), tree.path())
            || !folder.write(QStringLiteral("mine.zip"), "the user's own"))
            return false;
        package = readFile(staging.filePath(kPackage));
        installer.setPackageName(kPackage);
        downloads.setTarget(http.baseUrl() + QString::fromLatin1(kPackagePath));
        downloads.setExpectedSizeKb(kb(package.size()));
        return !package.isEmpty();
    }
};

} // namespace

// Qt Test runs the private slots one after the other. A slot ending in _data is no test of its
// own: it fills the table of the slot with the same name, which then runs once for each row. Tests
// that download make a new Rig each time, so no row inherits another's folder or counters.
class TestUpdateDownload : public QObject
{
    Q_OBJECT
private slots:
    void downloadInstallsAndStartsNewVersion();
    void failedDownloadIsReportedAndKeepsOldVersion_data();
    void failedDownloadIsReportedAndKeepsOldVersion();
    void cancelledDownloadWritesNothing();
    void staleReplyIsIgnored();
    void tryAgainInstallsTheCheckedPackageWithoutDownloadingIt();
    void fullDiskIsReported();
    void refusedServerDownloadsNothing_data();
    void refusedServerDownloadsNothing();
    void hostilePackageLeavesOldVersion_data();
    void hostilePackageLeavesOldVersion();
    void oversizedAnnouncementStopsAtOnce();
    void sizeNoPackageCanHaveAsksNothing_data();
    void sizeNoPackageCanHaveAsksNothing();
    void compressedBombIsNeverInflated();
    void packageServedCompressedIsKeptAsStored_data();
    void packageServedCompressedIsKeptAsStored();
    void deadlineGrowsWithThePackage_data();
    void deadlineGrowsWithThePackage();
    void slowLinkDeliversWithinTheSizedDeadline_data();
    void slowLinkDeliversWithinTheSizedDeadline();
};

void TestUpdateDownload::downloadInstallsAndStartsNewVersion()
{
    Rig rig;
    QVERIFY(rig.prepare());
    rig.http.setReply(kPackagePath, 200, rig.package);
    QSignalSpy stored(&rig.downloads, &UpdateDownloadManager::packageStored);
    rig.downloads.startDownloadUpdate();
    QTRY_COMPARE(stored.size(), 1);
    QCOMPARE(rig.installer.runs, 1);
    // value(0) yields an empty request if none was recorded, so the comparison fails instead of
    // reading past the list. The version named is the installed one, not the one being fetched.
    QCOMPARE(rig.http.requests().value(0).headers.value("user-agent"), QByteArray("tallyvox 1.0.3"));
    // The new version runs as a process of its own and may write this file after packageStored was
    // seen, so this check waits where the run count does not.
    QTRY_COMPARE(rig.folder.read(QStringLiteral("started-1.0.4")), QByteArray("1.0.4\n"));
    QCOMPARE(runInstalled(rig.folder.path()), QByteArray("1.0.4"));
    QCOMPARE(rig.folder.read(QStringLiteral("mine.zip")), QByteArray("the user's own"));
}

void TestUpdateDownload::failedDownloadIsReportedAndKeepsOldVersion_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("cutShort");
    QTest::addColumn<QByteArray>("location");
    QTest::newRow("404") << 404 << false << QByteArray();
    QTest::newRow("500") << 500 << false << QByteArray();
    // The status alone says success here; only the early end of the body gives the failure away.
    QTest::newRow("cut short") << 200 << true << QByteArray();
    QTest::newRow("redirect") << 302 << false << QByteArray("http://127.0.0.1:1/elsewhere.tar.gz");
}

void TestUpdateDownload::failedDownloadIsReportedAndKeepsOldVersion()
{
    QFETCH(int, status);
    QFETCH(bool, cutShort);
    QFETCH(QByteArray, location);
    Rig rig;
    QVERIFY(rig.prepare());
    // Taken after prepare(), so it covers the old program and the user's file. The same hash at
    // the end means that nothing was added, changed or removed.
    const QByteArray before = folderHash(rig.folder.path());
    // The third value ends the body early; the fourth, false here, would hold the reply back until
    // release().
    LocalHttpServer::Reply reply{status, rig.package, cutShort, false};
    if (!location.isEmpty())
        reply.headers << qMakePair(QByteArray("Location"), location);
    rig.http.setReply(kPackagePath, reply);
    QSignalSpy failed(&rig.downloads, &UpdateDownloadManager::downloadFailed);
    rig.downloads.startDownloadUpdate();
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(!failed.at(0).at(0).toString().isEmpty());
    QCOMPARE(rig.installer.runs, 0);
    // A failed download still has to clean up once, although the installer never ran.
    QCOMPARE(rig.installer.cleanUps, 1);
    QCOMPARE(folderHash(rig.folder.path()), before);
    QVERIFY(!rig.downloads.isDownloading());
}

void TestUpdateDownload::cancelledDownloadWritesNothing()
{
    Rig rig;
    QVERIFY(rig.prepare());
    // The held reply keeps the request open, so the cancellation is certain to come in the middle
    // of the download and not after it.
    rig.http.setReply(kPackagePath, LocalHttpServer::Reply{200, rig.package, false, true});
    QSignalSpy failed(&rig.downloads, &UpdateDownloadManager::downloadFailed);
    QSignalSpy stored(&rig.downloads, &UpdateDownloadManager::packageStored);
    // Hidden files are listed too, since a temporary file with a leading dot would otherwise go
    // unnoticed.
    const QStringList before = QDir(rig.folder.path()).entryList(QDir::Files | QDir::Hidden);
    rig.downloads.startDownloadUpdate();
    QTRY_COMPARE(rig.http.heldCount(kPackagePath), 1);
    // On its way the package has no name where the file system makes
    // nameless files, else the save's marked name, which a start after a kill
    // knows for the program's own.
    QStringList during = QDir(rig.folder.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : before)
        during.removeOne(name);
    QVERIFY2(during.size() <= 1, qPrintable(during.join(QLatin1Char(' '))));
    for (const QString &name : qAsConst(during))
        QVERIFY2(SaveFile::isTemporaryName(name, kPackage), qPrintable(name));
    rig.downloads.abortDownload();
    // Checked without waiting: the clean-up has to be done by the time abortDownload() returns.
    QCOMPARE(rig.installer.cleanUps, 1);
    rig.http.release(kPackagePath);
    // Absence cannot be polled for, as a count of 0 would pass at once. The event loop gets 200 ms
    // in which a late reply could still raise a signal.
    QTest::qWait(200);
    QCOMPARE(failed.size(), 0);
    QCOMPARE(stored.size(), 0);
    QVERIFY(!QFile::exists(rig.folder.filePath(kPackage)));
    QCOMPARE(QDir(rig.folder.path()).entryList(QDir::Files | QDir::Hidden), before);

    // Started again, it completes once.
    rig.http.setReply(kPackagePath, 200, rig.package);
    rig.downloads.startDownloadUpdate();
    QTRY_COMPARE(stored.size(), 1);
    // The cancelled attempt must not have reached the installer, so the only run is that of the
    // second download.
    QCOMPARE(rig.installer.runs, 1);
}

void TestUpdateDownload::staleReplyIsIgnored()
{
    Rig rig;
    QVERIFY(rig.prepare());
    rig.http.setReply(kPackagePath, LocalHttpServer::Reply{200, "stale bytes", false, true});
    QSignalSpy stored(&rig.downloads, &UpdateDownloadManager::packageStored);
    rig.downloads.startDownloadUpdate();
    QTRY_COMPARE(rig.http.heldCount(kPackagePath), 1);
    // The first request is already waiting with its stale bytes; this reply is for the second one.
    // Both are then open at the same time.
    rig.http.setReply(kPackagePath, 200, rig.package);
    rig.downloads.startDownloadUpdate();
    QTRY_COMPARE(stored.size(), 1);
    // Only now does the first request get its answer, after the second has been stored and
    // installed. Taking it up would raise packageStored again or replace good bytes with stale
    // ones.
    rig.http.release(kPackagePath);
    QTest::qWait(200);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(rig.installer.runs, 1);
    QCOMPARE(runInstalled(rig.folder.path()), QByteArray("1.0.4"));
}

void TestUpdateDownload::tryAgainInstallsTheCheckedPackageWithoutDownloadingIt()
{
    // The new version does not start the first time (a machine too busy);
    // the teacher chooses Try Again in the window.
    Rig rig;
    QVERIFY(rig.prepare(Start::CrashesFirst));
    rig.installer.answers = {IUpdater::FailureChoice::TryAgain};
    UpdaterGUI window(&rig.installer, &rig.downloads, &rig.variables);
    rig.http.setReply(kPackagePath, 200, rig.package);
    rig.downloads.startDownloadUpdate();
    // The first run ends in the failure that the prepared answer turns into a retry; the second
    // starts the program successfully.
    QTRY_COMPARE(rig.installer.runs, 2);
    QTRY_COMPARE(runInstalled(rig.folder.path()), QByteArray("1.0.4"));
    // A single request for two runs shows that the retry used the package already stored.
    QCOMPARE(rig.http.requests().size(), 1);
    QCOMPARE(rig.installer.failuresShown, 1);
    QVERIFY(!rig.downloads.isDownloading());
}

void TestUpdateDownload::fullDiskIsReported()
{
    Rig rig;
    QVERIFY(rig.prepare());
    rig.http.setReply(kPackagePath, 200, rig.package);
    QSignalSpy failed(&rig.downloads, &UpdateDownloadManager::downloadFailed);
    {
        // The package holds 200000 bytes that do not compress, so a limit of 64 bytes is certain
        // to stop the write. The block ends the limit before the installed program is run below.
        FileSizeLimit limit(64);
        QVERIFY(limit.active());
        rig.downloads.startDownloadUpdate();
        QTRY_COMPARE(failed.size(), 1);
    }
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("Error writing to disk"));
    QCOMPARE(rig.installer.runs, 0);
    QCOMPARE(runInstalled(rig.folder.path()), QByteArray("1.0.3"));
}

void TestUpdateDownload::refusedServerDownloadsNothing_data()
{
    QTest::addColumn<QString>("certificate"); // one of serveTestCertificate's names
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("reason"); // the QSslError the message names, or -1
    // With -1 only the opening of the message is checked, not which certificate error it names.
    QTest::newRow("untrusted certificate") << "stranger" << "https" << -1;
    QTest::newRow("wrong host name") << "otherhost" << "https" << int(QSslError::HostNameMismatch);
    QTest::newRow("expired certificate") << "expired" << "https" << int(QSslError::CertificateExpired);
    QTest::newRow("self-signed certificate") << "selfsigned" << "https" << int(QSslError::SelfSignedCertificate);
    QTest::newRow("plain HTTP server") << "none" << "http" << -1;
    // The certificate is a good one here, so that the scheme is the only ground for refusal.
    QTest::newRow("not a web address") << "trusted" << "ftp" << -1;
}

void TestUpdateDownload::refusedServerDownloadsNothing()
{
    QFETCH(QString, certificate);
    QFETCH(QString, scheme);
    QFETCH(int, reason);
    if (!trustedTestCertificates())
        QSKIP("openssl is missing");
    Rig rig;
    QVERIFY(rig.prepare());
    const QByteArray before = folderHash(rig.folder.path());
    // A second server beside the Rig's own, because the certificate differs per row. The target
    // set in prepare() is replaced by this one's address.
    LocalHttpServer server;
    QVERIFY(serveTestCertificate(server, certificate));
    server.setReply(kPackagePath, 200, rig.package);
    rig.downloads.setTarget(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(server.port()).arg(QString::fromLatin1(kPackagePath)));

    QSignalSpy failed(&rig.downloads, &UpdateDownloadManager::downloadFailed);
    rig.downloads.startDownloadUpdate();
    QTRY_COMPARE(failed.size(), 1);
    const QString message = failed.at(0).at(0).toString();
    if (scheme == "https" && certificate != "none") {
        // Which certificate fault it was, as the LMS connections name it.
        QVERIFY2(message.startsWith(QStringLiteral("The update server's certificate was refused (")),
                 qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("SSL handshake failed")), qPrintable(message));
        // The expected words come from Qt's own text for the error, so the test does not depend on
        // how a Qt version phrases it.
        if (reason >= 0)
            QVERIFY2(message.contains(QSslError(QSslError::SslError(reason)).errorString()), qPrintable(message));
    } else {
        QVERIFY2(message.contains(QStringLiteral("secure")), qPrintable(message));
    }
    // The refusal has to come before the request is sent: even the plain HTTP server, which could
    // have answered, must not have been asked.
    QCOMPARE(server.requestCount(kPackagePath), 0);
    QCOMPARE(rig.installer.runs, 0);
    QCOMPARE(folderHash(rig.folder.path()), before);
    QCOMPARE(runInstalled(rig.folder.path()), QByteArray("1.0.3"));
}

void TestUpdateDownload::hostilePackageLeavesOldVersion_data()
{
    QTest::addColumn<QString>("hostility");
    QTest::addColumn<bool>("downloadRefused"); // refused before the install starts
    QTest::newRow("size differs from the information") << "size" << true;
    QTest::newRow("cut short without a length") << "cut" << true;
    QTest::newRow("program is a link out") << "program link" << false;
    QTest::newRow("application folder is a link out") << "folder link" << false;
    QTest::newRow("resource links out") << "resource link" << false;
    QTest::newRow("program crashes at start") << "crash" << false;
    QTest::newRow("program never confirms its start") << "silent" << false;
}

void TestUpdateDownload::hostilePackageLeavesOldVersion()
{
    QFETCH(QString, hostility);
    QFETCH(bool, downloadRefused);
    Rig rig;
    QVERIFY(rig.prepare());
    // Nothing is archived: a version removed too early would be lost.
    rig.installer.setArchive(false);
    // The program that never confirms would otherwise be waited for at the installer's usual
    // length; this keeps the row well inside the 20 s allowed below.
    rig.installer.setStartConfirmationTimeout(1500);
    // A program outside the package that confirms its start like the real one.
    QTemporaryDir outside;
    QVERIFY(writeProgram(outside.path(), "outside"));
    const QString outsideProgram = outside.filePath(appFolder + QStringLiteral("/bin/") + appFolder);

    QTemporaryDir staging;
    LocalHttpServer::Reply reply{200, rig.package, false, false};
    const QString hostile = staging.filePath(QStringLiteral("hostile.tar.gz"));
    if (hostility == QLatin1String("size")) {
        // The body arrives whole, but it is some 200 kB where 40000 kB are announced, so only the
        // comparison of sizes can refuse it.
        rig.downloads.setExpectedSizeKb(40000);
    } else if (hostility == QLatin1String("cut")) {
        // Without a length, a closed connection looks like the normal end of an HTTP body. The
        // announced size is then all that shows that part of the package is absent.
        reply.closeMidBody = true;
        reply.omitLength = true;
    } else {
        QTemporaryDir tree;
        const QString app = tree.filePath(appFolder);
        if (hostility == QLatin1String("crash") || hostility == QLatin1String("silent")) {
            QVERIFY(writeProgram(tree.path(), "1.0.4", hostility == QLatin1String("crash") ? Start::Crashes : Start::NeverConfirms));
        } else if (hostility == QLatin1String("folder link")) {
            QVERIFY(QFile::link(outside.filePath(appFolder), app));
        } else {
            QVERIFY(writeProgram(tree.path(), "1.0.4"));
            if (hostility == QLatin1String("program link")) {
                // QFile::link() does not replace an existing file, so the real program has to go
                // first.
                QVERIFY(QFile::remove(app + QStringLiteral("/bin/") + appFolder));
                QVERIFY(QFile::link(outsideProgram, app + QStringLiteral("/bin/") + appFolder));
            } else {
                // Seen from share, one step up is the application folder, two the tree and three
                // the folder that holds the tree. The link therefore leads out of the package by a
                // relative path.
                QVERIFY(QFile::link(QStringLiteral("../../../") + QFileInfo(outside.path()).fileName(),
                                    app + QStringLiteral("/share/more")));
            }
        }
        QVERIFY(packFolder(hostile, tree.path()));
        reply.body = readFile(hostile);
        // The announced size is made to fit the new archive, so the download goes through and the
        // refusal is left to the installation.
        rig.downloads.setExpectedSizeKb(kb(reply.body.size()));
    }
    rig.http.setReply(kPackagePath, reply);
    const QByteArray before = folderHash(rig.folder.path());

    QSignalSpy failed(&rig.downloads, &UpdateDownloadManager::downloadFailed);
    QSignalSpy stored(&rig.downloads, &UpdateDownloadManager::packageStored);
    rig.downloads.startDownloadUpdate();
    // The two possible ends are added up, so the wait is over whether the download is refused or
    // the installer reports a failed run.
    QTRY_VERIFY_WITH_TIMEOUT(failed.size() + rig.installer.failuresShown > 0, 20000);
    if (downloadRefused) {
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.at(0).at(0).toString().contains(QStringLiteral("size")));
        QCOMPARE(stored.size(), 0);
        QCOMPARE(rig.installer.runs, 0);
    } else {
        // The install ran, failed and was rolled back; the warning was shown.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(rig.installer.runs, 1);
        QCOMPARE(rig.installer.failuresShown, 1);
    }
    // What the started program left beside the old version is not part of it.
    QCOMPARE(folderHash(rig.folder.path(), {QStringLiteral("started-1.0.4")}), before);
    QVERIFY(!QFile::exists(rig.folder.filePath(kPackage)));
    // The outside program would leave this file if it were started through one of the links.
    QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("started-outside"))));
    QCOMPARE(runInstalled(rig.folder.path()), QByteArray("1.0.3"));
    QVERIFY(!rig.installer.updating());
    // Shows that the new program really was started and failed then, and that the row did not pass
    // because of an earlier refusal.
    if (hostility == QLatin1String("crash") || hostility == QLatin1String("silent"))
        QVERIFY(QFile::exists(rig.folder.filePath(QStringLiteral("started-1.0.4"))));
}

void TestUpdateDownload::oversizedAnnouncementStopsAtOnce()
{
    Rig rig;
    QVERIFY(rig.prepare());
    // A body far larger than announced is not read to its end.
    LocalHttpServer::Reply huge{200, QByteArray(8 << 20, 'x'), false, false};
    rig.http.setReply(kPackagePath, huge);
    // 3000 kB are about 3000000 bytes and the body has 8388608, so the limit is passed after
    // little more than a third of it.
    rig.downloads.setExpectedSizeKb(3000);
    QSignalSpy failed(&rig.downloads, &UpdateDownloadManager::downloadFailed);
    rig.downloads.startDownloadUpdate();
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(failed.at(0).at(0).toString().contains(QStringLiteral("3000 kB")));
    QVERIFY(!QFile::exists(rig.folder.filePath(kPackage)));
    QCOMPARE(rig.installer.runs, 0);
}

void TestUpdateDownload::sizeNoPackageCanHaveAsksNothing_data()
{
    QTest::addColumn<qint64>("sizeKb");
    // Times 1024 this is 2^64, which wraps to 0 in 64 bits; a size check that multiplies first
    // would be working with a tiny figure.
    QTest::newRow("2^54 kB") << (qint64(1) << 54);
    QTest::newRow("largest figure") << std::numeric_limits<qint64>::max();
    // The division rounds down, so adding 1 covers a cap that is no whole number of kilobytes, and
    // adding 2 lies past it in either case.
    QTest::newRow("one kB past the cap") << UpdateDownloadManager::MaxPackageBytes / 1000 + 2;
    QTest::newRow("negative") << qint64(-1);
}

void TestUpdateDownload::sizeNoPackageCanHaveAsksNothing()
{
    QFETCH(qint64, sizeKb);
    // A 1 kB package "matched" 2^54 kB once the multiplication overflowed.
    QVERIFY(!UpdateDownloadManager::sizeMatches(1000, sizeKb));
    QCOMPARE(UpdateDownloadManager::largestSize(sizeKb), qint64(0));
    Rig rig;
    QVERIFY(rig.prepare());
    rig.http.setReply(kPackagePath, 200, "x");
    rig.downloads.setExpectedSizeKb(sizeKb);
    QSignalSpy failed(&rig.downloads, &UpdateDownloadManager::downloadFailed);
    rig.downloads.startDownloadUpdate();
    // No waiting here: the failure has to be raised inside startDownloadUpdate() itself, before
    // any network event could be handled.
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.at(0).at(0).toString().startsWith(QStringLiteral("The update information is damaged")),
             qPrintable(failed.at(0).at(0).toString()));
    QCOMPARE(rig.http.requests().size(), 0);
    QVERIFY(!QFile::exists(rig.folder.filePath(kPackage)));
    QCOMPARE(rig.installer.runs, 0);
}

void TestUpdateDownload::compressedBombIsNeverInflated()
{
    // A package is the file as stored: a body named gzip-encoded is kept as
    // the bytes that came, never inflated (the package file never passes
    // 8 MiB, where writes fail as on a full disk). Those bytes are no
    // package: the installation refuses them and the old version stays.
    Rig rig;
    QVERIFY(rig.prepare());
    LocalHttpServer::Reply bomb{200, HostileServer::gzipBombBytes(300), false, false};
    bomb.headers = {{"Content-Encoding", "gzip"}};
    rig.http.setReply(kPackagePath, bomb);
    // The announced size is that of the compressed bytes, so the size check passes and only
    // inflating them could make the download fail.
    rig.downloads.setExpectedSizeKb(kb(bomb.body.size()));
    QSignalSpy stored(&rig.downloads, &UpdateDownloadManager::packageStored);
    QSignalSpy failed(&rig.downloads, &UpdateDownloadManager::downloadFailed);
    FileSizeLimit limit(8 * 1024 * 1024);
    QVERIFY(limit.active());
    rig.downloads.startDownloadUpdate();
    QTRY_COMPARE(stored.size() + failed.size(), 1);
    // value() and not at(), because the list is empty when all is well and the message may be
    // worked out even then.
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
    QCOMPARE(runInstalled(rig.folder.path()), QByteArray("1.0.3"));
}

void TestUpdateDownload::packageServedCompressedIsKeptAsStored_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::newRow("x-gzip") << QByteArray("x-gzip");
    QTest::newRow("gzip") << QByteArray("gzip");
}

void TestUpdateDownload::packageServedCompressedIsKeptAsStored()
{
    // Web servers name a stored .tar.gz's own compression in Content-Encoding:
    // the package is the file as stored, and it installs.
    QFETCH(QByteArray, encoding);
    Rig rig;
    QVERIFY(rig.prepare());
    LocalHttpServer::Reply reply{200, rig.package, false, false};
    reply.headers = {{"Content-Encoding", encoding}};
    rig.http.setReply(kPackagePath, reply);
    QSignalSpy stored(&rig.downloads, &UpdateDownloadManager::packageStored);
    QSignalSpy failed(&rig.downloads, &UpdateDownloadManager::downloadFailed);
    rig.downloads.startDownloadUpdate();
    QTRY_COMPARE(stored.size() + failed.size(), 1);
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
    QCOMPARE(rig.installer.runs, 1);
    QTRY_COMPARE(rig.folder.read(QStringLiteral("started-1.0.4")), QByteArray("1.0.4\n"));
    QCOMPARE(runInstalled(rig.folder.path()), QByteArray("1.0.4"));
}

void TestUpdateDownload::deadlineGrowsWithThePackage_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("atLeastSeconds");
    // 60 s, and the time the package takes at 256 kbit/s.
    QTest::newRow("no size") << qint64(0) << qint64(60);
    // 2000000 bytes are 16000000 bits, which take 62.5 s at 256000 bits a second; the half second
    // is dropped as this is a lower bound. 40 MB take 1250 s by the same sum.
    QTest::newRow("2 MB") << qint64(2000000) << qint64(60 + 62);
    QTest::newRow("40 MB") << qint64(40000000) << qint64(60 + 1250);
    QTest::newRow("largest package") << UpdateDownloadManager::MaxPackageBytes << qint64(60 + 8388);
}

void TestUpdateDownload::deadlineGrowsWithThePackage()
{
    QFETCH(qint64, bytes);
    QFETCH(qint64, atLeastSeconds);
    const qint64 deadline = UpdateDownloadManager::deadlineMs(bytes);
    // For 2 MB the deadline must be at least 122000 ms and below (60 + 620 + 1) * 1000 = 681000
    // ms. The extra second keeps the upper bound above the lower one when there is no size and
    // both would be 60 s.
    QVERIFY2(deadline >= atLeastSeconds * 1000, qPrintable(QString::number(deadline)));
    // Still a deadline: a link ten times slower does not get there.
    QVERIFY(deadline < (60 + 10 * (atLeastSeconds - 60) + 1) * 1000);
    // Qt takes timer intervals as an int of milliseconds, so a larger figure would not survive the
    // conversion.
    QVERIFY(deadline <= std::numeric_limits<int>::max());
}

void TestUpdateDownload::slowLinkDeliversWithinTheSizedDeadline_data()
{
    QTest::addColumn<int>("pieceIntervalMs");
    QTest::addColumn<bool>("arrives");
    // Ten pieces; 300 ms for any package, plus 1 s for each 200 kB or so.
    QTest::newRow("slower than the fixed part, within the sized deadline") << 70 << true;
    // Ten pieces 250 ms apart take about 2.5 s, past a deadline of roughly 1.3 s for some 200 kB.
    // At 70 ms they take about 0.7 s, which is over the fixed 300 ms but within the whole.
    QTest::newRow("slower than the sized deadline") << 250 << false;
}

void TestUpdateDownload::slowLinkDeliversWithinTheSizedDeadline()
{
    QFETCH(int, pieceIntervalMs);
    QFETCH(bool, arrives);
    // Every time stretched alike in a sanitizer build, where the handshake
    // alone can outlast the fixed part.
    const int stretch = sanitizerSlowdown();
    pieceIntervalMs *= stretch;
    Rig rig;
    QVERIFY(rig.prepare());
    const TestCertificates *certificates = trustedTestCertificates();
    QVERIFY(certificates);
    HostileServer server(certificates->serverCert(), certificates->serverKey());
    const QByteArray package = rig.package;
    server.setRoute(kPackagePath, [package, pieceIntervalMs](const QByteArray &) {
        HostileServer::Reply reply;
        reply.head = "HTTP/1.1 200 OK\r\nContent-Type: application/gzip\r\n";
        // The true length is stated, so the pace is the only thing that differs from an ordinary
        // download.
        reply.contentLength = package.size();
        reply.pieceIntervalMs = pieceIntervalMs;
        // The added byte keeps the count at ten: 200005 bytes give pieces of 20001, and ten of
        // them cover the whole, where pieces of 20000 would need an eleventh.
        const int pieceBytes = package.size() / 10 + 1;
        // The position has to outlive this function, since the pieces are asked for after it has
        // returned. Each request gets a count of its own and so starts at the first byte.
        auto sent = std::make_shared<int>(0);
        reply.next = [package, sent, pieceBytes] {
            // Once everything is sent, mid() returns an empty array and the position stays where
            // it is.
            const QByteArray piece = package.mid(*sent, pieceBytes);
            *sent += piece.size();
            return piece;
        };
        return reply;
    });
    QVERIFY(server.begin());
    rig.downloads.setTarget(server.baseUrl() + QString::fromLatin1(kPackagePath));
    rig.downloads.setRequestTimeout(300 * stretch);
    // The rate is divided where the times are multiplied, so both parts of the deadline grow
    // alike: with a stretch of 2 the fixed part is 600 ms and 200000 bytes are given 2 s.
    rig.downloads.setMinimumRate(200000 / stretch);

    QSignalSpy failed(&rig.downloads, &UpdateDownloadManager::downloadFailed);
    QSignalSpy stored(&rig.downloads, &UpdateDownloadManager::packageStored);
    QElapsedTimer took;
    took.start();
    rig.downloads.startDownloadUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(failed.size() + stored.size() > 0, 20000 * stretch);
    if (arrives) {
        QCOMPARE(failed.size(), 0);
        QCOMPARE(stored.size(), 1);
        // It did take longer than the fixed part alone would have allowed.
        QVERIFY(took.elapsed() > 300 * stretch);
        QCOMPARE(rig.installer.runs, 1);
    } else {
        QCOMPARE(failed.size(), 1);
        // The text tells a missed deadline from other failures, such as a refused connection,
        // which would also raise the signal once.
        QVERIFY(failed.at(0).at(0).toString().contains(QStringLiteral("did not arrive within")));
        QCOMPARE(stored.size(), 0);
        QVERIFY(!QFile::exists(rig.folder.filePath(kPackage)));
        QCOMPARE(rig.installer.runs, 0);
    }
}

// Supplies main() and runs the slots. As the class with Q_OBJECT stands in a .cpp file, the code
// moc generates for it is included below, where the class is already declared.
QTEST_MAIN(TestUpdateDownload)
#include "tst_updatedownload.moc"
