/*
 * Runs SaveFile's whole-file writes, guarded writes and piecewise streams on real folders, then
 * checks what stands on disk: the target's bytes, mode, owner and access list, and that no
 * temporary file is left. Failures come from limits on size or disk room, from missing or
 * read-only folders, and from saves killed half-way. The tests about leftovers work in a
 * TempWorkingFolder and also look in TemporaryRecord::folder(), where a save keeps a record of its
 * temporary file until it ends or a later save clears up. Cases that need root, a device node or
 * access lists are skipped where the system refuses them.
 */
#include "foundation/savefile.h"
#include "support/filesizelimit.h"
#include "support/fulldisk.h"
#include "support/killedsave.h"
#include "support/loopdisk.h"
#include "support/tempworkingfolder.h"

#include "foundation/temporaryrecord.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

// Qt Test runs a slot once for each row of the slot with the same name plus "_data". The class has
// no fields, so the tests share nothing and each builds its own folders; a new test must do the
// same.
class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesWholeFile();
    void guardedSaveReplacesOnlyTheFileRead_data();
    void guardedSaveReplacesOnlyTheFileRead();
    void guardedSaveTellsTwoSavesWithinASecondApart();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void missingFolderFails();
    void ownerOnly();
    void severalFilesAllOrNone();
    void fullDeviceFailsAndStaysADevice();
    void killedSaveIsRemovedByTheNextSave_data();
    void killedSaveIsRemovedByTheNextSave();
    void aSaveStillRunningKeepsItsTemporaryFile();
    void whatAPersonKeptOfAKilledSaveStays();
    void specialBitsOfTheReplacedFileAreKept_data();
    void specialBitsOfTheReplacedFileAreKept();
    void savesKeepEveryPersonsFile_data();
    void savesKeepEveryPersonsFile();
    void recordsNotOfOurMakingAreNotObeyed_data();
    void recordsNotOfOurMakingAreNotObeyed();
    void temporaryNames_data();
    void temporaryNames();
    void theSavesTemporaryFileIsMarked_data();
    void theSavesTemporaryFileIsMarked();
    void nameAtTheFileSystemsLimit();
    void permissions_data();
    void permissions();
    void linkedFileStaysALink();
    void linkInALinkedFolderLeadsWhereTheSystemReadsIt_data();
    void linkInALinkedFolderLeadsWhereTheSystemReadsIt();
    void fullDiskSaysTheDiskIsFull_data();
    void fullDiskSaysTheDiskIsFull();
    void streamWritesInPieces();
    void streamOnAFullDiskKeepsTheOldFile();
    void readOnlyFolderKeepsTheOldFile();
    void newFileKeepsTheFolderAccessList_data();
    void newFileKeepsTheFolderAccessList();
    void rootsSaveKeepsTheOwnersFile();
    void rootsNewFileInHerFolderIsHers();

private:
    // Gives an empty array both for an empty file and for one that cannot be opened. Comparing
    // with non-empty bytes therefore also proves that the file exists, while a test for a missing
    // file has to ask QFileInfo.
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

void TestSaveFile::replacesWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xml"));
    QVERIFY(SaveFile::write(path, "old"));
    // The second save goes over an existing file and through the text variant, which must write
    // UTF-8: the accented letter becomes two bytes.
    QVERIFY(SaveFile::writeText(path, QStringLiteral("nouveau é")));
    QCOMPARE(readAll(path), QStringLiteral("nouveau é").toUtf8());
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    // A save's temporary name begins with the target's name, so it is no dot file here and a plain
    // QDir::Files listing would show a leftover.
    QCOMPARE(left, QStringList{QStringLiteral("a.xml")});
}

void TestSaveFile::guardedSaveReplacesOnlyTheFileRead_data()
{
    QTest::addColumn<bool>("existed");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArray>("after"); // empty: no file
    // The outcomes travel through the table as int, which QtTest can store and print without a
    // metatype for the enum.
    const int done = int(SaveFile::Replaced::Done);
    const int changed = int(SaveFile::Replaced::Changed);
    const int gone = int(SaveFile::Replaced::Gone);
    QTest::newRow("as read") << true << "" << done << QByteArray("mine!");
    QTest::newRow("replaced by another save") << true << "save" << changed << QByteArray("theirs");
    // Same size and modification time: only its identity tells it apart.
    QTest::newRow("replaced keeping its time and size") << true << "save keeping time" << changed << QByteArray("their");
    // The appended "!" turns the five bytes "old!!" into the six of "old!!!", in the same file.
    QTest::newRow("written in place") << true << "in place" << changed << QByteArray("old!!!");
    QTest::newRow("deleted") << true << "delete" << gone << QByteArray();
    QTest::newRow("still missing") << false << "" << done << QByteArray("mine!");
    // A file that appears where none was read counts as Changed, not as a free place to write: the
    // other program's bytes stay.
    QTest::newRow("made meanwhile") << false << "save" << changed << QByteArray("theirs");
}

// Each row takes the file's state, lets something happen to the file in between, and then asks for
// a guarded save with the earlier state. Only an untouched file, or one still missing, may be
// written.
void TestSaveFile::guardedSaveReplacesOnlyTheFileRead()
{
    QFETCH(bool, existed);
    QFETCH(QString, meanwhile);
    QFETCH(int, outcome);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    // Named without a date, so a save keeps its time.
    const QString path = dir.filePath(QStringLiteral("L2601121000 (1).xml"));
    if (existed) {
        QVERIFY(SaveFile::write(path, "old!!"));
        // The session's date, as such a record has.
        QFile dated(path);
        // ReadWrite, because opening a QFile as WriteOnly would empty it; setting the time needs
        // an open file.
        QVERIFY(dated.open(QIODevice::ReadWrite));
        QVERIFY(dated.setFileTime(QDateTime(QDate(2026, 1, 12), QTime(10, 0)), QFileDevice::FileModificationTime));
    }
    // Left as it is when the open fails, and then it stands for "there was no file", which the
    // check on read.exists confirms.
    FileSystem::FileState read;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        read = FileSystem::stateOf(file);
    file.close();
    QCOMPARE(read.exists, existed);
    if (meanwhile == QLatin1String("save")) {
        QVERIFY(SaveFile::write(path, "theirs"));
    } else if (meanwhile == QLatin1String("save keeping time")) {
        QVERIFY(SaveFile::writeKeepingTime(path, "their"));
        // These two checks prove that the row is what it claims to be: if time or size differed,
        // the guard could pass without looking at the file's identity.
        QCOMPARE(FileSystem::stateAt(path).modifiedNs, read.modifiedNs);
        QCOMPARE(FileSystem::stateAt(path).size, read.size);
    } else if (meanwhile == QLatin1String("in place")) {
        QFile other(path);
        QVERIFY(other.open(QIODevice::Append));
        QVERIFY(other.write("!") == 1);
    } else if (meanwhile == QLatin1String("delete")) {
        // The name goes while the file lives on under another one. The guard goes by the path, so
        // a rename counts as gone, and the save must not bring the name back.
        QVERIFY(QDir().rename(path, dir.filePath(QStringLiteral("xL2601121000 (1).xml"))));
    }
    QString error;
    QCOMPARE(int(SaveFile::writeIfUnchanged(path, "mine!", read, true, &error)), outcome);
    // A refusal must come with a reason, for Changed as well as for Gone, and a finished save must
    // leave the text empty.
    QCOMPARE(error.isEmpty(), outcome == int(SaveFile::Replaced::Done));
    QCOMPARE(QFileInfo::exists(path), !after.isEmpty());
    if (!after.isEmpty())
        QCOMPARE(readAll(path), after);
    // Nothing of the refused save is left.
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        QVERIFY2(!SaveFile::isTemporaryName(name), qPrintable(name));
}

