// What an installation does around the teacher's own steps: a working folder
// where the running version's archive name is taken (the teacher went back to
// it), a new version that does not start here, the rollback of a version of
// thousands of files, and a lock file that is not a file.

#include "foundation/tallyvoxvariables.h"
#include "support/installedcatalogue.h"
#include "support/tempworkingfolder.h"
#include "update/updaterlinux.h"
#include "updatefixture.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace updatefixture;

namespace {

const QString kPackage = QStringLiteral("tallyvox-1.0.4.tar.gz");
// The archive name of the running 1.0.3 while it is free. Once it is taken the tests expect the
// same name with "-2", then "-3".
const QString kArchived = QStringLiteral("Archive/Version_1.0.3_b4");

// The Linux installer with scripted answers to the failure dialogs, a record
// of the twins run, and the thread each named point was reached on.
class ScriptedUpdater : public UpdaterLinux
{
public:
    using UpdaterLinux::UpdaterLinux;

    // Taken from the front, one for each question. An empty list gives up, so a test that sets
    // nothing still gets an answer to every failure.
    QList<FailureChoice> answers; // then GiveUp
    // Step indexes in the order they were called, which lets a test check the order of the
    // rollback as well as its extent.
    QVector<int> twinsRun;
    // Holds one thread for each point: a point reached again replaces the earlier entry. The
    // pointers are only compared with the window's thread, never followed.
    QMap<QByteArray, QThread *> pointThreads;

protected:
    // The index is noted before the real step runs, so a step that fails is on record too, and the
    // rollback itself stays the one of UpdaterLinux.
    bool runRollbackStep(int index) override
    {
        twinsRun << index;
        return UpdaterLinux::runRollbackStep(index);
    }
    FailureChoice askAfterFailure(bool) override
    {
        return answers.isEmpty() ? FailureChoice::GiveUp : answers.takeFirst();
    }
    void reached(const char *point) override { pointThreads.insert(point, QThread::currentThread()); }
};

// The longest time this thread's event loop went without running a 5 ms
// timer while it was measured.
class LoopGap : public QObject
{
public:
    // Measuring begins on construction, so create it right before the call to be measured. The
    // timer fires only while this thread's event loop runs, and a blocked loop therefore shows as
    // a long distance between two ticks.
    LoopGap()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // With ticks at 5, 10 and 210 ms the distances are 5, 5 and 200, and m_longest ends at
            // 200.
            const qint64 now = m_clock.elapsed();
            m_longest = qMax(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start(5);
    }
    // The time since the last tick counts as well. With the last tick at 10 ms and a call at 300
    // ms the result is at least 290, though no tick has recorded that gap yet.
    qint64 longestMs() const { return qMax(m_longest, m_clock.elapsed() - m_last); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Version 1.0.3 installed, and the 1.0.4 package whose program starts as
// start says.
bool prepare(TempWorkingFolder &folder, Start start = Start::Confirms)
{
    // Needed only until the package is made: the folder is deleted on return, and what remains of
    // 1.0.4 is the package in the working folder.
    QTemporaryDir staging;
    // The && chain keeps the order: both programs are written before packing, and the first
    // failure ends it. Running the installed program last proves that the test starts from a
    // working 1.0.3.
    return writeProgram(folder.path(), "1.0.3") && writeProgram(staging.path(), "1.0.4", start)
           && packFolder(folder.filePath(kPackage), staging.path()) && runInstalled(folder.path()) == "1.0.3";
}

// An archive the teacher went back to: version 1.0.3 with a file of their own.
bool archiveTheTeacherKept(const TempWorkingFolder &folder, const QString &relative)
{
    // The extra file sets this archive apart from a plain 1.0.3, so an archive overwritten by the
    // running version shows in its hash. Its name has spaces, a comma, brackets and a leading "="
    // to try the handling of awkward names.
    return writeProgram(folder.filePath(relative), "1.0.3")
           && writeFile(folder.filePath(relative + QLatin1Char('/') + appFolder + QStringLiteral("/share/=notas, Ana (1).csv")),
                        "=SUM(A1:A3);\"Ana, B.\";-2;0\n");
}

} // namespace

// The tests share one pattern: prepare a folder, install in this process or in a helper that gets
// killed, then let a second updater act as the next program start. Hashes taken before and after
// show whether a version is whole and whether anything else in the folder was touched.
class TestUpdateRecovery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void goingBackToAnArchivedVersionKeepsItsArchive_data();
    void goingBackToAnArchivedVersionKeepsItsArchive();
    void killsWithTheArchiveNameTakenLeaveOneWholeVersion_data();
    void killsWithTheArchiveNameTakenLeaveOneWholeVersion();
    void newVersionThatDoesNotStartSaysWhy_data();
    void newVersionThatDoesNotStartSaysWhy();
    void killWhileTheFailureIsShownTakesTheKeptPackage();
    void tryAgainAfterAFailedStartInstallsTheKeptPackage_data();
    void tryAgainAfterAFailedStartInstallsTheKeptPackage();
    void rollbackOfThousandsOfFilesRunsBesideTheWindow();
    void oldVersionOfThousandsOfFilesGoesBesideTheNewWindow();
    void lockThatIsNotAFileNeverHoldsTheStart_data();
    void lockThatIsNotAFileNeverHoldsTheStart();

private:
    // Hashes of the application folder alone, for 1.0.3 here and 1.0.4 below. They come from other
    // temporary folders, so comparing with them relies on a hash that does not depend on where the
    // folder lies.
    QByteArray oldAppHash;
    QByteArray newAppHash;
    // One object serves all updaters made in this class, across tests and data rows. Only the
    // folders are new each time.
    TallyvoxVariables variables;
};

void TestUpdateRecovery::initTestCase()
{
    // A run said to be without the exchange that has it after all would
    // test the exchange only, and pass.
    if (qEnvironmentVariableIsEmpty("TALLYVOX_TEST_NOEXCHANGE"))
        return;
    // Both folders must exist, because an exchange with a missing one fails with a different error
    // and would say nothing about support for the flag.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a")) && QDir(dir.path()).mkdir(QStringLiteral("b")));
    // Cleared so that the value compared below cannot be left over from an earlier call.
    errno = 0;
    QCOMPARE(::renameat2(AT_FDCWD, QFile::encodeName(dir.filePath(QStringLiteral("a"))).constData(), AT_FDCWD,
                         QFile::encodeName(dir.filePath(QStringLiteral("b"))).constData(), RENAME_EXCHANGE),
             -1);
    QCOMPARE(errno, EINVAL);
}

// Qt Test calls this before each test function and each data row, so the two hashes are made
// afresh from newly written programs every time.
void TestUpdateRecovery::init()
{
    QTemporaryDir dir;
    QVERIFY(writeProgram(dir.path(), "1.0.3"));
    oldAppHash = folderHash(dir.filePath(appFolder));
    QTemporaryDir next;
    QVERIFY(writeProgram(next.path(), "1.0.4"));
    newAppHash = folderHash(next.filePath(appFolder));
}

void TestUpdateRecovery::goingBackToAnArchivedVersionKeepsItsArchive_data()
{
    QTest::addColumn<bool>("archive");
    QTest::addColumn<QStringList>("taken"); // archives already in "Archive"
    QTest::addColumn<QString>("expected");  // where the running version goes
    const QStringList once{kArchived};
    // With both names taken the next free one ends in "-3", which catches a search that stops
    // after its first alternative.
    const QStringList twice{kArchived, kArchived + QStringLiteral("-2")};
    QTest::newRow("archived") << true << once << kArchived + QStringLiteral("-2");
    // The old version gets a free name even when it is not to be kept: it waits there until the
    // next start removes it, and must not land in the teacher's archive meanwhile.
    QTest::newRow("not archived") << false << once << kArchived + QStringLiteral("-2");
    QTest::newRow("archived, back twice") << true << twice << kArchived + QStringLiteral("-3");
}

void TestUpdateRecovery::goingBackToAnArchivedVersionKeepsItsArchive()
{
    QFETCH(bool, archive);
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QMap<QString, QByteArray> before;
    for (const QString &earlier : taken) {
        QVERIFY(archiveTheTeacherKept(folder, earlier));
        // Hashed before the update runs, so the comparison at the end covers the installation and
        // the next start together.
        before.insert(earlier, folderHash(folder.filePath(earlier)));
    }

    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    updater.setArchive(archive);
    QVERIFY2(updater.run(), qPrintable(updater.failureReason()));
    // versionFolder() gives the bare folder name, while expected is a path below the working
    // folder, hence the fileName().
    QCOMPARE(updater.versionFolder(), QFileInfo(expected).fileName());
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));

    // A second updater plays the first start of the new version, which finishes the update. It
    // knows of the installation only through the files in the folder.
    UpdaterLinux next(nullptr, &variables);
    next.postInstallation();
    QVERIFY(!next.updating());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(folderHash(folder.filePath(it.key())), it.value());
    if (archive) {
        // Only the application folder is compared, since oldAppHash covers no more than that. The
        // next check then runs the archived program to show that it is still usable.
        QCOMPARE(folderHash(folder.filePath(expected + QLatin1Char('/') + appFolder)), oldAppHash);
        QCOMPARE(runInstalled(folder.filePath(expected)), QByteArray("1.0.3"));
    } else {
        QVERIFY(!QFileInfo::exists(folder.filePath(expected)));
    }
    // The count catches folders no other check names, such as a leftover unpacking folder.
    // Archived with one name taken it is 1 + 1 = 2, not archived 1 + 0 = 1.
    QCOMPARE(QDir(folder.filePath(QStringLiteral("Archive"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
             taken.size() + (archive ? 1 : 0));
}

void TestUpdateRecovery::killsWithTheArchiveNameTakenLeaveOneWholeVersion_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("newVersion"); // in place once settled
    // These points lie before the commitment, so settling must bring back 1.0.3, even at
    // "confirmed", where the new version has already started.
    for (const char *point : {"journal written", "flag written", "unpacked", "confirmed"})
        QTest::addRow("%s", point) << QString::fromLatin1(point) << false;
    // From "committing" on the new version wins: a kill here must be settled forwards to 1.0.4,
    // with the old version archived.
    for (const char *point : {"committing", "exchanged", "archived"})
        QTest::addRow("%s", point) << QString::fromLatin1(point) << true;
}

void TestUpdateRecovery::killsWithTheArchiveNameTakenLeaveOneWholeVersion()
{
    QFETCH(QString, point);
    QFETCH(bool, newVersion);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QVERIFY(archiveTheTeacherKept(folder, kArchived));
    const QByteArray earlier = folderHash(folder.filePath(kArchived));

    QProcess helper;
    // The installation runs in a process of its own, so that being killed at the named point ends
    // the helper and not the test.
    helper.start(QStringLiteral(UPDATE_KILL_HELPER), {folder.path(), kPackage, point, QStringLiteral("0")});
    QVERIFY(helper.waitForFinished(30000));
    // A normal exit would mean that the helper was never killed, and the checks below would then
    // prove nothing about the point.
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
    // A new version started before the kill leaves its mark.
    if (point == QLatin1String("confirmed") || newVersion)
        QTRY_VERIFY(QFile::exists(folder.filePath(QStringLiteral("started-1.0.4"))));

    // The first start settles what the kill left and the second must find it settled. updating()
    // chooses the path each time: the finishing step while an update is pending, otherwise just
    // the removal of leftovers.
    for (int start = 0; start < 2; ++start) {
        UpdaterLinux next(nullptr, &variables);
        if (next.updating())
            next.postInstallation();
        else
            next.removeLeftovers();
        QVERIFY(!next.updating());
    }
    QCOMPARE(folderHash(folder.filePath(kArchived)), earlier);
    QCOMPARE(folderHash(folder.filePath(appFolder)), newVersion ? newAppHash : oldAppHash);
    // The teacher's archive holds the plain name, so the running version can only have gone to
    // "-2". After a kill before the commitment that folder must not exist at all.
    const QString mine = kArchived + QStringLiteral("-2");
    if (newVersion)
        QCOMPARE(folderHash(folder.filePath(mine + QLatin1Char('/') + appFolder)), oldAppHash);
    else
        QVERIFY(!QFileInfo::exists(folder.filePath(mine)));
    for (const QString &left : {QStringLiteral("Archive/newVersion"), QStringLiteral("updateFlag"),
                                QStringLiteral("newVersionStarting"), QStringLiteral("updateLock"), kPackage})
        QVERIFY2(!QFileInfo::exists(folder.filePath(left)), qPrintable(left));
}

void TestUpdateRecovery::newVersionThatDoesNotStartSaysWhy_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("why"); // in English
    // Each failure is tried in both languages. The English text in "why" goes into the Portuguese
    // rows too, but the test compares it only when no catalogue is set.
    for (const QString &catalogue : {QString(), QStringLiteral("TallyvoxLite_pt_BR")}) {
        const char *language = catalogue.isEmpty() ? "English" : "Portuguese";
        QTest::addRow("ends at once, %s", language)
            << int(Start::Crashes) << catalogue << QStringLiteral("it ended before it was up");
        // The "2 seconds" here belongs to the 2000 ms set as the timeout in the test. Change both
        // together.
        QTest::addRow("never says it is up, %s", language)
            << int(Start::NeverConfirms) << catalogue
            << QStringLiteral("it did not report that it was up within 2 seconds");
    }
}

