/*
 * Exercises the lock that keeps two updates from running in one folder, using lock files written
 * by hand as if by other processes and computers. Each test gives such a file a holder and an age,
 * then checks whether InstallLock takes it, names its holder or clears it. A holder on this
 * computer is judged by whether its process runs; one elsewhere only by the file's modification
 * time, which is why refresh matters. The last test runs UpdaterLinux over the files a killed
 * start leaves. Folders are listed afterwards, so stray files count as failures.
 */
#include "platform/lockholder.h"
#include "support/nolockscheck.h"
#include "support/tempworkingfolder.h"
#include "update/installlock.h"
#include "update/updaterlinux.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QtTest>

#include <sys/time.h>

namespace {

// Has the form of a machine id but differs from this computer's, so a lock file carrying it
// belongs elsewhere whatever host name it gives.
const QByteArray kOtherMachine("0f1e2d3c4b5a69788796a5b4c3d2e1f0");

// A lock file in the layout Qt's lock files have.
QByteArray holderFile(qint64 pid, const QByteArray &program, const QString &host, const QByteArray &machine)
{
    // One value a line: process number, program, host name, machine id and boot id. The boot id is
    // this computer's in every case, so that host and machine id alone decide where the holder
    // seems to run.
    return QByteArray::number(pid) + '\n' + program + '\n' + host.toUtf8() + '\n' + machine + '\n'
           + QSysInfo::bootUniqueId() + '\n';
}

// Writes the file and sets its modification time ageSeconds into the past. Returns false if
// opening, writing or setting the time fails.
bool writeAged(const QString &path, const QByteArray &contents, qint64 ageSeconds)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        return false;
    // Closed before the time is set, because a buffered write flushed on closing would make the
    // file new again.
    file.close();
    const qint64 at = QDateTime::currentSecsSinceEpoch() - ageSeconds;
    // The first entry is the access time, the second the modification time, both in whole seconds.
    const struct timeval times[2] = {{time_t(at), 0}, {time_t(at), 0}};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

// The number of a process that has ended.
qint64 endedPid()
{
    QProcess gone;
    gone.start(QStringLiteral("true"), QStringList());
    gone.waitForStarted();
    // The number has to be read while the process is known to QProcess, which gives 0 once it has
    // finished. Waiting for the end then also collects the child, so that it no longer counts as
    // running.
    const qint64 pid = gone.processId();
    gone.waitForFinished();
    return pid;
}

// Hidden and system files are included so that a leftover with a leading dot is seen too. Sorting
// makes the lists comparable.
QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

} // namespace

class TestInstallLock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void blockerIsNamedAndClearedOnlyOnceStopped_data();
    void blockerIsNamedAndClearedOnlyOnceStopped();
    void clearTakesOnlyTheLockThatWasRead();
    void heldLockIsRefreshed();
    void leftoversOfAKillAtTheLockGoWithNoInstallerAtWork_data();
    void leftoversOfAKillAtTheLockGoWithNoInstallerAtWork();
};

// Qt Test calls this first and skips the other tests if it fails.
void TestInstallLock::initTestCase()
{
    if (noLocksRun())
        QVERIFY2(noLocksProblem().isEmpty(), qPrintable(noLocksProblem()));
}

void TestInstallLock::blockerIsNamedAndClearedOnlyOnceStopped_data()
{
    QTest::addColumn<QString>("holder");  // "live", "ended"
    QTest::addColumn<QString>("host");    // "self" for this machine's name
    QTest::addColumn<bool>("otherMachine");
    QTest::addColumn<int>("idleMinutes");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("elsewhere");
    QTest::addColumn<bool>("mayClear");
    // One minute beyond the limit. Were the limit 600 s, this would be 11: with the 5 s added when
    // the file is written, the stopped rows are 665 s old, and the row just under the limit, at 9
    // minutes, is 545 s old.
    const int stopped = int(InstallLock::kStoppedAfterSeconds / 60) + 1;
    QTest::newRow("another computer at work") << "live" << "lab-07" << true << 1 << false << true << false;
    QTest::newRow("another computer, just under the limit")
        << "live" << "lab-07" << true << stopped - 2 << false << true << false;
    QTest::newRow("another computer stopped") << "ended" << "lab-07" << true << stopped << false << true << true;
    // Cloned machines share a name: the id tells them apart.
    QTest::newRow("a clone of this computer stopped") << "ended" << "self" << true << stopped << false << true << true;
    // The process still runs here, so even ten times the limit does not make the lock clearable.
    QTest::newRow("this computer at work, however old") << "live" << "self" << false << 10 * stopped << false
                                                        << false << false;
    // On the same computer the process can be looked up, so the lock of an ended one is taken at
    // once, after one minute and without a question.
    QTest::newRow("this computer, ended") << "ended" << "self" << false << 1 << true << false << false;
}