// Where times are whole seconds (ext3, FAT, a share of either) two saves by
// another program within one second can leave the file with the number its
// first save freed, the size and the times it had when it was read: the
// guarded save must still tell it was replaced. An ext4 image with small
// inodes keeps such times; making and mounting one needs root.
void TestSaveFile::guardedSaveTellsTwoSavesWithinASecondApart()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString problem = loopdisk::loopDiskProblem(scratch.path());
    if (!problem.isEmpty())
        QSKIP(qPrintable(problem + QStringLiteral(": no file system with whole-second times can be made here")));
    const QString image = scratch.filePath(QStringLiteral("coarse.img"));
    QString said;
    // Inodes of 128 bytes have no room for the part of a time below one second.
    QVERIFY2(loopdisk::makeImage(image, &said, 48, {QStringLiteral("-I"), QStringLiteral("128")}), qPrintable(said));
    // Declared after scratch and so destroyed before it, while the folder that holds the image and
    // the mount point still exists.
    loopdisk::Mount disk(image, scratch.filePath(QStringLiteral("share")));
    QVERIFY2(disk.mounted(), qPrintable(disk.said()));
    const QString folder = scratch.filePath(QStringLiteral("share/x (1)/SessionData"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/L2601121000.xml");
    // Until both saves fall within one second and the number comes back.
    bool caught = false;
    FileSystem::FileState read;
    for (int tries = 0; tries < 50 && !caught; ++tries) {
        // The three contents differ in one digit, minrep 3, 2 and 1, so their sizes are equal and
        // the size cannot give the change away.
        QVERIFY(SaveFile::write(path, "<ses qn=\"=Quiz, &quot;1&quot;\" minrep=\"3\"/>"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        read = FileSystem::stateOf(file);
        file.close();
        // Proves that this file system keeps whole seconds: a time in nanoseconds must then be a
        // multiple of 1000000000.
        QCOMPARE(read.modifiedNs % 1000000000, qint64(0));
        QVERIFY(SaveFile::write(path, "<ses qn=\"=Quiz, &quot;1&quot;\" minrep=\"2\"/>"));
        QVERIFY(SaveFile::write(path, "<ses qn=\"=Quiz, &quot;1&quot;\" minrep=\"1\"/>"));
        const FileSystem::FileState now = FileSystem::stateAt(path);
        // Number, size and both times all agree with what was read, although the file was replaced
        // twice. A guard that compared these four alone would take it for the file read.
        caught = now.inode == read.inode && now.size == read.size && now.modifiedNs == read.modifiedNs
                 && now.changedNs == read.changedNs;
    }
    // Whether a freed number is given out again is the file system's choice, so 50 tries without
    // it are a skip and not a failure.
    if (!caught)
        QSKIP("this file system gave the replaced file's number to no later save");
    QCOMPARE(int(SaveFile::writeIfUnchanged(path, "<ses qn=\"mine\" minrep=\"3\"/>", read, false)),
             int(SaveFile::Replaced::Changed));
    // The last of the other program's saves, minrep 1, must still be there.
    QCOMPARE(readAll(path), QByteArray("<ses qn=\"=Quiz, &quot;1&quot;\" minrep=\"1\"/>"));
}

void TestSaveFile::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<int>("size");
    // Below the stream's buffer the only failing write is the final flush.
    QTest::newRow("small file") << 2000;
    QTest::newRow("large file") << 200000;
}

void TestSaveFile::fullDiskKeepsOldFile()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.xml"));
    QVERIFY(SaveFile::write(path, "<old/>"));
    QString error;
    bool saved = true;
    {
        // 512 bytes are less than either row's size, so both saves must fail. The block lifts the
        // limit before the checks, and the old file of six bytes was written before it applied.
        FileSizeLimit limit(512);
        QVERIFY(limit.active());
        saved = SaveFile::write(path, QByteArray(size, 'x'), &error);
    }
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(path), QByteArray("<old/>"));
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    QCOMPARE(left, QStringList{QStringLiteral("record.xml")});
}

void TestSaveFile::missingFolderFails()
{
    QTemporaryDir dir;
    QString error;
    // A save does not make the folders on the way to its target: without "gone" it fails and says
    // why.
    QVERIFY(!SaveFile::write(dir.filePath(QStringLiteral("gone/a.csv")), "x", &error));
    QVERIFY(!error.isEmpty());
}

void TestSaveFile::ownerOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Web_Voting_Config.xml"));
    QVERIFY(SaveFile::write(path, "wide"));
    // The file is first opened up to group and others. A save with default access keeps the mode
    // it finds, so only the owner-only request can be what narrows it below.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                    | QFile::ReadOther);
    QVERIFY(SaveFile::write(path, "secret", nullptr, SaveFile::Access::OwnerOnly));
    // Only the rights of group and others are compared, since QFile::permissions also reports what
    // the current user may do, which differs between accounts.
    QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                                         | QFile::WriteOther),
             QFile::Permissions());
    QCOMPARE(readAll(path), QByteArray("secret"));
}

// A record and its copy: when the copy cannot be written, the record is not
// replaced either.
void TestSaveFile::severalFilesAllOrNone()
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("L1.xml"));
    const QString copy = dir.filePath(QStringLiteral("L1.xraw"));
    QVERIFY(SaveFile::write(QStringList{record, copy}, "<one/>"));
    QCOMPARE(readAll(record), QByteArray("<one/>"));
    QCOMPARE(readAll(copy), QByteArray("<one/>"));

    QString error;
    // The first target could be written without trouble and the second lies in a missing folder.
    // The record must stay "<one/>", so no target may be replaced until all the new files are
    // ready.
    QVERIFY(!SaveFile::write(QStringList{record, dir.filePath(QStringLiteral("gone/L1.xraw"))}, "<two/>", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(record), QByteArray("<one/>"));
    {
        // Here the writing itself fails: the new text is 16 bytes and the limit 8. Both names must
        // keep the earlier text, and the listing below must show no half-written file.
        FileSizeLimit disk(8);
        QVERIFY(disk.active());
        QVERIFY(!SaveFile::write(QStringList{record, copy}, "<three/><three/>"));
    }
    QCOMPARE(readAll(record), QByteArray("<one/>"));
    QCOMPARE(readAll(copy), QByteArray("<one/>"));
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    QCOMPARE(left, (QStringList{QStringLiteral("L1.xml"), QStringLiteral("L1.xraw")}));
}

void TestSaveFile::fullDeviceFailsAndStaysADevice()
{
    // A node of its own, like /dev/full: the real one must never be at risk.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full"));
    // Making a device node takes a privilege that ordinary accounts lack, hence the skip.
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        QSKIP("cannot make a device node here");
    QString error;
    QVERIFY(!SaveFile::writeText(path, QStringLiteral("scores\n"), &error));
    QVERIFY(!error.isEmpty());
    // A save that renamed its temporary file over the node would leave a regular file here and
    // report success. The node must be written as it is, so that its error reaches the caller.
    QVERIFY(!QFileInfo(path).isFile());
    // Qt lists device nodes only when QDir::System is asked for.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System), QStringList{QStringLiteral("full")});
}

namespace {

// Makes a file without SaveFile, so that neither a temporary file nor a sweep is involved, and
// dates it ageSeconds back. True only when all of that worked.
bool plant(const QString &path, const QByteArray &bytes, qint64 ageSeconds)
{
    QFile file(path);
    // The flush has to come before the time is set: bytes still in the buffer would be written on
    // closing and make the file look new again.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
}

} // namespace

namespace {

// Includes dot files, device nodes and dangling links, which a plain listing leaves out, and sorts
// the names so that they can be compared with a list.
QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// An empty list also when the records' folder does not exist, so callers need not care whether a
// save has made it yet.
QStringList recordsLeft()
{
    return filesIn(TemporaryRecord::folder());
}

} // namespace

void TestSaveFile::killedSaveIsRemovedByTheNextSave_data()
{
    // A leading "@" places the path in a folder outside the working folder; pathOf in the test
    // below resolves it.
    QTest::addColumn<QString>("killed");  // the killed save's target, in the working folder
    QTest::addColumn<QString>("next");    // the next save's target
    QTest::addColumn<int>("point");
    QTest::addColumn<bool>("ownerOnly");
    QTest::newRow("same target, made") << "Resources/Config.xml" << "Resources/Config.xml"
                                       << int(KillPoint::Opened) << false;
    QTest::newRow("same target, written") << "Classes/Chem [A] (1)/roster.txt" << "Classes/Chem [A] (1)/roster.txt"
                                          << int(KillPoint::Written) << false;
    QTest::newRow("credentials") << "Resources/Web_Voting_Config.xml" << "Resources/Web_Voting_Config.xml"
                                 << int(KillPoint::Written) << true;
    QTest::newRow("another target") << "Classes/Chem [A] (1)/SessionData/RemoteID.csv" << "Resources/Config.xml"
                                    << int(KillPoint::Written) << false;
    QTest::newRow("an export elsewhere") << "@Documents/Grades.csv" << "Resources/Config.xml"
                                         << int(KillPoint::Written) << false;
    // The killed save goes through a link that leads out of the working folder and the next one is
    // for an unrelated export, so neither target's own folder tells the next save where to look.
    QTest::newRow("through a link") << "Classes/Chem [A] (1)/Options.csv" << "@Documents/Grades.csv"
                                    << int(KillPoint::Written) << false;
}

