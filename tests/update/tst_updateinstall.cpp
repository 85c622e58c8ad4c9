#include "app/actionlist.h"
#include "app/startup.h"
#include "foundation/tallyvoxvariables.h"
#include "platform/filesystem.h"
#include "platform/lockholder.h"
#include "support/hostileserver.h"
#include "support/installedcatalogue.h"
#include "support/nolockscheck.h"
#include "support/sanitizerbuild.h"
#include "support/scriptedprompt.h"
#include "support/tempworkingfolder.h"
#include "support/testsapart.h"
#include "update/installlock.h"
#include "update/packageunpacker.h"
#include "update/updatedownloadmanager.h"
#include "update/updatefailwarning.h"
#include "update/updaterlinux.h"
#include "support/killedsave.h"
#include "updatefixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLockFile>
#include <QSignalSpy>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <set>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <signal.h>

using namespace updatefixture;

namespace {

const QString kPackage = QStringLiteral("tallyvox-1.0.4.tar.gz");
const QString kChartLibrary = QStringLiteral("libtallyvox_chartview.so");
const QString kRollCallLibrary = QStringLiteral("libtallyvox_rollcall.so");
// The step that starts the new version.
const int kLaunchStep = 11;

// The Linux installer with a step that fails on demand, a record of the
// twins run and scripted answers to the failure dialogs.
class ScriptedUpdater : public UpdaterLinux
{
public:
    using UpdaterLinux::UpdaterLinux;

    int failAt = -1;
    bool failAfterWork = false;
    int failTwinOnce = -1;
    QVector<int> twinsRun;
    QVector<bool> asked; // true: the restore failed
    QList<FailureChoice> answers;

protected:
    bool runStep(int index) override
    {
        if (index == failAt && !failAfterWork)
            return false;
        const bool ok = UpdaterLinux::runStep(index);
        return index == failAt ? false : ok;
    }
    bool runRollbackStep(int index) override
    {
        twinsRun << index;
        if (index == failTwinOnce) {
            failTwinOnce = -1;
            return false;
        }
        return UpdaterLinux::runRollbackStep(index);
    }
    FailureChoice askAfterFailure(bool restoreFailed) override
    {
        asked << restoreFailed;
        return answers.isEmpty() ? FailureChoice::GiveUp : answers.takeFirst();
    }
};

// Whether this run's working folders are on a file system that cannot
// exchange two folders in one step (the exchange-refusing library preloaded,
// or a FUSE mount): the folders then move by two renames.
bool noExchangeRun()
{
    return !qEnvironmentVariableIsEmpty("TALLYVOX_TEST_NOEXCHANGE");
}

// Why two folders where this run's working folders are can be exchanged
// after all, or empty when the exchange is refused with EINVAL: without that
// refusal such a run would test the ordinary exchange only, and pass.
QString exchangeProblem()
{
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkdir(QStringLiteral("a")) || !QDir(dir.path()).mkdir(QStringLiteral("b")))
        return QStringLiteral("no folders to exchange in %1").arg(QDir::tempPath());
    errno = 0;
    const int exchanged = ::renameat2(AT_FDCWD, QFile::encodeName(dir.filePath(QStringLiteral("a"))).constData(),
                                      AT_FDCWD, QFile::encodeName(dir.filePath(QStringLiteral("b"))).constData(),
                                      RENAME_EXCHANGE);
    if (exchanged == 0 || errno != EINVAL)
        return QStringLiteral("the exchange in %1 was not refused with EINVAL (%2)")
            .arg(QDir::tempPath(), QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

// An environment variable set for a scope, then put back.
class EnvironmentScope
{
public:
    EnvironmentScope(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (!value.isNull())
            qputenv(name, value);
    }
    ~EnvironmentScope()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// The longest time the event loop of this thread went without running a
// timer while it was measured.
class LoopGap : public QObject
{
public:
    LoopGap()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = qMax(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start(5);
    }
    qint64 longestMs()
    {
        const qint64 now = m_clock.elapsed();
        return qMax(m_longest, now - m_last);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// A gzip stream of count mebibytes of zeros in some kB: the same member for
// each mebibyte.
QByteArray gzippedZeros(int mebibytes)
{
    const QByteArray member = HostileServer::gzipped(QByteArray(1 << 20, '\0'));
    QByteArray stream;
    stream.reserve(member.size() * mebibytes);
    for (int i = 0; i < mebibytes; ++i)
        stream += member;
    return stream;
}

// The 1.0.4 package with a file of size mebibytes of zeros in share/.
QByteArray packageWithZeros(const QByteArray &name, int mebibytes)
{
    const QByteArray head = tarOfProgram("1.0.4") + tarHeader(appFolder.toUtf8() + "/share/" + name, '0',
                                                                qint64(mebibytes) << 20);
    const qint64 size = head.size() + (qint64(mebibytes) << 20);
    return HostileServer::gzipped(head) + gzippedZeros(mebibytes) + HostileServer::gzipped(tarEnd(size));
}

} // namespace

class TestUpdateInstall : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void fullUpdateInstallsAndStartsNewVersion();
    void withoutArchiveTheOldVersionGoesAfterInstall();
    void failedUnpackKeepsOldVersion_data();
    void failedUnpackKeepsOldVersion();
    void failedStepRollsBackWhole_data();
    void failedStepRollsBackWhole();
    void leftoverEmptyVersionFolderDoesNotBlock();
    void archivedVersionIsNeverOverwritten();
    void failedRestoreAsksAgain();
    void killMidInstallLeavesWholeProgram_data();
    void killMidInstallLeavesWholeProgram();
    void killAtEachRenameLeavesOneWholeVersion_data();
    void killAtEachRenameLeavesOneWholeVersion();
    void killDuringTheWaitPutsTheOldVersionBack_data();
    void killDuringTheWaitPutsTheOldVersionBack();
    void killDuringTheCleanUpFinishesIt();
    void killWhileAStartFinishesTheCommitLeavesOneWholeVersion_data();
    void killWhileAStartFinishesTheCommitLeavesOneWholeVersion();
    void renameProbeNamesADiskThatCannotRenameFolders_data();
    void renameProbeNamesADiskThatCannotRenameFolders();
    void killInTheCleanUpLeavesNoEmptyFolder_data();
    void killInTheCleanUpLeavesNoEmptyFolder();
    void staleDeletionMarkerNeverTakesTheArchive();
    void copiedWorkingFolderWithACommittingJournalSettles_data();
    void copiedWorkingFolderWithACommittingJournalSettles();
    void reinstallHandsTheInstanceLockOverWithoutAGap();
    void newVersionRunsFromWhereItWasUnpackedUntilConfirmed();
    void confirmedVersionGoesInWhenItsInstallerDies();
    void confirmationHoldsForTheConfirmedFolderOnly();
    void newVersionNobodyWaitsForDoesNotConfirm();
    void stoppedInstallerOfAnotherComputerIsNamedAndCleared();
    void instanceLockGoesOnlyToTheSameVersion_data();
    void instanceLockGoesOnlyToTheSameVersion();
    void linksAreJudgedWhereTheyWillBe_data();
    void linksAreJudgedWhereTheyWillBe();
    void linkToTheCoursesIsRefusedWholeInstall();
    void namesNotInUtf8AreJudgedAndRemoved_data();
    void namesNotInUtf8AreJudgedAndRemoved();
    void packageUnpackingPastItsCapIsRefused_data();
    void packageUnpackingPastItsCapIsRefused();
    void onlyFilesFoldersAndLinksOfTheUserAreInstalled_data();
    void onlyFilesFoldersAndLinksOfTheUserAreInstalled();
    void hostilePackagesAreRefusedWithTheWindowAnswering_data();
    void hostilePackagesAreRefusedWithTheWindowAnswering();
    void everyKindOfPackageInstalls_data();
    void everyKindOfPackageInstalls();
    void smallFilesInstallWhereTheyFit_data();
    void smallFilesInstallWhereTheyFit();
    void hardLinkedFileIsRefusedByTheTreeCheck();
    void unpackStopsBeforeTheDiskFills_data();
    void unpackStopsBeforeTheDiskFills();
    void packageNames_data();
    void packageNames();
    void namesDifferingOnlyInCase_data();
    void namesDifferingOnlyInCase();

private:
    // A working folder with version 1.0.3 installed, the 1.0.4 package and
    // the user's own archives.
    bool prepare(TempWorkingFolder &folder);
    // What two starts after a killed installer leave: exactly what a finished
    // installation (the new version, confirmed, in place and the old one
    // archived when that was asked for) or a rolled-back one leaves; and a
    // later update installs.
    void checkSettledAfterKill(TempWorkingFolder &folder, bool newVersion, bool archive);
    // Runs the kill helper until it kills itself at where. The package comes
    // in as a download stores it.
    void runKilled(TempWorkingFolder &folder, const QString &where, bool afterWork, bool archive);
    // Installs the package, then runs the start after it in the kill helper
    // until it kills itself at where, on its pass-th way there.
    void runStartKilled(TempWorkingFolder &folder, bool archive, const QString &where, int pass);
    // What the folder holds, the marks of started programs left out.
    static QByteArray stateOf(const QString &folder);
    QByteArray oldAppHash;
    QByteArray newAppHash;
    // The working folder after a rolled-back installation, and after a
    // finished one without and with the archive.
    QByteArray rolledBackState;
    QByteArray finishedState[2];
    TallyvoxVariables variables;
};

QByteArray TestUpdateInstall::stateOf(const QString &folder)
{
    const QStringList marks = QDir(folder).entryList({QStringLiteral("started-*"), QStringLiteral("pid-*")}, QDir::Files);
    return folderHash(folder, marks);
}

void TestUpdateInstall::initTestCase()
{
    if (noLocksRun())
        QVERIFY2(noLocksProblem().isEmpty(), qPrintable(noLocksProblem()));
    if (noExchangeRun())
        QVERIFY2(exchangeProblem().isEmpty(), qPrintable(exchangeProblem()));
    {
        TempWorkingFolder folder;
        QVERIFY(prepare(folder));
        QVERIFY(QFile::remove(folder.filePath(kPackage)));
        rolledBackState = stateOf(folder.path());
    }
    for (bool archive : {false, true}) {
        TempWorkingFolder folder;
        QVERIFY(prepare(folder));
        ScriptedUpdater updater(nullptr, &variables);
        updater.setPackageName(kPackage);
        updater.setArchive(archive);
        QVERIFY(updater.run());
        UpdaterLinux next(nullptr, &variables);
        next.postInstallation();
        QVERIFY(!next.updating());
        finishedState[archive] = stateOf(folder.path());
    }
}

void TestUpdateInstall::init()
{
    QTemporaryDir dir;
    QVERIFY(writeProgram(dir.path(), "1.0.3"));
    oldAppHash = folderHash(dir.filePath(appFolder));
    QTemporaryDir next;
    QVERIFY(writeProgram(next.path(), "1.0.4"));
    newAppHash = folderHash(next.filePath(appFolder));
}

bool TestUpdateInstall::prepare(TempWorkingFolder &folder)
{
    return writeProgram(folder.path(), "1.0.3") && buildPackage(folder.filePath(kPackage), "1.0.4")
           && folder.write(QStringLiteral("mine.zip"), "the user's own archive")
           && folder.write(QStringLiteral("lecture.tar.gz"), "the user's own archive")
           && runInstalled(folder.path()) == "1.0.3";
}

void TestUpdateInstall::fullUpdateInstallsAndStartsNewVersion()
{
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    ActionList actions(&variables);
    QSignalSpy quit(actions.actions.value(ActionList::Quit), &QAction::triggered);
    ScriptedUpdater updater(&actions, &variables);
    updater.setPackageName(kPackage);

    QVERIFY(updater.run());
    QVERIFY(updater.twinsRun.isEmpty());
    QCOMPARE(quit.size(), 1);
    QTRY_COMPARE(folder.read(QStringLiteral("started-1.0.4")), QByteArray("1.0.4\n"));
    // The new program confirmed its start before this instance closed.
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("newVersionStarting"))));
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
    QCOMPARE(folderHash(folder.filePath(QStringLiteral("Archive/Version_1.0.3_b4/") + appFolder)), oldAppHash);
    QVERIFY(updater.updating());