// Each row ends in one of three ways: the lock is taken at once, it is refused and may not be
// cleared, or it is refused and then cleared on request.
void TestInstallLock::blockerIsNamedAndClearedOnlyOnceStopped()
{
    QFETCH(QString, holder);
    QFETCH(QString, host);
    QFETCH(bool, otherMachine);
    QFETCH(int, idleMinutes);
    QFETCH(bool, taken);
    QFETCH(bool, elsewhere);
    QFETCH(bool, mayClear);
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/Turma (1)-XXXXXX"));
    QProcess live;
    qint64 pid = 0;
    if (holder == QLatin1String("live")) {
        // Outlasts the test by far; QProcess ends it when the object is destroyed.
        live.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        QVERIFY(live.waitForStarted());
        pid = live.processId();
    } else {
        pid = endedPid();
    }
    // Without a machine id (a bare container) a clone under this name cannot
    // be told from this computer by anything.
    if (host == QLatin1String("self") && otherMachine && QSysInfo::machineUniqueId().isEmpty())
        QSKIP("this system has no machine id");
    if (host == QLatin1String("self"))
        host = QSysInfo::machineHostName();
    // Qt compares the program name with that of the running process, so a live holder has to be
    // entered as "sleep". Under another name its number would count as reused and the lock as
    // abandoned.
    const QByteArray contents =
        holderFile(pid, holder == QLatin1String("live") ? "sleep" : "tallyvox-base-utility", host,
                   otherMachine ? kOtherMachine : QSysInfo::machineUniqueId());
    const QString path = folder.filePath(QStringLiteral("updateLock"));
    QVERIFY(writeAged(path, contents, qint64(idleMinutes) * 60 + 5));

    InstallLock lock(path);
    QCOMPARE(lock.tryLock(), taken);
    if (taken) {
        QCOMPARE(LockHolder::read(path).split('\n').value(0).toLongLong(), QCoreApplication::applicationPid());
        lock.unlock();
        QCOMPARE(filesIn(folder.path()), QStringList());
        return;
    }
    QVERIFY(lock.blocker().held);
    QCOMPARE(lock.blocker().elsewhere, elsewhere);
    QCOMPARE(lock.mayClear(), mayClear);
    // The teacher reads which file and which computer block the update.
    const QString text = lock.blockedText();
    QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
    if (elsewhere)
        QVERIFY2(text.contains(host), qPrintable(text));
    if (!mayClear) {
        // Clearing has to refuse by itself, even if the caller ignores mayClear, and leave the
        // holder's file byte for byte as it was.
        QVERIFY(!lock.clearAndLock());
        QCOMPARE(LockHolder::read(path), contents);
        return;
    }
    QVERIFY(lock.clearQuestion().contains(host));
    QVERIFY(lock.clearAndLock());
    QVERIFY(lock.isLocked());
    QCOMPARE(LockHolder::read(path).split('\n').value(0).toLongLong(), QCoreApplication::applicationPid());
    lock.unlock();
    // Nothing is left of the cleared lock, nor of this one.
    QCOMPARE(filesIn(folder.path()), QStringList());
}

// Another computer took the lock again after the teacher read whose it was:
// that lock stays.
void TestInstallLock::clearTakesOnlyTheLockThatWasRead()
{
    // The file is replaced between tryLock, which remembers the holder, and clearAndLock. The
    // permission to clear applied to lab-07 and must not carry over to lab-08.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("updateLock"));
    QVERIFY(writeAged(path, holderFile(4242, "tallyvox-base-utility", QStringLiteral("lab-07"), kOtherMachine),
                      InstallLock::kStoppedAfterSeconds + 60));
    InstallLock lock(path);
    QVERIFY(!lock.tryLock());
    QVERIFY(lock.mayClear());
    const QByteArray again = holderFile(77, "tallyvox-base-utility", QStringLiteral("lab-08"), kOtherMachine);
    QVERIFY(writeAged(path, again, 0));
    QVERIFY(!lock.clearAndLock());
    QVERIFY(!lock.isLocked());
    QCOMPARE(LockHolder::read(path), again);
    QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("updateLock")});
}

