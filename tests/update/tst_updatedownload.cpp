#include "mainwindow/tallyvoxvariables.h"
#include "support/filesizelimit.h"
#include "support/localhttpserver.h"
#include "support/tempworkingfolder.h"
#include "update/updatedownloadmanager.h"
#include "update/updaterlinux.h"
#include "updatefixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace updatefixture;

namespace {

const QByteArray kPackagePath = "/packages/tallyvox-1.0.4.tar.gz";
const QString kPackage = QStringLiteral("tallyvox-1.0.4.tar.gz");

// The Linux installer counting its runs and giving up after a rollback.
class CountingUpdater : public UpdaterLinux
{
public:
    using UpdaterLinux::UpdaterLinux;
    int runs = 0;
    int cleanUps = 0;
    bool run() override
    {
        ++runs;
        return UpdaterLinux::run();
    }
    void postInstallation() override
    {
        ++cleanUps;
        UpdaterLinux::postInstallation();
    }

protected:
    FailureChoice askAfterFailure(bool) override { return FailureChoice::GiveUp; }
};

struct Rig
{
    TempWorkingFolder folder;
    TallyvoxVariables variables;
    LocalHttpServer http;
    CountingUpdater installer{nullptr, &variables};
    UpdateDownloadManager downloads{&installer, &variables};
    QByteArray package;

    bool prepare()
    {
        QTemporaryDir staging;
        if (!writeProgram(folder.path(), "1.0.3") || !buildPackage(staging.filePath(kPackage), "1.0.4")
            || !folder.write(QStringLiteral("mine.zip"), "the user's own"))
            return false;
        QFile file(staging.filePath(kPackage));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        package = file.readAll();
        installer.setPackageName(kPackage);
        downloads.setTarget(http.baseUrl() + QString::fromLatin1(kPackagePath));
        return true;
    }
};

} // namespace

class TestUpdateDownload : public QObject
{
    Q_OBJECT
private slots:
    void downloadInstallsAndStartsNewVersion();
    void failedDownloadIsReportedAndKeepsOldVersion_data();
    void failedDownloadIsReportedAndKeepsOldVersion();
    void cancelledDownloadWritesNothing();
    void staleReplyIsIgnored();
    void fullDiskIsReported();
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
    QCOMPARE(rig.http.requests().value(0).headers.value("user-agent"), QByteArray("tallyvox 1.0.3"));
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
    const QByteArray before = folderHash(rig.folder.path());
    LocalHttpServer::Reply reply{status, rig.package, cutShort, false};
    if (!location.isEmpty())
        reply.headers << qMakePair(QByteArray("Location"), location);
    rig.http.setReply(kPackagePath, reply);
    QSignalSpy failed(&rig.downloads, &UpdateDownloadManager::downloadFailed);
    rig.downloads.startDownloadUpdate();
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(!failed.at(0).at(0).toString().isEmpty());
    QCOMPARE(rig.installer.runs, 0);
    QCOMPARE(rig.installer.cleanUps, 1);
    QCOMPARE(folderHash(rig.folder.path()), before);
    QVERIFY(!rig.downloads.isDownloading());
}

void TestUpdateDownload::cancelledDownloadWritesNothing()
{
    Rig rig;
    QVERIFY(rig.prepare());
    rig.http.setReply(kPackagePath, LocalHttpServer::Reply{200, rig.package, false, true});
    QSignalSpy failed(&rig.downloads, &UpdateDownloadManager::downloadFailed);
    QSignalSpy stored(&rig.downloads, &UpdateDownloadManager::packageStored);
    rig.downloads.startDownloadUpdate();
    QTRY_COMPARE(rig.http.heldCount(kPackagePath), 1);
    rig.downloads.abortDownload();
    QCOMPARE(rig.installer.cleanUps, 1);
    rig.http.release(kPackagePath);
    QTest::qWait(200);
    QCOMPARE(failed.size(), 0);
    QCOMPARE(stored.size(), 0);
    QVERIFY(!QFile::exists(rig.folder.filePath(kPackage)));

    // Started again, it completes once.
    rig.http.setReply(kPackagePath, 200, rig.package);
    rig.downloads.startDownloadUpdate();
    QTRY_COMPARE(stored.size(), 1);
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
    rig.http.setReply(kPackagePath, 200, rig.package);
    rig.downloads.startDownloadUpdate();
    QTRY_COMPARE(stored.size(), 1);
    rig.http.release(kPackagePath);
    QTest::qWait(200);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(rig.installer.runs, 1);
    QCOMPARE(runInstalled(rig.folder.path()), QByteArray("1.0.4"));
}

void TestUpdateDownload::fullDiskIsReported()
{
    Rig rig;
    QVERIFY(rig.prepare());
    rig.http.setReply(kPackagePath, 200, rig.package);
    QSignalSpy failed(&rig.downloads, &UpdateDownloadManager::downloadFailed);
    {
        FileSizeLimit limit(64);
        QVERIFY(limit.active());
        rig.downloads.startDownloadUpdate();
        QTRY_COMPARE(failed.size(), 1);
    }
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("Error writing to disk"));
    QCOMPARE(rig.installer.runs, 0);
    QCOMPARE(runInstalled(rig.folder.path()), QByteArray("1.0.3"));
}

QTEST_MAIN(TestUpdateDownload)
#include "tst_updatedownload.moc"