    // The new instance, which knows no package name, cleans up.
    UpdaterLinux next(nullptr, &variables);
    QAction checkForUpdate(nullptr);
    QSignalSpy check(&checkForUpdate, &QAction::triggered);
    next.registerCallbackPostInstall(&checkForUpdate);
    next.postInstallation();
    QCOMPARE(check.size(), 1);
    QVERIFY(!next.updating());
    QVERIFY(!QFile::exists(folder.filePath(kPackage)));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("Archive/newVersion"))));
    QCOMPARE(folder.read(QStringLiteral("mine.zip")), QByteArray("the user's own archive"));
    QCOMPARE(folder.read(QStringLiteral("lecture.tar.gz")), QByteArray("the user's own archive"));
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
}

void TestUpdateInstall::withoutArchiveTheOldVersionGoesAfterInstall()
{
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    updater.setArchive(false);
    QVERIFY(updater.run());
    updater.postInstallation();
    QCOMPARE(QDir(folder.filePath(QStringLiteral("Archive"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
}

void TestUpdateInstall::failedUnpackKeepsOldVersion_data()
{
    QTest::addColumn<QByteArray>("package"); // empty: the real one cut in half
    QTest::newRow("not an archive") << QByteArray("<html>502 Bad Gateway</html>");
    QTest::newRow("cut short") << QByteArray();
    QTest::newRow("no program inside") << QByteArray("-");
    // Packages whose program would start and confirm, but whose window
    // libraries are not all there as files: the roll call or the chart would
    // not open in the installed version.
    QTest::newRow("no lib folder") << QByteArray("lib:none");
    QTest::newRow("no roll-call library") << QByteArray("lib:chart");
    QTest::newRow("roll-call library a folder") << QByteArray("lib:folder");
    QTest::newRow("roll-call library a link") << QByteArray("lib:link");
}

void TestUpdateInstall::failedUnpackKeepsOldVersion()
{
    QFETCH(QByteArray, package);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    const QByteArray whole = folder.read(kPackage);
    if (package.isEmpty()) {
        QVERIFY(folder.write(kPackage, whole.left(whole.size() / 2)));
    } else if (package == "-") {
        QTemporaryDir staging;
        QVERIFY(writeFile(staging.filePath(QStringLiteral("README")), "nothing to run"));
        QCOMPARE(QProcess::execute(QStringLiteral("tar"), {QStringLiteral("-czf"), folder.filePath(kPackage),
                                                           QStringLiteral("-C"), staging.path(), QStringLiteral("README")}),
                 0);
    } else if (package.startsWith("lib:")) {
        QTemporaryDir staging;
        QVERIFY(writeProgram(staging.path(), "1.0.4"));
        const QString lib = staging.filePath(appFolder + QStringLiteral("/lib/"));
        if (package != "lib:none")
            QVERIFY(writeFile(lib + kChartLibrary, "chart view library"));
        if (package == "lib:folder")
            QVERIFY(QDir().mkpath(lib + kRollCallLibrary));
        if (package == "lib:link")
            QVERIFY(QFile::link(kChartLibrary, lib + kRollCallLibrary));
        QVERIFY(packFolder(folder.filePath(kPackage), staging.path()));
    } else {
        QVERIFY(folder.write(kPackage, package));
    }
    const QByteArray before = folderHash(folder.path(), {kPackage});

    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    updater.setRequiredFiles({QStringLiteral("lib/") + kChartLibrary, QStringLiteral("lib/") + kRollCallLibrary});
    QVERIFY(!updater.run());
    QCOMPARE(updater.twinsRun, (QVector<int>{1, 0}));
    QCOMPARE(updater.asked, QVector<bool>{false});
    QCOMPARE(folderHash(folder.path(), {kPackage}), before);
    QVERIFY(!QFile::exists(folder.filePath(kPackage)));
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
    QVERIFY(!updater.updating());
}

void TestUpdateInstall::failedStepRollsBackWhole_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("afterWork");
    QTest::addColumn<bool>("archive");
    for (int step = 0; step < IUpdater::kStepCount; ++step) {
        for (bool archive : {true, false}) {
            const char *kept = archive ? "archive" : "no archive";
            QTest::addRow("step %d before its work, %s", step, kept) << step << false << archive;
            QTest::addRow("step %d after its work, %s", step, kept) << step << true << archive;
        }
    }
}

void TestUpdateInstall::failedStepRollsBackWhole()
{
    QFETCH(int, step);
    QFETCH(bool, afterWork);
    QFETCH(bool, archive);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QDir root(folder.path());
    const QStringList markers{QStringLiteral("started-*")};
    QVERIFY(root.remove(QStringLiteral("started-1.0.3")));
    const QByteArray before = folderHash(folder.path(), {kPackage});

    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    updater.setArchive(archive);
    updater.failAt = step;
    updater.failAfterWork = afterWork;
    QVERIFY(!updater.run());

    QVector<int> expected;
    for (int twin = step; twin >= 0; --twin)
        expected << twin;
    QCOMPARE(updater.twinsRun, expected);
    QCOMPARE(updater.asked, QVector<bool>{false});
    // Past the launch the new instance was started and runs on its own; its
    // marker may come before or after the rollback, so wait for it and leave
    // it out. Which version it ran depends on that timing too.
    QStringList skip{kPackage};
    if (step > kLaunchStep || (step == kLaunchStep && afterWork)) {
        QTRY_COMPARE(root.entryList(markers, QDir::Files).size(), 1);
        skip << root.entryList(markers, QDir::Files);
        QTRY_VERIFY(folder.read(skip.last()).endsWith('\n'));
    }
    QCOMPARE(folderHash(folder.path(), skip), before);
    // The rollback took the downloaded package with it.
    QVERIFY(!QFile::exists(folder.filePath(kPackage)));
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
    QVERIFY(!updater.updating());
}

void TestUpdateInstall::leftoverEmptyVersionFolderDoesNotBlock()
{
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("Archive/Version_1.0.3_b4"))));
    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    QVERIFY(updater.run());
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
}

void TestUpdateInstall::archivedVersionIsNeverOverwritten()
{
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    const QString earlier = folder.filePath(QStringLiteral("Archive/Version_1.0.3_b4"));
    QVERIFY(writeProgram(earlier, "1.0.2"));
    const QByteArray before = folderHash(earlier);
    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    // The running version is archived beside it.
    QVERIFY2(updater.run(), qPrintable(updater.failureReason()));
    QCOMPARE(folderHash(earlier), before);
    QCOMPARE(folderHash(earlier + QStringLiteral("-2/") + appFolder), oldAppHash);
}

void TestUpdateInstall::failedRestoreAsksAgain()
{
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    const QByteArray before = folderHash(folder.path(), {kPackage});
    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    updater.failAt = 9;
    updater.failAfterWork = true;
    updater.failTwinOnce = 7;
    updater.answers = {IUpdater::FailureChoice::TryAgain};
    QVERIFY(!updater.run());
    // The critical question first, then, with every twin through, the warning.
    QCOMPARE(updater.asked, (QVector<bool>{true, false}));
    QCOMPARE(updater.twinsRun, (QVector<int>{9, 8, 7, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    QCOMPARE(folderHash(folder.path(), {kPackage}), before);
    QVERIFY(!QFile::exists(folder.filePath(kPackage)));
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
}

void TestUpdateInstall::killMidInstallLeavesWholeProgram_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("afterWork");
    for (int step = 0; step < IUpdater::kStepCount; ++step) {
        QTest::addRow("before step %d", step) << step << false;
        QTest::addRow("after step %d", step) << step << true;
    }
}

void TestUpdateInstall::killMidInstallLeavesWholeProgram()
{
    QFETCH(int, step);
    QFETCH(bool, afterWork);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    runKilled(folder, QString::number(step), afterWork, true);
    if (QTest::currentTestFailed())
        return;

    // Whatever the moment, the installed folder is one whole version; the
    // new one only once it has confirmed its start (step 11).
    const bool swapped = step > 11 || (step == 11 && afterWork);
    QCOMPARE(runInstalled(folder.path()), swapped ? QByteArray("1.0.4") : QByteArray("1.0.3"));
    if (!swapped)
        QCOMPARE(folderHash(folder.filePath(appFolder)), oldAppHash);

    checkSettledAfterKill(folder, swapped, true);
}

void TestUpdateInstall::runKilled(TempWorkingFolder &folder, const QString &where, bool afterWork, bool archive)
{
    // The download has the package outside the working folder until the
    // journal names it.
    QTemporaryDir download;
    const QString staged = download.filePath(kPackage);
    QVERIFY(QFile::rename(folder.filePath(kPackage), staged));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("UPDATE_KILL_HELPER_STAGED"), staged);
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.start(QStringLiteral(UPDATE_KILL_HELPER),
                 {folder.path(), kPackage, where, afterWork ? QStringLiteral("1") : QStringLiteral("0"),
                  archive ? QStringLiteral("1") : QStringLiteral("0")});
    QVERIFY(helper.waitForFinished(30000));
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
    // A new version started before the kill runs on; it leaves its mark
    // and confirms at once.
    static const QStringList launched{QStringLiteral("launched"),   QStringLiteral("waiting"),
                                      QStringLiteral("confirmed"),  QStringLiteral("committing"),
                                      QStringLiteral("moved aside"),
                                      QStringLiteral("exchanged"),  QStringLiteral("archived"),
                                      QStringLiteral("done"),       QStringLiteral("12")};
    if (launched.contains(where) || (where == QString::number(kLaunchStep) && afterWork))
        QTRY_VERIFY(QFile::exists(folder.filePath(QStringLiteral("started-1.0.4"))));
}

void TestUpdateInstall::runStartKilled(TempWorkingFolder &folder, bool archive, const QString &where, int pass)
{
    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    updater.setArchive(archive);
    QVERIFY(updater.run());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("UPDATE_KILL_HELPER_PASS"), QString::number(pass));
    QProcess start;
    start.setProcessEnvironment(environment);
    start.start(QStringLiteral(UPDATE_KILL_HELPER),
                {folder.path(), QStringLiteral("start"), where, QStringLiteral("0")});
    QVERIFY(start.waitForFinished(30000));
    QCOMPARE(start.exitStatus(), QProcess::CrashExit);
}