// A save killed half-way leaves its temporary file, perhaps with a password
// or students' names: the next save, of any file in any folder, removes it.
void TestSaveFile::killedSaveIsRemovedByTheNextSave()
{
    QFETCH(QString, killed);
    QFETCH(QString, next);
    QFETCH(int, point);
    QFETCH(bool, ownerOnly);
    TempWorkingFolder working;
    QTemporaryDir elsewhere; // a person's folders, outside the working folder
    const auto pathOf = [&](const QString &name) {
        return name.startsWith(QLatin1Char('@')) ? elsewhere.filePath(name.mid(1)) : working.filePath(name);
    };
    for (const QString &folder : {QStringLiteral("Resources"), QStringLiteral("Classes/Chem [A] (1)/SessionData")})
        QVERIFY(QDir(working.path()).mkpath(folder));
    QVERIFY(QDir(elsewhere.path()).mkpath(QStringLiteral("Documents")));
    QVERIFY(QDir(elsewhere.path()).mkpath(QStringLiteral("shared (1)")));
    // The link dangles until a save goes through it. Only the row that kills such a save gives it
    // a file; in the others it has to survive untouched, which the last check confirms.
    QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("shared (1)/Options.csv")),
                        working.filePath(QStringLiteral("Classes/Chem [A] (1)/Options.csv"))));
    QVERIFY(SaveFile::write(pathOf(killed), "old"));

    QVERIFY(killSave(pathOf(killed), KillPoint(point),
                     ownerOnly ? SaveFile::Access::OwnerOnly : SaveFile::Access::Default));
    const QStringList left = saveTemporariesBelow(working.path()) + saveTemporariesBelow(elsewhere.path());
    // Proves that the kill left exactly one temporary file and one record. Without that, the empty
    // lists after the next save would show nothing.
    QCOMPARE(left.size(), 1);
    QCOMPARE(recordsLeft().size(), 1);
    QCOMPARE(readAll(pathOf(killed)), QByteArray("old"));

    QString error;
    QVERIFY2(SaveFile::write(pathOf(next), "new", &error), qPrintable(error));
    QCOMPARE(saveTemporariesBelow(working.path()) + saveTemporariesBelow(elsewhere.path()), QStringList());
    QCOMPARE(recordsLeft(), QStringList());
    QCOMPARE(readAll(pathOf(next)), QByteArray("new"));
    // When both saves have the same target it now holds "new". Otherwise the killed save's target
    // must still have its old text: the sweep removes the temporary file and does not finish the
    // save.
    if (next != killed)
        QCOMPARE(readAll(pathOf(killed)), QByteArray("old"));
    QVERIFY(QFileInfo(working.filePath(QStringLiteral("Classes/Chem [A] (1)/Options.csv"))).isSymLink());
}

// Another process's save under way, and one of this process, keep their
// files until they end; once the other is killed the next save removes its.
void TestSaveFile::aSaveStillRunningKeepsItsTemporaryFile()
{
    TempWorkingFolder working;
    const QString target = working.filePath(QStringLiteral("LMS_Wizard.xml"));
    // Two pipes keep the processes in step: the child reports on "ready" that its stream is open,
    // then waits on "hold" until it is killed.
    int ready[2];
    int hold[2];
    QVERIFY(::pipe(ready) == 0 && ::pipe(hold) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // Closing its own copy of the writing end of "hold" lets the child's read below end if the
    // test process dies, so no child is left waiting.
    if (child == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        SaveFile::Stream stream(target);
        const char ok = stream.open() && stream.write("half") ? 'y' : 'n';
        (void)::write(ready[1], &ok, 1);
        // The stream must still be open while the child waits here. Being killed, like _exit,
        // skips its destructor, so the temporary file remains on disk.
        char nothing;
        (void)::read(hold[0], &nothing, 1); // until the test kills it
        ::_exit(0);
    }
    // Ends the child however the test ends.
    bool reaped = false;
    // A failing check returns from the test at once, so the clean-up cannot stand at its end.
    const auto end = qScopeGuard([&] {
        // A child already waited for must not be signalled again, since the system may have given
        // its number to another process.
        if (!reaped) {
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
        }
        for (int fd : {ready[0], ready[1], hold[0], hold[1]})
            ::close(fd);
    });
    char ok = 0;
    // Blocks until the child has answered, so the saves that follow certainly meet a stream that
    // is open.
    QCOMPARE(::read(ready[0], &ok, 1), ssize_t(1));
    QCOMPARE(ok, 'y');
    // A second stream, in this process: the sweep must spare it too, although it is started by the
    // same program.
    SaveFile::Stream mine(working.filePath(QStringLiteral("Config.xml")));
    QVERIFY(mine.open());
    QCOMPARE(saveTemporariesBelow(working.path()).size(), 2);

    QVERIFY(SaveFile::write(working.filePath(QStringLiteral("roster.txt")), "saved"));
    // One temporary file is the child's and one is this stream's. The save in between cleared
    // neither, and its own is gone.
    QCOMPARE(saveTemporariesBelow(working.path()).size(), 2);
    QCOMPARE(recordsLeft().size(), 2);

    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child makes sure that it has really ended before the next save judges its
    // file; the signal alone does not.
    QCOMPARE(::waitpid(child, &status, 0), child);
    reaped = true;
    QVERIFY(SaveFile::write(working.filePath(QStringLiteral("roster.txt")), "saved again"));
    // The dead child's file is gone and the one left belongs to "mine", which must still be able
    // to commit below.
    QCOMPARE(saveTemporariesBelow(working.path()).size(), 1);
    QVERIFY(mine.write("mine"));
    QVERIFY2(mine.commit(), qPrintable(mine.errorString()));
    QCOMPARE(saveTemporariesBelow(working.path()), QStringList());
    QCOMPARE(recordsLeft(), QStringList());
    QCOMPARE(readAll(working.filePath(QStringLiteral("Config.xml"))), QByteArray("mine"));
}

// She kept what a killed save had written: renamed its file, and copied it
// with "cp -p" (its times, its contents). Neither has the save's name: both
// stay, and the record goes.
void TestSaveFile::whatAPersonKeptOfAKilledSaveStays()
{
    TempWorkingFolder working;
    const QString target = working.filePath(QStringLiteral("Grades.csv"));
    QVERIFY(killSave(target, KillPoint::Written));
    const QStringList left = saveTemporariesBelow(working.path());
    QCOMPARE(left.size(), 1);
    const QByteArray written = readAll(left.first());
    QVERIFY(!written.isEmpty());
    const QString copy = working.filePath(QStringLiteral("Grades (1).csv"));
    const QString renamed = working.filePath(QStringLiteral("Grades, recovered.csv"));
    QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-p"), left.first(), copy}), 0);
    // The renamed file is still the very file the record was made for. What protects it is its
    // name, so a matching identity alone must not lead to removal.
    QVERIFY(QFile::rename(left.first(), renamed));

    QVERIFY(SaveFile::write(target, "new"));
    QCOMPARE(readAll(copy), written);
    QCOMPARE(readAll(renamed), written);
    QCOMPARE(saveTemporariesBelow(working.path()), QStringList());
    QCOMPARE(recordsLeft(), QStringList());
}

void TestSaveFile::specialBitsOfTheReplacedFileAreKept_data()
{
    QTest::addColumn<int>("mode");
    // The first octal digit after the leading 0 holds the special bits: 4 set-user-ID, 2
    // set-group-ID, 1 sticky, 7 for the three together. 02664 is thus set-group-ID on top of 0664.
    QTest::newRow("set-group-ID") << 02664;
    QTest::newRow("set-user-ID") << 04640;
    QTest::newRow("sticky") << 01644;
    QTest::newRow("all three") << 07660;
}

// The mode of the file replaced comes back whole, the bits beyond reading,
// writing and running too, where its owner may set them (here: a file of
// the user's own, in her own group).
void TestSaveFile::specialBitsOfTheReplacedFileAreKept()
{
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("roster.txt"));
    QVERIFY(plant(path, "old", 0));
    // The mode is set after the bytes are written, because a write can make the system clear the
    // set-ID bits.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    // The system may drop the set-group-ID bit without an error when the file's group is not one
    // of the user's, so the starting mode is checked before it is relied on.
    QCOMPARE(int(before.st_mode & 07777), mode);
    // The second round replaces a file that a save has made, so a bit that the first round lost,
    // or set in a way that does not last, shows up.
    for (const QByteArray &bytes : {QByteArray("new"), QByteArray("newer")}) {
        QString error;
        QVERIFY2(SaveFile::write(path, bytes, &error), qPrintable(error));
        struct stat saved;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &saved), 0);
        QCOMPARE(int(saved.st_mode & 07777), mode);
        QCOMPARE(readAll(path), bytes);
    }
    QCOMPARE(filesIn(dir.path()), QStringList{"roster.txt"});
}

