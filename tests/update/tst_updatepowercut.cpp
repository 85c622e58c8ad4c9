// A power cut during and right after an install. The working folder is on an
// ext4 file system in an image file, mounted through a loop device; at each
// moment the installer passes, and after the next start's clean-up, the image
// file is copied as the loop device has written it, which leaves out what
// the mounted file system still holds in memory: what a disk holds when the
// power goes. Each copy is mounted after its journal is replayed, started
// from as the program would be, and must hold the new version whole.
// Loop devices and mounts need root: any other user skips, saying so.
// Again on a disk that refuses to move a folder while a program runs from it
// (an SMB share, the exchange-refusing library preloaded): the installer
// hands the commit over, and the copy it hands over to is cut too.

#include "foundation/tallyvoxvariables.h"
#include "foundation/workingfolder.h"
#include "update/updaterlinux.h"
#include "support/loopdisk.h"
#include "updatefixture.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

using namespace updatefixture;
using loopdisk::Mount;
using loopdisk::makeImage;
using loopdisk::runTool;

namespace {

const QString kPackage = QStringLiteral("tallyvox-1.0.4.tar.gz");

// The files of folder that are empty, for the failure's message.
QStringList emptyFiles(const QString &folder)
{
    QStringList empty;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.size() == 0)
            empty << QDir(folder).relativeFilePath(info.filePath());
    }
    return empty;
}

// The Linux installer that copies the disk image at each moment that counts.
class CutUpdater : public UpdaterLinux
{
public:
    CutUpdater(TallyvoxVariables *variables, std::function<void(const QString &)> cut)
        : UpdaterLinux(nullptr, variables), m_cut(std::move(cut))
    {
    }

protected:
    void reached(const char *point) override
    {
        static const QStringList moments{QStringLiteral("committing"),  QStringLiteral("moved aside"),
                                         QStringLiteral("exchanged"),   QStringLiteral("archived"),
                                         QStringLiteral("done"),        QStringLiteral("new version stopped"),
                                         QStringLiteral("handed over"), QStringLiteral("finishing"),
                                         QStringLiteral("started")};
        if (moments.contains(QLatin1String(point)))
            m_cut(QLatin1String(point));
    }
    FailureChoice askAfterFailure(bool) override { return FailureChoice::GiveUp; }

private:
    std::function<void(const QString &)> m_cut;
};

} // namespace

class TestUpdatePowerCut : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void powerCutLeavesTheNewVersionWhole_data();
    void powerCutLeavesTheNewVersionWhole();
    void powerCutDuringAHandOverLeavesTheNewVersionWhole_data();
    void powerCutDuringAHandOverLeavesTheNewVersionWhole();

private:
    // Installs on a new image, copying it at each moment the installer (and
    // on a share the copy it hands over to) passes; the copies' moments.
    QStringList installWithCuts(bool archive, bool share);
    // Each copy, started from as the program would be, holds the new
    // version whole.
    void checkCuts(const QStringList &cuts, bool archive);
    QTemporaryDir scratch;
    QByteArray newAppHash;
    TallyvoxVariables variables;
};

void TestUpdatePowerCut::initTestCase()
{
    QVERIFY(scratch.isValid());
    const QString problem = loopdisk::loopDiskProblem(scratch.path());
    if (!problem.isEmpty())
        QSKIP(qPrintable(problem + QStringLiteral(": the power cut on an ext4 image cannot be tested here")));
    QTemporaryDir next;
    QVERIFY(writeProgram(next.path(), "1.0.4"));
    newAppHash = folderHash(next.filePath(appFolder));
}

void TestUpdatePowerCut::powerCutLeavesTheNewVersionWhole_data()
{
    QTest::addColumn<bool>("archive");
    QTest::newRow("archive") << true;
    QTest::newRow("no archive") << false;
}

void TestUpdatePowerCut::powerCutLeavesTheNewVersionWhole()
{
    QFETCH(bool, archive);
    const QStringList cuts = installWithCuts(archive, false);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(cuts.size() >= 4);
    checkCuts(cuts, archive);
}

void TestUpdatePowerCut::powerCutDuringAHandOverLeavesTheNewVersionWhole_data()
{
    powerCutLeavesTheNewVersionWhole_data();
}

void TestUpdatePowerCut::powerCutDuringAHandOverLeavesTheNewVersionWhole()
{
    QFETCH(bool, archive);
    if (qEnvironmentVariableIsEmpty("TALLYVOX_TEST_NOEXCHANGE"))
        QSKIP("a share's refusals come from the exchange-refusing library preloaded (tst_updatepowercut_smb)");
    const QStringList cuts = installWithCuts(archive, true);
    if (QTest::currentTestFailed())
        return;
    for (const char *moment : {"new version stopped", "handed over", "finishing", "moved aside", "exchanged", "started"})
        QVERIFY2(cuts.contains(QLatin1String(moment)), moment);
    checkCuts(cuts, archive);
}