void TestUpdateInstall::checkSettledAfterKill(TempWorkingFolder &folder, bool newVersion, bool archive)
{
    // Two starts, each as the program's.
    for (int start = 0; start < 2; ++start) {
        UpdaterLinux next(nullptr, &variables);
        if (next.updating())
            next.postInstallation();
        else
            next.removeLeftovers();
        QVERIFY(!next.updating());
    }

    // Exactly that, nothing more (before the programs run and leave their
    // marks).
    QCOMPARE(stateOf(folder.path()), newVersion ? finishedState[archive] : rolledBackState);
    QCOMPARE(folderHash(folder.filePath(appFolder)), newVersion ? newAppHash : oldAppHash);
    QCOMPARE(runInstalled(folder.path()), newVersion ? QByteArray("1.0.4") : QByteArray("1.0.3"));
    const QString archived = QStringLiteral("Archive/Version_1.0.3_b4/") + appFolder;
    if (newVersion && archive) {
        QCOMPARE(folderHash(folder.filePath(archived)), oldAppHash);
        QCOMPARE(runInstalled(folder.filePath(QStringLiteral("Archive/Version_1.0.3_b4"))), QByteArray("1.0.3"));
    } else {
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Archive/Version_1.0.3_b4"))));
    }
    for (const QString &left : {QStringLiteral("Archive/newVersion"), QStringLiteral("updateFlag"),
                                QStringLiteral("newVersionStarting"), QStringLiteral("updateLock"), kPackage})
        QVERIFY2(!QFileInfo::exists(folder.filePath(left)), qPrintable(left));
    QCOMPARE(folder.read(QStringLiteral("mine.zip")), QByteArray("the user's own archive"));

    // A later update installs: the next version over the new one, or the new
    // one over the old.
    TallyvoxVariables installed;
    if (newVersion) {
        installed.appVersion = QStringLiteral("1.0.4");
        installed.buildNumber = QStringLiteral("5");
    }
    const QByteArray next = newVersion ? "1.0.5" : "1.0.4";
    QVERIFY(buildPackage(folder.filePath(kPackage), next));
    ScriptedUpdater again(nullptr, &installed);
    again.setPackageName(kPackage);
    QVERIFY(again.run());
    QCOMPARE(runInstalled(folder.path()), next);
    UpdaterLinux after(nullptr, &installed);
    after.postInstallation();
    QVERIFY(!after.updating());
    if (newVersion && archive)
        QCOMPARE(folderHash(folder.filePath(archived)), oldAppHash);
}

void TestUpdateInstall::killAtEachRenameLeavesOneWholeVersion_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("newVersion"); // in place after the next start
    QTest::addColumn<bool>("damaged");    // a package that does not unpack: the rollback runs
    // In the order the installer passes them.
    QList<QPair<const char *, bool>> points{
        {"journal written", false}, {"package stored", false}, {"flag written", false}, {"unpacked", false},
        {"marker written", false},  {"launched", false},       {"waiting", false},      {"confirmed", false},
        {"committing", true},       {"exchanged", true},       {"archived", true},      {"done", true}};
    // Between the two renames that stand in for the exchange: the old folder
    // archived, nothing in its place.
    if (noExchangeRun())
        points.insert(9, {"moved aside", true});
    for (const auto &point : points)
        QTest::addRow("%s", point.first) << QString::fromLatin1(point.first) << point.second << false;
    // In the rollback, where the package and the journal go.
    for (const char *point : {"package removed", "flag removed"})
        QTest::addRow("rollback, %s", point) << QString::fromLatin1(point) << false << true;
}

void TestUpdateInstall::killAtEachRenameLeavesOneWholeVersion()
{
    QFETCH(QString, point);
    QFETCH(bool, newVersion);
    QFETCH(bool, damaged);
    for (bool archive : {true, false}) {
        TempWorkingFolder folder;
        QVERIFY(prepare(folder));
        if (damaged)
            QVERIFY(folder.write(kPackage, "<html>502 Bad Gateway</html>"));
        runKilled(folder, point, false, archive);
        if (QTest::currentTestFailed())
            return;
        // The installer may as well have been killed while it saved its
        // journal, between the temporary file and the rename.
        // Without locks a save cannot tell its maker ended, so what it
        // leaves stays: only the runs with locks plant one.
        if (!noLocksRun())
            QVERIFY(killSave(folder.filePath(QStringLiteral("updateFlag")), KillPoint::Written));
        checkSettledAfterKill(folder, newVersion, archive);
        if (QTest::currentTestFailed()) {
            qWarning("archive: %d", int(archive));
            return;
        }
    }
}

void TestUpdateInstall::killDuringTheWaitPutsTheOldVersionBack_data()
{
    QTest::addColumn<bool>("archive");
    QTest::newRow("archive") << true;
    QTest::newRow("no archive") << false;
}

void TestUpdateInstall::killDuringTheWaitPutsTheOldVersionBack()
{
    // Killed from outside, as a desktop's "Force Quit" would, while the new
    // version has started but not confirmed.
    QFETCH(bool, archive);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QVERIFY(buildPackage(folder.filePath(kPackage), "1.0.4", Start::NeverConfirms));
    QProcess helper;
    helper.start(QStringLiteral(UPDATE_KILL_HELPER), {folder.path(), kPackage, QStringLiteral("nowhere"),
                                                      QStringLiteral("0"), archive ? QStringLiteral("1") : QStringLiteral("0")});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath(QStringLiteral("started-1.0.4"))), 20000);
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("newVersionStarting"))));
    QCOMPARE(helper.state(), QProcess::Running);
    helper.kill();
    QVERIFY(helper.waitForFinished(10000));

    checkSettledAfterKill(folder, false, archive);
}

void TestUpdateInstall::killDuringTheCleanUpFinishesIt()
{
    // Installed without the archive; the start after it is killed while it
    // removes the old version, its marker still there.
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    runStartKilled(folder, false, QStringLiteral("removing marked folder"), 0);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("Archive/Version_1.0.3_b4/deleteAfter"))));
    checkSettledAfterKill(folder, true, false);
}

void TestUpdateInstall::killWhileAStartFinishesTheCommitLeavesOneWholeVersion_data()
{
    QTest::addColumn<QString>("point");
    // The start moves the new version in as the installer would have.
    QTest::newRow("folders moved") << "exchanged";
    if (noExchangeRun())
        QTest::newRow("between the two renames") << "moved aside";
}

void TestUpdateInstall::killWhileAStartFinishesTheCommitLeavesOneWholeVersion()
{
    QFETCH(QString, point);
    for (bool archive : {true, false}) {
        TempWorkingFolder folder;
        QVERIFY(prepare(folder));
        runKilled(folder, QStringLiteral("committing"), false, archive);
        if (QTest::currentTestFailed())
            return;
        QProcess start;
        start.start(QStringLiteral(UPDATE_KILL_HELPER), {folder.path(), QStringLiteral("start"), point, QStringLiteral("0")});
        QVERIFY(start.waitForFinished(30000));
        QCOMPARE(start.exitStatus(), QProcess::CrashExit);
        checkSettledAfterKill(folder, true, archive);
        if (QTest::currentTestFailed()) {
            qWarning("archive: %d", int(archive));
            return;
        }
    }
}

void TestUpdateInstall::renameProbeNamesADiskThatCannotRenameFolders_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("opening");
    QTest::newRow("English") << QString() << QStringLiteral("No update can be installed in ");
    QTest::newRow("Portuguese") << QStringLiteral("TallyvoxLite_pt_BR")
                                << QStringLiteral("Nenhuma atualização pode ser instalada em ");
}

void TestUpdateInstall::renameProbeNamesADiskThatCannotRenameFolders()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, opening);
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QVERIFY(QFile::remove(folder.filePath(kPackage)));
    const QByteArray before = stateOf(folder.path());
    UpdaterLinux updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    // Where folders rename, nothing is in the way and nothing stays.
    QCOMPARE(updater.installationProblem(), QString());
    QCOMPARE(stateOf(folder.path()), before);

    EnvironmentScope refused("TALLYVOX_TEST_FOLDER_RENAMES", "refused");
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a")));
    if (QDir(dir.path()).rename(QStringLiteral("a"), QStringLiteral("b")))
        QSKIP("folder renames are refused only with the exchange-refusing library preloaded "
              "(tst_updateinstall_noexchange)");
    const QString problem = updater.installationProblem();
    QVERIFY2(problem.startsWith(opening + folder.path())
                 && problem.contains(QString::fromLocal8Bit(std::strerror(EOPNOTSUPP))),
             qPrintable(problem));
    QCOMPARE(stateOf(folder.path()), before);

    // Said at once, before anything is fetched or written.
    UpdateDownloadManager downloads(&updater, &variables);
    downloads.setTarget(QStringLiteral("https://127.0.0.1:9/") + kPackage);
    downloads.setExpectedSizeKb(40);
    QSignalSpy failed(&downloads, &UpdateDownloadManager::downloadFailed);
    downloads.startDownloadUpdate();
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(), problem);
    QCOMPARE(stateOf(folder.path()), before);
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
}

void TestUpdateInstall::killInTheCleanUpLeavesNoEmptyFolder_data()
{
    QTest::addColumn<bool>("archive");
    QTest::addColumn<int>("pass"); // the folder whose marker went last
    // Without the archive both the old version's folder and "newVersion" are
    // marked; with it only "newVersion".
    QTest::newRow("no archive, first folder") << false << 1;
    QTest::newRow("no archive, second folder") << false << 2;
    QTest::newRow("archive") << true << 1;
}

void TestUpdateInstall::killInTheCleanUpLeavesNoEmptyFolder()
{
    // The start after an installation is killed between a folder's marker
    // and the folder itself: the folder is empty and unmarked.
    QFETCH(bool, archive);
    QFETCH(int, pass);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    runStartKilled(folder, archive, QStringLiteral("marker removed"), pass);
    if (QTest::currentTestFailed())
        return;
    checkSettledAfterKill(folder, true, archive);
}

void TestUpdateInstall::staleDeletionMarkerNeverTakesTheArchive()
{
    // An older installer, killed before its journal in an attempt without the
    // archive, left the version folder with its marker (and its lock).
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QVERIFY(folder.write(QStringLiteral("Archive/Version_1.0.3_b4/deleteAfter"), "flag delete folder\n"));
    QVERIFY(folder.write(QStringLiteral("Archive/newVersion/deleteAfter"), "flag delete folder\n"));
    QVERIFY(folder.write(QStringLiteral("updateLock"), "999999\ntallyvox-base-utility\n\n"));
    QFile lock(folder.filePath(QStringLiteral("updateLock")));
    QVERIFY(lock.open(QIODevice::ReadWrite));
    QVERIFY(lock.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    lock.close();
    UpdaterLinux start(nullptr, &variables);
    start.removeLeftovers();
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("updateLock"))));

    // This time the archive is asked for, and the update reports success.
    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    QVERIFY(updater.run());
    UpdaterLinux next(nullptr, &variables);
    next.postInstallation();
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
    QCOMPARE(folderHash(folder.filePath(QStringLiteral("Archive/Version_1.0.3_b4/") + appFolder)), oldAppHash);
    QCOMPARE(stateOf(folder.path()), finishedState[true]);
}