void TestSaveFile::savesKeepEveryPersonsFile_data()
{
    QTest::addColumn<QString>("folder"); // where the save goes, in a person's folder
    QTest::addColumn<QString>("name");   // what is saved
    QTest::addColumn<bool>("linked");    // saved through a link to the file
    QTest::newRow("grade export") << "Documents" << "Grades.csv" << false;
    QTest::newRow("session workbook") << "Classes/Biology/Reports" << "Biology_Session1.xlsx" << false;
    QTest::newRow("summary workbook") << "Classes/Biology/Reports" << "overallSummary.xlsx" << false;
    QTest::newRow("roster") << "Classes/Biology" << "roster.txt" << false;
    QTest::newRow("LMS file") << "Classes/Biology" << "gradesexport.csv" << false;
    QTest::newRow("record") << "Classes/Biology/SessionData" << "L2601011000.xml" << false;
    QTest::newRow("settings") << "Resources" << "Config.xml" << false;
    QTest::newRow("the update journal") << "" << "updateFlag" << false;
    // The save is given the link's path while the person's files lie beside the file it leads to.
    // That is where the temporary file would be, and so where the listing is taken.
    QTest::newRow("through a link") << "x (1)" << "Grades.csv" << true;
}

// Whatever their names and times, a person's files beside a save stay: her
// copies of it, in any case, look-alikes of the program's own names, and
// "cp -p" copies dated long before.
void TestSaveFile::savesKeepEveryPersonsFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(bool, linked);
    TempWorkingFolder working;
    QTemporaryDir shared; // where a link leads
    const QString at = folder.isEmpty() ? working.path() : working.filePath(folder);
    QVERIFY(QDir().mkpath(at));
    const QString real = linked ? shared.filePath(name) : at + QLatin1Char('/') + name;
    const QString besideReal = QFileInfo(real).absolutePath();
    QVERIFY(plant(real, "old", 2 * 86400));
    if (linked)
        QVERIFY(QFile::link(real, at + QLatin1Char('/') + name));

    QStringList mine;
    // Some of these come close to a save's own name. The one ending in "abcdefgh12345678" even has
    // its exact form, the marker and sixteen characters, but no record names it, so the form alone
    // must not get it removed.
    for (const char *suffix : {".OldVer", ".oldVer", ".myCopy", ".backUp", ".FinalV", ".MyCopy", ".QbRtuZ",
                               ".sDFghJ", ".backup", ".BACKUP", ".bak", "~", ".tallyvox-save-SdbkYe",
                               ".tallyvox-save-sdbkye", ".tallyvox-save-abcdefgh12345678", ".tallyvox-save-"})
        mine << name + QLatin1String(suffix);
    mine << name.toUpper() + QStringLiteral(".OldVer") << name.toLower() + QStringLiteral(".qbrtuz")
         << QStringLiteral("Copy of ") + name << QStringLiteral(".~lock.%1#").arg(name)
         << QStringLiteral("notes.txt.tallyvox-save-QbRtuZ");
    for (const QString &file : qAsConst(mine))
        QVERIFY(plant(besideReal + QLatin1Char('/') + file, "mine", 2 * 86400));
    // Copies made with their original's times kept, years old.
    QList<QString> copies{name + QStringLiteral(".oldVer2"), name + QStringLiteral(".Backup")};
    for (const QString &copy : copies) {
        // Copied before the first save, so the copies hold "old" and have the target's times.
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-p"), real, besideReal + QLatin1Char('/') + copy}),
                 0);
        QFile file(besideReal + QLatin1Char('/') + copy);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime(QDate(2019, 3, 1), QTime(8, 0), Qt::UTC), QFileDevice::FileModificationTime));
        mine << copy;
    }
    // The target belongs in the expected list too, because the whole folder is compared below.
    mine << name;

    // Two saves, so that the second one's sweep also runs after a save has ended in this folder.
    for (const QByteArray &bytes : {QByteArray("new"), QByteArray("newer")}) {
        QString error;
        QVERIFY2(SaveFile::write(at + QLatin1Char('/') + name, bytes, &error), qPrintable(error));
        QCOMPARE(readAll(real), bytes);
    }
    mine.sort();
    QCOMPARE(filesIn(besideReal), mine);
    for (const QString &file : mine) {
        // "newer" may stand only under the target's own name. Anywhere else it would mean that a
        // save wrote into a person's file.
        if (file != name)
            QVERIFY2(readAll(besideReal + QLatin1Char('/') + file) != "newer", qPrintable(file));
    }
    QCOMPARE(recordsLeft(), QStringList());
}

void TestSaveFile::recordsNotOfOurMakingAreNotObeyed_data()
{
    QTest::addColumn<QString>("kind");     // what the planted record names
    QTest::addColumn<bool>("withIdentity"); // the victim's real device and inode
    QTest::addColumn<bool>("linkedFolder"); // the records' folder is a link
    QTest::addColumn<bool>("marked");       // named as a temporary of another record's
    QTest::newRow("file without identity") << "file" << false << false << false;
    QTest::newRow("folder without identity") << "folder" << false << false << false;
    QTest::newRow("unmarked file, true identity") << "file" << true << false << false;
    QTest::newRow("unmarked folder, true identity") << "folder" << true << false << false;
    // The record itself lies in a folder reached through a link that the program did not make, so
    // it must not be followed even with a true identity.
    QTest::newRow("records' folder is a link") << "file" << true << true << false;
    // The victim's name has a temporary file's form and its identity is right, but it carries
    // "abcdefgh12345678" while the record is called "bbbbbbbbbbbbbbbb". A record has a claim only
    // on the file that bears its own token.
    QTest::newRow("another save's file") << "file" << true << false << true;
    QTest::newRow("another run's folder") << "folder" << false << false << true;
}

