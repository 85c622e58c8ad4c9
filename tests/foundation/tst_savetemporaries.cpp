#include "foundation/savefile.h"
#include "foundation/temporaryrecord.h"
#include "foundation/workingfolder.h"
#include "support/killedsave.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool plant(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestSaveTemporaries : public QObject
{
    Q_OBJECT
private slots:
    void killedSavesDoNotAccumulate();
    void killedSaveBesideAReadOnlyWorkingFolderIsRemoved();
    void killedSaveOnAnotherFileSystem_data();
    void killedSaveOnAnotherFileSystem();
    void killedSaveOnADiskAbsentAtTheNextStartIsRemovedLater();
    void recordOfARunningMakerWithoutLocksStays();
    void aSaveOnAnotherComputerLands();
    void aRecordBeingWrittenStays();
};

// Saves killed one after another, each followed by a save: what the killed
// ones made never piles up (also where file locks fail, as on a network
// share without a lock service: run as tst_savetemporaries_nolocks).
void TestSaveTemporaries::killedSavesDoNotAccumulate()
{
    TempWorkingFolder working;
    QTemporaryDir person;
    const QString target = person.filePath(QStringLiteral("Grades.csv"));
    QVERIFY(SaveFile::write(target, "old"));
    for (int i = 0; i < 5; ++i) {
        QVERIFY(killSave(target, i % 2 ? KillPoint::Opened : KillPoint::Written));
        QString error;
        QVERIFY2(SaveFile::write(target, "new", &error), qPrintable(error));
    }
    QCOMPARE(saveTemporariesBelow(person.path()), QStringList());
    QCOMPARE(readAll(target), QByteArray("new"));
}

// The program installed where its user cannot write (a shared or system
// install): the working folder, where the records go, is read-only; her
// exports go to her own Documents.
void TestSaveTemporaries::killedSaveBesideAReadOnlyWorkingFolderIsRemoved()
{
    if (::geteuid() == 0)
        QSKIP("runs unprivileged as tst_savetemporaries_readonly");
    TempWorkingFolder working;
    QTemporaryDir person;
    const QString target = person.filePath(QStringLiteral("Grades.csv"));
    QVERIFY(SaveFile::write(target, "old"));
    QVERIFY(::chmod(QFile::encodeName(working.path()).constData(), 0555) == 0);
    const auto writable = qScopeGuard([&] { ::chmod(QFile::encodeName(working.path()).constData(), 0755); });
    QVERIFY(killSave(target, KillPoint::Written));
    QString error;
    QVERIFY2(SaveFile::write(target, "new", &error), qPrintable(error));
    // The killed save's temporary, with the students' grades, is gone.
    QCOMPARE(saveTemporariesBelow(person.path()), QStringList());
}

namespace {

bool writeSmall(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

// Runs scenario in a child process with user and mount namespaces of its
// own, where any user may mount a file system of her own (the child keeps
// its user and group ids). Returns what the scenario returns (empty when
// all went as it should, else what went wrong); "skip: " and the reason when
// the system gives no such namespace.
QString inMountsOfItsOwn(const std::function<QString()> &scenario)
{
    int out[2];
    if (::pipe(out) != 0)
        return QStringLiteral("no pipe");
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("no child process");
    if (child == 0) {
        ::close(out[0]);
        QString result;
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            result = QStringLiteral("skip: no user namespace of its own here (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        } else if (!writeSmall("/proc/self/setgroups", "deny")
                   || !writeSmall("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
                   || !writeSmall("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1")) {
            result = QStringLiteral("skip: the user namespace's ids could not be set");
        } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            result = QStringLiteral("skip: the mounts could not be made private");
        } else {
            result = scenario();
        }
        const QByteArray bytes = result.toUtf8();
        const bool told = ::write(out[1], bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::_exit(told ? 0 : 1);
    }
    ::close(out[1]);
    QByteArray said;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got > 0)
            said.append(buffer, int(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child process ended abnormally: %1").arg(QString::fromUtf8(said));
    return QString::fromUtf8(said);
}

// The folders a run made in the system's temporary folder below folder.
QStringList runFoldersIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("tallyvox-*")}, QDir::Dirs | QDir::Hidden);
}

// A report run under way in a child process, its folder in
// temporaryFolder holding a workbook's parts with students' names; it runs
// until killed. Returns its process id once it got that far, else -1.
pid_t startRun(const QString &temporaryFolder)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ::setenv("TMPDIR", QFile::encodeName(temporaryFolder).constData(), 1);
        RecordedFolder work;
        const char ok = work.isValid() && plant(work.filePath(QStringLiteral("sharedStrings.xml")), "<t>Ana, =Lima</t>")
                            ? 'y'
                            : 'n';
        if (::write(ready[1], &ok, 1) != 1)
            ::_exit(3);
        for (;;)
            ::pause(); // until killed
    }
    ::close(ready[1]);
    char ok = 'n';
    const bool started = child > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
    if (child > 0 && !started) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return started ? child : -1;
}

