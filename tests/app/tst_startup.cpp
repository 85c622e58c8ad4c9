/*
 * Exercises the steps a start of the program goes through: finding and entering the working
 * folder, emptying an oversized log, taking the single-instance lock, measuring free space and
 * sweeping away what killed saves left. The lock tests set locks against each other inside this
 * process and against helper processes, which report on standard output whether they got in. The
 * sweep tests have leftovers() kill real saves half-way, lay a person's files beside the result,
 * then compare what Startup::removeAbandonedTemporaries() took with what had to stay. Current
 * folder and environment belong to the whole process, so tests that change them put them back
 * before they end.
 */
#include "foundation/logging.h"
#include "app/startup.h"
#include "foundation/savefile.h"
#include "foundation/workingfolder.h"
#include "platform/lockholder.h"
#include "support/killedsave.h"
#include "support/nolockscheck.h"
#include "support/tempworkingfolder.h"
#include "foundation/temporaryrecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QSet>
#include <QSysInfo>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once for each row.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void workingFolderFor_data();
    void workingFolderFor();
    void enterWorkingFolder();
    void capLog_data();
    void capLog();
    void secondLockOfTheSameVersionIsRefused();
    void otherVersionOrFolderIsNotRefused();
    void lockOfAProcessThatIsGoneIsTakenOver();
    void lockThatCannotBeMadeFailsTheCheck();
    void lockHeldByAnotherProcessKeepsOtherStartsOut();
    void lockHeldByAStartUnderAnotherNameKeepsOtherStartsOut();
    void holderIsJudgedGone_data();
    void holderIsJudgedGone();
    void lockOfAnotherVersionHandedOverIsClosed();
    void lockIsTakenWhereTheSystemCannotLock();
    void simultaneousStartsLetExactlyOneIn();
    void lockIsInTheUsersRuntimeFolder();
    void messagesAndExitCodes_data();
    void messagesAndExitCodes();
    void freeSpace();
    void startUpRemovesWhatKilledSavesLeft();
    void startUpSweepPassesOverAReadOnlyFolder();
    void startUpSweepKeepsEveryPersonsFile_data();
    void startUpSweepKeepsEveryPersonsFile();
};

void TestStartup::initTestCase()
{
    // In the run without file locks, the set-up that makes them fail is checked first. When
    // initTestCase() fails, Qt Test runs no further test, so a broken set-up cannot pass for a
    // result.
    if (noLocksRun())
        QVERIFY2(noLocksProblem().isEmpty(), qPrintable(noLocksProblem()));
}

void TestStartup::workingFolderFor_data()
{
    // Two levels come off the program's folder, which turns /opt/tv/tallyvox-base-utility/bin into
    // /opt/tv. Climbing stops at the root, so /bin gives / and not an empty path, and a name
    // without a slash comes back unchanged.
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<QString>("working");
    QTest::newRow("installed") << "/opt/tv/tallyvox-base-utility/bin" << "/opt/tv";
    QTest::newRow("build tree") << "/w/build/workdir/tallyvox-base-utility/bin" << "/w/build/workdir";
    QTest::newRow("nothing left") << "/a/b" << "/";
    QTest::newRow("one level") << "/bin" << "/";
    QTest::newRow("no slash") << "bin" << "bin";
}

void TestStartup::workingFolderFor()
{
    QFETCH(QString, appDir);
    QFETCH(QString, working);
    QCOMPARE(Startup::workingFolderFor(appDir), working);
}

void TestStartup::enterWorkingFolder()
{
    TempWorkingFolder restore; // puts the previous folder back at the end
    // Remembered so that the last line can leave the other folder before its QTemporaryDir is
    // destroyed and deletes it. Locals go in reverse order, so restore acts only after that
    // deletion.
    const QString current = QDir::currentPath();
    QTemporaryDir other;
    QVERIFY(Startup::enterWorkingFolder(other.path()));
    QCOMPARE(WorkingFolder::path(), QDir::cleanPath(other.path()));
    // The system reports the current folder with links resolved, so both sides are made canonical.
    // A temporary folder reached through a link would otherwise compare unequal.
    QCOMPARE(QDir::current().canonicalPath(), QDir(other.path()).canonicalPath());
    QCOMPARE(WorkingFolder::resolve(QStringLiteral("Classes")), QDir::cleanPath(other.path() + "/Classes"));
    QVERIFY(!Startup::enterWorkingFolder(other.filePath(QStringLiteral("missing"))));
    QVERIFY(QDir::setCurrent(current));
}

void TestStartup::capLog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("after");
    // The cap itself already counts as too much: a log of exactly kLogCapBytes is emptied, one
    // byte less stays whole. The plain numbers are cast to qint64 because Qt Test demands the
    // column's exact type and aborts on an int.
    for (const char *name : {kGeneralLogFileName, kErrorLogFileName}) {
        const QString file = QString::fromLatin1(name);
        QTest::addRow("%s exactly 1 GiB", name) << file << Startup::kLogCapBytes << qint64(0);
        QTest::addRow("%s one byte less", name) << file << Startup::kLogCapBytes - 1 << Startup::kLogCapBytes - 1;
        QTest::addRow("%s beyond", name) << file << Startup::kLogCapBytes + 4096 << qint64(0);
        QTest::addRow("%s small", name) << file << qint64(12) << qint64(12);
    }
}