// A record names a person's file or folder (her thesis, her Documents): a
// save's sweep removes nothing it did not make, whatever the record says,
// and a token-named file that is no record stays too.
void TestSaveFile::recordsNotOfOurMakingAreNotObeyed()
{
    QFETCH(QString, kind);
    QFETCH(bool, withIdentity);
    QFETCH(bool, linkedFolder);
    QFETCH(bool, marked);
    TempWorkingFolder working;
    QTemporaryDir person;
    const QString documents = person.filePath(marked ? QStringLiteral("tallyvox-abcdefgh12345678") : QStringLiteral("Documents"));
    QVERIFY(QDir().mkpath(documents));
    const QString thesis = documents + (marked ? QStringLiteral("/thesis.docx.tallyvox-save-abcdefgh12345678")
                                               : QStringLiteral("/thesis.docx"));
    QVERIFY(plant(thesis, "mine", 0));
    const QString victim = kind == QLatin1String("file") ? thesis : documents;
    // A heading, the kind and the path, one line each. The path is percent-encoded except for its
    // slashes, so a line break in a name cannot start a new field.
    QByteArray record = "tallyvox temporary\n" + kind.toUtf8() + '\n' + QFile::encodeName(victim).toPercentEncoding("/") + '\n';
    if (withIdentity) {
        // lstat describes the name itself and would not follow a link. Device and inode make up
        // the record's last line, separated by a space.
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(victim).constData(), &st), 0);
        record += QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) + '\n';
    }
    const QString records = TemporaryRecord::folder();
    QString recordsAt = records;
    if (linkedFolder) {
        recordsAt = person.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(recordsAt));
        // This works because a fresh working folder has no records' folder yet: QFile::link does
        // not replace an existing name.
        QVERIFY(QFile::link(recordsAt, records));
        QVERIFY(plant(recordsAt + QStringLiteral("/meetingnotes2024"), "notes", 0));
    } else {
        QVERIFY(QDir().mkpath(records));
        // The name has sixteen characters like a record's, but the contents lack the heading, so
        // the sweep must leave the file alone. "meetingnotes2024" plays the same part behind the
        // link.
        QVERIFY(plant(records + QStringLiteral("/readme0000000000"), "not a record", 0));
    }
    QFile planted(recordsAt + QStringLiteral("/bbbbbbbbbbbbbbbb"));
    QVERIFY(planted.open(QIODevice::WriteOnly));
    QCOMPARE(planted.write(record), record.size());
    // Closed before the save, so that the sweep finds the complete record on disk and not bytes
    // waiting in a buffer.
    planted.close();

    // Any save starts a sweep, so its target has nothing to do with the planted victim.
    QVERIFY(SaveFile::write(working.filePath(QStringLiteral("Grades.csv")), "new"));
    QCOMPARE(readAll(thesis), QByteArray("mine"));
    if (linkedFolder)
        QCOMPARE(readAll(recordsAt + QStringLiteral("/meetingnotes2024")), QByteArray("notes"));
    else
        QCOMPARE(readAll(records + QStringLiteral("/readme0000000000")), QByteArray("not a record"));
}

void TestSaveFile::temporaryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("temporary");
    // The form is the target's name, the marker, and sixteen lower-case letters or digits:
    // "sdbkye" and ten digits make sixteen.
    QTest::newRow("a save's") << "RemoteID.csv.tallyvox-save-sdbkye0123456789" << "RemoteID.csv" << true;
    // An empty target asks whether the name is any save's temporary file; a given one asks whether
    // it is that target's.
    QTest::newRow("a save's, any target") << "RemoteID.csv.tallyvox-save-sdbkye0123456789" << "" << true;
    QTest::newRow("a save's, other target") << "RemoteID.csv.tallyvox-save-sdbkye0123456789" << "roster.txt" << false;
    QTest::newRow("a save's, no extension") << "updateFlag.tallyvox-save-sdbkye0123456789" << "updateFlag" << true;
    // No target name stands before the marker, so there is nothing this could be the temporary
    // file of.
    QTest::newRow("marker alone") << ".tallyvox-save-sdbkye0123456789" << "" << false;
    QTest::newRow("capitals") << "RemoteID.csv.tallyvox-save-SDBKYE0123456789" << "" << false;
    QTest::newRow("an earlier version's six") << "RemoteID.csv.tallyvox-save-SdbkYe" << "" << false;
    QTest::newRow("fifteen drawn") << "RemoteID.csv.tallyvox-save-sdbkye012345678" << "" << false;
    // The sixteen characters must end the name. With ".bak" after them it is somebody's copy.
    QTest::newRow("copy of one") << "RemoteID.csv.tallyvox-save-sdbkye0123456789.bak" << "" << false;
    QTest::newRow("a person's copy") << "Config.xml.backUp" << "Config.xml" << false;
    QTest::newRow("Qt's form") << "RemoteID.csv.SdbkYe" << "RemoteID.csv" << false;
}

void TestSaveFile::temporaryNames()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    QFETCH(bool, temporary);
    QCOMPARE(SaveFile::isTemporaryName(name, target), temporary);
}

namespace {

// The names that appear in folder while run() runs.
QStringList namesMadeIn(const QString &folder, const std::function<bool()> &run, bool *ran)
{
    QStringList names;
    // The kernel queues the events, so the names can be read after run() has ended. IN_NONBLOCK
    // makes the read fail once the queue is empty instead of waiting for more.
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The watch must be in place before run() starts. IN_MOVED_TO is needed for the renames into
    // the folder, which do not count as creations.
    if (watcher < 0 || ::inotify_add_watch(watcher, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO) < 0) {
        *ran = false;
        return names;
    }
    *ran = run();
    // Aligned for the event structure, because the bytes are read through a pointer to it.
    alignas(struct inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(watcher, buffer, sizeof buffer);
        if (length <= 0)
            break;
        // One read can return several events of different lengths. "len" is the size of the name
        // field with its padding, so header plus len leads to the next event.
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
            if (event->len > 0)
                names << QFile::decodeName(event->name);
            at += ssize_t(sizeof(struct inotify_event) + event->len);
        }
    }
    ::close(watcher);
    return names;
}

} // namespace

void TestSaveFile::theSavesTemporaryFileIsMarked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("existing");
    QTest::newRow("new file") << "Config.xml" << false;
    QTest::newRow("replaced file") << "Config.xml" << true;
    QTest::newRow("no extension") << "updateFlag" << true;
    // Makers of temporary files replace a run of Xs in a template. The target's own Xs must not be
    // taken for that run, or the entry would no longer be known as this target's.
    QTest::newRow("Xs in the name") << "L XXXXXXXX.xml" << true;
}

// Whatever name the save's file has on its way, the sweeps know it for the
// save's and this target's.
void TestSaveFile::theSavesTemporaryFileIsMarked()
{
    QFETCH(QString, name);
    QFETCH(bool, existing);
    QTemporaryDir dir;
    const QString target = dir.filePath(name);
    if (existing)
        QVERIFY(SaveFile::write(target, "old"));
    bool saved = false;
    const QStringList made = namesMadeIn(dir.path(), [&] { return SaveFile::write(target, "new"); }, &saved);
    QVERIFY(saved);
    // The final name must be among the events, which shows that the watch saw the save at work;
    // otherwise the loop below could pass on an empty list.
    QVERIFY(made.contains(name));
    for (const QString &entry : made) {
        if (entry != name)
            QVERIFY2(SaveFile::isTemporaryName(entry, name), qPrintable(entry));
    }
    QCOMPARE(filesIn(dir.path()), QStringList{name});
    QCOMPARE(readAll(target), QByteArray("new"));
}

// The marker makes a temporary name longer than Qt's was: a target name
// near the file system's limit still saves, and its leftovers are known.
void TestSaveFile::nameAtTheFileSystemsLimit()
{
    TempWorkingFolder dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("x (1)")));
    // 125 two-byte letters and ".xml" make 254 bytes, 251 plain ones and ".xml" make 255. The
    // marker and sixteen characters add 31, past the limit of 255, so the temporary file needs a
    // shortened name that isTemporaryName must still match to the target.
    for (const QString &name : {QString(125, QChar(0x00e9)) + QStringLiteral(".xml"),
                                QString(251, QLatin1Char('a')) + QStringLiteral(".xml")}) {
        QVERIFY(QFile::encodeName(name).size() <= 255);
        const QString target = dir.filePath(QStringLiteral("x (1)/") + name);
        QVERIFY(SaveFile::write(target, "old"));
        QVERIFY(killSave(target, KillPoint::Written));
        const QStringList stale = filesIn(dir.filePath(QStringLiteral("x (1)")));
        // The target and the killed save's file. Which of them sorts first depends on the names,
        // so the next line picks the one that is not the target.
        QCOMPARE(stale.size(), 2);
        QVERIFY(SaveFile::isTemporaryName(stale.at(stale.at(0) == name ? 1 : 0), name));
        QVERIFY(SaveFile::write(target, "new"));
        QCOMPARE(readAll(target), QByteArray("new"));
        QCOMPARE(filesIn(dir.filePath(QStringLiteral("x (1)"))), QStringList{name});
        // Leaves the folder empty for the second name, whose counts include everything in it.
        QVERIFY(QFile::remove(target));
    }
}