void TestUpdateInstall::copiedWorkingFolderWithACommittingJournalSettles_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("archive");
    QTest::addColumn<bool>("fingerprint"); // false: a journal naming the folder only
    for (const char *point : {"committing", "exchanged", "archived"}) {
        for (bool archive : {true, false})
            QTest::addRow("%s, %s", point, archive ? "archive" : "no archive") << QString::fromLatin1(point)
                                                                              << archive << true;
    }
    QTest::newRow("exchanged, journal without the fingerprint") << "exchanged" << true << false;
}

void TestUpdateInstall::copiedWorkingFolderWithACommittingJournalSettles()
{
    QFETCH(QString, point);
    QFETCH(bool, archive);
    QFETCH(bool, fingerprint);
    TempWorkingFolder original;
    QVERIFY(prepare(original));
    runKilled(original, point, false, archive);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(IUpdater::journalState(), QStringLiteral("committing"));
    if (!fingerprint) {
        const QStringList journal = IUpdater::journalDetails();
        QVERIFY(original.write(QStringLiteral("updateFlag"), "flag update file\n" + kPackage.toUtf8() + '\n'
                                                                  + journal.mid(0, 3).join(QLatin1Char(' ')).toUtf8()
                                                                  + '\n'));
    }
    // Restored from a backup: every folder is new, so none has the
    // identity the journal names.
    TempWorkingFolder copy;
    QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), original.path() + QStringLiteral("/."),
                                                      copy.path()}),
             0);
    QCOMPARE(IUpdater::journalState(), QStringLiteral("committing"));
    checkSettledAfterKill(copy, true, archive);
}

void TestUpdateInstall::reinstallHandsTheInstanceLockOverWithoutAGap()
{
    // The installing instance holds this version's lock; the package holds
    // this version again, which confirms its start and runs on.
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QVERIFY(buildPackage(folder.filePath(kPackage), "1.0.4", Start::ConfirmsAndRuns));
    QTemporaryDir runtime;
    auto instance = std::make_unique<Startup::InstanceLock>(runtime.path(), variables.appVersion);
    QCOMPARE(instance->acquire(), Startup::InstanceLock::Acquired);

    // A start of this version, as a double-click makes one, at each moment
    // of the handover.
    struct Probing : ScriptedUpdater {
        using ScriptedUpdater::ScriptedUpdater;
        QString folder;
        QString version;
        QStringList taken;
        int probes = 0;
        void reached(const char *point) override
        {
            Startup::InstanceLock start(folder, version);
            ++probes;
            if (start.acquire() != Startup::InstanceLock::AlreadyRunning)
                taken << QString::fromLatin1(point);
        }
    } updater(nullptr, &variables);
    updater.folder = runtime.path();
    updater.version = variables.appVersion;
    updater.setPackageName(kPackage);
    updater.setPackageVersion(variables.appVersion);
    updater.setInstanceHandover([&](bool share) { instance->shareWithChildren(share); },
                                [&] { return instance->acquire() == Startup::InstanceLock::Acquired; });
    QVERIFY(updater.run());
    QVERIFY(updater.probes >= 6);
    QCOMPARE(updater.taken, QStringList());

    // The installer ends; the new program holds the lock on its own.
    QTRY_VERIFY(QFile::exists(folder.filePath(QStringLiteral("pid-1.0.4"))));
    const qint64 pid = folder.read(QStringLiteral("pid-1.0.4")).trimmed().toLongLong();
    QVERIFY(pid > 0);
    instance.reset();
    Startup::InstanceLock start(runtime.path(), variables.appVersion);
    QCOMPARE(start.acquire(), Startup::InstanceLock::AlreadyRunning);
    // Once it has ended too, a start gets the lock.
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QTRY_COMPARE(start.acquire(), Startup::InstanceLock::Acquired);
}

void TestUpdateInstall::newVersionRunsFromWhereItWasUnpackedUntilConfirmed()
{
    // A new version that never confirms never stood in the working folder:
    // the old program there runs throughout the wait.
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QVERIFY(buildPackage(folder.filePath(kPackage), "1.0.4", Start::NeverConfirms));
    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    updater.setStartConfirmationTimeout(1500);
    QByteArray duringWait;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (duringWait.isEmpty() && QFile::exists(folder.filePath(QStringLiteral("started-1.0.4"))))
            duringWait = folderHash(folder.filePath(appFolder));
    });
    probe.start(20);
    QVERIFY(!updater.run());
    QCOMPARE(duringWait, oldAppHash);
    QCOMPARE(folderHash(folder.filePath(appFolder)), oldAppHash);
    QCOMPARE(updater.asked, QVector<bool>{false});
}

void TestUpdateInstall::confirmedVersionGoesInWhenItsInstallerDies()
{
    // Killed right after the new version confirmed, before the exchange.
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    runKilled(folder, QStringLiteral("confirmed"), false, true);
    if (QTest::currentTestFailed())
        return;
    // The new version as it was when it confirmed: its installer waited
    // (here: this test holds the installer's lock) and the marker was there.
    QVERIFY(folder.write(QStringLiteral("newVersionStarting"), QByteArray()));
    UpdaterLinux started(nullptr, &variables);
    {
        QLockFile installer(folder.filePath(QStringLiteral("updateLock")));
        QVERIFY(installer.tryLock(0));
        QVERIFY(started.confirmInstallingStart());
        // Its clean-up waits while the installer holds the lock.
        started.postInstallation();
        QVERIFY(started.updating());
        QCOMPARE(folderHash(folder.filePath(appFolder)), oldAppHash);
    }
    // The installer has gone: the new version, confirmed, goes in.
    started.postInstallation();
    QCOMPARE(folderHash(folder.filePath(appFolder)), newAppHash);
    QCOMPARE(folderHash(folder.filePath(QStringLiteral("Archive/Version_1.0.3_b4/") + appFolder)), oldAppHash);
    QVERIFY(!started.updating());
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Archive/newVersion"))));

    // Later in this session another attempt was cut short after it unpacked
    // a version that never confirmed: the clean-up removes it.
    QVERIFY(writeProgram(folder.filePath(QStringLiteral("Archive/newVersion")), "1.0.5"));
    QVERIFY(folder.write(QStringLiteral("updateFlag"),
                         "flag update file\n" + kPackage.toUtf8() + "\ninstalling Version_1.0.4_b5\n"));
    started.postInstallation();
    QCOMPARE(folderHash(folder.filePath(appFolder)), newAppHash);
    QVERIFY(!started.updating());
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Archive/newVersion"))));
}

void TestUpdateInstall::confirmationHoldsForTheConfirmedFolderOnly()
{
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    runKilled(folder, QStringLiteral("confirmed"), false, true);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(folder.write(QStringLiteral("newVersionStarting"), QByteArray()));
    UpdaterLinux started(nullptr, &variables);
    {
        QLockFile installer(folder.filePath(QStringLiteral("updateLock")));
        QVERIFY(installer.tryLock(0));
        QVERIFY(started.confirmInstallingStart());
        // Before it settles, another program stands where it was unpacked
        // (the confirmed one kept aside, so that its folder is not reused).
        QVERIFY(QDir().rename(folder.filePath(QStringLiteral("Archive/newVersion/") + appFolder),
                              folder.filePath(QStringLiteral("kept aside"))));
        QVERIFY(writeProgram(folder.filePath(QStringLiteral("Archive/newVersion")), "1.0.5"));
    }
    started.postInstallation();
    QCOMPARE(folderHash(folder.filePath(appFolder)), oldAppHash);
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
    QVERIFY(!started.updating());
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Archive/newVersion"))));
}

void TestUpdateInstall::newVersionNobodyWaitsForDoesNotConfirm()
{
    // The installer was killed during the wait: a new version that comes up
    // later finds the lock free and does not confirm; the next start of the
    // old version removes it.
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    runKilled(folder, QStringLiteral("marker written"), false, true);
    if (QTest::currentTestFailed())
        return;
    UpdaterLinux late(nullptr, &variables);
    QVERIFY(!late.confirmInstallingStart());
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("newVersionStarting"))));
    checkSettledAfterKill(folder, false, true);
}

// On a shared working folder another computer's installer stopped half-way,
// and only its lock file tells of it: the teacher reads which file and which
// computer block the update, and once no installation can still be at work
// may clear the lock and go on.
void TestUpdateInstall::stoppedInstallerOfAnotherComputerIsNamedAndCleared()
{
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    const QString lockPath = folder.filePath(QStringLiteral("updateLock"));
    const QByteArray other = "4242\ntallyvox-base-utility\nlab-07\n0f1e2d3c4b5a69788796a5b4c3d2e1f0\n";
    const auto writeLock = [&](qint64 ageSeconds) {
        QFile file(lockPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(other) != other.size())
            return false;
        file.close();
        const time_t at = time_t(QDateTime::currentSecsSinceEpoch() - ageSeconds);
        const struct timeval times[2] = {{at, 0}, {at, 0}};
        return ::utimes(QFile::encodeName(lockPath).constData(), times) == 0;
    };
    ScriptedPrompt prompt;
    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);

    // Still refreshed lately: the teacher is told to wait, and nothing is asked.
    QVERIFY(writeLock(120));
    QVERIFY(!updater.run());
    QCOMPARE(prompt.asked().size(), 0);
    QCOMPARE(updater.asked, QVector<bool>{false});
    QVERIFY2(updater.failureReason().contains(QStringLiteral("lab-07"))
                 && updater.failureReason().contains(QDir::toNativeSeparators(lockPath)),
             qPrintable(updater.failureReason()));
    QCOMPARE(LockHolder::read(lockPath), other);

    // Stopped long ago: asked once in the attempt; kept, the failure says so.
    QVERIFY(writeLock(InstallLock::kStoppedAfterSeconds + 120));
    QVERIFY(buildPackage(folder.filePath(kPackage), "1.0.4"));
    prompt.enqueue(IUserPrompt::No);
    QVERIFY(!updater.run());
    QCOMPARE(prompt.asked().size(), 1);
    QVERIFY2(prompt.asked().at(0).text.contains(QStringLiteral("lab-07")), qPrintable(prompt.asked().at(0).text));
    QVERIFY(updater.failureReason().contains(QStringLiteral("lab-07")));
    QCOMPARE(LockHolder::read(lockPath), other);
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));

    // Tried again and cleared: the update goes on and installs.
    QVERIFY(buildPackage(folder.filePath(kPackage), "1.0.4"));
    prompt.enqueue(IUserPrompt::Yes);
    QVERIFY(updater.run());
    QCOMPARE(prompt.asked().size(), 2);
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
    UpdaterLinux next(nullptr, &variables);
    next.postInstallation();
    QVERIFY(!next.updating());
    QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("updateLock*")}, QDir::Files | QDir::Hidden), QStringList());
}