void TestUpdateRecovery::newVersionThatDoesNotStartSaysWhy()
{
    QFETCH(int, start);
    QFETCH(QString, catalogue);
    QFETCH(QString, why);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder, Start(start)));
    // The package is left out because it is still there after the failure but gone after the next
    // start, and this one hash serves both comparisons.
    const QByteArray before = folderHash(folder.path(), {kPackage});
    const QByteArray package = folder.read(kPackage);
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());

    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    updater.setPackageVersion(QStringLiteral("1.0.4"));
    updater.setStartConfirmationTimeout(2000);
    // Try Again does not make run() start over: it still returns false, and the rollback below is
    // recorded just once. The answer decides that the package is kept for a second run().
    updater.answers = {IUpdater::FailureChoice::TryAgain};
    QVERIFY(!updater.run());
    const QString reason = updater.failureReason();
    qInfo("%s", qPrintable(reason));
    const QString english = QStringLiteral("Version 1.0.4 did not start on this computer (%1).").arg(why);
    if (catalogue.isEmpty()) {
        QVERIFY2(reason.startsWith(english), qPrintable(reason));
    } else {
        QVERIFY2(reason.contains(QStringLiteral("1.0.4")), qPrintable(reason));
        // Words from the English message must be absent, which shows that the reason was
        // translated as a whole and not only in its first sentence.
        for (const QString &word : {QStringLiteral("start"), QStringLiteral("computer"), QStringLiteral("seconds"),
                                    QStringLiteral("ended"), QStringLiteral("version you have")})
            QVERIFY2(!reason.contains(word), qPrintable(reason));
    }
    // All twelve steps are undone, last one first and each exactly once. A new installation step
    // changes this list.
    QCOMPARE(updater.twinsRun, (QVector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
    // The package that arrived whole and unpacked stays for Try Again, named
    // by the journal: a start meanwhile would remove it.
    QVERIFY(updater.hasVerifiedPackage());
    QCOMPARE(folder.read(kPackage), package);
    QCOMPARE(IUpdater::journalPackage(), kPackage);
    // The names left out are those that may differ by now: the kept package, the journal, and the
    // marks the new program leaves when it is started. Everything else must be as before the
    // attempt.
    QCOMPARE(folderHash(folder.path(), {kPackage, QStringLiteral("updateFlag"), QStringLiteral("started-1.0.4"),
                                        QStringLiteral("tried-1.0.4")}),
             before);
    // Changed since, it is no longer the package that was checked.
    QVERIFY(folder.write(kPackage, package + "x"));
    QVERIFY(!updater.hasVerifiedPackage());

    UpdaterLinux next(nullptr, &variables);
    // The next start ends the wait for Try Again: it drops the journal together with the package,
    // and the folder is back to its first state but for the started mark.
    next.postInstallation();
    QVERIFY(!next.updating());
    QVERIFY(!QFileInfo::exists(folder.filePath(kPackage)));
    QCOMPARE(folderHash(folder.path(), {QStringLiteral("started-1.0.4")}), before);
}

void TestUpdateRecovery::killWhileTheFailureIsShownTakesTheKeptPackage()
{
    TempWorkingFolder folder;
    QVERIFY(prepare(folder, Start::Crashes));
    const QByteArray before = folderHash(folder.path(), {kPackage});
    QProcess helper;
    // The helper dies at "asking", with the failure still unanswered, so no choice was made about
    // the package.
    helper.start(QStringLiteral(UPDATE_KILL_HELPER), {folder.path(), kPackage, QStringLiteral("asking"), QStringLiteral("0")});
    QVERIFY(helper.waitForFinished(30000));
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
    QVERIFY(QFileInfo::exists(folder.filePath(kPackage)));
    UpdaterLinux next(nullptr, &variables);
    // The journal has outlived the kill. Without it the next start would not know that this
    // package belongs to an unfinished update.
    QVERIFY(next.updating());
    next.postInstallation();
    QVERIFY(!next.updating());
    QVERIFY(!QFileInfo::exists(folder.filePath(kPackage)));
    QCOMPARE(folderHash(folder.path(), {QStringLiteral("started-1.0.4")}), before);
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
}

void TestUpdateRecovery::tryAgainAfterAFailedStartInstallsTheKeptPackage_data()
{
    QTest::addColumn<bool>("archive");
    QTest::addColumn<bool>("wentBack"); // the teacher went back to an archived version before
    QTest::newRow("archived") << true << false;
    QTest::newRow("not archived") << false << false;
    QTest::newRow("archived, gone back before") << true << true;
}

void TestUpdateRecovery::tryAgainAfterAFailedStartInstallsTheKeptPackage()
{
    // The new version dies at its first start and starts at the second, as
    // after a program the teacher closed in its way: Try Again installs the
    // package kept from the first attempt, with nothing downloaded again.
    QFETCH(bool, archive);
    QFETCH(bool, wentBack);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder, Start::CrashesFirst));
    QByteArray earlier;
    if (wentBack) {
        QVERIFY(archiveTheTeacherKept(folder, kArchived));
        earlier = folderHash(folder.filePath(kArchived));
    }
    const QString mine = wentBack ? kArchived + QStringLiteral("-2") : kArchived;
    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    updater.setPackageVersion(QStringLiteral("1.0.4"));
    updater.setArchive(archive);
    updater.answers = {IUpdater::FailureChoice::TryAgain};
    QVERIFY(!updater.run());
    // This mark shows that the new program really ran and failed, so the second run() below meets
    // its second start.
    QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("tried-1.0.4"))));
    QVERIFY(updater.hasVerifiedPackage());
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));

    // The same updater runs again with its package name and options still set. The list of answers
    // is used up, so another failure would give up and fail here.
    QVERIFY2(updater.run(), qPrintable(updater.failureReason()));
    QCOMPARE(updater.versionFolder(), QFileInfo(mine).fileName());
    // newAppHash comes from a 1.0.4 written without a start kind, so it does not fit this program.
    // The expected hash is taken from one written as CrashesFirst.
    QTemporaryDir packed;
    QVERIFY(writeProgram(packed.path(), "1.0.4", Start::CrashesFirst));
    QCOMPARE(folderHash(folder.filePath(appFolder)), folderHash(packed.filePath(appFolder)));
    UpdaterLinux next(nullptr, &variables);
    next.postInstallation();
    QVERIFY(!next.updating());
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
    if (archive)
        QCOMPARE(folderHash(folder.filePath(mine + QLatin1Char('/') + appFolder)), oldAppHash);
    else
        QVERIFY(!QFileInfo::exists(folder.filePath(mine)));
    if (wentBack)
        QCOMPARE(folderHash(folder.filePath(kArchived)), earlier);
    for (const QString &left : {QStringLiteral("Archive/newVersion"), QStringLiteral("updateFlag"),
                                QStringLiteral("newVersionStarting"), QStringLiteral("updateLock"), kPackage})
        QVERIFY2(!QFileInfo::exists(folder.filePath(left)), qPrintable(left));
}