void TestSaveFile::permissions_data()
{
    QTest::addColumn<int>("before"); // -1: no file yet
    QTest::addColumn<bool>("ownerOnly");
    QTest::addColumn<int>("after"); // -1: what the umask gives a new file
    QTest::addColumn<bool>("writable"); // may the user replace the file
    QTest::newRow("new file") << -1 << false << -1 << true;
    QTest::newRow("kept 0640") << 0640 << false << 0640 << true;
    QTest::newRow("kept 0604") << 0604 << false << 0604 << true;
    // A file its user made read-only is refused; only the superuser may
    // write it, and its mode stays.
    QTest::newRow("read-only kept") << 0444 << false << 0444 << false;
    QTest::newRow("new credentials") << -1 << true << 0600 << true;
    QTest::newRow("credentials narrowed") << 0644 << true << 0600 << true;
}

void TestSaveFile::permissions()
{
    QFETCH(int, before);
    QFETCH(bool, ownerOnly);
    QFETCH(int, after);
    QFETCH(bool, writable);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LMS_Wizard.xml"));
    if (before >= 0) {
        QVERIFY(plant(path, "old", 0));
        // chmod sets the mode exactly, whereas a mode given on creation would be cut by the umask.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(before)) == 0);
    }
    // The expected mode is measured on a plain file instead of computed. With a umask of 022, for
    // example, 0666 becomes 0644.
    if (after < 0) {
        // What a plain file made now gets.
        const QString plain = dir.filePath(QStringLiteral("plain"));
        const int fd = ::open(QFile::encodeName(plain).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        QVERIFY(fd >= 0);
        ::close(fd);
        struct stat made;
        QVERIFY(::stat(QFile::encodeName(plain).constData(), &made) == 0);
        after = int(made.st_mode & 07777);
        // Removed again, because the listing at the end expects the target alone.
        QVERIFY(QFile::remove(plain));
    }
    // Only the read-only row can be refused, and not for the superuser, whom the mode does not
    // stop. For root the same row expects "new" in the file and the mode still at 0444.
    const bool refused = !writable && ::geteuid() != 0;
    QString error;
    QCOMPARE(SaveFile::write(path, "new", &error, ownerOnly ? SaveFile::Access::OwnerOnly : SaveFile::Access::Default),
             !refused);
    QCOMPARE(error.isEmpty(), !refused);
    struct stat saved;
    QVERIFY(::stat(QFile::encodeName(path).constData(), &saved) == 0);
    QCOMPARE(int(saved.st_mode & 07777), after);
    QCOMPARE(readAll(path), QByteArray(refused ? "old" : "new"));
    QCOMPARE(filesIn(dir.path()), QStringList{"LMS_Wizard.xml"});
}

// A file the user linked to a shared copy is saved there; the link stays.
void TestSaveFile::linkedFileStaysALink()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("shared (1)")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("course")));
    const QString real = dir.filePath(QStringLiteral("shared (1)/Options.csv"));
    QVERIFY(plant(real, "old", 0));
    const QString link = dir.filePath(QStringLiteral("course/Options.csv"));
    // The link's text is relative and counts from the folder the link is in, course, not from the
    // folder the test runs in.
    QVERIFY(QFile::link(QStringLiteral("../shared (1)/Options.csv"), link));
    QVERIFY(SaveFile::write(link, "new"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(real), QByteArray("new"));
    // Neither folder may keep a temporary file, whether the save worked beside the real file or
    // beside the link.
    QCOMPARE(filesIn(dir.filePath(QStringLiteral("shared (1)"))), QStringList{"Options.csv"});
    QCOMPARE(filesIn(dir.filePath(QStringLiteral("course"))), QStringList{"Options.csv"});
}

void TestSaveFile::linkInALinkedFolderLeadsWhereTheSystemReadsIt_data()
{
    QTest::addColumn<QString>("folderLink"); // Classes/Bio's text
    QTest::addColumn<QString>("fileLink");   // Bio/roster.txt's text
    // A leading "@" stands for the test's own folder, whose path is not known until the test runs.
    QTest::newRow("absolute folder link") << "@/usb/Bio" << "../shared (1)/roster.txt";
    QTest::newRow("relative folder link") << "../usb/Bio" << "../shared (1)/roster.txt";
    QTest::newRow("file link through ./") << "../usb/Bio" << "./../shared (1)/roster.txt";
    // Two links in a row: roster.txt leads to "roster (link).txt", which leads to the real file.
    QTest::newRow("link to a link") << "../usb/Bio" << "roster (link).txt";
}

// Classes/Bio leads to a stick, and Bio/roster.txt to "../shared (1)" there:
// the save replaces the stick's roster, as every other program reading the
// link would find it, not a "Classes/shared (1)/roster.txt" beside the link.
void TestSaveFile::linkInALinkedFolderLeadsWhereTheSystemReadsIt()
{
    QFETCH(QString, folderLink);
    QFETCH(QString, fileLink);
    QTemporaryDir dir;
    QDir root(dir.path());
    for (const char *made : {"usb/Bio", "usb/shared (1)", "Classes/shared (1)"})
        QVERIFY(root.mkpath(QLatin1String(made)));
    const QString real = root.filePath(QStringLiteral("usb/shared (1)/roster.txt"));
    // Where the save would land if ".." were taken off the path as text: Classes/Bio/../shared (1)
    // shortens to Classes/shared (1). The system enters Bio first, and ".." from there is usb.
    const QString decoy = root.filePath(QStringLiteral("Classes/shared (1)/roster.txt"));
    QVERIFY(plant(real, "old", 0) && plant(decoy, "someone else's", 0));
    QVERIFY(QFile::link(folderLink.startsWith(QLatin1Char('@')) ? dir.path() + folderLink.mid(1) : folderLink,
                        root.filePath(QStringLiteral("Classes/Bio"))));
    QVERIFY(QFile::link(QStringLiteral("../shared (1)/roster.txt"), root.filePath(QStringLiteral("usb/Bio/roster (link).txt"))));
    QVERIFY(QFile::link(fileLink, root.filePath(QStringLiteral("usb/Bio/roster.txt"))));
    const QString path = root.filePath(QStringLiteral("Classes/Bio/roster.txt"));
    // Confirms that the links are set up as meant and that the system itself reads the stick's
    // file through them.
    QCOMPARE(readAll(path), QByteArray("old"));

    QString error;
    QVERIFY2(SaveFile::write(path, "new", &error), qPrintable(error));
    QCOMPARE(readAll(real), QByteArray("new"));
    QCOMPARE(readAll(path), QByteArray("new"));
    QCOMPARE(readAll(decoy), QByteArray("someone else's"));
    QVERIFY(QFileInfo(root.filePath(QStringLiteral("usb/Bio/roster.txt"))).isSymLink());
    QCOMPARE(filesIn(root.filePath(QStringLiteral("usb/shared (1)"))), QStringList{"roster.txt"});
    QCOMPARE(filesIn(root.filePath(QStringLiteral("Classes/shared (1)"))), QStringList{"roster.txt"});
}

void TestSaveFile::fullDiskSaysTheDiskIsFull_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("size");
    // Room for 100 of 2000 bytes, so a write is cut short. In the last row there is no room at all
    // and the first write is refused outright; both ways must give the same reason.
    QTest::newRow("part fits, small file") << 100 << 2000;
    QTest::newRow("part fits, large file") << 70000 << 300000;
    QTest::newRow("nothing fits") << 0 << 2000;
}

// A full disk takes what fits and refuses the rest; Qt reports the reason
// only for a write that took nothing, and the part that fitted read
// "Unknown error".
void TestSaveFile::fullDiskSaysTheDiskIsFull()
{
    QFETCH(int, room);
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L2601011000.xml"));
    QVERIFY(SaveFile::write(path, "<old/>"));
    QString error;
    bool saved = true;
    {
        // The disk is full only inside this block, after the old file was written and before the
        // checks.
        FullDisk disk(room);
        saved = SaveFile::write(path, QByteArray(size, 'x'), &error);
    }
    QVERIFY(!saved);
    // The reason may come as the English text or in the C library's wording for the current
    // locale.
    QVERIFY2(error == QLatin1String("No space left on device") || error == QString::fromLocal8Bit(strerror(ENOSPC)),
             qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("<old/>"));
    QCOMPARE(filesIn(dir.path()), QStringList{"L2601011000.xml"});
}