void TestStartup::capLog()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(qint64, after);
    TempWorkingFolder folder;
    // Sparse: a gigabyte of log costs no disk.
    QFile log(folder.filePath(name));
    QVERIFY(log.open(QIODevice::WriteOnly));
    QVERIFY(log.resize(size));
    log.close();
    // capLog() tells whether it cut anything, which is the case exactly when the size changed: 12
    // bytes stay 12 and give false, while the cap plus 4096 falls to 0 and gives true.
    QCOMPARE(Startup::capLog(), after != size);
    QCOMPARE(QFileInfo(log.fileName()).size(), after);

    QVERIFY(QFile::remove(log.fileName()));
    // With no log there, the call reports nothing cut and must not create an empty file on the
    // way.
    QVERIFY(!Startup::capLog());
    QVERIFY(!QFileInfo::exists(log.fileName()));
}

void TestStartup::secondLockOfTheSameVersionIsRefused()
{
    QTemporaryDir folder;
    // Held by pointer so that the first lock can be destroyed in the middle of the test. Its end
    // has to free the lock, and the second object, refused once, must be able to try again.
    auto first = std::make_unique<Startup::InstanceLock>(folder.path(), QStringLiteral("1.0.3"));
    QCOMPARE(first->acquire(), Startup::InstanceLock::Acquired);
    QVERIFY(first->isHeld());
    Startup::InstanceLock second(folder.path(), QStringLiteral("1.0.3"));
    QCOMPARE(second.acquire(), Startup::InstanceLock::AlreadyRunning);
    QVERIFY(first->isHeld());
    first.reset();
    QCOMPARE(second.acquire(), Startup::InstanceLock::Acquired);
}

void TestStartup::otherVersionOrFolderIsNotRefused()
{
    QTemporaryDir folder;
    QTemporaryDir otherFolder;
    // Folder and version together make up the lock's identity. All three objects stay alive to the
    // end, so each later one is acquired while the earlier ones are still held.
    Startup::InstanceLock first(folder.path(), QStringLiteral("1.0.3"));
    QCOMPARE(first.acquire(), Startup::InstanceLock::Acquired);
    Startup::InstanceLock newer(folder.path(), QStringLiteral("1.0.4"));
    QCOMPARE(newer.acquire(), Startup::InstanceLock::Acquired);
    Startup::InstanceLock elsewhere(otherFolder.path(), QStringLiteral("1.0.3"));
    QCOMPARE(elsewhere.acquire(), Startup::InstanceLock::Acquired);
}

void TestStartup::lockOfAProcessThatIsGoneIsTakenOver()
{
    QTemporaryDir folder;
    QProcess gone;
    gone.start(QStringLiteral("true"), QStringList());
    QVERIFY(gone.waitForStarted());
    // The number has to be read before waitForFinished(), since QProcess gives 0 once the process
    // has ended. Waiting also collects the ended process, so no zombie keeps the number in use.
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());

    // What a crashed instance leaves behind: its lock file, written moments ago.
    Startup::InstanceLock lock(folder.path(), QStringLiteral("1.0.3"));
    QFile left(lock.fileName());
    QVERIFY(left.open(QIODevice::WriteOnly));
    // Three lines only: process number, full program path and host name. The machine and boot
    // lines that holderIsJudgedGone() adds are absent here, and the takeover has to work without
    // them.
    left.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationFilePath().toUtf8() + '\n'
               + QHostInfo::localHostName().toUtf8() + '\n');
    left.close();

    QCOMPARE(lock.acquire(), Startup::InstanceLock::Acquired);
}

void TestStartup::lockThatCannotBeMadeFailsTheCheck()
{
    QTemporaryDir folder;
    // The folder does not exist, so no lock file can be created in it. That must come out as
    // CheckFailed, not as AlreadyRunning, because the two lead to different messages and exit
    // codes.
    Startup::InstanceLock lock(folder.filePath(QStringLiteral("missing")), QStringLiteral("1.0.3"));
    QCOMPARE(lock.acquire(), Startup::InstanceLock::CheckFailed);
    QVERIFY(!lock.isHeld());
}

void TestStartup::lockHeldByAnotherProcessKeepsOtherStartsOut()
{
    QTemporaryDir folder;
    QProcess holder;
    holder.start(QStringLiteral(INSTANCE_LOCK_HELPER), {folder.path(), QStringLiteral("1.0.3"), QStringLiteral("hold")});
    // The helper prints "held" once it has the lock. Trying before that line arrives could let
    // this process take the lock first.
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
    Startup::InstanceLock start(folder.path(), QStringLiteral("1.0.3"));
    QCOMPARE(start.acquire(), Startup::InstanceLock::AlreadyRunning);
    Startup::InstanceLock other(folder.path(), QStringLiteral("1.0.4"));
    QCOMPARE(other.acquire(), Startup::InstanceLock::Acquired);
    // kill() sends SIGKILL, so the helper gets no chance to tidy up, as in a crash. QTRY_COMPARE
    // then calls acquire() again and again until it succeeds or its time runs out.
    holder.kill();
    QVERIFY(holder.waitForFinished(10000));
    QTRY_COMPARE(start.acquire(), Startup::InstanceLock::Acquired);
}