void TestUpdateRecovery::rollbackOfThousandsOfFilesRunsBesideTheWindow()
{
    TempWorkingFolder folder;
    QVERIFY(writeProgram(folder.path(), "1.0.3"));
    QTemporaryDir staging;
    QVERIFY(writeProgram(staging.path(), "1.0.4", Start::Crashes));
    const QString share = staging.filePath(appFolder + QStringLiteral("/share/"));
    // The files are spread over 40 folders of 475 each: i = 41 becomes "x (1)/=Ana, 41.txt". Many
    // folders as well as many files have to be emptied.
    for (int i = 0; i < 19000; ++i)
        QVERIFY(writeFile(share + QStringLiteral("x (%1)/=Ana, %2.txt").arg(i % 40).arg(i), "x"));
    QVERIFY(packFolder(folder.filePath(kPackage), staging.path()));
    const QByteArray before = folderHash(folder.path(), {kPackage});

    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    // The test's own thread stands for the window's thread, as run() is called from it.
    QThread *const window = QThread::currentThread();
    QElapsedTimer clock;
    clock.start();
    // Made only now, so that writing and packing the files does not count as a gap. The figure is
    // logged and not checked, since it depends on the machine; the thread comparison below is the
    // actual test.
    LoopGap gap;
    QVERIFY(!updater.run());
    qInfo("19,000 files unpacked, refused and removed in %lld ms; longest event-loop gap %lld ms",
          clock.elapsed(), gap.longestMs());
    QVERIFY(updater.pointThreads.contains("emptying the unpacked version"));
    QVERIFY(updater.pointThreads.value("emptying the unpacked version") != window);
    // The folder had no "Archive" before the update, so the rollback has to remove the one it made
    // and not just empty it.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Archive"))));
    QCOMPARE(folderHash(folder.path(), {kPackage, QStringLiteral("started-1.0.4")}), before);
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
}