// A download arrives in pieces: none of it stands under the target's name
// before the commit, and a dropped one leaves the old file and nothing else.
void TestSaveFile::streamWritesInPieces()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tallyvox-1.2.tar.gz"));
    QVERIFY(plant(path, "old package", 0));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QByteArray whole;
    {
        SaveFile::Stream stream(path);
        QVERIFY2(stream.open(), qPrintable(stream.errorString()));
        for (int i = 0; i < 50; ++i) {
            // Pieces of 1000 to 2813 bytes, 95325 in all, with letters that change from piece to
            // piece, so a lost, doubled or misplaced piece shows in the comparison.
            const QByteArray piece(1000 + i * 37, char('a' + i % 26));
            whole += piece;
            QVERIFY(stream.write(piece));
        }
        QCOMPARE(readAll(path), QByteArray("old package"));
        // While the stream is open, anything beside the target must be recognizable as its
        // temporary file, or a later save could not clear it up after a kill.
        for (const QString &name : filesIn(dir.path())) {
            if (name != QLatin1String("tallyvox-1.2.tar.gz"))
                QVERIFY2(SaveFile::isTemporaryName(name, QStringLiteral("tallyvox-1.2.tar.gz")), qPrintable(name));
        }
        QVERIFY2(stream.commit(), qPrintable(stream.errorString()));
        QCOMPARE(stream.fileName(), path);
    }
    QCOMPARE(readAll(path), whole);
    // The mode set above must return with the new contents. The User flags are masked out because
    // they describe the current user and not the file's mode.
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QCOMPARE(filesIn(dir.path()), QStringList{"tallyvox-1.2.tar.gz"});

    {
        // Goes out of scope without a commit, so the destructor alone has to remove what was
        // written.
        SaveFile::Stream dropped(path);
        QVERIFY(dropped.open());
        QVERIFY(dropped.write("half a package"));
    }
    {
        SaveFile::Stream cancelled(path);
        QVERIFY(cancelled.open());
        QVERIFY(cancelled.write("half a package"));
        cancelled.cancel();
        // After cancel the stream stays shut: a later write or commit must fail and not bring back
        // the dropped file.
        QVERIFY(!cancelled.write("more"));
        QVERIFY(!cancelled.commit());
    }
    QCOMPARE(readAll(path), whole);
    QCOMPARE(filesIn(dir.path()), QStringList{"tallyvox-1.2.tar.gz"});
}

void TestSaveFile::streamOnAFullDiskKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tallyvox-1.2.tar.gz"));
    QVERIFY(plant(path, "old package", 0));
    SaveFile::Stream stream(path);
    QVERIFY(stream.open());
    {
        // The first 1000 bytes fit, and of the next 1000 only 500 do.
        FullDisk disk(1500);
        QVERIFY(stream.write(QByteArray(1000, 'a')));
        QVERIFY(!stream.write(QByteArray(1000, 'b')));
        // Ten bytes more must be refused too. The failure lasts, since a commit after a short
        // write would put a file with a gap under the target's name.
        QVERIFY(!stream.write(QByteArray(10, 'c')));
    }
    QVERIFY(!stream.commit());
    // The reason for the first failure must still be there after the refused write and the refused
    // commit.
    QVERIFY2(stream.errorString() == QLatin1String("No space left on device")
                 || stream.errorString() == QString::fromLocal8Bit(strerror(ENOSPC)),
             qPrintable(stream.errorString()));
    QCOMPARE(readAll(path), QByteArray("old package"));
    QCOMPARE(filesIn(dir.path()), QStringList{"tallyvox-1.2.tar.gz"});

    SaveFile::Stream missing(dir.filePath(QStringLiteral("gone/tallyvox-1.2.tar.gz")));
    QVERIFY(!missing.open());
    QVERIFY(!missing.errorString().isEmpty());
}

// Run again as an unprivileged user (root ignores folder permissions).
void TestSaveFile::readOnlyFolderKeepsTheOldFile()
{
    if (::geteuid() == 0)
        QSKIP("folder permissions do not bind the superuser; fullDiskKeepsOldFile covers the failed write");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RemoteID.csv"));
    QVERIFY(SaveFile::write(path, "old"));
    // An earlier leftover that the save may not remove either.
    QVERIFY(plant(dir.filePath(QStringLiteral("RemoteID.csv.QbRtuZ")), "older", 2 * 86400));
    // Without the right to write in the folder, no temporary file can be made in it and no name
    // replaced.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    QString error;
    const bool saved = SaveFile::write(path, "new", &error);
    // Given back before the checks, since a failing one returns at once and the temporary folder
    // could then not be removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(path), QByteArray("old"));
    QCOMPARE(filesIn(dir.path()), QStringList({"RemoteID.csv", "RemoteID.csv.QbRtuZ"}));

    // A file made read-only in a folder that is not is not replaced either.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    // The folder can be written again, so a rename over the file would succeed. The save has to
    // look at the file's own mode and refuse.
    QVERIFY(!SaveFile::write(path, "new", &error));
    QCOMPARE(readAll(path), QByteArray("old"));
}

namespace {

// Saves path as the user uid (group gid, no other groups) in a child
// process; true when that save succeeded.
bool saveAs(uid_t uid, gid_t gid, const QString &path, const QByteArray &bytes)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Groups go first and the user last, because giving up root also gives up the right to
        // change groups. Setting real, effective and saved IDs leaves no way back. 3 marks a
        // failed change, apart from 1 for a failed save.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(3);
        QString error;
        // The child leaves through _exit, so that it does not run the clean-up of the test program
        // it was copied from.
        const bool saved = SaveFile::write(path, bytes, &error);
        if (!saved)
            std::fprintf(stderr, "the save as %u failed: %s\n", unsigned(uid), qPrintable(error));
        ::_exit(saved ? 0 : 1);
    }
    int status = 0;
    // A child ended by a signal has no exit code, so WIFEXITED comes first; it counts as a failed
    // save.
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file's owner, group and permission bits, with the special bits in mode. A mode of -1 means the
// file could not be examined.
struct Status {
    uid_t uid;
    gid_t gid;
    int mode;
};

Status statusOf(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return Status{uid_t(-1), gid_t(-1), -1};
    return Status{status.st_uid, status.st_gid, int(status.st_mode & 07777)};
}

} // namespace

namespace {

// A POSIX access list as the system keeps it in an extended attribute:
// a version, then (tag, rights, id) entries ordered by tag and id.
struct AclEntry {
    quint16 tag;
    quint16 rights;
    // Names the account in an AclUser entry. The other kinds used here name nobody and are given
    // quint32(-1).
    quint32 id;
};
enum : quint16 { AclUserObj = 0x01, AclUser = 0x02, AclGroupObj = 0x04, AclMask = 0x10, AclOther = 0x20 };

// The version takes 4 bytes and each entry 8, so the list of five used below is 44 bytes. The
// fields are little-endian on any machine, which QDataStream, big-endian by default, has to be
// told.
QByteArray aclBytes(const QList<AclEntry> &entries)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(2);
    for (const AclEntry &entry : entries)
        out << entry.tag << entry.rights << entry.id;
    return bytes;
}

// What the access list of path gives the user id (her entry within the
// mask, 4 read, 2 write); -1 when the file has no such list or entry.
int rightsOf(const QString &path, quint32 id)
{
    // Room for 127 entries. A missing attribute or a longer list makes getxattr return -1, which
    // ends in "no list" below.
    QByteArray bytes(1024, Qt::Uninitialized);
    const ssize_t size =
        ::getxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", bytes.data(), size_t(bytes.size()));
    if (size < 4)
        return -1;
    QDataStream in(bytes.left(int(size)));
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 version = 0;
    in >> version;
    int own = -1;
    // A list without a mask entry limits nothing, so the mask starts with all three rights.
    int mask = 7;
    while (!in.atEnd()) {
        AclEntry entry{};
        in >> entry.tag >> entry.rights >> entry.id;
        if (entry.tag == AclUser && entry.id == id)
            own = entry.rights;
        else if (entry.tag == AclMask)
            mask = entry.rights;
    }
    // The mask cuts the entry: 6 under a mask of 7 stays 6, under a mask of 0 it is 0. An entry
    // that gives nothing is thus told apart from no entry, -1.
    return own < 0 ? -1 : own & mask;
}

} // namespace