// Started through a link of another name (a launcher in /usr/bin), the live
// holder still keeps every other start out.
void TestStartup::lockHeldByAStartUnderAnotherNameKeepsOtherStartsOut()
{
    QTemporaryDir folder;
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("tallyvox"));
    QVERIFY(QFile::link(QStringLiteral(INSTANCE_LOCK_HELPER), link));
    QProcess holder;
    holder.start(link, {folder.path(), QStringLiteral("1.0.3"), QStringLiteral("hold")});
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
    Startup::InstanceLock start(folder.path(), QStringLiteral("1.0.3"));
    QCOMPARE(start.acquire(), Startup::InstanceLock::AlreadyRunning);
    holder.kill();
    QVERIFY(holder.waitForFinished(10000));
    QTRY_COMPARE(start.acquire(), Startup::InstanceLock::Acquired);
}

void TestStartup::holderIsJudgedGone_data()
{
    // The first five columns are the five lines of a lock file, with words in place of values
    // known only at run time. The age is that of the lock file in seconds, and gone is the verdict
    // expected.
    QTest::addColumn<QString>("pid");     // "self", "ended", "other program", or a number
    QTest::addColumn<QString>("name");    // "self" for this program's name
    QTest::addColumn<QString>("host");    // "self" for this machine's name
    QTest::addColumn<QByteArray>("machine"); // "self" for this machine's id
    QTest::addColumn<QByteArray>("boot");    // "self" for this boot's id
    QTest::addColumn<int>("age");
    QTest::addColumn<bool>("gone");
    const QByteArray self("self");
    const QByteArray other("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    // An hour-old file of a live holder still counts: age alone must not cost a running program
    // its lock.
    QTest::newRow("live holder") << "self" << "self" << "self" << self << self << 3600 << false;
    // Where the system offers no ids, both lines are empty. That lack must not make a live holder
    // look gone.
    QTest::newRow("live holder, no machine id") << "self" << "self" << "self" << QByteArray() << QByteArray() << 3600
                                               << false;
    QTest::newRow("ended holder") << "ended" << "self" << "self" << self << self << 0 << true;
    // Process numbers are used again. The number is alive here but belongs to a program of another
    // name, so the holder itself has ended.
    QTest::newRow("number taken by another program") << "other program" << "self" << "self" << self << self << 0
                                                     << true;
    // Numbers start afresh with each boot. The number and name match this very process, yet a lock
    // written under another boot id cannot be its own.
    QTest::newRow("earlier boot") << "self" << "self" << "self" << self << other << 0 << true;
    // A process on another machine cannot be looked up from here, so its lock stands.
    QTest::newRow("another machine") << "self" << "self" << "lab-07" << other << other << 0 << false;
    // Cloned machines (containers, virtual machines) often share one name.
    QTest::newRow("another machine of the same name") << "self" << "self" << "self" << other << other << 3600
                                                      << false;
    // The number is dead on this machine, but the machine id says the holder runs elsewhere. Going
    // by the host name alone would take a lock that may be in use.
    QTest::newRow("another machine of the same name, ended number")
        << "ended" << "self" << "self" << other << other << 3600 << false;
    // A lock file exists for a moment before its contents are written. Empty at 0 seconds may thus
    // be a start under way and is respected, while empty at 60 seconds is taken as abandoned.
    QTest::newRow("empty, being written") << "" << "" << "" << QByteArray() << QByteArray() << 0 << false;
    QTest::newRow("empty, old") << "" << "" << "" << QByteArray() << QByteArray() << 60 << true;
    // Contents that give no process number are treated like an empty file: old enough, they do not
    // keep the program out for good.
    QTest::newRow("garbage, old") << "#!x" << "" << "" << QByteArray() << QByteArray() << 60 << true;
}

void TestStartup::holderIsJudgedGone()
{
    QFETCH(QString, pid);
    QFETCH(QString, name);
    QFETCH(QString, host);
    QFETCH(QByteArray, machine);
    QFETCH(QByteArray, boot);
    QFETCH(int, age);
    QFETCH(bool, gone);
    // Declared outside the branches because the process must outlive them: the "other program" row
    // needs its sleep still running when the verdict is given.
    QProcess other;
    if (pid == QLatin1String("self")) {
        pid = QString::number(QCoreApplication::applicationPid());
    } else if (pid == QLatin1String("ended")) {
        other.start(QStringLiteral("true"), QStringList());
        QVERIFY(other.waitForStarted());
        // Read while QProcess still knows it; after waitForFinished() it would be 0.
        pid = QString::number(other.processId());
        QVERIFY(other.waitForFinished());
    } else if (pid == QLatin1String("other program")) {
        other.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        QVERIFY(other.waitForStarted());
        pid = QString::number(other.processId());
    }
    if (name == QLatin1String("self"))
        name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (host == QLatin1String("self"))
        host = QSysInfo::machineHostName();
    if (machine == "self")
        machine = QSysInfo::machineUniqueId();
    if (boot == "self")
        boot = QSysInfo::bootUniqueId();
    QByteArray contents;
    // The empty rows need a file of no bytes at all, not five bare line ends. The garbage row has
    // a number field, so it does get its five lines, the last four of them empty.
    if (!pid.isEmpty() || !name.isEmpty())
        contents = pid.toUtf8() + '\n' + name.toUtf8() + '\n' + host.toUtf8() + '\n' + machine + '\n' + boot + '\n';
    const bool judged = LockHolder::gone(contents, age);
    // The verdict is stored and the helper ended before the comparison, because a failing QCOMPARE
    // returns from the function at once.
    if (other.state() != QProcess::NotRunning) {
        other.kill();
        other.waitForFinished();
    }
    QCOMPARE(judged, gone);
}

void TestStartup::lockOfAnotherVersionHandedOverIsClosed()
{
    // An installer of 1.0.3 hands its lock over, as to a reinstall, to a
    // program that is 1.0.4 (update information naming the wrong version);
    // that program opens a browser.
    QTemporaryDir folder;
    auto installer = std::make_unique<Startup::InstanceLock>(folder.path(), QStringLiteral("1.0.3"));
    QCOMPARE(installer->acquire(), Startup::InstanceLock::Acquired);
    // Sharing must be on before start(), or the child would be created without the lock's handle.
    // It goes off again only after waitForStarted(), when the child has been made, so that later
    // children do not get it.
    installer->shareWithChildren(true);
    QProcess started;
    started.start(QStringLiteral(INSTANCE_LOCK_HELPER), {folder.path(), QStringLiteral("1.0.4"), QStringLiteral("browser")});
    QVERIFY(started.waitForStarted(30000));
    installer->shareWithChildren(false);
    QVERIFY(started.waitForFinished(30000));
    QCOMPARE(started.exitCode(), 0);
    const qint64 browser = started.readAllStandardOutput().trimmed().toLongLong();
    // Must be checked before Ender is built. Output that is no number gives 0, and kill() takes 0
    // to mean this process's whole group, so the test would end itself.
    QVERIFY(browser > 0);
    // Ends the browser on every way out of the function, also when a failing check returns early.
    // It is no child of this process, so no QProcess here would end it.
    struct Ender {
        qint64 pid;
        ~Ender() { ::kill(pid_t(pid), SIGKILL); }
    } ender{browser};

    // The browser holds none of the program's lock files open (what this
    // test was started with, a "x.lock" under flock(1), is not the program's).
    const QString locks = QFileInfo(folder.path()).canonicalFilePath() + QLatin1Char('/');
    // On Linux this folder holds one link for each file the process has open, with the target's
    // resolved path. That is why the lock folder's path is made canonical first. QDir::System is
    // needed to list links whose target is no ordinary path, such as pipes or deleted files.
    const QDir handles(QStringLiteral("/proc/%1/fd").arg(browser));
    for (const QFileInfo &handle : handles.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        QVERIFY2(!handle.symLinkTarget().startsWith(locks), qPrintable(handle.symLinkTarget()));
    // Once the installer has ended, the archived version starts.
    installer.reset();
    // An flock() lock lasts until the last inherited copy of its handle is closed. A copy left in
    // the browser, which is still running, would turn this into AlreadyRunning.
    Startup::InstanceLock archived(folder.path(), QStringLiteral("1.0.3"));
    QCOMPARE(archived.acquire(), Startup::InstanceLock::Acquired);
}

void TestStartup::lockIsTakenWhereTheSystemCannotLock()
{
    if (qEnvironmentVariableIsEmpty("TALLYVOX_TEST_NOLOCKS"))
        QSKIP("Runs as tst_startup_nolocks, where every file lock fails");
    QTemporaryDir folder;
    QFile probe(folder.filePath(QStringLiteral("probe")));
    QVERIFY(probe.open(QIODevice::ReadWrite));
    // Proves that locking really fails in this run, with -1 and ENOLCK. Without the probe, the
    // success below could come from a lock that worked.
    QCOMPARE(::flock(probe.handle(), LOCK_EX | LOCK_NB), -1);
    QCOMPARE(errno, ENOLCK);
    Startup::InstanceLock lock(folder.path(), QStringLiteral("1.0.3"));
    QCOMPARE(lock.acquire(), Startup::InstanceLock::Acquired);
    // acquire() is called a second time on a lock already held and must still count as success:
    // the other results have a message, Acquired has none.
    QVERIFY(Startup::InstanceLock::message(lock.acquire()).isEmpty());
}

// Two starts in the same instant: exactly one gets in, with system locks and
// without them (where the file itself decides), pair after pair.
void TestStartup::simultaneousStartsLetExactlyOneIn()
{
    constexpr int kPairs = 20;
    int bothIn = 0;
    int noneIn = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
        QTemporaryDir folder;
        // Both take the lock at one moment, once started.
        const QString at = QStringLiteral("race:%1").arg(QDateTime::currentMSecsSinceEpoch() + 400);
        // Both helpers get the same moment, 400 milliseconds ahead, so that the time each needs to
        // start does not decide the race.
        QProcess starts[2];
        for (QProcess &start : starts)
            start.start(QStringLiteral(INSTANCE_LOCK_HELPER), {folder.path(), QStringLiteral("1.0.3"), at});
        int in = 0;
        for (QProcess &start : starts) {
            QVERIFY(start.waitForStarted(30000));
            QVERIFY(start.waitForReadyRead(30000));
            const QByteArray answer = start.readLine().trimmed();
            QVERIFY2(answer == "held" || answer == "refused", answer.constData());
            in += answer == "held";
        }
        // The helpers are released only after both have answered. If the winner could end sooner,
        // the other might rightly take the freed lock, and two answers of "held" would look like a
        // failed race.
        for (QProcess &start : starts) {
            start.closeWriteChannel();
            QVERIFY(start.waitForFinished(30000));
        }
        // A pair is right when exactly one got in. Two and none are counted apart and checked
        // after the last pair, so a failure shows how many of the 20 went wrong and in which way.
        bothIn += in == 2;
        noneIn += in == 0;
    }
    QCOMPARE(bothIn, 0);
    QCOMPARE(noneIn, 0);
}

// The lock is the user's, not the working folder's: copies of one version in
// two folders would compete for the one base.
void TestStartup::lockIsInTheUsersRuntimeFolder()
{
    QTemporaryDir runtime;
    // Access for the owner alone, as the XDG rules demand of a runtime folder. Qt objects to one
    // with other permissions.
    QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const QString folder = Startup::InstanceLock::userFolder();
    // Put back before the first comparison, which returns on failure and would leave later tests
    // with a runtime folder that has been deleted.
    qputenv("XDG_RUNTIME_DIR", before);
    QCOMPARE(folder, runtime.path());

    TempWorkingFolder working;
    Startup::InstanceLock first(folder, QStringLiteral("1.0.3"));
    QCOMPARE(first.acquire(), Startup::InstanceLock::Acquired);
    QCOMPARE(QFileInfo(first.fileName()).absolutePath(), runtime.path());
    // The working folder changes between the two locks while the lock folder stays the same. The
    // second is still refused, which shows that the working folder plays no part.
    TempWorkingFolder otherWorking;
    Startup::InstanceLock second(folder, QStringLiteral("1.0.3"));
    QCOMPARE(second.acquire(), Startup::InstanceLock::AlreadyRunning);

    // Without a user folder the check fails openly. An empty path must not be read as the current
    // folder, where two starts could each find a lock of their own.
    Startup::InstanceLock nowhere(QString(), QStringLiteral("1.0.3"));
    QCOMPARE(nowhere.acquire(), Startup::InstanceLock::CheckFailed);
}

void TestStartup::messagesAndExitCodes_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("exitCode");
    // The result travels as an int, which Qt Test can store without registering the enum, and is
    // cast back in the test. Being already running is no error and exits with 0; a failed check
    // exits with -2, which a Unix shell sees as 254.
    QTest::newRow("running") << int(Startup::InstanceLock::AlreadyRunning)
                             << "Tallyvox is already running. \nOnly one instance of Tallyvox can run at a time." << 0;
    QTest::newRow("failed") << int(Startup::InstanceLock::CheckFailed)
                            << "An Internal error has occurred. \nNot able to check if multiple instance are used" << -2;
}

