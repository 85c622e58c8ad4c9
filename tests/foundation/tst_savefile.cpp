#include "foundation/savefile.h"
#include "support/filesizelimit.h"
#include "support/fulldisk.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesWholeFile();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void missingFolderFails();
    void ownerOnly();
    void severalFilesAllOrNone();
    void fullDeviceFailsAndStaysADevice();
    void staleTemporaryFileOfTheTargetGoesAtTheNextSave();
    void staleTemporaryFileOfANameLikeAWildcardGoes();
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

private:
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
    QVERIFY(SaveFile::writeText(path, QStringLiteral("nouveau é")));
    QCOMPARE(readAll(path), QStringLiteral("nouveau é").toUtf8());
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    QCOMPARE(left, QStringList{QStringLiteral("a.xml")});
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
    QVERIFY(!SaveFile::write(dir.filePath(QStringLiteral("gone/a.csv")), "x", &error));
    QVERIFY(!error.isEmpty());
}

void TestSaveFile::ownerOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Web_Voting_Config.xml"));
    QVERIFY(SaveFile::write(path, "wide"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                    | QFile::ReadOther);
    QVERIFY(SaveFile::write(path, "secret", nullptr, SaveFile::Access::OwnerOnly));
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
    QVERIFY(!SaveFile::write(QStringList{record, dir.filePath(QStringLiteral("gone/L1.xraw"))}, "<two/>", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(record), QByteArray("<one/>"));
    {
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
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        QSKIP("cannot make a device node here");
    QString error;
    QVERIFY(!SaveFile::writeText(path, QStringLiteral("scores\n"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo(path).isFile());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System), QStringList{QStringLiteral("full")});
}

namespace {

bool plant(const QString &path, const QByteArray &bytes, qint64 ageSeconds)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
}

} // namespace

namespace {

// What a save killed half-way leaves beside target: the name Qt gives a file
// made from the save's template.
QString leftoverOf(const QString &target, const QByteArray &bytes, qint64 ageSeconds)
{
    QTemporaryFile made(SaveFile::temporaryTemplate(target));
    made.setAutoRemove(false);
    if (!made.open())
        return QString();
    const QString name = made.fileName();
    made.close();
    return plant(name, bytes, ageSeconds) ? QFileInfo(name).fileName() : QString();
}

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

} // namespace

void TestSaveFile::staleTemporaryFileOfTheTargetGoesAtTheNextSave()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("webconfig.xml");
    // Left by a save killed an hour ago, holding the old password; a
    // younger one may be another save's, still running.
    const QString stale = leftoverOf(target, "password=old", 3600);
    const QString running = leftoverOf(target, "in progress", 5);
    QVERIFY(!stale.isEmpty() && !running.isEmpty());
    // An earlier version's leftover goes once it is a day old, if written
    // before this program was installed (here: built).
    const qint64 beforeInstall =
        qMax<qint64>(2 * 86400, SaveFile::installedAt().secsTo(QDateTime::currentDateTimeUtc()) + 86400);
    QVERIFY(plant(dir.filePath("webconfig.xml.QbRtuZ"), "password=older", beforeInstall));
    QVERIFY(plant(dir.filePath("webconfig.xml.KmPqXw"), "password=older", 3600));
    // Another target's, or a person's own copies.
    const QString other = leftoverOf(dir.filePath("other.xml"), "other", 3600);
    QVERIFY(!other.isEmpty());
    const QStringList mine{"webconfig.xml.backup", "webconfig.xml.Backup", "webconfig.xml.BACKUP",
                           "webconfig.xml.bak", "webconfig.xml.orig"};
    for (const QString &name : mine)
        QVERIFY(plant(dir.filePath(name), "mine", 2 * 86400));

    QVERIFY(SaveFile::write(target, "password=new", nullptr, SaveFile::Access::OwnerOnly));
    QStringList expected = mine + QStringList{"webconfig.xml", running, other, "webconfig.xml.KmPqXw"};
    expected.sort();
    QCOMPARE(filesIn(dir.path()), expected);
    QCOMPARE(readAll(target), QByteArray("password=new"));
}

void TestSaveFile::staleTemporaryFileOfANameLikeAWildcardGoes()
{
    // "[A]" is a character class to a wildcard filter: it named "Chem A.csv"'s
    // temporary files, and this target's own were kept for ever.
    QTemporaryDir dir;
    QVERIFY(!leftoverOf(dir.filePath("Chem [A].csv"), "old", 3600).isEmpty());
    const QString other = leftoverOf(dir.filePath("Chem A.csv"), "other", 3600);
    QVERIFY(!other.isEmpty());

    QVERIFY(SaveFile::write(dir.filePath("Chem [A].csv"), "new"));
    QCOMPARE(filesIn(dir.path()), QStringList({other, "Chem [A].csv"}));
}