void TestSaveFile::newFileKeepsTheFolderAccessList_data()
{
    QTest::addColumn<bool>("ownerOnly");
    QTest::addColumn<int>("rights"); // the colleague's, -1: as any program's new file gives
    QTest::newRow("grade export") << false << -1;
    QTest::newRow("credentials") << true << 0;
}

// A course folder shared with a co-teacher by its default access list: the
// program's new files give her what any program's new file there gives (read
// and write), and credentials nothing; a later save keeps it.
void TestSaveFile::newFileKeepsTheFolderAccessList()
{
    QFETCH(bool, ownerOnly);
    QFETCH(int, rights);
    // The list stores a bare number, so no account with this ID has to exist.
    const quint32 colleague = 65534;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Chem 101 (1)"));
    QVERIFY(QDir().mkpath(folder));
    // The owner has everything, the colleague reads and writes (6), the group reads and enters
    // (5), others have nothing.
    const QByteArray list = aclBytes({{AclUserObj, 7, quint32(-1)}, {AclUser, 6, colleague}, {AclGroupObj, 5, quint32(-1)},
                                      {AclMask, 7, quint32(-1)}, {AclOther, 0, quint32(-1)}});
    if (::setxattr(QFile::encodeName(folder).constData(), "system.posix_acl_default", list.constData(),
                   size_t(list.size()), 0) != 0)
        QSKIP(qPrintable(QStringLiteral("this file system keeps no access lists: %1").arg(QString::fromLocal8Bit(strerror(errno)))));
    if (rights < 0) {
        const QString plain = folder + QStringLiteral("/plain.csv");
        const int fd = ::open(QFile::encodeName(plain).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        QVERIFY(fd >= 0);
        ::close(fd);
        rights = rightsOf(plain, colleague);
        // Guards the measurement: creating with 0666 narrows the inherited mask from 7 to 6, and
        // the colleague's 6 within it stays 6.
        QCOMPARE(rights, 6);
        QVERIFY(QFile::remove(plain));
    }
    const QString path = folder + (ownerOnly ? QStringLiteral("/Web_Voting_Config.xml") : QStringLiteral("/Grades.csv"));
    const SaveFile::Access access = ownerOnly ? SaveFile::Access::OwnerOnly : SaveFile::Access::Default;
    // The first round makes the file, which takes its list from the folder; the second replaces it
    // and has to carry the list over.
    for (const QByteArray &bytes : {QByteArray("Ana, =Lima;1,50\n"), QByteArray("Ana, =Lima;2,25\n")}) {
        QString error;
        QVERIFY2(SaveFile::write(path, bytes, &error, access), qPrintable(error));
        QCOMPARE(readAll(path), bytes);
        // For credentials the result must be 0, her entry masked out. A file that had lost its
        // list would give -1 and fail.
        QCOMPARE(rightsOf(path, colleague), rights);
    }
    QCOMPARE(filesIn(folder), QStringList{QFileInfo(path).fileName()});
}

// A teacher's roster saved once by the superuser (a program run with sudo)
// stays hers: owner, group, mode and attributes kept, and her next save is
// not refused as "not writable".
void TestSaveFile::rootsSaveKeepsTheOwnersFile()
{
    if (::geteuid() != 0)
        QSKIP("the first save must be the superuser's, giving the file to another account: an unprivileged "
              "account cannot, nor can a user namespace of its own, which maps that one account alone");
    const uid_t owner = 65534; // nobody
    const gid_t group = 65534;
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // Both the folder and the file are handed over, because her own save further down has to make
    // and rename files in this folder.
    QVERIFY(::chown(folder.constData(), owner, group) == 0 && ::chmod(folder.constData(), 0755) == 0);
    const QString path = dir.filePath(QStringLiteral("roster.txt"));
    QVERIFY(plant(path, "Ana, =Lima;A12345\n", 0));
    const QByteArray file = QFile::encodeName(path);
    QVERIFY(::chown(file.constData(), owner, group) == 0 && ::chmod(file.constData(), 0640) == 0);
    // Where the file system keeps a user's attributes.
    const bool attributes = ::setxattr(file.constData(), "user.course", "Biology", 7, 0) == 0;

    QString error;
    // Run as root, whose new files are root's own. Replacing the roster therefore has to give
    // owner, group, mode and attribute back to the new file.
    QVERIFY2(SaveFile::write(path, "by root\n", &error), qPrintable(error));
    Status after = statusOf(path);
    QCOMPARE(after.uid, owner);
    QCOMPARE(after.gid, group);
    QCOMPARE(after.mode, 0640);
    if (attributes) {
        char value[16] = {};
        QCOMPARE(::getxattr(file.constData(), "user.course", value, sizeof value), ssize_t(7));
        QCOMPARE(QByteArray(value), QByteArray("Biology"));
    }

    QVERIFY(saveAs(owner, group, path, "by her\n"));
    QCOMPARE(readAll(path), QByteArray("by her\n"));
    after = statusOf(path);
    QCOMPARE(after.uid, owner);
    QCOMPARE(after.gid, group);
    QCOMPARE(after.mode, 0640);

    // A group she is not in cannot be kept by her save: the save goes on,
    // and the file stays readable and writable to her.
    QVERIFY(::chown(file.constData(), owner, 0) == 0 && ::chmod(file.constData(), 0660) == 0);
    // Her process has no group but 65534 and may not give a file to group 0, so the save must
    // accept her own group and still succeed.
    QVERIFY(saveAs(owner, group, path, "in her group\n"));
    QCOMPARE(readAll(path), QByteArray("in her group\n"));
    after = statusOf(path);
    QCOMPARE(after.uid, owner);
    QCOMPARE(after.gid, group);
    // Reading and writing for the group stay in the mode, now for her group.
    QCOMPARE(after.mode, 0660);
}

// The program run with sudo makes her roster and her credentials new in her
// course folder: they are hers, as her own save would have made them, and
// her next save is not refused.
void TestSaveFile::rootsNewFileInHerFolderIsHers()
{
    if (::geteuid() != 0)
        QSKIP("the first save must be the superuser's, giving the file to another account: an unprivileged "
              "account cannot, nor can a user namespace of its own, which maps that one account alone");
    const uid_t owner = 65534; // nobody
    const gid_t group = 65534;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Chem 101 (1)"));
    QVERIFY(QDir().mkpath(folder));
    // Both levels are hers; the new files must follow the folder they are made in and not the
    // account that runs the save.
    QVERIFY(::chown(QFile::encodeName(dir.path()).constData(), owner, group) == 0);
    QVERIFY(::chown(QFile::encodeName(folder).constData(), owner, group) == 0);
    const QString roster = folder + QStringLiteral("/roster.txt");
    const QString credentials = folder + QStringLiteral("/Web_Voting_Config.xml");

    QString error;
    QVERIFY2(SaveFile::write(roster, "Ana, =Lima;A12345\n", &error), qPrintable(error));
    QVERIFY2(SaveFile::write(credentials, "password=x", &error, SaveFile::Access::OwnerOnly), qPrintable(error));
    for (const QString &path : {roster, credentials}) {
        const Status made = statusOf(path);
        QCOMPARE(made.uid, owner);
        QCOMPARE(made.gid, group);
    }
    // Making the file hers must not widen it: 0600 then means that she alone may read it.
    QCOMPARE(statusOf(credentials).mode, 0600);

    // Files left to root would stop her here, since a save refuses a target that its user may not
    // write.
    QVERIFY(saveAs(owner, group, roster, "by her\n"));
    QVERIFY(saveAs(owner, group, credentials, "password=y"));
    QCOMPARE(readAll(roster), QByteArray("by her\n"));
    QCOMPARE(readAll(credentials), QByteArray("password=y"));
    QCOMPARE(statusOf(credentials).mode, 0600);
}

// Supplies a main with a QCoreApplication and no window system. The child processes in these tests
// are forks, not new runs of the program, so no arguments of their own need handling.
QTEST_GUILESS_MAIN(TestSaveFile)

#include "tst_savefile.moc"