void TestUpdateInstall::instanceLockGoesOnlyToTheSameVersion_data()
{
    QTest::addColumn<QString>("packageVersion");
    QTest::addColumn<bool>("confirms");
    QTest::addColumn<int>("released");
    QTest::addColumn<int>("retaken");
    // Another version takes a lock of its own: a start during the wait must
    // still find this instance.
    QTest::newRow("another version") << "1.0.4" << true << 0 << 0;
    QTest::newRow("version unknown") << "" << true << 0 << 0;
    QTest::newRow("this version again") << "1.0.3" << true << 1 << 0;
    QTest::newRow("this version again, never up") << "1.0.3" << false << 1 << 1;
}

void TestUpdateInstall::instanceLockGoesOnlyToTheSameVersion()
{
    QFETCH(QString, packageVersion);
    QFETCH(bool, confirms);
    QFETCH(int, released);
    QFETCH(int, retaken);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    if (!confirms)
        QVERIFY(buildPackage(folder.filePath(kPackage), "1.0.4", Start::NeverConfirms));
    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    updater.setPackageVersion(packageVersion);
    updater.setStartConfirmationTimeout(confirms ? 20000 : 1500);
    int releases = 0;
    int retakes = 0;
    updater.setInstanceHandover([&](bool share) { releases += share ? 1 : 0; }, [&] {
        ++retakes;
        return true;
    });
    QCOMPARE(updater.run(), confirms);
    QCOMPARE(releases, released);
    QCOMPARE(retakes, retaken);
    QCOMPARE(runInstalled(folder.path()), confirms ? QByteArray("1.0.4") : QByteArray("1.0.3"));
}

void TestUpdateInstall::linksAreJudgedWhereTheyWillBe_data()
{
    QTest::addColumn<QString>("link"); // in the application folder
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the user's courses") << "share/courses" << "../../Classes" << false;
    QTest::newRow("the working folder") << "share/home" << "../.." << false;
    QTest::newRow("a file beside the program") << "bin/tool" << "../share/notes.txt" << true;
    QTest::newRow("the application folder itself") << "share/top" << ".." << true;
    QTest::newRow("out through a link") << "share/out" << "top/.." << false;
    QTest::newRow("absolute, inside for now") << "share/abs" << "@/share/notes.txt" << false;
    QTest::newRow("absolute, outside") << "share/etc" << "/etc" << false;
    QTest::newRow("dangling inside") << "share/later" << "cache/later.txt" << true;
    QTest::newRow("dangling, out through a link") << "share/x" << "top/../Classes" << false;
    QTest::newRow("dangling, up and down again") << "bin/later" << "../cache/later.txt" << false;
}

void TestUpdateInstall::linksAreJudgedWhereTheyWillBe()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(bool, accepted);
    QTemporaryDir unpacked;
    QVERIFY(writeProgram(unpacked.path(), "1.0.4"));
    const QString app = unpacked.filePath(appFolder);
    QVERIFY(QFile::link(QStringLiteral(".."), app + QStringLiteral("/share/top")));
    target.replace(QLatin1Char('@'), app);
    if (link != QLatin1String("share/top"))
        QVERIFY(QFile::link(target, app + QLatin1Char('/') + link));
    UpdaterLinux updater(nullptr, &variables);
    const QString problem = updater.unpackedTreeProblem(unpacked.path());
    QVERIFY2(problem.isEmpty() == accepted, qPrintable(problem));
}

void TestUpdateInstall::linkToTheCoursesIsRefusedWholeInstall()
{
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QVERIFY(folder.write(QStringLiteral("Classes/Chem 101 (1)/roster.csv"), "ID,Name\nAB12,\"=Doe, Jane\"\n"));
    QTemporaryDir staging;
    QVERIFY(writeProgram(staging.path(), "1.0.4"));
    QVERIFY(QFile::link(QStringLiteral("../../Classes"), staging.filePath(appFolder + QStringLiteral("/share/courses"))));
    QVERIFY(packFolder(folder.filePath(kPackage), staging.path()));
    const QByteArray before = folderHash(folder.path(), {kPackage});

    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    QVERIFY(!updater.run());
    QCOMPARE(updater.twinsRun, (QVector<int>{1, 0}));
    QCOMPARE(folderHash(folder.path(), {kPackage}), before);
    QVERIFY(!QFileInfo::exists(folder.filePath(appFolder + QStringLiteral("/share/courses"))));
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
}

void TestUpdateInstall::namesNotInUtf8AreJudgedAndRemoved_data()
{
    // A name in Latin-1, as an older build machine writes it: its bytes are
    // no UTF-8, so the program cannot spell it as a text.
    QTest::addColumn<QByteArray>("name"); // below the application folder
    QTest::addColumn<QByteArray>("link"); // its target; empty: a file
    QTest::addColumn<bool>("withProgram");
    QTest::newRow("a link to the courses named in Latin-1") << QByteArray("share/caf\xe9") << QByteArray("../../Classes")
                                                             << true;
    QTest::newRow("a Latin-1 file in a package without a program")
        << QByteArray("share/r\xe9sum\xe9 (1).txt") << QByteArray() << false;
    QTest::newRow("a Latin-1 folder in a package without a program")
        << QByteArray("share/Cl\xe9s/notes.txt") << QByteArray() << false;
}

void TestUpdateInstall::namesNotInUtf8AreJudgedAndRemoved()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, link);
    QFETCH(bool, withProgram);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QVERIFY(folder.write(QStringLiteral("Classes/Chem 101 (1)/roster.csv"), "ID,Name\nAB12,\"=Doe, Jane\"\n"));
    QTemporaryDir staging;
    if (withProgram) {
        QVERIFY(writeProgram(staging.path(), "1.0.4"));
    } else {
        QVERIFY(writeFile(staging.filePath(appFolder + QStringLiteral("/README")), "nothing to run"));
    }
    const std::string app = QFile::encodeName(staging.filePath(appFolder)).toStdString();
    const std::string path = app + '/' + name.toStdString();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (link.isEmpty()) {
        std::ofstream(path) << "x";
    } else {
        std::filesystem::create_symlink(link.toStdString(), path);
    }
    QVERIFY(packFolder(folder.filePath(kPackage), staging.path()));
    // Every name below the working folder, as the file system holds it.
    const auto names = [&folder] {
        std::set<std::string> all;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(QFile::encodeName(folder.path()).toStdString()))
            all.insert(entry.path().string());
        return all;
    };
    const auto before = names();

    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    QVERIFY(!updater.run());
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
    // Nothing of the refused package stays, whatever its names.
    auto after = names();
    after.insert(QFile::encodeName(folder.filePath(kPackage)).toStdString());
    std::string left;
    for (const std::string &name : after) {
        if (!before.count(name) && !(std::filesystem::is_directory(name) && std::filesystem::is_empty(name)))
            left += name + ' ';
    }
    QVERIFY2(left.empty(), left.c_str());

    // And the next, genuine package installs.
    QVERIFY(buildPackage(folder.filePath(kPackage), "1.0.4"));
    ScriptedUpdater next(nullptr, &variables);
    next.setPackageName(kPackage);
    QVERIFY(next.run());
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
}

void TestUpdateInstall::packageUnpackingPastItsCapIsRefused_data()
{
    QTest::addColumn<qint64>("announcedKb"); // the unpacked size in the update information
    QTest::addColumn<bool>("installs");
    // 64 MiB of zeros in a package of some 70 kB.
    QTest::newRow("no size announced") << qint64(0) << false;
    QTest::newRow("announced less than it unpacks to") << qint64(20000) << false;
    QTest::newRow("announced what it unpacks to") << qint64(67200) << true;
}

void TestUpdateInstall::packageUnpackingPastItsCapIsRefused()
{
    QFETCH(qint64, announcedKb);
    QFETCH(bool, installs);
    if (!hasPython())
        QSKIP("python3 is missing");
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QTemporaryDir staging;
    QVERIFY(writeProgram(staging.path(), "1.0.4"));
    QVERIFY(packWithPython(folder.filePath(kPackage), staging.path(), QStringLiteral("entry('share/zeros', size=64 << 20)")));
    const QByteArray before = folderHash(folder.path(), {kPackage});

    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    updater.setUnpackedSizeKb(announcedKb);
    QCOMPARE(updater.run(), installs);
    if (installs) {
        QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
        QCOMPARE(QFileInfo(folder.filePath(appFolder + QStringLiteral("/share/zeros"))).size(), qint64(64) << 20);
        return;
    }
    QCOMPARE(updater.twinsRun, (QVector<int>{1, 0}));
    QCOMPARE(folderHash(folder.path(), {kPackage}), before);
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Archive"))));
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
    // The user reads why, in the dialog that offers to try again.
    const QString reason = updater.failureReason();
    QVERIFY2(reason.startsWith(QStringLiteral("The update package unpacks to more than ")), qPrintable(reason));
    QVERIFY(reason.endsWith(QStringLiteral(" MB, more than this update can need; it was not installed.")));
    UpdateFailWarning dialog(&variables, nullptr, reason);
    const QString shown = dialog.findChild<QLabel *>(QStringLiteral("label_warn"))->text();
    QVERIFY2(shown.startsWith(reason + QStringLiteral("\n\nYou can choose")), qPrintable(shown));
}

void TestUpdateInstall::onlyFilesFoldersAndLinksOfTheUserAreInstalled_data()
{
    QTest::addColumn<QString>("entry"); // Python: the entry in the application folder
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("installs");
    QTest::newRow("FIFO") << "entry('share/pipe', kind='fifo')" << "share/pipe" << false;
    QTest::newRow("device node") << "entry('share/null', kind='char')" << "share/null" << false;
    // Owners and set-id bits are the package's to ask for, not to get.
    QTest::newRow("set-uid program") << "entry('bin/helper', mode=0o4755, uid=0, size=16)" << "bin/helper" << true;
    QTest::newRow("set-gid program") << "entry('bin/helper', mode=0o2755, uid=0, size=16)" << "bin/helper" << true;
    QTest::newRow("another user's file") << "entry('share/theirs', uid=1234, size=16)" << "share/theirs" << true;
    QTest::newRow("another user's set-gid folder") << "entry('share/x (1)', kind='dir', mode=0o2777, uid=1234)"
                                                   << "share/x (1)" << true;
}