void TestUpdateRecovery::oldVersionOfThousandsOfFilesGoesBesideTheNewWindow()
{
    // "Archive current version" unticked: the new version's first start
    // removes the old one, 19,000 files, while its window is up.
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    const QString share = folder.filePath(appFolder + QStringLiteral("/share/"));
    for (int i = 0; i < 19000; ++i)
        QVERIFY(writeFile(share + QStringLiteral("x (%1)/=Ana, %2.txt").arg(i % 40).arg(i), "x"));
    {
        // The inner block destroys the installer before the next updater is made, just as the old
        // program is gone when the new one cleans up.
        ScriptedUpdater installer(nullptr, &variables);
        installer.setPackageName(kPackage);
        installer.setArchive(false);
        QVERIFY(installer.run());
    }
    // Proves that the old version is still there, marked for removal. Otherwise the next start
    // would have nothing to remove and the timing would mean nothing.
    QVERIFY(QFileInfo::exists(folder.filePath(kArchived + QStringLiteral("/deleteAfter"))));

    ScriptedUpdater next(nullptr, &variables);
    QThread *const window = QThread::currentThread();
    QElapsedTimer clock;
    clock.start();
    LoopGap gap;
    next.postInstallation();
    qInfo("old version of 19,000 files removed in %lld ms; longest event-loop gap %lld ms", clock.elapsed(),
          gap.longestMs());
    QVERIFY(next.pointThreads.contains("removing marked folder"));
    // The point must have been reached on another thread, because removing this many files on the
    // window's thread would keep its event loop from running.
    QVERIFY(next.pointThreads.value("removing marked folder") != window);
    QVERIFY(!QFileInfo::exists(folder.filePath(kArchived)));
    QVERIFY(!next.updating());
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
}