bool killRun(pid_t run)
{
    int status = 0;
    if (::kill(run, SIGKILL) != 0)
        return false;
    while (::waitpid(run, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Every file below folder, its path relative to folder and its bytes.
QMap<QString, QByteArray> contentsBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readAll(path));
    }
    return files;
}

bool putBack(const QString &folder, const QMap<QString, QByteArray> &files)
{
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const QString path = folder + QLatin1Char('/') + file.key();
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !plant(path, file.value()))
            return false;
    }
    return true;
}

} // namespace

void TestSaveTemporaries::killedSaveOnAnotherFileSystem_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("remounted"); // unplugged and plugged in again before the next start
    // A stick's FAT or exFAT hands out device and inode numbers anew at
    // every mount: a file system copied into a fresh one stands for that.
    QTest::newRow("stick image remounted") << QByteArray("tmpfs") << true;
    // As ext4 made with 128-byte inodes, ext2/3 and NFS.
    QTest::newRow("file system without birth times") << QByteArray("ramfs") << false;
}

// Saves to a stick and a workbook run killed together: the next start
// removes all they left there, with the grades and the students' names.
void TestSaveTemporaries::killedSaveOnAnotherFileSystem()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, remounted);
    TempWorkingFolder working;
    QTemporaryDir media;
    const QString stick = media.filePath(QStringLiteral("USB STICK (1)"));
    QVERIFY(QDir().mkpath(stick));
    const QStringList targets{stick + QStringLiteral("/Grades.csv"), stick + QStringLiteral("/Biology/roster.txt")};

    const QString outcome = inMountsOfItsOwn([&]() -> QString {
        const QByteArray at = QFile::encodeName(stick);
        if (::mount(type.constData(), at.constData(), type.constData(), 0, nullptr) != 0)
            return QStringLiteral("skip: %1 cannot be mounted here (%2)")
                .arg(QString::fromLatin1(type), QString::fromLocal8Bit(std::strerror(errno)));
        for (const QString &target : targets) {
            if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !SaveFile::write(target, "old"))
                return QStringLiteral("the first save of %1 failed").arg(target);
        }
        // All under way at once: each save's start would sweep what the
        // others left, as the next start does.
        const pid_t run = startRun(stick);
        if (run < 0)
            return QStringLiteral("the run did not start");
        if (!killSaves(targets) || !killRun(run))
            return QStringLiteral("the saves and the run were not killed half-way");
        if (saveTemporariesBelow(stick).size() != targets.size() || runFoldersIn(stick).size() != 1)
            return QStringLiteral("the killed saves and run left %1 and %2")
                .arg(saveTemporariesBelow(stick).join(QLatin1Char(' ')), runFoldersIn(stick).join(QLatin1Char(' ')));
        if (remounted) {
            struct stat before;
            struct stat after;
            const QMap<QString, QByteArray> files = contentsBelow(stick);
            // Mounted over the first, which keeps its number meanwhile: the
            // system cannot hand the same one out again.
            if (::stat(at.constData(), &before) != 0
                || ::mount(type.constData(), at.constData(), type.constData(), 0, nullptr) != 0
                || !putBack(stick, files) || ::stat(at.constData(), &after) != 0)
                return QStringLiteral("the stick could not be mounted again");
            if (before.st_dev == after.st_dev)
                return QStringLiteral("skip: the file system came back under its device number");
            if (runFoldersIn(stick).size() != 1)
                return QStringLiteral("the run's folder did not come back");
        }

        TemporaryRecord::removeAbandoned(); // the next start
        QStringList wrong;
        if (!saveTemporariesBelow(stick).isEmpty())
            wrong << QStringLiteral("left %1").arg(saveTemporariesBelow(stick).join(QLatin1Char(' ')));
        if (!runFoldersIn(stick).isEmpty())
            wrong << QStringLiteral("left the run's %1").arg(runFoldersIn(stick).join(QLatin1Char(' ')));
        for (const QString &target : targets) {
            if (readAll(target) != "old")
                wrong << QStringLiteral("%1 changed").arg(target);
        }
        if (!QDir(TemporaryRecord::folder()).entryList(QDir::Files).isEmpty())
            wrong << QStringLiteral("records left");
        return wrong.join(QStringLiteral("; "));
    });
    if (outcome.startsWith(QLatin1String("skip: ")))
        QSKIP(qPrintable(outcome.mid(6)));
    QVERIFY2(outcome.isEmpty(), qPrintable(outcome));
}