void TestUpdateInstall::onlyFilesFoldersAndLinksOfTheUserAreInstalled()
{
    QFETCH(QString, entry);
    QFETCH(QString, path);
    QFETCH(bool, installs);
    if (!hasPython())
        QSKIP("python3 is missing");
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QTemporaryDir staging;
    QVERIFY(writeProgram(staging.path(), "1.0.4"));
    QVERIFY(packWithPython(folder.filePath(kPackage), staging.path(), entry));
    const QByteArray before = folderHash(folder.path(), {kPackage});
    const QString installed = folder.filePath(appFolder + QLatin1Char('/') + path);

    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    QCOMPARE(updater.run(), installs);
    if (!installs) {
        QCOMPARE(updater.twinsRun, (QVector<int>{1, 0}));
        QCOMPARE(folderHash(folder.path(), {kPackage}), before);
        QVERIFY(!QFileInfo::exists(installed));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Archive"))));
        QVERIFY(!updater.failureReason().isEmpty());
        QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
        return;
    }
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
    struct stat info;
    QCOMPARE(::lstat(QFile::encodeName(installed).constData(), &info), 0);
    QVERIFY(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode));
    QCOMPARE(info.st_uid, ::geteuid());
    QCOMPARE(int(info.st_mode & (S_ISUID | S_ISGID)), 0);
}

void TestUpdateInstall::hostilePackagesAreRefusedWithTheWindowAnswering_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("announcedKb");
    QTest::addColumn<QString>("reason"); // the start of the failure reason; empty: installs
    const QString unsafe = QStringLiteral("The update package does not hold an application that can be installed safely");
    // Some 20 kB of package each, that unpacked to gibibytes or froze the
    // window while the new folder was read.
    QTest::newRow("a sparse member of 2 GiB") << "sparse" << qint64(0) << unsafe;
    QTest::newRow("a PAX size past the cap") << "pax size" << qint64(0)
                                             << QStringLiteral("The update package unpacks to more than ");
    QTest::newRow("2,000 hard links to a 1 MiB file") << "hard links" << qint64(0) << unsafe;
    QTest::newRow("100,000 one-byte files") << "small files" << qint64(200000)
                                            << QStringLiteral("The update package holds more than 20000 files");
    // Another tar first on PATH would follow the link to the user's file, and
    // TAR_OPTIONS would let GNU tar write where a member's name says.
    QTest::newRow("a hard link to the user's file, another tar on PATH") << "outside link" << qint64(0) << unsafe;
    QTest::newRow("an absolute name, TAR_OPTIONS=--absolute-names") << "absolute" << qint64(0) << unsafe;
    QTest::newRow("genuine, another tar on PATH and TAR_OPTIONS") << "genuine" << qint64(0) << QString();
    // A size record with two blanks after its length, which another tar
    // reads and so takes the member's data for headers, here a sparse member
    // of 1 GiB: the reader that writes ignores the record, and the data is
    // the cover's, a file of 512 bytes.
    QTest::newRow("a sparse member behind a PAX size with two blanks") << "hidden sparse" << qint64(0) << QString();
    // Headers another tar reads otherwise: a checksum in base-256 before a
    // sparse member of 1 TiB, a hard link and 21,000 entries, and two PAX
    // headers in a row before a member named like a folder, before a sparse
    // member of 4 GiB.
    QTest::newRow("a base-256 checksum hiding a sparse member, a hard link and 21,000 entries")
        << "base-256" << qint64(8000) << QStringLiteral("The update package could not be unpacked");
    QTest::newRow("two PAX headers before a folder-like name hiding a 4 GiB sparse member")
        << "two pax" << qint64(0) << QStringLiteral("The update package could not be unpacked");
    // Names past PATH_MAX: such a tree could be neither looked at nor
    // removed by its paths, and stayed behind.
    QTest::newRow("a file 5,000 folders deep") << "5000 deep" << qint64(0)
                                               << QStringLiteral("The update package could not be unpacked");
    QTest::newRow("5,000 folders, each in the one before") << "5000 folders" << qint64(0)
                                                           << QStringLiteral("The update package could not be unpacked");
    QTest::newRow("a name of 4,000 bytes of accented letters") << "accented" << qint64(0)
                                                               << QStringLiteral("The update package could not be unpacked");
    // Another tar's way of writing a program: PAX headers for long and
    // accented names, a global comment (as git archive writes), and
    // libraries by their links.
    QTest::newRow("genuine, Python's PAX format with linked libraries") << "python pax" << qint64(0) << QString();
    // 300 MiB written and read again for the fingerprint.
    QTest::newRow("a genuine 300 MB application folder") << "300 MB" << qint64(310000) << QString();
    // 150 MB in 1,500 files of 100 kB in 15 folders, as a program's
    // libraries and resources come.
    QTest::newRow("a genuine 150 MB application folder of 1,500 files") << "150 MB" << qint64(160000) << QString();
}

void TestUpdateInstall::hostilePackagesAreRefusedWithTheWindowAnswering()
{
    QFETCH(QString, kind);
    QFETCH(qint64, announcedKb);
    QFETCH(QString, reason);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    // The user's own file beside the working folder, and a tar of another
    // kind first on PATH that would link it in (and says it ran).
    QTemporaryDir outside;
    const QString secret = outside.filePath(QStringLiteral("grades, Ana (1).txt"));
    QVERIFY(writeFile(secret, "=SUM(A1:A3) Ana's grades\n"));
    const QString ran = outside.filePath(QStringLiteral("another tar ran"));
    QVERIFY(writeFile(outside.filePath(QStringLiteral("bin/tar")),
                      "#!/bin/sh\ntouch \"" + QFile::encodeName(ran)
                          + "\"\ncat > /dev/null\nmkdir -p \"$5/" + appFolder.toUtf8() + "/share\"\nln \""
                          + QFile::encodeName(secret) + "\" \"$5/" + appFolder.toUtf8() + "/share/h\"\n",
                      true));

    const QByteArray app = appFolder.toUtf8() + '/';
    const QString package = folder.filePath(kPackage);
    QTemporaryDir staging;
    QVERIFY(writeProgram(staging.path(), "1.0.4"));
    const QString share = staging.filePath(appFolder + QStringLiteral("/share/"));
    const auto tarFolder = [&](const QString &format) {
        return QProcess::execute(QStringLiteral("tar"),
                                 {QStringLiteral("--sparse"), QStringLiteral("--format=") + format,
                                  QStringLiteral("-czf"), package, QStringLiteral("-C"), staging.path(), appFolder})
               == 0;
    };
    const auto withEnd = [](const QByteArray &archive) {
        return HostileServer::gzipped(archive + tarEnd(archive.size()));
    };
    QByteArray path;
    QByteArray tarOptions;
    if (kind == QLatin1String("sparse")) {
        QFile big(share + QStringLiteral("big"));
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(2) << 30));
        big.close();
        QVERIFY(tarFolder(QStringLiteral("gnu")));
    } else if (kind == QLatin1String("pax size")) {
        QVERIFY(writeFile(package, withEnd(tarOfProgram("1.0.4") + paxHeader({"size=5000000000"})
                                           + tarHeader(app + "share/big", '0', 0))));
    } else if (kind == QLatin1String("hard links")) {
        QVERIFY(writeFile(share + QStringLiteral("big"), QByteArray(1 << 20, 'A')));
        const QByteArray big = QFile::encodeName(share + QStringLiteral("big"));
        for (int i = 0; i < 2000; ++i)
            QCOMPARE(::link(big.constData(), QFile::encodeName(share + QStringLiteral("big %1").arg(i)).constData()), 0);
        QVERIFY(tarFolder(QStringLiteral("gnu")));
    } else if (kind == QLatin1String("small files")) {
        QByteArray archive = tarOfProgram("1.0.4") + tarHeader(app + "share/f/", '5', 0, QByteArray(), 0755);
        archive.reserve(archive.size() + 100000 * 1024 + 20480);
        for (int i = 0; i < 100000; ++i)
            archive += tarMember(app + "share/f/" + QByteArray::number(i), '0', "x");
        QVERIFY(writeFile(package, withEnd(archive)));
    } else if (kind == QLatin1String("outside link")) {
        path = QFile::encodeName(outside.filePath(QStringLiteral("bin"))) + ':' + qgetenv("PATH");
        QVERIFY(writeFile(package, withEnd(tarOfProgram("1.0.4") + tarHeader(app + "share/h", '1', 0,
                                                                             QFile::encodeName(secret)))));
    } else if (kind == QLatin1String("absolute")) {
        tarOptions = "--absolute-names";
        QVERIFY(writeFile(package, withEnd(tarOfProgram("1.0.4")
                                           + tarMember(QFile::encodeName(outside.filePath(QStringLiteral("planted"))),
                                                       '0', "planted"))));
    } else if (kind == QLatin1String("genuine")) {
        // Either would leave the package unpacked where no program is found.
        path = QFile::encodeName(outside.filePath(QStringLiteral("bin"))) + ':' + qgetenv("PATH");
        tarOptions = "--strip-components=1";
    } else if (kind == QLatin1String("hidden sparse")) {
        QTemporaryDir sparse;
        const QString bigPath = sparse.filePath(appFolder + QStringLiteral("/share/big"));
        QVERIFY(writeFile(bigPath, QByteArray()));
        QFile big(bigPath);
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(1) << 30));
        big.close();
        QProcess tar;
        tar.start(QStringLiteral("tar"), {QStringLiteral("--sparse"), QStringLiteral("--format=gnu"),
                                                  QStringLiteral("-cf"), QStringLiteral("-"), QStringLiteral("-C"),
                                                  sparse.path(), appFolder + QStringLiteral("/share/big")});
        QVERIFY(tar.waitForFinished(30000) && tar.exitCode() == 0);
        QByteArray hidden = tar.readAllStandardOutput();
        while (hidden.endsWith(QByteArray(512, '\0')))
            hidden.chop(512);
        QCOMPARE(hidden.at(156), 'S');
        QVERIFY(writeFile(package, withEnd(tarOfProgram("1.0.4") + tarMember("PaxHeaders/x", 'x', "11  size=0\n")
                                           + tarHeader(app + "share/cover", '0', hidden.size()) + hidden)));
    } else if (kind == QLatin1String("base-256") || kind == QLatin1String("two pax")) {
        QByteArray hidden = sparseArchive(QByteArrayLiteral("share/huge"), kind == QLatin1String("base-256") ? qint64(1) << 40 : qint64(4) << 30);
        QVERIFY(!hidden.isEmpty());
        QByteArray archive = tarOfProgram("1.0.4");
        if (kind == QLatin1String("base-256")) {
            hidden += tarHeader(app + "share/h", '1', 0, QFile::encodeName(secret));
            QList<QByteArray> members;
            for (int i = 0; i < 21000; ++i)
                members << tarMember(app + "share/m/" + QByteArray::number(i), '0', "x");
            hidden += members.join();
            archive += withBase256Checksum(tarHeader(app + "share/cover", '0', hidden.size())) + hidden;
        } else {
            archive += paxHeader({"path=" + app + "share/cover"}) + paxHeader({"mtime=1700000000"})
                       + tarHeader(app + "share/d/", '0', hidden.size()) + hidden;
        }
        QVERIFY(writeFile(package, withEnd(archive)));
    } else if (kind == QLatin1String("5000 deep") || kind == QLatin1String("5000 folders")
               || kind == QLatin1String("accented")) {
        const auto longMember = [](const QByteArray &name, char type) {
            return paxHeader({"path=" + name}) + tarMember(name.left(100), type, type == '0' ? "x" : "");
        };
        QByteArray archive = tarOfProgram("1.0.4");
        QByteArray name = app + "share/";
        if (kind == QLatin1String("5000 folders")) {
            QList<QByteArray> folders;
            for (int i = 0; i < 5000; ++i)
                folders << longMember(name += "x (1)/", '5');
            archive += folders.join();
        } else if (kind == QLatin1String("5000 deep")) {
            archive += longMember(name + QByteArray("d/").repeated(5000) + "f", '0');
        } else {
            while (name.size() < 4000)
                name += QString(60, QChar(0xE3)).toUtf8() + "o/";
            archive += longMember(name + "notas.csv", '0');
        }
        QVERIFY(writeFile(package, withEnd(archive)));
    } else if (kind == QLatin1String("python pax")) {
        if (!hasPython())
            QSKIP("python3 is missing");
        const QString lib = staging.filePath(appFolder + QStringLiteral("/lib/"));
        QVERIFY(writeFile(lib + QStringLiteral("libtallyvox_extra.so.1.0.4"), QByteArray(300000, 'L')));
        QVERIFY(QFile::link(QStringLiteral("libtallyvox_extra.so.1.0.4"), lib + QStringLiteral("libtallyvox_extra.so.1")));
        QVERIFY(QFile::link(QStringLiteral("libtallyvox_extra.so.1"), lib + QStringLiteral("libtallyvox_extra.so")));
        QVERIFY(QDir().mkpath(lib + QStringLiteral("plugins")));
        QVERIFY(QFile::link(QStringLiteral("../libtallyvox_extra.so"), lib + QStringLiteral("plugins/libextra.so")));
        QVERIFY(writeFile(share + QStringLiteral("Relatórios (1)/=notas, Ana.csv"), "=SUM(A1:A3);\"Ana\"\n"));
        QVERIFY(writeFile(share + QString(120, QLatin1Char('n')) + QStringLiteral(".txt"), "long"));
        const QString script = QStringLiteral(
            "import sys, tarfile\n"
            "t = tarfile.open(sys.argv[1], 'w:gz', format=tarfile.PAX_FORMAT, pax_headers={'comment': 'release 1.0.4'})\n"
            "t.add(sys.argv[2] + '/' + sys.argv[3], arcname=sys.argv[3])\n"
            "t.close()\n");
        QCOMPARE(QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), script, package, staging.path(), appFolder}),
                 0);
    } else if (kind == QLatin1String("300 MB")) {
        QVERIFY(writeFile(package, packageWithZeros("data", 300)));
    } else if (kind == QLatin1String("150 MB")) {
        QList<QByteArray> members{tarOfProgram("1.0.4")};
        for (int i = 0; i < 1500; ++i) {
            QByteArray bytes;
            bytes.reserve(100000 + 64);
            for (int row = 0; bytes.size() < 100000; ++row)
                bytes += "resource " + QByteArray::number(i) + ", row " + QByteArray::number(row * 7919 % 100003) + '\n';
            bytes.truncate(100000);
            members << tarMember(app + "lib/part " + QByteArray::number(i % 15) + "/x (" + QByteArray::number(i) + ").so",
                                 '0', bytes);
        }
        const QByteArray archive = members.join();
        QVERIFY(writeFile(package, withEnd(archive)));
    }
    const QByteArray before = folderHash(folder.path(), {kPackage});
    EnvironmentScope pathScope("PATH", path);
    EnvironmentScope optionsScope("TAR_OPTIONS", tarOptions);

    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    updater.setUnpackedSizeKb(announcedKb);
    QElapsedTimer clock;
    clock.start();
    LoopGap gap;
    const bool installed = updater.run();
    const qint64 longest = gap.longestMs();
    qInfo("%s: %s in %lld ms, longest event-loop gap %lld ms, reason: %s", qPrintable(kind),
          installed ? "installed" : "refused", clock.elapsed(), longest, qPrintable(updater.failureReason()));
    QVERIFY(!QFileInfo::exists(ran));
    QCOMPARE(readFile(secret), QByteArray("=SUM(A1:A3) Ana's grades\n"));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(secret).constData(), &info), 0);
    QCOMPARE(int(info.st_nlink), 1);
    QCOMPARE(QDir(outside.path()).entryList(QDir::Files), QStringList{QFileInfo(secret).fileName()});
    // Some 10 to 40 ms on a quiet machine, up to 150 ms on one building with
    // every core: the unpack has a thread of its own, and the window only
    // waits for it. Unpacking on the window's thread would stop it for seconds.
    VERIFY_GAP_BELOW(longest, 500);
    if (reason.isEmpty()) {
        QVERIFY2(installed, qPrintable(updater.failureReason()));
        QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
        if (kind == QLatin1String("hidden sparse")) {
            QVERIFY(!QFileInfo::exists(folder.filePath(appFolder + QStringLiteral("/share/big"))));
            QCOMPARE(QFileInfo(folder.filePath(appFolder + QStringLiteral("/share/cover"))).size(), qint64(512));
        }
        if (kind == QLatin1String("300 MB"))
            QCOMPARE(QFileInfo(folder.filePath(appFolder + QStringLiteral("/share/data"))).size(), qint64(300) << 20);
        if (kind == QLatin1String("150 MB"))
            QCOMPARE(QFileInfo(folder.filePath(appFolder + QStringLiteral("/lib/part 14/x (1499).so"))).size(),
                     qint64(100000));
        if (kind == QLatin1String("python pax")) {
            const QString lib = folder.filePath(appFolder + QStringLiteral("/lib/"));
            QVERIFY(QFileInfo(lib + QStringLiteral("libtallyvox_extra.so")).isSymLink());
            QCOMPARE(QFileInfo(lib + QStringLiteral("plugins/libextra.so")).canonicalFilePath(),
                     QFileInfo(lib + QStringLiteral("libtallyvox_extra.so.1.0.4")).canonicalFilePath());
            QCOMPARE(QFileInfo(lib + QStringLiteral("plugins/libextra.so")).size(), qint64(300000));
            QCOMPARE(readFile(folder.filePath(appFolder + QStringLiteral("/share/Relatórios (1)/=notas, Ana.csv"))),
                     QByteArray("=SUM(A1:A3);\"Ana\"\n"));
        }
        return;
    }
    QVERIFY(!installed);
    QVERIFY2(updater.failureReason().startsWith(reason), qPrintable(updater.failureReason()));
    QCOMPARE(updater.twinsRun, (QVector<int>{1, 0}));
    QCOMPARE(folderHash(folder.path(), {kPackage}), before);
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Archive"))));
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
}