void TestUpdateRecovery::lockThatIsNotAFileNeverHoldsTheStart_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe") << "pipe";
    QTest::newRow("a link to a pipe") << "link";
    QTest::newRow("a folder") << "folder";
}

void TestUpdateRecovery::lockThatIsNotAFileNeverHoldsTheStart()
{
    QFETCH(QString, kind);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    const QString lock = folder.filePath(UpdaterLinux::installLockFileName);
    // For a link the pipe lies under another name and the lock's name only points to it. Otherwise
    // both are the same path, and for a folder no pipe is made.
    const QString pipe = kind == QLatin1String("link") ? folder.filePath(QStringLiteral("x (1)")) : lock;
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(lock));
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        if (pipe != lock)
            QVERIFY(QFile::link(pipe, lock));
    }

    // A start without a journal, then one after a killed installation: each
    // on a thread of its own, so that a start held on the pipe is released
    // (by a writer) and fails here instead of holding the test.
    const auto settles = [&](const std::function<void()> &start) {
        // Set on the started thread and read on this one, hence atomic. It is the last thing the
        // thread does, so true means that the call returned.
        std::atomic<bool> done{false};
        std::unique_ptr<QThread> thread(QThread::create([&] {
            start();
            done = true;
        }));
        thread->start();
        // Ten seconds is the limit for a start. wentOn keeps this result, so a start that gets
        // through only after being released below still counts as held.
        const bool wentOn = thread->wait(10000);
        // Each look at the pipe waits for a writer: one at a time until the
        // start is through.
        while (!thread->wait(100)) {
            // On Linux, opening a pipe for both reading and writing succeeds without a partner, so
            // this cannot block in its turn. A start waiting to open the pipe for reading finds
            // its writer here.
            const int writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        return wentOn && done.load();
    };
    UpdaterLinux start(nullptr, &variables);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(settles([&] { start.removeLeftovers(); }));
    // Written by hand to look like an installation killed on the way: the flag line, the package,
    // and the archive name it was installing under. With the unpacking folder below, the second
    // start has something to undo.
    QVERIFY(folder.write(QStringLiteral("updateFlag"),
                         "flag update file\n" + kPackage.toUtf8() + "\ninstalling Version_1.0.3_b4\n"));
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("Archive/newVersion"))));
    QVERIFY(settles([&] { start.postInstallation(); }));
    qInfo("both starts went on in %lld ms", clock.elapsed());
    QVERIFY(!start.updating());
    // Nothing but the unpacking folder was in "Archive", so the whole folder goes, and with it the
    // package named in the flag.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Archive"))));
    QVERIFY(!QFileInfo::exists(folder.filePath(kPackage)));

    // An update says what is in the way, and changes nothing.
    QVERIFY(prepare(folder));
    // Taken after the second prepare(), which was needed because the start above removed the
    // package.
    const QByteArray before = folderHash(folder.path(), {kPackage});
    ScriptedUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    // Starts as true so that only a run() that really returned false can satisfy the check below.
    bool installed = true;
    QVERIFY(settles([&] { installed = updater.run(); }));
    QVERIFY(!installed);
    // The message must name the lock's full path in the platform's own form, and the next check
    // wants the kind of thing found there, so that the teacher can find and remove it.
    QVERIFY2(updater.failureReason().contains(QDir::toNativeSeparators(lock)), qPrintable(updater.failureReason()));
    QVERIFY2(updater.failureReason().contains(kind == QLatin1String("folder") ? QStringLiteral("a folder")
                                              : kind == QLatin1String("link") ? QStringLiteral("a link")
                                                                              : QStringLiteral("a pipe")),
             qPrintable(updater.failureReason()));
    QCOMPARE(folderHash(folder.path(), {kPackage}), before);
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
}

QTEST_MAIN(TestUpdateRecovery)
#include "tst_updaterecovery.moc"