void TestStartup::messagesAndExitCodes()
{
    QFETCH(int, result);
    QFETCH(QString, message);
    QFETCH(int, exitCode);
    const auto value = Startup::InstanceLock::Result(result);
    QCOMPARE(Startup::InstanceLock::message(value), message);
    QCOMPARE(Startup::InstanceLock::exitCode(value), exitCode);
    QVERIFY(Startup::InstanceLock::message(Startup::InstanceLock::Acquired).isEmpty());
}

void TestStartup::freeSpace()
{
    QTemporaryDir folder;
    QVERIFY(Startup::freeSpaceKB(folder.path()) > 0);
    // A folder that cannot be measured gives 0, the same value as a full disk, so a caller cannot
    // tell the two apart.
    QCOMPARE(Startup::freeSpaceKB(folder.filePath(QStringLiteral("missing/deeper"))), quint64(0));
}

namespace {

// Sets a file's last change ageSeconds back.
bool age(const QString &path, qint64 ageSeconds)
{
    QFile file(path);
    // A file's time can be set only while it is open. ReadWrite keeps the contents, where
    // WriteOnly alone would empty them; it also creates a missing file, so a mistyped path yields
    // a new empty file, not false.
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
}

// What saves of the targets killed half-way, together, leave: their
// temporary files, as paths relative to the working folder (also where a
// link leads); empty on failure.
QStringList leftovers(const TempWorkingFolder &folder, const QStringList &targets)
{
    // A set, because several targets share a folder and one may be named twice. Listing a folder
    // twice would count its temporary files double.
    QSet<QString> folders;
    for (const QString &target : targets)
        folders.insert(QFileInfo(folder.filePath(target)).absolutePath());
    const auto temporaries = [&] {
        QStringList found;
        for (const QString &at : folders) {
            for (const QString &name : QDir(at).entryList(QDir::Files | QDir::Hidden)) {
                if (SaveFile::isTemporaryName(name))
                    found << QDir(folder.path()).relativeFilePath(at + QLatin1Char('/') + name);
            }
        }
        return found;
    };
    // What was there before is subtracted afterwards. The temporary file of a save still running,
    // or a name planted by the test, is therefore not mistaken for a leftover.
    const QStringList before = temporaries();
    QStringList paths;
    for (const QString &target : targets)
        paths << folder.filePath(target);
    if (!killSaves(paths))
        return QStringList();
    QStringList made;
    for (const QString &path : temporaries()) {
        if (!before.contains(path))
            made << path;
    }
    // One leftover is due for each target given, with a repeated target counting again. Any other
    // number means the kill missed its moment, and the empty list makes the caller's size check
    // fail.
    return made.size() == targets.size() ? made : QStringList();
}

// Copies as a person makes them with "cp -p", keeping the original's date.
bool copyKeepingDates(const TempWorkingFolder &folder, const QList<QPair<QString, QString>> &copies)
{
    // One shell makes all the copies, taking the paths two at a time. The "sh" after the script
    // fills $0, so that the first path is $1. Quotes and "--" keep names with blanks or a leading
    // dash whole, and a failed copy ends the script with 1.
    QStringList arguments{QStringLiteral("-c"),
                          QStringLiteral("while [ $# -gt 0 ]; do cp -p -- \"$1\" \"$2\" || exit 1; shift 2; done"),
                          QStringLiteral("sh")};
    for (const auto &copy : copies)
        arguments << folder.filePath(copy.first) << folder.filePath(copy.second);
    QProcess cp;
    cp.start(QStringLiteral("/bin/sh"), arguments);
    return cp.waitForFinished(60000) && cp.exitStatus() == QProcess::NormalExit && cp.exitCode() == 0;
}

} // namespace