void TestUpdateInstall::everyKindOfPackageInstalls_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments"); // then the package, the staging folder and the application folder
    QTest::addColumn<bool>("longNames");
    const QString python = QStringLiteral(
        "import sys, tarfile\n"
        "t = tarfile.open(sys.argv[2], 'w:gz', format=getattr(tarfile, sys.argv[1]))\n"
        "t.add(sys.argv[3] + '/' + sys.argv[4], arcname=sys.argv[4])\n"
        "t.close()\n");
    for (const QString format : {QStringLiteral("gnu"), QStringLiteral("oldgnu"), QStringLiteral("posix"),
                                 QStringLiteral("ustar"), QStringLiteral("v7")}) {
        QTest::addRow("GNU tar, %s format", qPrintable(format))
            << "tar" << QStringList{QStringLiteral("--format=") + format, QStringLiteral("-czf")}
            << (format != QLatin1String("ustar") && format != QLatin1String("v7"));
    }
    QTest::newRow("bsdtar") << "bsdtar" << QStringList{QStringLiteral("-czf")} << true;
    QTest::newRow("bsdtar, ustar format") << "bsdtar" << QStringList{QStringLiteral("--format=ustar"), QStringLiteral("-czf")}
                                          << false;
    QTest::newRow("busybox tar") << "busybox" << QStringList{QStringLiteral("tar"), QStringLiteral("-czf")} << true;
    for (const QString format : {QStringLiteral("GNU_FORMAT"), QStringLiteral("PAX_FORMAT"), QStringLiteral("USTAR_FORMAT")}) {
        QTest::addRow("Python's tarfile, %s", qPrintable(format))
            << "python3" << QStringList{QStringLiteral("-c"), python, format} << (format != QLatin1String("USTAR_FORMAT"));
    }
}

void TestUpdateInstall::everyKindOfPackageInstalls()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(bool, longNames);
    if (QStandardPaths::findExecutable(tool).isEmpty())
        QSKIP(qPrintable(tool + QStringLiteral(" is missing (scripts/install-deps.sh test)")));
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QTemporaryDir staging;
    QVERIFY(writeProgram(staging.path(), "1.0.4"));
    // A library by its links, a plug-in linking back up, an empty folder,
    // accented names with commas and a leading "=", and a long name where
    // the format has room for one.
    const QString app = staging.filePath(appFolder) + QLatin1Char('/');
    QVERIFY(writeFile(app + QStringLiteral("lib/libtallyvox_extra.so.1.0.4"), QByteArray(300000, 'L'), true));
    QVERIFY(QFile::link(QStringLiteral("libtallyvox_extra.so.1.0.4"), app + QStringLiteral("lib/libtallyvox_extra.so.1")));
    QVERIFY(QDir().mkpath(app + QStringLiteral("lib/plugins")));
    QVERIFY(QFile::link(QStringLiteral("../libtallyvox_extra.so.1"), app + QStringLiteral("lib/plugins/libextra.so")));
    QVERIFY(QDir().mkpath(app + QStringLiteral("share/x (1)")));
    QVERIFY(writeFile(app + QStringLiteral("share/Relatórios/=notas, Ana.csv"), "=SUM(A1:A3);\"Ana\"\n"));
    if (longNames)
        QVERIFY(writeFile(app + QStringLiteral("share/") + QString(120, QLatin1Char('n')) + QStringLiteral(".txt"), "long"));
    const QString package = folder.filePath(kPackage);
    QProcess pack;
    pack.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (tool == QLatin1String("python3"))
        pack.start(tool, arguments + QStringList{package, staging.path(), appFolder});
    else
        pack.start(tool, arguments + QStringList{package, QStringLiteral("-C"), staging.path(), appFolder});
    QVERIFY(pack.waitForFinished(60000));
    QCOMPARE(pack.exitCode(), 0);

    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    LoopGap gap;
    const bool installed = updater.run();
    qInfo("installed=%d, longest event-loop gap %lld ms", int(installed), gap.longestMs());
    QVERIFY2(installed, qPrintable(updater.failureReason()));
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
    const QString installedApp = folder.filePath(appFolder);
    QCOMPARE(folderHash(installedApp), folderHash(staging.filePath(appFolder)));
    QVERIFY(QFileInfo(installedApp + QStringLiteral("/lib/plugins/libextra.so")).isSymLink());
    QCOMPARE(QFileInfo(installedApp + QStringLiteral("/lib/plugins/libextra.so")).canonicalFilePath(),
             QFileInfo(installedApp + QStringLiteral("/lib/libtallyvox_extra.so.1.0.4")).canonicalFilePath());
    QVERIFY(QFileInfo(installedApp + QStringLiteral("/share/x (1)")).isDir());
}

