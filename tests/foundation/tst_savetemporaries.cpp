#include "foundation/savefile.h"
#include "foundation/temporaryrecord.h"
#include "foundation/workingfolder.h"
#include "support/killedsave.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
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
    void killedSaveOnAnotherFileSystem();
    void aFileBornInTheInodeWhereNoBirthTimeIsKeptStays_data();
    void aFileBornInTheInodeWhereNoBirthTimeIsKeptStays();
    void killedSaveOnADiskAbsentAtTheNextStartIsRemovedLater();
    void recordOfARunningMakerWithoutLocksStays();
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

// Run by hand on a file system given in TALLYVOX_OTHERFS_FOLDER (a USB stick's
// vfat, ext4 made with 128-byte inodes, which keep no birth times), in
// steps: TALLYVOX_OTHERFS_STEP=kill leaves a killed save and a person's
// copy of it; "reuse" deletes the temporary and makes her file under its
// name (its inode used again), then saves; "save" only saves. The working
// folder is TALLYVOX_OTHERFS_WORKING, kept between steps.
void TestSaveTemporaries::killedSaveOnAnotherFileSystem()
{
    const QString folder = qEnvironmentVariable("TALLYVOX_OTHERFS_FOLDER");
    const QString step = qEnvironmentVariable("TALLYVOX_OTHERFS_STEP");
    const QString workingPath = qEnvironmentVariable("TALLYVOX_OTHERFS_WORKING");
    if (folder.isEmpty() || workingPath.isEmpty())
        QSKIP("run by hand on a file system of its own");
    WorkingFolder::set(workingPath);
    const QString target = folder + QStringLiteral("/Grades.csv");
    if (step == QLatin1String("kill")) {
        QVERIFY(SaveFile::write(target, "old"));
        QVERIFY(killSave(target, KillPoint::Written));
        const QStringList left = saveTemporariesBelow(folder);
        QCOMPARE(left.size(), 1);
        qInfo("left %s", qPrintable(left.first()));
        for (const QString &name : QDir(TemporaryRecord::folder()).entryList(QDir::Files))
            qInfo("record %s", readAll(TemporaryRecord::folder() + QLatin1Char('/') + name).replace('\n', " | ").constData());
        return;
    }
    const QStringList left = saveTemporariesBelow(folder);
    if (step == QLatin1String("reuse")) {
        QCOMPARE(left.size(), 1);
        struct stat before;
        QCOMPARE(::lstat(QFile::encodeName(left.first()).constData(), &before), 0);
        QVERIFY(QFile::remove(left.first()));
        QVERIFY(plant(left.first(), "her own file"));
        struct stat after;
        QCOMPARE(::lstat(QFile::encodeName(left.first()).constData(), &after), 0);
        qInfo("inode before %llu, after %llu", quint64(before.st_ino), quint64(after.st_ino));
        if (before.st_ino != after.st_ino)
            QSKIP("the inode was not used again");
        QVERIFY(SaveFile::write(target, "new"));
        QCOMPARE(readAll(left.first()), QByteArray("her own file"));
        return;
    }
    qInfo("before the save: %s", qPrintable(left.join(QLatin1Char(' '))));
    QVERIFY(SaveFile::write(target, "new"));
    QCOMPARE(saveTemporariesBelow(folder), QStringList());
}

void TestSaveTemporaries::aFileBornInTheInodeWhereNoBirthTimeIsKeptStays_data()
{
    QTest::addColumn<QByteArray>("birth"); // as the record holds it
    QTest::newRow("file system without birth times") << QByteArray(" 0");
    QTest::newRow("record of the earlier version") << QByteArray();
}

// The killed save's temporary was deleted by its user and a file of hers
// made under its name took its inode number again (ext4 made with 128-byte
// inodes, ext2/3, NFS keep no birth time; tried by hand on such an ext4,
// the inode came back at once): the record's identity is then device and
// inode alone, and passes her file for the temporary.
void TestSaveTemporaries::aFileBornInTheInodeWhereNoBirthTimeIsKeptStays()
{
    QFETCH(QByteArray, birth);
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
    QVERIFY(lines.size() >= 4);
    // The identity is the record's last line, added once the temporary was made.
    QVERIFY(lines.last().isEmpty());
    const int identityLine = lines.size() - 2;

    QVERIFY(QFile::remove(left.first()));
    QVERIFY(plant(left.first(), "her own file"));
    struct stat now;
    QCOMPARE(::lstat(QFile::encodeName(left.first()).constData(), &now), 0);
    // Her file in the inode the temporary had, as such file systems give it.
    lines[identityLine] = QByteArray::number(quint64(now.st_dev)) + ' ' + QByteArray::number(quint64(now.st_ino)) + birth;
    QVERIFY(rewriteSaveRecord(recordPath, lines));

    QVERIFY(SaveFile::write(target, "new"));
    QCOMPARE(readAll(left.first()), QByteArray("her own file"));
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
    const QList<QByteArray> killed = lines.at(1).split(' ');
    QCOMPARE(killed.size(), 4);

    // The parent's start, as the record of a running save would hold it.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(::getppid()));
    QVERIFY(stat.open(QIODevice::ReadOnly));
    const QByteArray line = stat.readLine();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    QVERIFY(fields.size() > 19);
    lines[1] = "maker " + QByteArray::number(::getppid()) + ' ' + fields.at(19) + ' ' + killed.at(3);
    QVERIFY(rewriteSaveRecord(recordPath, lines));
    TemporaryRecord::removeAbandoned();
    // With locks the record is unlocked, so it goes whatever it says.
    if (qEnvironmentVariableIsSet("TALLYVOX_TEST_NOLOCKS"))
        QCOMPARE(saveTemporariesBelow(person.path()), left);

    // The same process id started at another time: a later run, not the maker.
    lines[1] = "maker " + QByteArray::number(::getppid()) + " 1 " + killed.at(3);
    if (QFile::exists(recordPath)) {
        QVERIFY(rewriteSaveRecord(recordPath, lines));
    }
    TemporaryRecord::removeAbandoned();
    QCOMPARE(saveTemporariesBelow(person.path()), QStringList());
}

QTEST_GUILESS_MAIN(TestSaveTemporaries)
#include "tst_savetemporaries.moc"