// A save to a USB stick (or a network share) killed; at the next start the
// stick is not plugged in. Tried by hand with a loop-mounted ext4 unmounted
// between: the record is dropped as if the temporary had gone, and once the
// stick is back the temporary with the grades stays on it for good. Here the
// stick's folder is moved away and back.
void TestSaveTemporaries::killedSaveOnADiskAbsentAtTheNextStartIsRemovedLater()
{
    TempWorkingFolder working;
    QTemporaryDir media;
    const QString stick = media.filePath(QStringLiteral("USB STICK"));
    QVERIFY(QDir().mkpath(stick));
    const QString target = stick + QStringLiteral("/Grades.csv");
    QVERIFY(SaveFile::write(target, "old"));
    QVERIFY(killSave(target, KillPoint::Written));
    QCOMPARE(saveTemporariesBelow(stick).size(), 1);

    QVERIFY(QDir().rename(stick, media.filePath(QStringLiteral("unplugged"))));
    TemporaryRecord::removeAbandoned(); // the next start
    QVERIFY(SaveFile::write(working.filePath(QStringLiteral("Config.xml")), "settings"));
    QVERIFY(QDir().rename(media.filePath(QStringLiteral("unplugged")), stick));

    QVERIFY(SaveFile::write(working.filePath(QStringLiteral("Config.xml")), "settings again"));
    TemporaryRecord::removeAbandoned();
    QCOMPARE(saveTemporariesBelow(stick), QStringList());
}

// Where locks fail a record cannot show that its maker still runs by its
// lock: the maker's line does. A record of a process that runs (this test's
// parent stands for a save in another window) is left with its temporary;
// once that line names a run that ended, both go.
void TestSaveTemporaries::recordOfARunningMakerWithoutLocksStays()
{
    TempWorkingFolder working;
    QTemporaryDir person;
    const QString target = person.filePath(QStringLiteral("Grades.csv"));
    QVERIFY(SaveFile::write(target, "old"));
    QVERIFY(killSave(target, KillPoint::Written));
    const QStringList left = saveTemporariesBelow(person.path());
    QCOMPARE(left.size(), 1);
    QString recordPath;
    QList<QByteArray> lines;
    QVERIFY(readOnlySaveRecord(&recordPath, &lines));
    QVERIFY(lines.size() > 2 && lines.at(1).startsWith("maker "));
    QList<QByteArray> maker = lines.at(1).split(' ');
    QCOMPARE(maker.size(), 6); // maker, process, start, boot, computer's id and name

    // The parent's start, as the record of a running save would hold it.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(::getppid()));
    QVERIFY(stat.open(QIODevice::ReadOnly));
    const QByteArray line = stat.readLine();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    QVERIFY(fields.size() > 19);
    maker[1] = QByteArray::number(::getppid());
    maker[2] = fields.at(19);
    lines[1] = maker.join(' ');
    QVERIFY(rewriteSaveRecord(recordPath, lines));
    TemporaryRecord::removeAbandoned();
    // With locks the record is unlocked, so it goes whatever it says.
    if (qEnvironmentVariableIsSet("TALLYVOX_TEST_NOLOCKS"))
        QCOMPARE(saveTemporariesBelow(person.path()), left);

    // The same process id started at another time: a later run, not the maker.
    maker[2] = "1";
    lines[1] = maker.join(' ');
    if (QFile::exists(recordPath)) {
        QVERIFY(rewriteSaveRecord(recordPath, lines));
    }
    TemporaryRecord::removeAbandoned();
    QCOMPARE(saveTemporariesBelow(person.path()), QStringList());
}