QStringList TestUpdatePowerCut::installWithCuts(bool archive, bool share)
{
    const QString image = scratch.filePath(QStringLiteral("disk.img"));
    QString said;
    [&] { QVERIFY2(makeImage(image, &said), qPrintable(said)); }();
    QStringList cuts;
    if (QTest::currentTestFailed())
        return cuts;
    Mount disk(image, scratch.filePath(QStringLiteral("disk")));
    [&] { QVERIFY2(disk.mounted(), qPrintable(disk.said())); }();
    if (QTest::currentTestFailed())
        return cuts;
    const QString working = scratch.filePath(QStringLiteral("disk/Tallyvox (1)"));
    QDir().mkpath(working);
    const QString previous = WorkingFolder::path();
    WorkingFolder::set(working);
    // The old version was installed long ago: on the disk.
    const bool prepared =
        writeProgram(working, "1.0.3") && buildPackage(working + QLatin1Char('/') + kPackage, "1.0.4");
    ::sync();

    const auto cut = [&](const QString &moment) {
        const QString copy = scratch.filePath(QStringLiteral("cut %1.img").arg(cuts.size()));
        if (runTool(QStringLiteral("cp"), {QStringLiteral("--sparse=always"), image, copy}))
            cuts << moment;
    };
    bool installed = false;
    if (prepared && share) {
        // The old version runs from its folder, which the share will not
        // move: the installer hands over. The copy is this test's own.
        qputenv("TALLYVOX_TEST_FOLDER_RENAMES", "in-use");
        Holder oldVersion(working + QLatin1Char('/') + appFolder + QStringLiteral("/bin/") + appFolder);
        CutUpdater installer(&variables, cut);
        installer.setPackageName(kPackage);
        installer.setArchive(archive);
        // A copy that says it runs and runs on a while, as a real one waits
        // for its installer.
        const QString standIn = scratch.filePath(QStringLiteral("copy-stand-in"));
        writeFile(standIn,
                  "#!/bin/sh\n: > \"${0%/*}/" + UpdaterLinux::finishingSignFileName.toUtf8() + "\"\nexec sleep 3\n",
                  true);
        installer.setHandoverProgram(standIn);
        installed = oldVersion.holds() && installer.run() && cuts.contains(QStringLiteral("handed over"));
        oldVersion.end();
        if (installed) {
            CutUpdater copy(&variables, cut);
            installed = copy.finishHandedOver(0).outcome == UpdaterLinux::Finished::NewInPlace;
        }
        qunsetenv("TALLYVOX_TEST_FOLDER_RENAMES");
    } else if (prepared) {
        CutUpdater updater(&variables, cut);
        updater.setPackageName(kPackage);
        updater.setArchive(archive);
        installed = updater.run();
    }
    // The new version's clean-up, which removes the old one when it is
    // not archived.
    if (installed) {
        UpdaterLinux next(nullptr, &variables);
        next.postInstallation();
        cut(QStringLiteral("after the clean-up"));
    }
    WorkingFolder::set(previous);
    [&] { QVERIFY(installed); }();
    return cuts;
}

void TestUpdatePowerCut::checkCuts(const QStringList &cuts, bool archive)
{
    QString said;
    for (int i = 0; i < cuts.size(); ++i) {
        const QString copy = scratch.filePath(QStringLiteral("cut %1.img").arg(i));
        // 1: errors corrected, as the journal's replay does.
        QVERIFY2(runTool(QStringLiteral("e2fsck"), {QStringLiteral("-f"), QStringLiteral("-y"), copy}, &said, {0, 1}),
                 qPrintable(said));
        Mount disk(copy, scratch.filePath(QStringLiteral("after")));
        QVERIFY2(disk.mounted(), qPrintable(disk.said()));
        const QString working = scratch.filePath(QStringLiteral("after/Tallyvox (1)"));
        // The installer that held its lock ran in this process, which still
        // runs: after a real power cut it is gone, and so is its hold.
        QFile::remove(working + QStringLiteral("/updateLock"));
        const QString previous = WorkingFolder::path();
        WorkingFolder::set(working);
        // Two starts, each as the program's.
        for (int start = 0; start < 2; ++start) {
            UpdaterLinux next(nullptr, &variables);
            if (next.updating())
                next.postInstallation();
            else
                next.removeLeftovers();
        }
        const QString app = working + QLatin1Char('/') + appFolder;
        const QByteArray hash = folderHash(app);
        const QStringList empty = emptyFiles(app);
        const QByteArray runs = runInstalled(working);
        const bool settled = !QFileInfo::exists(working + QStringLiteral("/updateFlag"));
        WorkingFolder::set(previous);
        qInfo("power cut at \"%s\" (%s): installed version %s, %d empty files", qPrintable(cuts.at(i)),
              archive ? "archive" : "no archive", runs.isEmpty() ? "none" : runs.constData(), int(empty.size()));
        QVERIFY2(hash == newAppHash,
                 qPrintable(QStringLiteral("cut at %1: not the new version whole; empty: %2")
                                .arg(cuts.at(i), empty.join(QStringLiteral(", ")))));
        QCOMPARE(runs, QByteArray("1.0.4"));
        QVERIFY(settled);
    }
}

QTEST_MAIN(TestUpdatePowerCut)
#include "tst_updatepowercut.moc"