// The time another computer judges a holder by moves on while it is held.
void TestInstallLock::heldLockIsRefreshed()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("updateLock"));
    InstallLock lock(path);
    QVERIFY(lock.tryLock());
    const QByteArray contents = LockHolder::read(path);
    // Ages the held file with its contents unchanged, as if the holder had worked past the limit
    // without a refresh.
    QVERIFY(writeAged(path, contents, InstallLock::kStoppedAfterSeconds + 60));
    lock.refresh();
    QVERIFY(QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) < 60);
    // Only the time may change: other computers read the holder from these lines.
    QCOMPARE(LockHolder::read(path), contents);
}

// With a journal the start goes through postInstallation, without one through removeLeftovers.
// Both have to clean up.
void TestInstallLock::leftoversOfAKillAtTheLockGoWithNoInstallerAtWork_data()
{
    QTest::addColumn<bool>("journal");
    QTest::addColumn<bool>("installerAtWork");
    QTest::newRow("a start without a journal") << false << false;
    QTest::newRow("a start settling a journal") << true << false;
    QTest::newRow("an installer at work") << false << true;
}

// A start killed while Qt guarded its look at the installer's lock leaves
// "updateLock.rmlock"; one killed right after it moved a dead holder's lock
// aside leaves "updateLock.abandoned-<pid>". Only these go, and only while no
// installer is at work; a person's files of like names stay.
void TestInstallLock::leftoversOfAKillAtTheLockGoWithNoInstallerAtWork()
{
    QFETCH(bool, journal);
    QFETCH(bool, installerAtWork);
    TempWorkingFolder folder;
    const qint64 killed = endedPid();
    const QByteArray deadHolder =
        holderFile(killed, "tallyvox-base-utility", QSysInfo::machineHostName(), QSysInfo::machineUniqueId());
    const QString abandoned = QStringLiteral("updateLock.abandoned-%1").arg(killed);
    QVERIFY(writeAged(folder.filePath(QStringLiteral("updateLock.rmlock")), deadHolder, 0));
    QVERIFY(writeAged(folder.filePath(abandoned), deadHolder, 0));
    QVERIFY(writeAged(folder.filePath(QStringLiteral("updateLock.rmlock.abandoned-%1").arg(killed)), deadHolder, 0));
    // These names come close to the patterns: one has an extra ending, one has letters where the
    // process number belongs, one has something after the number, and one lacks the dot.
    const QStringList persons{QStringLiteral("updateLock.rmlock.txt"), QStringLiteral("updateLock.abandoned-notes"),
                              QStringLiteral("updateLock.abandoned-12.backup"), QStringLiteral("updateLock (1)")};
    for (const QString &name : persons)
        QVERIFY(folder.write(name, "=a person's, \"kept\""));
    if (journal)
        QVERIFY(folder.write(QStringLiteral("updateFlag"), "flag update file\n\n"));
    // Held by this process in the place of an installer, until the end of the test.
    QLockFile installer(folder.filePath(QStringLiteral("updateLock")));
    if (installerAtWork)
        QVERIFY(installer.tryLock(0));

    UpdaterLinux start(nullptr, nullptr);
    if (journal)
        start.postInstallation();
    else
        start.removeLeftovers();

    QStringList expected = persons;
    if (installerAtWork) {
        // With the lock held everything stays, the installer's own lock file included.
        expected << QStringLiteral("updateLock") << QStringLiteral("updateLock.rmlock") << abandoned
                 << QStringLiteral("updateLock.rmlock.abandoned-%1").arg(killed);
    }
    expected.sort();
    QCOMPARE(filesIn(folder.path()), expected);
    for (const QString &name : persons)
        QCOMPARE(folder.read(name), QByteArray("=a person's, \"kept\""));
}

QTEST_MAIN(TestInstallLock)
#include "tst_installlock.moc"