void TestSaveFile::temporaryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("temporary");
    QTest::addColumn<bool>("earlier");
    QTest::newRow("a save's") << "RemoteID.csv.tallyvox-save-SdbkYe" << "RemoteID.csv" << true << false;
    QTest::newRow("a save's, any target") << "RemoteID.csv.tallyvox-save-sdbkye" << "" << true << false;
    QTest::newRow("a save's, all capitals") << "roster.txt.tallyvox-save-SDBKYE" << "" << true << false;
    QTest::newRow("a save's, other target") << "RemoteID.csv.tallyvox-save-SdbkYe" << "roster.txt" << false << false;
    QTest::newRow("a save's, no extension") << "updateFlag.tallyvox-save-SdbkYe" << "updateFlag" << true << false;
    QTest::newRow("marker alone") << ".tallyvox-save-SdbkYe" << "" << false << false;
    QTest::newRow("digit drawn") << "RemoteID.csv.tallyvox-save-Sdbk1e" << "" << false << false;
    QTest::newRow("five drawn") << "RemoteID.csv.tallyvox-save-SdbYe" << "" << false << false;
    QTest::newRow("copy of one") << "RemoteID.csv.tallyvox-save-SdbkYe.bak" << "" << false << false;
    // A person's copies.
    for (const char *suffix : {".backup", ".Backup", ".BACKUP", ".bak", ".orig", ".backUP"}) {
        QTest::addRow("Config.xml%s", suffix) << QStringLiteral("Config.xml") + suffix << "" << false << false;
        QTest::addRow("Config.xml%s of the target", suffix) << QStringLiteral("Config.xml") + suffix << "Config.xml"
                                                            << false << (qstrcmp(suffix, ".backUP") == 0);
    }
    // Earlier versions' names: both cases, a capital after the first letter,
    // beside the file the program saved. Without a target the form says
    // nothing: "thesis.docx.oldVer" has it too.
    QTest::newRow("earlier") << "RemoteID.csv.SdbkYe" << "RemoteID.csv" << false << true;
    QTest::newRow("earlier, no target") << "RemoteID.csv.sDbkye" << "" << false << false;
    QTest::newRow("a person's, no target") << "thesis.docx.oldVer" << "" << false << false;
    QTest::newRow("earlier, other target") << "RemoteID.csv.SdbkYe" << "roster.txt" << false << false;
    QTest::newRow("earlier, target's prefix") << "RemoteID.csv.SdbkYe" << "RemoteID" << false << false;
    QTest::newRow("earlier, no extension") << "updateFlag.SdbkYe" << "updateFlag" << false << true;
    QTest::newRow("earlier, one case") << "RemoteID.csv.sdbkye" << "RemoteID.csv" << false << false;
    QTest::newRow("earlier, capitalised") << "RemoteID.csv.Sdbkye" << "RemoteID.csv" << false << false;
    QTest::newRow("earlier, letter beyond ASCII") << "RemoteID.csv.SdbK\u00e9e" << "RemoteID.csv" << false << false;
    QTest::newRow("earlier, no name") << ".SdbkYe" << "" << false << false;
}

void TestSaveFile::temporaryNames()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    QFETCH(bool, temporary);
    QFETCH(bool, earlier);
    QCOMPARE(SaveFile::isTemporaryName(name, target), temporary);
    QCOMPARE(SaveFile::isEarlierTemporaryName(name, target), earlier);
}