// The working folder is shared by two computers (the program on a network
// share). A save runs on the other one while this one starts and saves: its
// temporary stays and the save lands, whether the share's locks fail (run as
// tst_savetemporaries_nolocks) or hold on each computer alone, as for the
// other computer here, whose locks this one does not see.
void TestSaveTemporaries::aSaveOnAnotherComputerLands()
{
    TempWorkingFolder working;
    QTemporaryDir share;
    const QString target = share.filePath(QStringLiteral("Grades (1).csv"));
    QVERIFY(SaveFile::write(target, "old"));
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QFileInfo nolocks(QStringLiteral(NOLOCKS_LIBRARY));
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                       nolocks.absolutePath() + QLatin1Char(':') + environment.value(QStringLiteral("LD_LIBRARY_PATH")));
    environment.insert(QStringLiteral("LD_PRELOAD"), nolocks.fileName());
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    other.setProcessEnvironment(environment);
    other.start(QStringLiteral(SAVE_HELPER), {working.path(), target});
    const auto end = qScopeGuard([&] {
        other.kill();
        other.waitForFinished();
    });
    QVERIFY(other.waitForReadyRead(30000));
    QCOMPARE(other.readLine().trimmed(), QByteArray("ready"));
    const QStringList underWay = saveTemporariesBelow(share.path());
    QCOMPARE(underWay.size(), 1);

    // Its record names the other computer, booted on its own; its process
    // has the number of one here, which started at another time.
    QString recordPath;
    QList<QByteArray> lines;
    QVERIFY(readOnlySaveRecord(&recordPath, &lines));
    QList<QByteArray> maker = lines.at(1).split(' ');
    QCOMPARE(maker.size(), 6);
    maker[1] = QByteArray::number(other.processId());
    maker[2] = "1";
    maker[3] = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";
    maker[4] = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    maker[5] = "lab-07";
    lines[1] = maker.join(' ');
    QVERIFY(rewriteSaveRecord(recordPath, lines));

    TemporaryRecord::removeAbandoned(); // a start here
    QString error;
    QVERIFY2(SaveFile::write(working.filePath(QStringLiteral("Config.xml")), "settings", &error), qPrintable(error));
    QCOMPARE(saveTemporariesBelow(share.path()), underWay);

    other.write("go\n");
    QVERIFY(other.waitForFinished(30000));
    QCOMPARE(other.readAllStandardOutput().trimmed(), QByteArray("landed"));
    QCOMPARE(other.exitCode(), 0);
    QCOMPARE(readAll(target), QByteArray("Ana, =Lima;A12345;1,50\n"));
    QCOMPARE(saveTemporariesBelow(share.path()), QStringList());
}

// Another computer's save has just made its record and not yet written it
// whole, its lock unseen here: a start here leaves it. One a killed maker
// left so goes once it is old.
void TestSaveTemporaries::aRecordBeingWrittenStays()
{
    TempWorkingFolder working;
    for (const QByteArray &text : {QByteArray(), QByteArray("tallyvox temporary\nmaker 4242 1 0f1e2d3c")}) {
        QVERIFY(QDir().mkpath(TemporaryRecord::folder()));
        const QString record = TemporaryRecord::folder() + QStringLiteral("/abcdefgh12345678");
        QVERIFY(plant(record, text));
        TemporaryRecord::removeAbandoned();
        QVERIFY(QFile::exists(record));

        QFile file(record);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
        file.close();
        TemporaryRecord::removeAbandoned();
        QVERIFY(!QFile::exists(record));
    }
}

QTEST_GUILESS_MAIN(TestSaveTemporaries)
#include "tst_savetemporaries.moc"