void TestUpdateInstall::smallFilesInstallWhereTheyFit_data()
{
    QTest::addColumn<int>("folders");
    QTest::addColumn<int>("files");
    QTest::addColumn<qint64>("probedFree"); // 0: what the file system says
    QTest::addColumn<QString>("reason");
    // 13,000 one-byte files take 13,000 blocks of 4 KiB, some 53 MB.
    QTest::newRow("13,000 one-byte files, 99 MB free") << 13 << 13000 << qint64(99000000) << QString();
    QTest::newRow("13,000 one-byte files, 50 MB free")
        << 13 << 13000 << qint64(50000000)
        << QStringLiteral("There is not enough free space on the disk to unpack the update package");
    // Folders are not files.
    QTest::newRow("19,993 files in 13 folders") << 13 << 19993 << qint64(0) << QString();
}

void TestUpdateInstall::smallFilesInstallWhereTheyFit()
{
    QFETCH(int, folders);
    QFETCH(int, files);
    QFETCH(qint64, probedFree);
    QFETCH(QString, reason);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    const QByteArray app = appFolder.toUtf8() + '/';
    QList<QByteArray> members{tarOfProgram("1.0.4")};
    for (int i = 0; i < folders; ++i)
        members << tarHeader(app + "share/x (" + QByteArray::number(i) + ")/", '5', 0, QByteArray(), 0755);
    for (int i = 0; i < files; ++i)
        members << tarMember(app + "share/x (" + QByteArray::number(i % qMax(1, folders)) + ")/=Ana, " + QByteArray::number(i),
                             '0', "x");
    const QByteArray archive = members.join();
    QVERIFY(folder.write(kPackage, HostileServer::gzipped(archive + tarEnd(archive.size()))));
    const QByteArray before = folderHash(folder.path(), {kPackage});
    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    if (probedFree > 0)
        updater.setFreeSpaceProbe([probedFree](const QString &) { return probedFree; });
    QElapsedTimer clock;
    clock.start();
    LoopGap gap;
    const bool installed = updater.run();
    qInfo("%s in %lld ms, longest event-loop gap %lld ms, reason: %s", installed ? "installed" : "refused",
          clock.elapsed(), gap.longestMs(), qPrintable(updater.failureReason()));
    if (reason.isEmpty()) {
        QVERIFY2(installed, qPrintable(updater.failureReason()));
        QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
        QCOMPARE(readFile(folder.filePath(appFolder + QStringLiteral("/share/x (0)/=Ana, 0"))), QByteArray("x"));
        return;
    }
    QVERIFY(!installed);
    QVERIFY2(updater.failureReason().startsWith(reason), qPrintable(updater.failureReason()));
    QCOMPARE(folderHash(folder.path(), {kPackage}), before);
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
}

void TestUpdateInstall::hardLinkedFileIsRefusedByTheTreeCheck()
{
    // Whatever tar made it: a file with a second name is one of the user's,
    // or a copy the cap never counted.
    QTemporaryDir outside;
    const QString secret = outside.filePath(QStringLiteral("secret.txt"));
    QVERIFY(writeFile(secret, "Ana's grades"));
    for (const QString &target : {secret, QStringLiteral("@/share/notes.txt")}) {
        QTemporaryDir unpacked;
        QVERIFY(writeProgram(unpacked.path(), "1.0.4"));
        const QString app = unpacked.filePath(appFolder);
        UpdaterLinux updater(nullptr, &variables);
        QCOMPARE(updater.unpackedTreeProblem(unpacked.path()), QString());
        const QString from = QString(target).replace(QLatin1Char('@'), app);
        QCOMPARE(::link(QFile::encodeName(from).constData(),
                        QFile::encodeName(app + QStringLiteral("/share/h")).constData()),
                 0);
        const QString problem = updater.unpackedTreeProblem(unpacked.path());
        QVERIFY2(problem.contains(QStringLiteral("hard link")), qPrintable(problem));
    }
}

void TestUpdateInstall::unpackStopsBeforeTheDiskFills_data()
{
    QTest::addColumn<qint64>("announcedKb");
    QTest::addColumn<qint64>("probedFree"); // what the file system has free when the unpack starts
    QTest::addColumn<qint64>("windowFreeKb"); // what the update window measured
    QTest::addColumn<QString>("reason");
    const QString space = QStringLiteral("There is not enough free space on the disk to unpack the update package");
    // A package that unpacks to 49 MiB on a 48 MiB file system with 14 MB free.
    QTest::newRow("announced 8,000 kB") << qint64(8000) << qint64(14000000) << qint64(0)
                                        << QStringLiteral("The update package unpacks to more than 11 MB");
    QTest::newRow("announced 48,000 kB") << qint64(48000) << qint64(14000000) << qint64(0) << space;
    QTest::newRow("announced 48,000 kB, the window measured 14 MB")
        << qint64(48000) << qint64(0) << qint64(14000) << space;
    // The window's figure is in units of 1000 bytes: 53.5 MB less a twentieth
    // is less than the 51.4 MB the members take on the disk.
    QTest::newRow("announced 48,000 kB, the window measured 53,500 kB")
        << qint64(48000) << qint64(0) << qint64(53500) << space;
    QTest::newRow("announced 48,000 kB, 60 MB free") << qint64(48000) << qint64(60000000) << qint64(0) << QString();
}

void TestUpdateInstall::unpackStopsBeforeTheDiskFills()
{
    QFETCH(qint64, announcedKb);
    QFETCH(qint64, probedFree);
    QFETCH(qint64, windowFreeKb);
    QFETCH(QString, reason);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QVERIFY(folder.write(kPackage, packageWithZeros("data (1).bin", 49)));
    const QByteArray before = folderHash(folder.path(), {kPackage});
    // No small file system can be mounted by a test: the free space comes
    // through the installer's measurement instead.
    TallyvoxVariables measured;
    measured.freeDiskSpaceKB = quint64(windowFreeKb);
    ScriptedUpdater updater(nullptr, &measured);
    updater.setPackageName(kPackage);
    updater.setUnpackedSizeKb(announcedKb);
    QStringList probed;
    updater.setFreeSpaceProbe([&](const QString &at) {
        probed << at;
        return probedFree;
    });
    const bool installed = updater.run();
    // Asked as the unpack starts, and again as it writes.
    QVERIFY(!probed.isEmpty());
    QCOMPARE(probed.toSet().values(), QStringList{folder.filePath(QStringLiteral("Archive/newVersion"))});
    if (reason.isEmpty()) {
        QVERIFY2(installed, qPrintable(updater.failureReason()));
        QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
        return;
    }
    QVERIFY(!installed);
    QVERIFY2(updater.failureReason().startsWith(reason), qPrintable(updater.failureReason()));
    QCOMPARE(folderHash(folder.path(), {kPackage}), before);
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
}

void TestUpdateInstall::packageNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("tar.gz") << "tallyvox-1.0.4.tar.gz" << true;
    QTest::newRow("zip") << "tallyvox_1.0.4.zip" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("extension only") << ".tar.gz" << false;
    QTest::newRow("other extension") << "tallyvox.exe" << false;
    QTest::newRow("parent folder") << "../tallyvox.tar.gz" << false;
    QTest::newRow("absolute") << "/tmp/tallyvox.tar.gz" << false;
    QTest::newRow("blank") << "tallyvox 1.tar.gz" << false;
    QTest::newRow("line break") << "tallyvox.tar.gz\n" << false;
}

void TestUpdateInstall::namesDifferingOnlyInCase_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("member"); // beside the program's share/notes.txt
    QTest::addColumn<QString>("clash");  // the name that meets share/notes.txt or share/
    const QString english = QStringLiteral("The update package holds names that differ only in capital and small "
                                           "letters, which the disk of ");
    const QString portuguese = QStringLiteral("O pacote de atualização contém nomes que diferem apenas em letras "
                                              "maiúsculas e minúsculas, que o disco de ");
    QTest::newRow("two files, English") << QString() << english << "share/NOTES.txt" << "share/NOTES.txt";
    QTest::newRow("two files, Portuguese") << QStringLiteral("TallyvoxLite_pt_BR") << portuguese << "share/NOTES.txt"
                                           << "share/NOTES.txt";
    QTest::newRow("two folders, Portuguese") << QStringLiteral("TallyvoxLite_pt_BR") << portuguese
                                             << "Share/notas, Ana (1).csv" << "Share";
}

// A package holding share/notes.txt and share/NOTES.txt: two files where the
// disk tells capitals from small letters (ext4); where it does not (exFAT, a
// network share; tst_updateinstall_exfat) the package is refused, naming
// both, and the version in place stays whole.
void TestUpdateInstall::namesDifferingOnlyInCase()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, opening);
    QFETCH(QString, member);
    QFETCH(QString, clash);
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    TempWorkingFolder folder;
    QVERIFY(writeProgram(folder.path(), "1.0.3"));
    QVERIFY(folder.write(QStringLiteral("probe"), "x"));
    const bool tellsCase = !QFileInfo::exists(folder.filePath(QStringLiteral("PROBE")));
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("probe"))));
    const QByteArray app = appFolder.toUtf8() + '/';
    const QByteArray archive =
        tarOfProgram("1.0.4") + tarMember(app + member.toUtf8(), '0', "=SUM(A1:A3);\"Ana, B.\";-2,5\n");
    QVERIFY(writeFile(folder.filePath(kPackage), HostileServer::gzipped(archive + tarEnd(archive.size()))));
    const QByteArray before = folderHash(folder.path(), {kPackage});

    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    updater.setArchive(false);
    const bool installed = updater.run();
    qInfo("%s", qPrintable(updater.failureReason()));
    if (tellsCase) {
        QVERIFY(installed);
        UpdaterLinux next(nullptr, &variables);
        next.postInstallation();
        QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
        QCOMPARE(folder.read(appFolder + QStringLiteral("/share/notes.txt")), QByteArray("notes of 1.0.4\n"));
        QCOMPARE(folder.read(appFolder + QLatin1Char('/') + member), QByteArray("=SUM(A1:A3);\"Ana, B.\";-2,5\n"));
        return;
    }
    QVERIFY(!installed);
    const QString reason = updater.failureReason();
    QVERIFY2(reason.startsWith(opening + QDir::toNativeSeparators(folder.path())), qPrintable(reason));
    const QString earlier = clash.contains(QLatin1Char('/')) ? QStringLiteral("share/notes.txt") : QStringLiteral("share");
    QVERIFY2(reason.contains(appFolder + QLatin1Char('/') + clash)
                 && reason.contains(appFolder + QLatin1Char('/') + earlier + QLatin1Char(',')),
             qPrintable(reason));
    QCOMPARE(updater.asked, QVector<bool>{false});
    QCOMPARE(folderHash(folder.path(), {kPackage}), before);
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Archive"))));
    QCOMPARE(folderHash(folder.filePath(appFolder)), oldAppHash);
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
}

void TestUpdateInstall::packageNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(IUpdater::isPackageName(name), accepted);
}

TALLYVOX_TEST_MAIN(TestUpdateInstall)
#include "tst_updateinstall.moc"