namespace {

// The names that appear in folder while run() runs.
QStringList namesMadeIn(const QString &folder, const std::function<bool()> &run, bool *ran)
{
    QStringList names;
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watcher < 0 || ::inotify_add_watch(watcher, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO) < 0) {
        *ran = false;
        return names;
    }
    *ran = run();
    alignas(struct inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(watcher, buffer, sizeof buffer);
        if (length <= 0)
            break;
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
    QTemporaryDir dir;
    for (const QString &name : {QString(125, QChar(0x00e9)) + QStringLiteral(".xml"),
                                QString(251, QLatin1Char('a')) + QStringLiteral(".xml")}) {
        QVERIFY(QFile::encodeName(name).size() <= 255);
        const QString target = dir.filePath(name);
        QVERIFY(SaveFile::write(target, "old"));
        const QString stale = leftoverOf(target, "stale", 3600);
        QVERIFY(!stale.isEmpty());
        QVERIFY(SaveFile::isTemporaryName(stale, name));
        QVERIFY(SaveFile::write(target, "new"));
        QCOMPARE(readAll(target), QByteArray("new"));
        QCOMPARE(filesIn(dir.path()), QStringList{name});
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
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(before)) == 0);
    }
    if (after < 0) {
        // What a plain file made now gets.
        const QString plain = dir.filePath(QStringLiteral("plain"));
        const int fd = ::open(QFile::encodeName(plain).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        QVERIFY(fd >= 0);
        ::close(fd);
        struct stat made;
        QVERIFY(::stat(QFile::encodeName(plain).constData(), &made) == 0);
        after = int(made.st_mode & 07777);
        QVERIFY(QFile::remove(plain));
    }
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
    QVERIFY(QFile::link(QStringLiteral("../shared (1)/Options.csv"), link));
    QVERIFY(SaveFile::write(link, "new"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(real), QByteArray("new"));
    QCOMPARE(filesIn(dir.filePath(QStringLiteral("shared (1)"))), QStringList{"Options.csv"});
    QCOMPARE(filesIn(dir.filePath(QStringLiteral("course"))), QStringList{"Options.csv"});
}

void TestSaveFile::linkInALinkedFolderLeadsWhereTheSystemReadsIt_data()
{
    QTest::addColumn<QString>("folderLink"); // Classes/Bio's text
    QTest::addColumn<QString>("fileLink");   // Bio/roster.txt's text
    QTest::newRow("absolute folder link") << "@/usb/Bio" << "../shared (1)/roster.txt";
    QTest::newRow("relative folder link") << "../usb/Bio" << "../shared (1)/roster.txt";
    QTest::newRow("file link through ./") << "../usb/Bio" << "./../shared (1)/roster.txt";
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
    const QString decoy = root.filePath(QStringLiteral("Classes/shared (1)/roster.txt"));
    QVERIFY(plant(real, "old", 0) && plant(decoy, "someone else's", 0));
    QVERIFY(QFile::link(folderLink.startsWith(QLatin1Char('@')) ? dir.path() + folderLink.mid(1) : folderLink,
                        root.filePath(QStringLiteral("Classes/Bio"))));
    QVERIFY(QFile::link(QStringLiteral("../shared (1)/roster.txt"), root.filePath(QStringLiteral("usb/Bio/roster (link).txt"))));
    QVERIFY(QFile::link(fileLink, root.filePath(QStringLiteral("usb/Bio/roster.txt"))));
    const QString path = root.filePath(QStringLiteral("Classes/Bio/roster.txt"));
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
        FullDisk disk(room);
        saved = SaveFile::write(path, QByteArray(size, 'x'), &error);
    }
    QVERIFY(!saved);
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
            const QByteArray piece(1000 + i * 37, char('a' + i % 26));
            whole += piece;
            QVERIFY(stream.write(piece));
        }
        QCOMPARE(readAll(path), QByteArray("old package"));
        for (const QString &name : filesIn(dir.path())) {
            if (name != QLatin1String("tallyvox-1.2.tar.gz"))
                QVERIFY2(SaveFile::isTemporaryName(name, QStringLiteral("tallyvox-1.2.tar.gz")), qPrintable(name));
        }
        QVERIFY2(stream.commit(), qPrintable(stream.errorString()));
        QCOMPARE(stream.fileName(), path);
    }
    QCOMPARE(readAll(path), whole);
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QCOMPARE(filesIn(dir.path()), QStringList{"tallyvox-1.2.tar.gz"});

    {
        SaveFile::Stream dropped(path);
        QVERIFY(dropped.open());
        QVERIFY(dropped.write("half a package"));
    }
    {
        SaveFile::Stream cancelled(path);
        QVERIFY(cancelled.open());
        QVERIFY(cancelled.write("half a package"));
        cancelled.cancel();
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
        FullDisk disk(1500);
        QVERIFY(stream.write(QByteArray(1000, 'a')));
        QVERIFY(!stream.write(QByteArray(1000, 'b')));
        QVERIFY(!stream.write(QByteArray(10, 'c')));
    }
    QVERIFY(!stream.commit());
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
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    QString error;
    const bool saved = SaveFile::write(path, "new", &error);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(path), QByteArray("old"));
    QCOMPARE(filesIn(dir.path()), QStringList({"RemoteID.csv", "RemoteID.csv.QbRtuZ"}));

    // A file made read-only in a folder that is not is not replaced either.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    QVERIFY(!SaveFile::write(path, "new", &error));
    QCOMPARE(readAll(path), QByteArray("old"));
}

QTEST_GUILESS_MAIN(TestSaveFile)

#include "tst_savefile.moc"