// Saves killed half-way in every folder the program saves in, through
// links, and outside the working folder: the start removes exactly what they
// made, of any age, and nothing of a person's.
void TestStartup::startUpRemovesWhatKilledSavesLeft()
{
    TempWorkingFolder folder;
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString course = QStringLiteral("Classes/Chem 101 (1)/");
    for (const QString &sub : {QStringLiteral("Resources"), course + "SessionData", course + "SessionData (1)",
                               course + "Images/old", course + "Reports", QStringLiteral("Classes")})
        QVERIFY(QDir(folder.path()).mkpath(sub));
    // A course kept elsewhere, linked into Classes, and a person's folder
    // that exports go to.
    QVERIFY(QDir(elsewhere.path()).mkpath(QStringLiteral("Bio, =Lab/SessionData")));
    QVERIFY(QDir(elsewhere.path()).mkpath(QStringLiteral("Documents")));
    QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("Bio, =Lab")), folder.filePath(QStringLiteral("Classes/Bio Link"))));
    QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("Documents")), folder.filePath(QStringLiteral("Documents"))));
    const qint64 day = 24 * 3600;

    // Files the program saves, each in its folder.
    const QStringList targets{"updateFlag",
                              "Resources/LMS_Wizard.xml",
                              "Resources/Config.xml",
                              "Resources/Web_Voting_Config.xml",
                              "Resources/global_config.csv",
                              "Classes/Options.csv",
                              course + "roster_canvas.csv",
                              course + "roster.txt",
                              course + "UploadFile.csv",
                              course + "SessionData/RemoteID.csv",
                              course + "SessionData/L2601011000.xml",
                              course + "SessionData (1)/L2512011000.xraw",
                              course + "Images/L2601011000_Q12.jpg",
                              course + "Reports/overallSummary.xlsx",
                              course + "Reports/Chem 101 (1) - L2601011000.xlsx",
                              "Classes/Bio Link/roster.txt",
                              "Classes/Bio Link/SessionData/RemoteID.csv",
                              "Documents/Grades.csv"};
    // The age is set before any copy is made, since "cp -p" passes the original's date on. The
    // contents are compared again at the end.
    for (const QString &target : targets)
        QVERIFY(folder.write(target, "mine") && age(folder.filePath(target), 2 * day));

    // A person's copies of each, two days old: named by hand, or by "cp -p"
    // and a file manager with the original's date.
    QStringList kept = targets;
    QList<QPair<QString, QString>> copies;
    for (const QString &target : targets) {
        // With the two names built below, each of the 18 targets gets 10 copies, 180 in all.
        for (const char *suffix : {".backup", ".Backup", ".BACKUP", ".bak", ".orig", ".oldVer", ".OldVer", ".FinalV"})
            copies.append({target, target + QLatin1String(suffix)});
        // Only the path text is taken apart, the file is not looked up. "Resources/Config.xml"
        // gives "Resources/Config (copy).xml"; "updateFlag" has the path "." and no suffix, so it
        // gives plain "updateFlag (copy)".
        const QFileInfo info(target);
        const QString dir = info.path() == QLatin1String(".") ? QString() : info.path() + QLatin1Char('/');
        copies.append({target, dir + info.completeBaseName() + " (copy)"
                                   + (info.suffix().isEmpty() ? QString() : "." + info.suffix())});
        copies.append({target, dir + "Copy of " + info.fileName()});
    }
    QVERIFY(copyKeepingDates(folder, copies));
    for (const auto &copy : qAsConst(copies))
        kept << copy.second;

    // A save still under way keeps its file.
    SaveFile::Stream running(folder.filePath(course + "roster.txt"));
    // Opened before the killed saves, so leftovers() finds its file in the earlier listing and
    // leaves it out of stale. It stays open during the sweep, which must tell it from the dead
    // ones.
    QVERIFY(running.open());
    QStringList runningLeft = saveTemporariesBelow(folder.path());
    QCOMPARE(runningLeft.size(), 1);

    // What saves killed half-way left, wherever they saved.
    const QStringList stale = leftovers(folder, targets + targets);
    // Each target was saved twice at once: 18 targets leave 36 files. Two leftovers beside the
    // same target must both be found.
    QCOMPARE(stale.size(), 2 * targets.size());
    // Earlier versions' leftovers, of which no record tells: they stay.
    const QStringList earlier{"Resources/Web_Voting_Config.xml.QbRtuZ", course + "SessionData/RemoteID.csv.sDFghJ",
                              "Resources/Config.xml.tallyvox-save-SdbkYe"};
    for (const QString &name : earlier)
        QVERIFY(folder.write(name, "password=older") && age(folder.filePath(name), 3 * day));
    kept << earlier;


    // Named like a save's own but not made by one: a link (to a person's
    // file outside), a pipe, a folder, and a person's file.
    const QString outside = elsewhere.filePath(QStringLiteral("notes.txt"));
    QVERIFY(QFile(outside).open(QIODevice::WriteOnly) && age(outside, 3 * day));
    const QString linked = "Resources/Config.xml.tallyvox-save-lnkeda0123456789";
    QVERIFY(QFile::link(outside, folder.filePath(linked)));
    const QString pipe = course + "SessionData/config.csv.tallyvox-save-pipeab0123456789";
    // A sweep that opened this pipe to look inside would hang, since opening a pipe for reading
    // waits for a writer.
    QVERIFY(::mkfifo(QFile::encodeName(folder.filePath(pipe)).constData(), 0600) == 0);
    const QString folderNamed = course + "roster.txt.tallyvox-save-folder0123456789";
    QVERIFY(QDir(folder.path()).mkpath(folderNamed));
    const QString named = course + "Images/old/L2501011000_Q1.jpg.tallyvox-save-deeper0123456789";
    QVERIFY(folder.write(named, "picture") && age(folder.filePath(named), 3 * day));
    kept << linked << pipe << folderNamed << named;

    // The count must match exactly: 36 here. A higher one would mean that something of a person's
    // went too.
    QCOMPARE(Startup::removeAbandonedTemporaries(), stale.size());
    for (const QString &name : qAsConst(stale))
        QVERIFY2(!QFileInfo::exists(folder.filePath(name)), qPrintable(name));
    // exists() follows links, so isSymLink() is asked as well: a link still there counts as kept
    // even if its target has gone. The target is checked on its own afterwards.
    for (const QString &name : qAsConst(kept))
        QVERIFY2(QFileInfo(folder.filePath(name)).exists() || QFileInfo(folder.filePath(name)).isSymLink(),
                 qPrintable(name));
    QVERIFY(QFileInfo::exists(outside));
    // The saves killed half-way must not have touched the files they were to replace, nor may the
    // running one before its commit.
    for (const QString &target : targets)
        QCOMPARE(folder.read(target), QByteArray("mine"));
    // The running save's file and its record stay; the others' records went.
    runningLeft << folder.filePath(linked) << folder.filePath(pipe) << folder.filePath(named);
    // List equality goes by order as well. The folder with a save's name is missing from the
    // expected list because the helper does not report it, and so are the earlier versions' names,
    // whose ending is shorter.
    runningLeft.sort();
    QCOMPARE(saveTemporariesBelow(folder.path()), runningLeft);
    QCOMPARE(QDir(TemporaryRecord::folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // Only the running save's record was left. Its commit must still work after the sweep and
    // takes that record away, leaving the folder of records empty.
    QVERIFY(running.write("saved") && running.commit());
    QCOMPARE(QDir(TemporaryRecord::folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Run again as an unprivileged user (root ignores folder permissions): a
// folder whose leftovers cannot go does not stop the others', and they go
// once it may be written.
void TestStartup::startUpSweepPassesOverAReadOnlyFolder()
{
    if (::geteuid() == 0)
        QSKIP("folder permissions do not bind the superuser");
    TempWorkingFolder folder;
    const QString course = QStringLiteral("Classes/Chem 101/");
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Resources")) && QDir(folder.path()).mkpath(course + "SessionData"));
    // Each target is given twice, which leaves two files in Resources and two in SessionData. The
    // sweep can then succeed in one folder and fail in the other with equal numbers.
    const QStringList made = leftovers(folder, {QStringLiteral("Resources/Config.xml"), QStringLiteral("Resources/Config.xml"),
                                                course + "SessionData/RemoteID.csv", course + "SessionData/RemoteID.csv"});
    QCOMPARE(made.size(), 4);
    QStringList locked;
    QStringList open;
    for (const QString &name : made)
        (name.startsWith(QLatin1String("Resources/")) ? locked : open) << name;
    const QString resources = folder.filePath(QStringLiteral("Resources"));
    // Removing a file needs write permission on its folder, not on the file. Reading stays
    // allowed, so the sweep can see the files but not delete them.
    QVERIFY(QFile::setPermissions(resources, QFile::ReadOwner | QFile::ExeOwner));
    const int removed = Startup::removeAbandonedTemporaries();
    // Given back before any check can return early, or the temporary working folder could not be
    // deleted afterwards.
    QFile::setPermissions(resources, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(removed, 2);
    for (const QString &name : locked)
        QVERIFY(QFileInfo::exists(folder.filePath(name)));
    for (const QString &name : open)
        QVERIFY(!QFileInfo::exists(folder.filePath(name)));
    // The two that were locked go now. For that, the first sweep must have kept their records when
    // the removal failed; without a record the files would stay for good.
    QCOMPARE(Startup::removeAbandonedTemporaries(), 2);
    QCOMPARE(saveTemporariesBelow(folder.path()), QStringList());
}

void TestStartup::startUpSweepKeepsEveryPersonsFile_data()
{
    QTest::addColumn<QString>("sub");    // the folder, in the working folder
    QTest::addColumn<QString>("saved");  // a file the program saves there
    const QString course = QStringLiteral("Classes/Chem 101 (1)/");
    QTest::newRow("working folder") << "" << "updateFlag";
    QTest::newRow("Resources") << "Resources" << "Config.xml";
    QTest::newRow("Classes") << "Classes" << "Options.csv";
    // The test puts a slash after the folder itself, so the one at the end of course is cut off.
    QTest::newRow("course") << course.chopped(1) << "roster.txt";
    QTest::newRow("records") << course + "SessionData" << "RemoteID.csv";
    QTest::newRow("a record") << course + "SessionData" << "L2601011000.xml";
    QTest::newRow("second records") << course + "SessionData (1)" << "L2512011000.xraw";
    QTest::newRow("pictures") << course + "Images" << "L2601011000_Q12.jpg";
    QTest::newRow("reports") << course + "Reports" << "Chem 101 (1) - L2601011000.xlsx";
    QTest::newRow("teacher's own folder") << course + "Handouts" << "Grades.csv";
    QTest::newRow("linked folder in a course") << course + "Documents" << "Grades.csv";
    QTest::newRow("linked course") << "Classes/Bio Link" << "roster.txt";
    QTest::newRow("linked course's records") << "Classes/Bio Link/SessionData" << "RemoteID.csv";
}

// Whatever its name and age, nothing goes that no record says the program
// made: a person's copies, editors' locks and swap files, a sync service's
// conflict copies, copies with their original's times kept, and the forms
// an earlier version's saves left. The killed save's own file goes.
void TestStartup::startUpSweepKeepsEveryPersonsFile()
{
    QFETCH(QString, sub);
    QFETCH(QString, saved);
    TempWorkingFolder folder;
    QTemporaryDir elsewhere; // a person's folders outside the working folder
    QVERIFY(elsewhere.isValid());
    const QString course = QStringLiteral("Classes/Chem 101 (1)/");
    for (const QString &made : {QStringLiteral("Resources"), course + "SessionData", course + "SessionData (1)",
                                course + "Images", course + "Reports", course + "Handouts"})
        QVERIFY(QDir(folder.path()).mkpath(made));
    QVERIFY(QDir(elsewhere.path()).mkpath(QStringLiteral("Documents")));
    QVERIFY(QDir(elsewhere.path()).mkpath(QStringLiteral("Bio/SessionData")));
    QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("Documents")), folder.filePath(course + "Documents")));
    QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("Bio")), folder.filePath(QStringLiteral("Classes/Bio Link"))));
    // The working folder itself has an empty sub and must get no slash: "updateFlag", not
    // "/updateFlag". For the others, "Classes" gives "Classes/Options.csv".
    const QString prefix = sub.isEmpty() ? QString() : sub + QLatin1Char('/');
    const qint64 twoDays = 2 * 24 * 3600;

    // These names are laid into the folder of every row, whatever the program saves there, so a
    // rule that went by name or place would show up.
    QStringList mine{"thesis.docx",
                     "thesis.docx.oldVer",
                     "exam.odt",
                     "exam.odt.backUp",
                     "Grades.csv.myCopy",
                     "Syllabus.docx.DraftB",
                     "Plan, =Week 1.txt.FinalV",
                     "notes.txt",
                     "notes.txt.backup",
                     "notes.txt.Backup",
                     "notes.txt.bak",
                     "notes.txt.orig",
                     "notes.txt~",
                     ".~lock.notes.txt#",
                     "notes.txt.lock",
                     ".notes.txt.swp",
                     "notes.sync-conflict-20260102-101500-QWERTYZ.txt",
                     "notes (conflicted copy 2026-01-02).txt",
                     "notes (Ana's conflicted copy 2026-01-02).txt",
                     // The program's names, in the forms of earlier versions.
                     "Config.xml.QbRtuZ",
                     "RemoteID.csv.SdbkYe",
                     "L2601011000.xml.KmPqXw",
                     "Config.xml.tallyvox-save-SdbkYe"};
    QVERIFY(folder.write(prefix + saved, "program's") && age(folder.filePath(prefix + saved), twoDays));
    for (const char *suffix : {".backup", ".bak", ".orig", "~", ".BACKUP", ".oldVer", ".backUp", ".FinalV", ".MyCopy",
                               ".QbRtuZ", ".KmPqXw", ".tallyvox-save-SdbkYe", ".tallyvox-save-abcdefgh01234567"})
        mine << saved + QLatin1String(suffix);
    mine << saved.toUpper() + QStringLiteral(".OLDVER") << QStringLiteral(".~lock.%1#").arg(saved);
    // Some names arise twice: with "Config.xml" as the saved file, the suffix ".QbRtuZ" gives a
    // name already in the list above.
    mine.removeDuplicates();
    for (const QString &name : qAsConst(mine)) {
        // Guards the program's own file, whose contents are compared at the end, against being
        // overwritten here.
        if (name != saved)
            QVERIFY(folder.write(prefix + name, "mine") && age(folder.filePath(prefix + name), twoDays));
    }
    QList<QPair<QString, QString>> copies{{prefix + saved, prefix + saved + ".Copy"}};
    QVERIFY(copyKeepingDates(folder, copies));
    // Added after the loop that writes the files, because this one was made by "cp -p" and has to
    // keep its original's contents and date.
    mine << saved + ".Copy";
    // Done last, so the killed saves work beside all the person's files. Two saves of one target
    // leave two files, the only ones the sweep may take.
    const QStringList gone = leftovers(folder, {prefix + saved, prefix + saved});
    QCOMPARE(gone.size(), 2);

    QCOMPARE(Startup::removeAbandonedTemporaries(), gone.size());
    for (const QString &name : gone)
        QVERIFY2(!QFileInfo::exists(folder.filePath(name)), qPrintable(name));
    for (const QString &name : qAsConst(mine))
        QVERIFY2(QFileInfo::exists(folder.filePath(prefix + name)), qPrintable(name));
    QCOMPARE(folder.read(prefix + saved), QByteArray("program's"));
    // A second start finds nothing more to remove: the person's files are not merely put off until
    // the next sweep.
    QCOMPARE(Startup::removeAbandonedTemporaries(), 0);
}

// Starts a QCoreApplication without a GUI, which the tests need for the program's path and process
// number, so they also run without a display. The moc file follows because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
