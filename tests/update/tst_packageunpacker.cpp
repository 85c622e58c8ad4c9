// The package unpacker: what it accepts of a gzip stream, which entries it
// writes, where it stops a package that unpacks too far or fills the disk,
// and its cancelling.

#include "support/hostileserver.h"
#include "support/installedcatalogue.h"
#include "support/sanitizerbuild.h"
#include "update/packageunpacker.h"
#include "support/owndisk.h"
#include "updatefixture.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace updatefixture;

namespace {

// Unpacks small packages, many of them built in memory, and checks the outcome, the reason given
// and what lies on the disk afterwards. Run::unpack() drives a PackageUnpacker object through its
// signal and the event loop, which timing and cancelling need. The static
// PackageUnpacker::unpack() returns a report directly and takes functions that answer for free
// bytes, free inodes and the kind of file system, so a test can describe a disk it does not have.
// Two tests start a helper program instead, since they need a disk or a preloaded library for one
// process alone.
const QString kPackage = QStringLiteral("tallyvox-1.0.4.tar.gz");

// One call makes one complete gzip stream, so joined results are a stream of several members.
QByteArray gzip(const QByteArray &bytes)
{
    return HostileServer::gzipped(bytes);
}

// The plain tar archive of version 1.0.4's application folder.
QByteArray plainArchive()
{
    QTemporaryDir staging;
    if (!writeProgram(staging.path(), "1.0.4"))
        return QByteArray();
    // The -C option makes every name in the archive begin with the application's folder and not
    // with the staging path. The archive comes through standard output, so no file has to be
    // cleaned up.
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-cf"), QStringLiteral("-"), QStringLiteral("-C"),
                                      staging.path(), appFolder});
    // An empty array stands for any failure, and outcomes() checks for it before it builds on the
    // archive.
    return tar.waitForFinished(30000) && tar.exitCode() == 0 ? tar.readAllStandardOutput() : QByteArray();
}

// Bytes of the regular files under folder.
qint64 bytesUnder(const QString &folder)
{
    qint64 total = 0;
    // Hidden files count, since a leftover may have such a name. Links do not: their target would
    // be counted twice, or would lie outside the folder.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        total += QFileInfo(it.next()).size();
    return total;
}

// A package and the folder it is unpacked into, side by side in a temporary folder that goes away
// with the object. Members are initialised in the order they are declared, so dir must stay first:
// the two paths are made from it.
struct Run
{
    QTemporaryDir dir;
    QString target = dir.filePath(QStringLiteral("newVersion"));
    QString package = dir.filePath(kPackage);
    QString problem; // what the unpacker said

    // Runs one unpack to its end and gives its outcome. Running stands for a broken run: no end
    // within 60 seconds, or a finished signal that came more than once or not at all. No test
    // expects that value, so such a run fails its comparison.
    PackageUnpacker::Outcome unpack(qint64 limit, PackageUnpacker *unpacker = nullptr)
    {
        QDir().mkpath(target);
        // Made in any case but started only if the caller brought no unpacker. A caller that did
        // has already given it its limit, and the limit passed here then has no effect on it.
        PackageUnpacker own(package, target, limit);
        PackageUnpacker &used = unpacker ? *unpacker : own;
        // Listening begins before start(), so that a signal sent from within start() is counted
        // too.
        QSignalSpy finished(&used, &PackageUnpacker::finished);
        used.start();
        // An unpack that ended within start(), as one without a package may, must not be waited
        // for: its signal has already been sent, and wait() would sit out the whole minute for
        // another.
        if (used.outcome() == PackageUnpacker::Outcome::Running && !finished.wait(60000))
            return PackageUnpacker::Outcome::Running;
        // Copied out, because the unpacker made here is gone once the function returns.
        problem = used.problem();
        return finished.size() == 1 ? used.outcome() : PackageUnpacker::Outcome::Running;
    }
};

// How long the event loop went at most without running a 5 ms timer, from
// the object's making until the timer is stopped.
struct LoopGaps
{
    QElapsedTimer clock;
    QTimer timer;
    // The time of the last tick. It starts at 0, so the first gap runs from the making of the
    // object.
    qint64 last = 0;
    // With ticks at 5, 10 and 62 ms this ends as 52. A gap is measured by the tick that closes it.
    qint64 longest = 0;
    int ticks = 0;

    LoopGaps()
    {
        // The lambda holds this object's address, so the object has to stay where it was made
        // while the timer runs.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
            ++ticks;
        });
        // The clock must run before the first tick asks it for the time.
        clock.start();
        timer.start(5);
    }
};

} // namespace

// Each _data slot lists cases for the slot named like it. The cases are kept as short texts or
// ready archives, and the test slot builds the package from them, writes it into a folder of its
// own and looks at the result.
class TestPackageUnpacker : public QObject
{
    Q_OBJECT
private slots:
    void outcomes_data();
    void outcomes();
    void stopsAtTheLimitWithTheLoopRunning();
    void inputWithoutOutputKeepsTheLoopRunning();
    void entries_data();
    void entries();
    void refusedMembersAreNeverWritten_data();
    void refusedMembersAreNeverWritten();
    void hiddenMembersAreBoundedOrRefused_data();
    void hiddenMembersAreBoundedOrRefused();
    void diskFillingWhileWritingIsSaid();
    void cancelStopsTheUnpack();
    void unpackerGoneWhileWorkingLeavesNothingRunning();
    void limits_data();
    void limits();
    void namesTooLongOrDeepAreRefusedBeforeAnythingIsMade_data();
    void namesTooLongOrDeepAreRefusedBeforeAnythingIsMade();
    void namesTakeRoomInTheirFoldersAndInodes_data();
    void namesTakeRoomInTheirFoldersAndInodes();
    void everyRefusalIsSaidInTheUsersLanguage_data();
    void everyRefusalIsSaidInTheUsersLanguage();
    void diskFillingIsSaidWhollyInTheUsersLanguage();
    void failedSyncIsSaidWhollyInTheUsersLanguage_data();
    void failedSyncIsSaidWhollyInTheUsersLanguage();
    void foldersGetThePackagesPermissionsLessTheUmask_data();
    void foldersGetThePackagesPermissionsLessTheUmask();
    void roomIsCountedInTheDisksAllocationUnit_data();
    void roomIsCountedInTheDisksAllocationUnit();
    void programFitsOnANetworkShare_data();
    void programFitsOnANetworkShare();
};

void TestPackageUnpacker::outcomes_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("outcome");
    const int unpacked = int(PackageUnpacker::Outcome::Unpacked);
    const int damaged = int(PackageUnpacker::Outcome::Damaged);
    QTest::newRow("one gzip member") << "whole" << unpacked;
    // What gzip itself reads: several members one after the other, and
    // zeros after the last (tape padding).
    QTest::newRow("two gzip members") << "two members" << unpacked;
    QTest::newRow("zeros after the stream") << "zero padding" << unpacked;
    QTest::newRow("an error page") << "html" << damaged;
    QTest::newRow("cut short") << "half" << damaged;
    QTest::newRow("other bytes after the stream") << "trailing" << damaged;
    // Read to its end after the archive's end mark.
    QTest::newRow("other bytes after much padding") << "late trailing" << damaged;
    // A sound gzip stream is not enough: what comes out of it has to be a tar archive.
    QTest::newRow("gzip of no archive") << "not tar" << damaged;
    // NotStarted and not Damaged: there was nothing to judge.
    QTest::newRow("no package file") << "missing" << int(PackageUnpacker::Outcome::NotStarted);
}

void TestPackageUnpacker::outcomes()
{
    QFETCH(QString, form);
    QFETCH(int, outcome);
    const QByteArray archive = plainArchive();
    QVERIFY(!archive.isEmpty());
    const QByteArray whole = gzip(archive);
    QByteArray package = whole;
    // Each form changes the same good package in one way. The split at byte 3000 falls inside a
    // 512-byte tar block (5 * 512 = 2560), so the reader has to carry a block across two gzip
    // members. The late trailing form puts 32 MiB of zeros before the stray bytes: they lie
    // outside the archive, so reading them must not be mistaken for unpacking past the 1 MiB
    // limit.
    if (form == QLatin1String("two members"))
        package = gzip(archive.left(3000)) + gzip(archive.mid(3000));
    else if (form == QLatin1String("zero padding"))
        package = whole + QByteArray(700, '\0');
    else if (form == QLatin1String("html"))
        package = "<html><body>502 Bad Gateway</body></html>";
    else if (form == QLatin1String("half"))
        package = whole.left(whole.size() / 2);
    else if (form == QLatin1String("late trailing"))
        package = whole + QByteArray(32 << 20, '\0') + "<html>";
    else if (form == QLatin1String("trailing"))
        package = whole + "<html>";
    else if (form == QLatin1String("not tar"))
        package = gzip(QByteArray(20000, 'x'));
    Run run;
    // For the missing form the path is left pointing at nothing.
    if (form != QLatin1String("missing"))
        QVERIFY(writeFile(run.package, package));
    QCOMPARE(int(run.unpack(1 << 20)), outcome);
    // The log and the user read why.
    QVERIFY2(run.problem.isEmpty() == (outcome == int(PackageUnpacker::Outcome::Unpacked)), qPrintable(run.problem));
    if (outcome == int(PackageUnpacker::Outcome::Unpacked)) {
        // The result is compared with a program folder written afresh, by hash, so a lost, added
        // or altered file shows.
        QTemporaryDir expected;
        QVERIFY(writeProgram(expected.path(), "1.0.4"));
        QCOMPARE(folderHash(run.target), folderHash(expected.path()));
    }
}

void TestPackageUnpacker::stopsAtTheLimitWithTheLoopRunning()
{
    // 64 MiB of zeros in 64 KiB of package: a limit of 5 MB stops it at its
    // header, before any of it is written.
    QTemporaryDir staging;
    QVERIFY(writeProgram(staging.path(), "1.0.4"));
    Run run;
    // Only this route to a package needs python3; a machine without it skips the test and does not
    // fail it.
    if (!hasPython())
        QSKIP("python3 is missing");
    QVERIFY(packWithPython(run.package, staging.path(), QStringLiteral("entry('share/zeros', size=64 << 20)")));
    // The package itself is far below the limit, so its own size cannot be the reason for
    // stopping.
    QVERIFY(QFileInfo(run.package).size() < (1 << 20));
    const qint64 limit = 5000000;

    LoopGaps gaps;
    // The limit goes to the object itself, since Run::unpack() does not hand it on to an unpacker
    // it is given.
    PackageUnpacker unpacker(run.package, run.target, limit);
    QCOMPARE(run.unpack(limit, &unpacker), PackageUnpacker::Outcome::TooLarge);
    // Stopped first, so the figures logged next no longer move.
    gaps.timer.stop();
    qInfo("stopped in %lld ms: %d timer ticks, longest gap %lld ms; %s", gaps.clock.elapsed(), gaps.ticks,
          gaps.longest, qPrintable(unpacker.details()));
    // Room for the program's own small files, which come before the large entry, but for nothing
    // of its 64 MiB.
    QVERIFY(unpacker.bytesWritten() < (1 << 17));
    QVERIFY2(bytesUnder(run.target) < (1 << 17), qPrintable(QString::number(bytesUnder(run.target))));
    // The refused entry must not even leave an empty or partial file.
    QVERIFY(!QFileInfo::exists(run.target + QLatin1Char('/') + appFolder + QStringLiteral("/share/zeros")));
}

void TestPackageUnpacker::inputWithoutOutputKeepsTheLoopRunning()
{
    // 128 MiB of empty gzip members before the archive: gzip reads them as
    // nothing, and no entry is met while they are inflated.
    Run run;
    const QByteArray empty = gzip(QByteArray());
    // Also guards the division below, which would be by zero.
    QVERIFY(!empty.isEmpty());
    QFile package(run.package);
    QVERIFY(package.open(QIODevice::WriteOnly));
    // A whole number of members close to 1 MiB. If a member takes 20 bytes, 52,428 of them make
    // 1,048,560 bytes; cutting at exactly 1 MiB would break one in the middle.
    const QByteArray block = empty.repeated((1 << 20) / empty.size());
    for (int i = 0; i < 128; ++i)
        QCOMPARE(package.write(block), qint64(block.size()));
    QVERIFY(package.write(gzip(plainArchive())) > 0);
    package.close();

    // Started only now, so the time spent writing the package does not count as a gap.
    LoopGaps gaps;
    // The limit is 1 MiB although the package is over 100 MiB: it bounds what is written, not what
    // is read.
    QCOMPARE(run.unpack(1 << 20), PackageUnpacker::Outcome::Unpacked);
    gaps.timer.stop();
    qInfo("unpacked in %lld ms, longest gap %lld ms", gaps.clock.elapsed(), gaps.longest);
    // Some 10 ms on a quiet machine; a whole package in one turn takes seconds.
    VERIFY_GAP_BELOW(gaps.longest, 250);
    QTemporaryDir expected;
    QVERIFY(writeProgram(expected.path(), "1.0.4"));
    QCOMPARE(folderHash(run.target), folderHash(expected.path()));
}

namespace {

// The largest regular file under folder: its size and the bytes it takes on
// the disk.
struct Largest
{
    qint64 size = 0;
    // Less than size for a file with holes, which is how a sparse file is told from a written one.
    qint64 onDisk = 0;
};

// Looks for the greatest size and reports the blocks of that same file, which need not be the most
// on the disk. An empty folder gives zeros, and a file that cannot be looked at is passed over.
Largest largestFileUnder(const QString &folder)
{
    Largest largest;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat info;
        // lstat() so that a link is never followed. st_blocks counts units of 512 bytes, whatever
        // the block size of the disk.
        if (::lstat(QFile::encodeName(it.next()).constData(), &info) == 0 && info.st_size > largest.size)
            largest = {qint64(info.st_size), qint64(info.st_blocks) * 512};
    }
    return largest;
}

// Everything under folder, and each file's bytes.
QByteArray treeOf(const QString &folder)
{
    return folderHash(folder);
}

} // namespace

void TestPackageUnpacker::entries_data()
{
    using Outcome = PackageUnpacker::Outcome;
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<qint64>("freeBytes"); // what the probe says is free; 0: unknown
    QTest::addColumn<int>("maxFiles"); // folders are bounded by the same figure
    QTest::addColumn<int>("outcome");
    const QByteArray program = tarOfProgram("1.0.4");
    QVERIFY(!program.isEmpty());
    // Puts the members after the program and closes the archive. tarEnd() is given the length so
    // far, so it has to come last; rows that want an unfinished archive go without this function.
    const auto whole = [&program](const QByteArray &members) {
        const QByteArray archive = program + members;
        return archive + tarEnd(archive.size());
    };
    const QByteArray app = appFolder.toUtf8() + '/';
    const int unpacked = int(Outcome::Unpacked);
    const int refused = int(Outcome::Refused);
    const int tooLarge = int(Outcome::TooLarge);
    const qint64 unknown = 0;
    const int most = PackageUnpacker::MaxFiles;
    QTest::newRow("a program") << whole({}) << unknown << most << unpacked;
    // The PAX size takes the place of the 0 in the header that follows it. 1536 is three blocks of
    // 512 exactly, so the bare data needs no padding.
    QTest::newRow("a PAX size within the cap")
        << whole(paxHeader({"size=1536"}) + tarHeader(app + "share/x (1).txt", '0', 0) + QByteArray(1536, 'H'))
        << unknown << most << unpacked;
    // Read from bin, the target leads up to the application's folder and down into share, so it
    // stays inside.
    QTest::newRow("a link to a file beside it") << whole(tarHeader(app + "bin/tool", '2', 0, "../share/notes.txt"))
                                                << unknown << most << unpacked;
    // A name may come twice in a tar archive; this must not be taken for a clash.
    QTest::newRow("a later file of the same name") << whole(tarMember(app + "share/notes.txt", '0', "second"))
                                                   << unknown << most << unpacked;
    // The name and the real size of 2 GiB stand in the PAX records, while the member carries only
    // about a kilobyte. It is refused for being sparse, not measured by either size.
    QTest::newRow("a PAX sparse file")
        << whole(paxHeader({"GNU.sparse.major=1", "GNU.sparse.minor=0", "GNU.sparse.realsize=2147483648",
                            "GNU.sparse.name=" + app + "share/big"})
                 + tarMember(app + "share/GNUSparseFile.0/big", '0', "1\n0\n512\n" + QByteArray(512 - 9, '\0')
                                                                       + QByteArray(512, 'S')))
        << unknown << most << refused;
    // The header says 0 and only the PAX record says 5,000,000,000, more than 32 bits hold.
    // entries() sets the cap at 1,000,000.
    QTest::newRow("a PAX size past the cap")
        << whole(paxHeader({"size=5000000000"}) + tarHeader(app + "share/big", '0', 0)) << unknown << most << tooLarge;
    // No data follows the header. The answer is TooLarge and not Damaged, so the size is judged
    // before any data is asked for.
    QTest::newRow("a header size past the cap") << whole(tarHeader(app + "share/big", '0', 3000000)) << unknown << most
                                                << tooLarge;
    // Refused even though its target is a file of the same package.
    QTest::newRow("a hard link") << whole(tarHeader(app + "share/h", '1', 0, app + "share/notes.txt")) << unknown
                                 << most << refused;
    QTest::newRow("an absolute name") << whole(tarMember("/tmp/Ana/.profile", '0', "x")) << unknown << most << refused;
    // From the application's folder, two steps up lead past the target folder to the one that
    // holds it, which is the folder entries() lists afterwards.
    QTest::newRow("a name that climbs") << whole(tarMember(app + "../../x", '0', "x")) << unknown << most << refused;
    // From share, one step up is the application's folder, two are the target and three the folder
    // around it, so this points at the outside folder that entries() makes.
    QTest::newRow("a link that climbs out") << whole(tarHeader(app + "share/l", '2', 0, "../../../outside"))
                                            << unknown << most << refused;
    QTest::newRow("an absolute link") << whole(tarHeader(app + "share/etc", '2', 0, "/etc")) << unknown << most
                                      << refused;
    // The link stays inside; what is written through it would not.
    QTest::newRow("a file written through a link")
        << whole(tarHeader(app + "share/up", '2', 0, "..") + tarMember(app + "share/up/bin/planted", '0', "x"))
        << unknown << most << refused;
    // The program already has share as a folder with files in it.
    QTest::newRow("a file over a folder") << whole(tarMember(app + "share", '0', "x")) << unknown << most << refused;
    // Data where the reader expects none: read as headers, and damaged.
    QTest::newRow("a folder with data") << whole(tarMember(app + "share/d", '5', QByteArray(600, 'H'))) << unknown
                                        << most << int(Outcome::Damaged);
    QTest::newRow("a link with data") << whole(tarMember(app + "share/l", '2', QByteArray(600, 'H'), "notes.txt"))
                                      << unknown << most << int(Outcome::Damaged);
    // The rest of the program goes by names as texts: one that is not UTF-8
    // (Latin-1 from an older build machine) it could neither judge nor remove.
    QTest::newRow("a link named in Latin-1") << whole(tarHeader(app + "share/caf\xe9", '2', 0, "..")) << unknown
                                             << most << refused;
    QTest::newRow("a folder named in Latin-1") << whole(tarMember(app + "share/Cl\xe9s/notes.txt", '0', "x"))
                                               << unknown << most << refused;
    QTest::newRow("a FIFO") << whole(tarHeader(app + "share/pipe", '6', 0)) << unknown << most << refused;
    QTest::newRow("a device") << whole(tarHeader(app + "share/null", '3', 0)) << unknown << most << refused;
    // The name is changed after the checksum was worked out, so the two no longer agree.
    QByteArray damaged = tarHeader(app + "share/y", '0', 0);
    damaged[0] = 'T';
    QTest::newRow("a damaged checksum") << whole(damaged) << unknown << most << int(Outcome::Damaged);
    QTest::newRow("no archive") << QByteArray(20000, 'x') << unknown << most << int(Outcome::Damaged);
    // A whole gzip stream around an archive that stops between two members
    // (tar died, its gzip ended cleanly): the members after are missing.
    QTest::newRow("an archive without its end") << program + tarMember(app + "share/notas.csv", '0', "n") << unknown
                                                << most << int(Outcome::Damaged);
    // Three files and a link; folders are not files.
    QTest::newRow("more files than allowed") << whole(tarHeader(app + "bin/tool", '2', 0, "x")) << unknown << 3
                                             << int(Outcome::TooManyFiles);
    // The link is the fourth, and the bound is the last number allowed. The three folders of the
    // program also stay within 4.
    QTest::newRow("as many files as allowed") << whole(tarHeader(app + "bin/tool", '2', 0, "x")) << unknown << 4
                                              << unpacked;
    // Three folders in the program, two more implied by a file's name.
    QTest::newRow("more folders than allowed") << whole(tarMember(app + "share/x (1)/y/z", '0', "x")) << unknown << 4
                                               << int(Outcome::TooManyFolders);
    // Three folders and three files of a few bytes take six blocks: 24 KiB
    // on a disk of 4 KiB blocks, within 95 % of 26,000 bytes.
    QTest::newRow("within the room on the disk") << whole({}) << qint64(26000) << most << unpacked;
    // 95 % of 25,000 is 23,750, less than the 24,576 bytes of six 4 KiB blocks. For the row before
    // it is 24,700, which just holds them.
    QTest::newRow("more than the room on the disk") << whole({}) << qint64(25000) << most << int(Outcome::NoSpace);
}

void TestPackageUnpacker::entries()
{
    QFETCH(QByteArray, archive);
    QFETCH(qint64, freeBytes);
    QFETCH(int, maxFiles);
    QFETCH(int, outcome);
    Run run;
    QVERIFY(writeFile(run.package, gzip(archive)));
    // A folder beside the target, where the climbing names and links of the table would arrive.
    const QString outside = run.dir.filePath(QStringLiteral("outside"));
    QVERIFY(writeFile(outside + QStringLiteral("/grades, Ana (1).txt"), "=SUM(A1:A3)\n"));
    const QByteArray outsideBefore = treeOf(outside);
    QVERIFY(QDir().mkpath(run.target));
    PackageUnpacker::Bounds bounds;
    bounds.maximumBytes = 1000000;
    bounds.maxFiles = maxFiles;
    // One figure serves both bounds, so a row for files needs a program with no more folders than
    // that, and the other way round.
    bounds.maxFolders = maxFiles;
    // Never set, so every row runs to its own end.
    const std::atomic<bool> cancelled{false};
    // The static form does the work within the call and returns the report, with no signal to wait
    // for. The given function answers for the disk, so the result does not hang on the machine's
    // real free space.
    const PackageUnpacker::Report report = PackageUnpacker::unpack(
        run.package, run.target, bounds, [freeBytes](const QString &) { return freeBytes; }, cancelled);
    QCOMPARE(int(report.outcome), outcome);
    // A reason is given exactly when the unpack did not succeed.
    QVERIFY(report.problem.isEmpty() == (outcome == int(PackageUnpacker::Outcome::Unpacked)));
    QCOMPARE(treeOf(outside), outsideBefore);
    // Anything planted next to the target would be one more name here. QDir sorts by name, which
    // fixes the order of the expected list.
    QCOMPARE(QDir(run.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("newVersion"), QStringLiteral("outside"), kPackage}));
    // Holds for refused packages too, which may have written some entries before the one that
    // stopped them.
    QVERIFY(bytesUnder(run.target) <= bounds.maximumBytes);
    // The program could not be started if its execute permission were lost on the way.
    if (outcome == int(PackageUnpacker::Outcome::Unpacked))
        QVERIFY(QFileInfo(run.target + QLatin1Char('/') + appFolder + QStringLiteral("/bin/") + appFolder).isExecutable());
}

void TestPackageUnpacker::refusedMembersAreNeverWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("format");
    // What GNU tar itself writes from a folder, and would unpack.
    QTest::newRow("sparse file, GNU format") << "sparse" << "gnu";
    QTest::newRow("sparse file, POSIX format") << "sparse" << "posix";
    QTest::newRow("hard links") << "links" << "gnu";
}

void TestPackageUnpacker::refusedMembersAreNeverWritten()
{
    QFETCH(QString, kind);
    QFETCH(QString, format);
    QTemporaryDir staging;
    QVERIFY(writeProgram(staging.path(), "1.0.4"));
    const QString share = staging.filePath(appFolder + QStringLiteral("/share/"));
    if (kind == QLatin1String("sparse")) {
        // 2 GiB of holes: some 10 KiB of archive.
        QFile big(share + QStringLiteral("big"));
        // Setting the size without writing leaves one large hole, which costs hardly any disk in
        // the staging folder.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(2) << 30));
        big.close();
    } else {
        QVERIFY(writeFile(share + QStringLiteral("big"), QByteArray(1 << 20, 'A')));
        // Twenty more names for the same file. tar stores the data once, with the first name it
        // meets, and writes the others as hard links.
        for (int i = 0; i < 20; ++i)
            QVERIFY(::link(QFile::encodeName(share + QStringLiteral("big")).constData(),
                           QFile::encodeName(share + QStringLiteral("big %1").arg(i)).constData())
                    == 0);
    }
    Run run;
    // The real tar makes the package, so the members look as that tool writes them. --sparse makes
    // it store holes as a map; without it the 2 GiB would go in as zeros.
    QCOMPARE(QProcess::execute(QStringLiteral("tar"),
                               {QStringLiteral("--sparse"), QStringLiteral("--format=") + format, QStringLiteral("-czf"),
                                run.package, QStringLiteral("-C"), staging.path(), appFolder}),
             0);
    QVERIFY(QFileInfo(run.package).size() < (1 << 20));
    // 1 GiB is far more than the twenty-one names of 1 MiB could need, so the links are turned
    // down for their kind and not for their size.
    PackageUnpacker unpacker(run.package, run.target, qint64(1) << 30);
    QCOMPARE(run.unpack(qint64(1) << 30, &unpacker), PackageUnpacker::Outcome::Refused);
    qInfo("%s", qPrintable(unpacker.details()));
    // An ending of problem= with nothing after it would mean that the log gives no reason.
    QVERIFY(!unpacker.details().endsWith(QStringLiteral("problem=")));
    // The file behind the hard links is 1 MiB and may be written under its first name. A sparse
    // file laid out at its full size would be 2 GiB.
    QVERIFY(largestFileUnder(run.target).size <= (1 << 20));
}

void TestPackageUnpacker::hiddenMembersAreBoundedOrRefused_data()
{
    QTest::addColumn<QByteArray>("archive");
    const QByteArray app = appFolder.toUtf8() + '/';
    const QByteArray program = tarOfProgram("1.0.4");
    QVERIFY(!program.isEmpty());
    // Another tar reads such a member's data as headers: here a sparse file,
    // a hard link to the user's file and 21,000 more entries.
    QByteArray hidden = sparseArchive("share/huge", qint64(1) << 40);
    QVERIFY(!hidden.isEmpty());
    hidden += tarHeader(app + "share/h", '1', 0, "../outside/grades, Ana (1).txt");
    QList<QByteArray> members;
    // More than MaxFiles allows, so the file bound has to hold if these are read as entries.
    for (int i = 0; i < 21000; ++i)
        members << tarMember(app + "share/m/" + QByteArray::number(i), '0', "x");
    // Joined in one go, since growing the array member by member would copy it again and again.
    hidden += members.join();
    // The header covers everything hidden as the data of one ordinary file. Its checksum is
    // written in base-256 and not in the usual octal, so readers may differ on whether the header
    // counts; one that passes over it meets the data as headers.
    QByteArray archive = program + withBase256Checksum(tarHeader(app + "share/cover", '0', hidden.size())) + hidden;
    QTest::newRow("a checksum in base-256") << archive + tarEnd(archive.size());
    // Two extended headers in a row before a member named like a folder.
    const QByteArray sparse = sparseArchive("share/huge", qint64(4) << 30);
    QVERIFY(!sparse.isEmpty());
    // The first PAX header gives the member a plain file name, the second only a time. A reader
    // that keeps just the latest one falls back to the name share/d/, takes it for a folder
    // without data and goes on to read the data as headers.
    archive = program + paxHeader({"path=" + app + "share/cover"}) + paxHeader({"mtime=1700000000"})
              + tarHeader(app + "share/d/", '0', sparse.size()) + sparse;
    QTest::newRow("two PAX headers before a folder-like name") << archive + tarEnd(archive.size());
}

void TestPackageUnpacker::hiddenMembersAreBoundedOrRefused()
{
    QFETCH(QByteArray, archive);
    Run run;
    QVERIFY(writeFile(run.package, gzip(archive)));
    const QString outside = run.dir.filePath(QStringLiteral("outside"));
    QVERIFY(writeFile(outside + QStringLiteral("/grades, Ana (1).txt"), "=SUM(A1:A3)\n"));
    const QByteArray outsideBefore = treeOf(outside);
    // The window's longest pause meanwhile is bench_packageunpack's figure.
    // The cap of a package announced at 8,000 kB.
    const qint64 limit = PackageUnpacker::limitFor(QFileInfo(run.package).size(), 8000);
    PackageUnpacker unpacker(run.package, run.target, limit);
    // Which outcome comes is left open, for the package may be read either way. What the test
    // holds to is the state of the disk afterwards.
    const PackageUnpacker::Outcome outcome = run.unpack(limit, &unpacker);
    const Largest largest = largestFileUnder(run.target);
    qInfo("%lld-byte package: outcome %d (%s), largest file %lld bytes, %lld bytes on disk, %lld bytes under the "
          "folder",
          QFileInfo(run.package).size(), int(outcome), qPrintable(unpacker.details()), largest.size, largest.onDisk,
          bytesUnder(run.target));
    QVERIFY(outcome != PackageUnpacker::Outcome::Running);
    QCOMPARE(treeOf(outside), outsideBefore);
    // The announced 8,000 kB give 8000 * 1024 * 5 / 4 + 1 MiB = 11,288,576 bytes. A sparse file
    // would pass the next check, which counts blocks, and fail this one.
    QVERIFY(largest.size <= limit);
    // The last block of a file is taken whole, so the disk may hold up to one 4 KiB block more
    // than the size.
    QVERIFY(largest.onDisk <= limit + 4096);
    QVERIFY(bytesUnder(run.target) <= limit);
    // No sparse file, no second name of any file, no more than 20,000 files.
    QDirIterator it(run.target, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    int entries = 0;
    while (it.hasNext()) {
        struct stat info;
        QCOMPARE(::lstat(QFile::encodeName(it.next()).constData(), &info), 0);
        // Folders are left out, because on many file systems their link count grows with each
        // subfolder.
        QVERIFY(S_ISDIR(info.st_mode) || info.st_nlink == 1);
        ++entries;
    }
    // Folders were counted along with the files, so the two bounds are added.
    QVERIFY(entries <= PackageUnpacker::MaxFiles + PackageUnpacker::MaxFolders);
}

void TestPackageUnpacker::diskFillingWhileWritingIsSaid()
{
    // Enough free when the unpack starts; then another program takes it.
    QTemporaryDir staging;
    QVERIFY(writeProgram(staging.path(), "1.0.4"));
    Run run;
    if (!hasPython())
        QSKIP("python3 is missing");
    QVERIFY(packWithPython(run.package, staging.path(), QStringLiteral("entry('share/zeros', size=64 << 20)")));
    QDir().mkpath(run.target);
    PackageUnpacker unpacker(run.package, run.target, qint64(1) << 30);
    // Atomic, so the count holds whichever thread asks for the free space.
    std::atomic<int> asked{0};
    // The first answer, 1 GiB, lets the unpack begin; every later one, 10 MiB, is less than the 64
    // MiB entry needs. The real disk is never filled.
    unpacker.setFreeSpaceProbe([&asked](const QString &) {
        return ++asked == 1 ? qint64(1) << 30 : qint64(10) << 20;
    });
    QCOMPARE(run.unpack(qint64(1) << 30, &unpacker), PackageUnpacker::Outcome::NoSpace);
    // Asking once at the start would not notice the change.
    QVERIFY(asked >= 2);
    // Well below 64 MiB: the free space has to be asked for again while an entry is being written,
    // not only between entries.
    QVERIFY2(unpacker.bytesWritten() < (qint64(16) << 20), qPrintable(unpacker.details()));
}

void TestPackageUnpacker::cancelStopsTheUnpack()
{
    Run run;
    // The entry claims 512 MiB but just 64 MiB of it follow. That is enough to be caught at work,
    // and the package stays small.
    QVERIFY(writeFile(run.package, gzip(tarOfProgram("1.0.4") + tarHeader(appFolder.toUtf8() + "/share/zeros", '0',
                                                                           qint64(512) << 20)
                                       + QByteArray(64 << 20, '\0'))));
    QDir().mkpath(run.target);
    PackageUnpacker unpacker(run.package, run.target, qint64(1) << 30);
    QSignalSpy finished(&unpacker, &PackageUnpacker::finished);
    QTimer probe;
    // With an interval of 0 the timer fires on each turn of the event loop. It waits for the first
    // written byte, so the cancel arrives in the middle of the work and not before it.
    connect(&probe, &QTimer::timeout, [&] {
        if (unpacker.bytesWritten() > 0) {
            unpacker.cancel();
            // One cancel is enough, and the timer must not go on asking while the end is awaited.
            probe.stop();
        }
    });
    probe.start(0);
    unpacker.start();
    QVERIFY(finished.wait(30000));
    QCOMPARE(unpacker.outcome(), PackageUnpacker::Outcome::Cancelled);
    // Reaching 64 MiB would mean that the input ran out before the cancel took effect.
    QVERIFY(unpacker.bytesWritten() < (qint64(64) << 20));
    // Cancelled once ended changes nothing.
    unpacker.cancel();
    // A second signal would tell the listener of an end that it has already dealt with.
    QCOMPARE(finished.size(), 1);
}

void TestPackageUnpacker::unpackerGoneWhileWorkingLeavesNothingRunning()
{
    Run run;
    QVERIFY(writeFile(run.package, gzip(tarOfProgram("1.0.4") + tarHeader(appFolder.toUtf8() + "/share/zeros", '0',
                                                                           qint64(512) << 20)
                                       + QByteArray(64 << 20, '\0'))));
    QDir().mkpath(run.target);
    qint64 written = 0;
    {
        // A block of its own, so the unpacker is destroyed while it is still writing, without a
        // cancel or a wait for its signal.
        PackageUnpacker unpacker(run.package, run.target, qint64(1) << 30);
        unpacker.start();
        // Runs the event loop until something has been written; leaving earlier would destroy an
        // unpacker that had not begun.
        QTRY_VERIFY(unpacker.bytesWritten() > 0);
    }
    // Read after the destructor has returned. From here on the file must not grow.
    written = QFileInfo(run.target + QLatin1Char('/') + appFolder + QStringLiteral("/share/zeros")).size();
    QVERIFY(written < (qint64(64) << 20));
    // Time enough for work left behind to write more, which the second look at the size would
    // show.
    QTest::qWait(50);
    QCOMPARE(QFileInfo(run.target + QLatin1Char('/') + appFolder + QStringLiteral("/share/zeros")).size(), written);
}

void TestPackageUnpacker::limits_data()
{
    QTest::addColumn<qint64>("packageBytes");
    QTest::addColumn<qint64>("announcedKb");
    QTest::addColumn<qint64>("limit");
    // Added to both forms of the limit, so that a very small package still has some room.
    const qint64 room = qint64(1) << 20;
    const qint64 most = PackageUnpacker::MaxUnpackedBytes;
    // Without an announcement the limit is ten times the package.
    QTest::newRow("none announced") << qint64(4000000) << qint64(0) << 40000000 + room;
    // The announcement is the publisher's figure, even below ten times the
    // package: a package past it is not the one announced.
    QTest::newRow("announced less than ten times the package") << qint64(5 << 20) << qint64(8000)
                                                               << 8000 * 1024 * 5 / 4 + room;
    // 80,000 kB are 81,920,000 bytes; a quarter more makes 102,400,000, and the extra room brings
    // it to 103,448,576.
    QTest::newRow("announced more") << qint64(4000000) << qint64(80000) << 80000 * 1024 * 5 / 4 + room;
    // Taken as no announcement: ten times 1,000 bytes, and the room.
    QTest::newRow("announced negative") << qint64(1000) << qint64(-5) << 10000 + room;
    // Times 1024 this is 2^64, which no longer fits 64 bits. The figure has to be bounded before
    // it is multiplied, or the limit could wrap round to almost nothing.
    QTest::newRow("announced 2^54 kB") << qint64(1000) << (qint64(1) << 54) << most;
    QTest::newRow("announced the largest figure") << qint64(1000) << std::numeric_limits<qint64>::max() << most;
    // Here the factor of ten on the package size would overflow, in the branch without an
    // announcement.
    QTest::newRow("package of 2^62 bytes") << (qint64(1) << 62) << qint64(0) << most;
}

void TestPackageUnpacker::limits()
{
    QFETCH(qint64, packageBytes);
    QFETCH(qint64, announcedKb);
    QFETCH(qint64, limit);
    QCOMPARE(PackageUnpacker::limitFor(packageBytes, announcedKb), limit);
}

namespace {

// A member whose name (and link target) may be longer than a header holds:
// a PAX header carries them whole.
QByteArray longMember(const QByteArray &name, char type, const QByteArray &data = QByteArray(),
                      const QByteArray &link = QByteArray())
{
    // A PAX record takes the place of the header's field, so the full name reaches the unpacker
    // however short the header's copy is.
    QList<QByteArray> records{"path=" + name};
    if (!link.isEmpty())
        records << "linkpath=" + link;
    // The name and link fields of a tar header hold 100 bytes each, so they get only the
    // beginning.
    return paxHeader(records) + tarMember(name.left(100), type, data, link.left(100));
}

// A name of parts of partBytes each (the last shorter), bytes long in all.
QByteArray nameOfBytes(const QByteArray &start, int bytes, int partBytes)
{
    // For 5 bytes in parts of 2, starting from a/, it goes a/nn, then a/nn/ with no byte left for
    // a part, and the final step makes a/nnn. The last part can thus be one byte longer than
    // partBytes, which callers must leave room for.
    QByteArray name = start;
    while (name.size() < bytes) {
        if (!name.isEmpty() && !name.endsWith('/'))
            name += '/';
        name += QByteArray(qMin(partBytes, bytes - name.size()), 'n');
    }
    // No folder-like name: the last part takes the place of the slash.
    if (name.endsWith('/'))
        name[name.size() - 1] = 'n';
    return name;
}

} // namespace

void TestPackageUnpacker::namesTooLongOrDeepAreRefusedBeforeAnythingIsMade_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("outcome");
    const int unpacked = int(PackageUnpacker::Outcome::Unpacked);
    const int damaged = int(PackageUnpacker::Outcome::Damaged);
    // Past PATH_MAX: nothing could look at or remove such a tree by its
    // paths, and a refused package stayed behind.
    QTest::newRow("a file 5,000 folders deep") << "5000 deep" << damaged;
    QTest::newRow("5,000 folders, each in the one before") << "5000 folders" << damaged;
    QTest::newRow("a name of 4,000 bytes of accented letters") << "accented" << damaged;
    QTest::newRow("a name of 4,000 bytes of four-byte characters") << "four-byte" << damaged;
    QTest::newRow("16 parts of 255 bytes") << "255 x 16" << damaged;
    // 255 bytes is the longest name for one file or folder on the usual Linux file systems, so
    // this pair of rows stands on both sides of it.
    QTest::newRow("a part of 255 bytes") << "255" << unpacked;
    QTest::newRow("a part of 256 bytes") << "256" << damaged;
    QTest::newRow("a file 64 folders deep") << "64 deep" << unpacked;
    QTest::newRow("a file 65 folders deep") << "65 deep" << damaged;
    // The bound is on the whole path, so this length depends on where the temporary folder lies
    // and is worked out at run time.
    QTest::newRow("the longest name that fits") << "longest" << unpacked;
    QTest::newRow("one byte longer") << "longest + 1" << damaged;
    QTest::newRow("a link of 3,000 bytes") << "long link" << damaged;
}

void TestPackageUnpacker::namesTooLongOrDeepAreRefusedBeforeAnythingIsMade()
{
    QFETCH(QString, kind);
    QFETCH(int, outcome);
    Run run;
    QVERIFY(QDir().mkpath(run.target));
    const QByteArray share = appFolder.toUtf8() + "/share/";
    // The longest name below the folder, its whole path at the bound.
    const int longest = PackageUnpacker::MaxPathBytes - QFile::encodeName(QFileInfo(run.target).absoluteFilePath()).size() - 1;
    // Most kinds set only a name, which becomes one small file further down. Those that need other
    // entries fill members themselves and leave the name for the log and the later look at the
    // disk.
    QByteArray name;
    QByteArray members;
    if (kind == QLatin1String("5000 deep")) {
        name = share + QByteArray("d/").repeated(5000) + "grades, Ana (1).txt";
    } else if (kind == QLatin1String("5000 folders")) {
        // Each folder has its own entry and lies 6 bytes deeper than the one before, so the first
        // ones are within the bounds and the package is stopped on the way down.
        QByteArray folder = share;
        QList<QByteArray> folders;
        for (int i = 0; i < 5000; ++i) {
            folder += "x (1)/";
            folders << longMember(folder, '5');
        }
        members = folders.join();
        name = folder;
    } else if (kind == QLatin1String("accented")) {
        // Each part is 60 letters of two bytes, an o and a slash: 122 bytes but only 62
        // characters. Counting characters would find the name about half as long as it is on the
        // disk.
        name = share;
        while (name.size() < 4000)
            name += QString(60, QChar(0xE3)).toUtf8() + "o/";
        name += "notas.csv";
    } else if (kind == QLatin1String("four-byte")) {
        // Each part is 25 characters of four bytes and a slash, 101 bytes in all. QString holds
        // such a character as two units, so its own length is not the byte count either.
        name = share;
        while (name.size() < 4000)
            name += QString::fromUtf8("\xF0\x9F\x93\x9A").repeated(25).toUtf8() + '/';
        name += "notas.csv";
    } else if (kind == QLatin1String("255 x 16")) {
        // Sixteen parts of 255 and fifteen slashes are 4,095 bytes. No single part is too long,
        // only the path.
        name = share + nameOfBytes(QByteArray(), 16 * 256 - 1, 255);
    } else if (kind == QLatin1String("255") || kind == QLatin1String("256")) {
        // The kind is itself the number of bytes.
        name = share + QByteArray(kind.toInt(), 'n');
    } else if (kind == QLatin1String("64 deep") || kind == QLatin1String("65 deep")) {
        // The application's folder and share are two.
        name = share + QByteArray("d/").repeated(kind.leftRef(2).toInt() - 2) + "f";
    } else if (kind == QLatin1String("longest") || kind == QLatin1String("longest + 1")) {
        // Parts of 200 bytes stay clear of the bound on a single part, so the whole length alone
        // decides.
        name = nameOfBytes(share, longest + (kind.endsWith(QLatin1String("1")) ? 1 : 0), 200);
    } else if (kind == QLatin1String("long link")) {
        // 1,499 times ./ and notes.txt make 3,007 bytes. The target comes out as a file beside the
        // link, so nothing but its length speaks against it.
        members = longMember(share + "l", '2', QByteArray(), QByteArray("./").repeated(1499) + "notes.txt");
        name = share + "l";
    }
    if (members.isEmpty())
        members = longMember(name, '0', "=SUM(A1:A3)\n");
    QByteArray archive = tarOfProgram("1.0.4") + members;
    archive += tarEnd(archive.size());
    QVERIFY(writeFile(run.package, gzip(archive)));

    QCOMPARE(int(run.unpack(1 << 20)), outcome);
    qInfo("%d-byte name: %s", int(name.size()), qPrintable(run.problem));
    // The name is looked up from the open folder. Joined to the target's path it could be too long
    // for the system, and a file that is there would seem absent.
    const int at = ::open(QFile::encodeName(run.target).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(at >= 0);
    struct stat info;
    // The link itself is looked at, not its target. The chain of folders is left out, as its upper
    // ones may have been made before the refusal.
    const bool made = kind != QLatin1String("5000 folders") && ::fstatat(at, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(at);
    if (outcome == int(PackageUnpacker::Outcome::Unpacked)) {
        QVERIFY(made);
    } else {
        QVERIFY(!run.problem.isEmpty());
        // Judged before anything of the entry was made.
        if (kind != QLatin1String("5000 folders")) {
            // A second run with the program alone shows what the tree must look like: not even the
            // parent folders of the refused name may have been left.
            Run program;
            QByteArray alone = tarOfProgram("1.0.4");
            alone += tarEnd(alone.size());
            QVERIFY(writeFile(program.package, gzip(alone)));
            QCOMPARE(program.unpack(1 << 20), PackageUnpacker::Outcome::Unpacked);
            QCOMPARE(treeOf(run.target), treeOf(program.target));
        }
    }
    // Whatever was written can be removed by its paths.
    QVERIFY(QDir(run.target).removeRecursively());
    QVERIFY(!QFileInfo::exists(run.target));
}

void TestPackageUnpacker::namesTakeRoomInTheirFoldersAndInodes_data()
{
    QTest::addColumn<qint64>("freeBytes");  // 0: unknown
    QTest::addColumn<qint64>("freeInodes"); // -1: not counted
    QTest::addColumn<int>("outcome");
    const int unpacked = int(PackageUnpacker::Outcome::Unpacked);
    const int noSpace = int(PackageUnpacker::Outcome::NoSpace);
    // 5,000 empty files of 200-byte names in one folder: their names alone
    // take some 1.4 MB on ext4, the program some 30 kB.
    QTest::newRow("names within the room") << qint64(2000000) << qint64(-1) << unpacked;
    QTest::newRow("names past the room") << qint64(1200000) << qint64(-1) << noSpace;
    QTest::newRow("inodes for all") << qint64(0) << qint64(6000) << unpacked;
    // The 5,000 files are not all: their folder and the three folders and three files of the
    // program need an inode too, 5,007 in all.
    QTest::newRow("fewer free inodes than names") << qint64(0) << qint64(5000) << noSpace;
    // 0 is a real count here, unlike the -1 for not counted.
    QTest::newRow("no free inode") << qint64(0) << qint64(0) << noSpace;
}

void TestPackageUnpacker::namesTakeRoomInTheirFoldersAndInodes()
{
    QFETCH(qint64, freeBytes);
    QFETCH(qint64, freeInodes);
    QFETCH(int, outcome);
    const QByteArray folder = appFolder.toUtf8() + "/share/x (1)/";
    QList<QByteArray> members{tarOfProgram("1.0.4"), tarHeader(folder, '5', 0, QByteArray(), 0755)};
    // Filled up to exactly 200 bytes. The number is followed by a blank, so each name stays
    // different from the rest, and longMember() carries it in a PAX header because it is past 100
    // bytes.
    for (int i = 0; i < 5000; ++i)
        members << longMember(folder + ("=notas, Ana " + QByteArray::number(i) + ' ').leftJustified(200, 'n'), '0');
    QByteArray archive = members.join();
    archive += tarEnd(archive.size());
    Run run;
    QVERIFY(writeFile(run.package, gzip(archive)));
    QVERIFY(QDir().mkpath(run.target));
    const std::atomic<bool> cancelled{false};
    // The default bounds leave the number of files alone, so only free bytes or free inodes can
    // stop a row.
    const PackageUnpacker::Report report = PackageUnpacker::unpack(
        run.package, run.target, PackageUnpacker::Bounds(), [freeBytes](const QString &) { return freeBytes; },
        cancelled, nullptr, [freeInodes](const QString &) { return freeInodes; });
    struct stat info;
    const QByteArray made = QFile::encodeName(run.target + QLatin1Char('/') + QString::fromUtf8(folder));
    // What the folder really takes is logged beside what was counted; -1 means that it was never
    // made.
    qInfo("%s: %lld bytes counted on the disk; the folder takes %lld bytes", qPrintable(report.problem),
          report.diskBytes, ::stat(made.constData(), &info) == 0 ? qint64(info.st_blocks) * 512 : qint64(-1));
    QCOMPARE(int(report.outcome), outcome);
    QVERIFY(report.problem.isEmpty() == (outcome == int(PackageUnpacker::Outcome::Unpacked)));
    // Even a refused package must not have used more names than there were inodes.
    if (freeInodes >= 0)
        QVERIFY(report.names <= freeInodes);
}

void TestPackageUnpacker::everyRefusalIsSaidInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("other bytes after the stream") << "trailing";
    QTest::newRow("cut short") << "half";
    QTest::newRow("a name 5,000 folders deep") << "deep";
    QTest::newRow("a hard link") << "hard link";
    QTest::newRow("no free inode") << "inodes";
    QTest::newRow("no package file") << "missing";
    QTest::newRow("a zip passed off as the package") << "zip";
    QTest::newRow("a tar archive cut short in a whole gzip stream") << "tar cut";
}

void TestPackageUnpacker::everyRefusalIsSaidInTheUsersLanguage()
{
    QFETCH(QString, kind);
    const QByteArray share = appFolder.toUtf8() + "/share/";
    QByteArray archive = tarOfProgram("1.0.4");
    // These two kinds add a member to a well-formed archive. The zip and the cut archive below
    // replace the whole archive instead, so that they also lose its end mark.
    if (kind == QLatin1String("deep"))
        archive += longMember(share + QByteArray("d/").repeated(5000) + "f", '0', "x");
    else if (kind == QLatin1String("hard link"))
        archive += tarHeader(share + "h", '1', 0, share + "notes.txt");
    archive += tarEnd(archive.size());
    if (kind == QLatin1String("zip"))
        archive = QByteArray("PK\x03\x04\x14\0\0\0\0\0", 10) + QByteArray(20, '\0') + "tallyvox-base-utility/";
    else if (kind == QLatin1String("tar cut"))
        archive = tarOfProgram("1.0.4") + tarMember(share + "notas.csv", '0', QByteArray(5000, 'n')).left(2048);
    QByteArray package = gzip(archive);
    // Done on the packed bytes, so these two spoil the gzip stream and not the archive in it.
    if (kind == QLatin1String("trailing"))
        package += "<html>";
    else if (kind == QLatin1String("half"))
        package = package.left(package.size() / 2);
    // Filled by each call of the function below, so after both it holds what the reader said in
    // the second.
    QString readerSaid;
    // Unpacks in a fresh folder with the given catalogue and returns the reason. A failed
    // preparation and a package that was accepted both give an empty text, which the checks below
    // refuse.
    const auto problem = [&](const QString &catalogue) {
        // Made before the unpack, since the reason is put into words while that runs.
        InstalledCatalogue language(catalogue);
        Run run;
        if (!language.loaded() || (kind != QLatin1String("missing") && !writeFile(run.package, package))
            || !QDir().mkpath(run.target))
            return QString();
        const std::atomic<bool> cancelled{false};
        // Only the inodes kind counts them. For the others -1 switches the check off, so that they
        // reach their own refusal.
        const qint64 inodes = kind == QLatin1String("inodes") ? 0 : -1;
        const PackageUnpacker::Report report = PackageUnpacker::unpack(
            run.package, run.target, PackageUnpacker::Bounds(), [](const QString &) { return qint64(0); }, cancelled,
            nullptr, [inodes](const QString &) { return inodes; });
        readerSaid = report.readerSaid;
        return report.outcome == PackageUnpacker::Outcome::Unpacked ? QString() : report.problem;
    };
    const QString english = problem(QString());
    const QString portuguese = problem(QStringLiteral("TallyvoxLite_pt_BR"));
    qInfo("%s / %s", qPrintable(english), qPrintable(portuguese));
    QVERIFY(!english.isEmpty());
    QVERIFY(!portuguese.isEmpty());
    // A text missing from the catalogue would come out in English both times.
    QVERIFY(english != portuguese);
    // What the archive reader says, it says in English: it goes to the log,
    // never into the text the user reads.
    if (kind == QLatin1String("zip") || kind == QLatin1String("tar cut")) {
        QVERIFY(!readerSaid.isEmpty());
        QVERIFY2(!portuguese.contains(readerSaid), qPrintable(portuguese));
        QVERIFY2(!english.contains(readerSaid), qPrintable(english));
    }
}

void TestPackageUnpacker::diskFillingIsSaidWhollyInTheUsersLanguage()
{
    // A 2 MiB disk of its own (a tmpfs in a mount namespace, which needs no
    // root where user namespaces are allowed) and a package of 8 MiB: the
    // free space is reported as plenty, so the writes themselves fail.
    QTemporaryDir packages;
    const QString package = packages.filePath(kPackage);
    const QByteArray archive =
        tarOfProgram("1.0.4") + tarMember(appFolder.toUtf8() + "/share/data (1).bin", '0', QByteArray(8 << 20, 'd'));
    QVERIFY(writeFile(package, gzip(archive + tarEnd(archive.size()))));
    // Runs the helper on a new small disk and returns its output. The helper's exit code is the
    // outcome, and any other end comes back as a text that describes it, so a failing check prints
    // what happened.
    const auto said = [&](const QString &catalogue, QString *skipped) {
        QTemporaryDir disk;
        const OwnDiskRun run = runOnOwnDisk(
            {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=2m"),
             QStringLiteral("tmpfs")},
            disk.path(), QStringLiteral(UNPACK_HELPER),
            {package, disk.filePath(QStringLiteral("newVersion")), catalogue});
        // A machine that cannot make the disk is no failure of the unpacker. The reason goes out
        // through skipped, and the test leaves after the first call.
        if (!run.notMade.isEmpty()) {
            *skipped = run.notMade;
            return QString();
        }
        if (run.crashed || run.timedOut || run.exitCode != int(PackageUnpacker::Outcome::NoSpace))
            return QStringLiteral("outcome %1 (crashed %2, timed out %3): ")
                       .arg(run.exitCode)
                       .arg(int(run.crashed))
                       .arg(int(run.timedOut))
                   + QString::fromUtf8(run.output + run.errors);
        return QString::fromUtf8(run.output);
    };
    QString skipped;
    const QString english = said(QString(), &skipped);
    if (!skipped.isEmpty())
        QSKIP(qPrintable(skipped));
    const QString portuguese = said(QStringLiteral("TallyvoxLite_pt_BR"), &skipped);
    qInfo("%s / %s", qPrintable(english), qPrintable(portuguese));
    // The user has to learn which file it was and why.
    QVERIFY2(english.contains(QStringLiteral("data (1).bin")) && english.contains(QStringLiteral("no space left")),
             qPrintable(english));
    QVERIFY2(portuguese.contains(QStringLiteral("data (1).bin")), qPrintable(portuguese));
    // Neither the program's English nor the system's.
    for (const QString &english : {QStringLiteral("space"), QStringLiteral("device"), QStringLiteral("disk"),
                                   QStringLiteral("file cannot")})
        QVERIFY2(!portuguese.contains(english, Qt::CaseInsensitive), qPrintable(portuguese));
}

void TestPackageUnpacker::failedSyncIsSaidWhollyInTheUsersLanguage_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("english"); // the program's words for it
    QTest::addColumn<QString>("system");  // the system's, in English
    // Each row gives the number the sync fails with and two wordings: the program's, which the
    // English text must hold, and the system's, which must not get into the translation.
    QTest::newRow("no room") << int(ENOSPC) << int(PackageUnpacker::Outcome::NoSpace)
                             << QStringLiteral("no space left") << QStringLiteral("No space left on device");
    // A used-up quota is lack of room to the user as well, so the outcome is the same but the
    // words differ.
    QTest::newRow("quota") << int(EDQUOT) << int(PackageUnpacker::Outcome::NoSpace)
                           << QStringLiteral("quota is used up") << QStringLiteral("Disk quota exceeded");
    // A failing disk is no lack of room, and freeing space would not help.
    QTest::newRow("disk failed") << int(EIO) << int(PackageUnpacker::Outcome::WriteFailed)
                                 << QStringLiteral("failed to read or write") << QStringLiteral("Input/output error");
}

void TestPackageUnpacker::failedSyncIsSaidWhollyInTheUsersLanguage()
{
    // A network share or a thin disk takes every write and says it has no
    // room only when the data goes out: the sync before the install fails.
    QFETCH(int, error);
    QFETCH(int, outcome);
    QFETCH(QString, english);
    QFETCH(QString, system);
    QTemporaryDir packages;
    const QString package = packages.filePath(kPackage);
    const QByteArray archive =
        tarOfProgram("1.0.4") + tarMember(appFolder.toUtf8() + "/share/notas, Ana (1).csv", '0', "=1;2\n");
    QVERIFY(writeFile(package, gzip(archive + tarEnd(archive.size()))));
    // Runs the helper with a library that makes its sync fail, and returns what it printed. A
    // separate process is needed, since a library can be preloaded only when a program starts.
    const auto said = [&](const QString &catalogue) {
        QTemporaryDir disk;
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAILING_SYNC));
        // The error number goes by the environment, so one library serves every row.
        environment.insert(QStringLiteral("TALLYVOX_TEST_SYNC_ERRNO"), QString::number(error));
        // A sanitized helper takes a library loaded before its runtime.
        const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
        // Options already set are kept and the new one is added after a colon.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           (asan.isEmpty() ? QString() : asan + QLatin1Char(':'))
                               + QStringLiteral("verify_asan_link_order=0"));
        // The system's own words would be English.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // Set along with LC_ALL, because a LANGUAGE list from the user's session could otherwise
        // choose the language of messages.
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("C"));
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral(UNPACK_HELPER),
                  {package, disk.filePath(QStringLiteral("new (1)")), catalogue});
        if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit)
            return QStringLiteral("no answer");
        const QString text = QString::fromUtf8(run.readAllStandardOutput());
        // Another outcome is put before the text, so it shows in the message of the failing check.
        if (run.exitCode() != outcome)
            return QStringLiteral("outcome %1: ").arg(run.exitCode()) + text;
        return text;
    };
    const QString inEnglish = said(QString());
    const QString inPortuguese = said(QStringLiteral("TallyvoxLite_pt_BR"));
    qInfo("%s / %s", qPrintable(inEnglish), qPrintable(inPortuguese));
    QVERIFY2(inEnglish.contains(english), qPrintable(inEnglish));
    QVERIFY2(!inPortuguese.isEmpty() && inPortuguese != inEnglish, qPrintable(inPortuguese));
    // Parts of the sentence are looked for and not only the whole, so a translation with an
    // English remainder fails too.
    for (const QString &word : {system, english, QStringLiteral("device"), QStringLiteral("disk"),
                                QStringLiteral("cannot be saved")})
        QVERIFY2(!inPortuguese.contains(word, Qt::CaseInsensitive), qPrintable(inPortuguese));
}

void TestPackageUnpacker::foldersGetThePackagesPermissionsLessTheUmask_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("mode");     // the folder's, in the package
    QTest::addColumn<int>("expected"); // on the disk
    QTest::newRow("0777, umask 022") << 022 << 0777 << 0755;
    // 027 takes writing from the group and everything from others: 0777 becomes 0750.
    QTest::newRow("0777, umask 027") << 027 << 0777 << 0750;
    QTest::newRow("0775, umask 002") << 002 << 0775 << 0775;
    QTest::newRow("0755, umask 077") << 077 << 0755 << 0700;
    // The owner keeps what it needs to write in the folder and remove it.
    QTest::newRow("0555, umask 022") << 022 << 0555 << 0755;
    // The owner's bits are added before the umask is taken off: 0000 becomes 0700, and 0555 in the
    // row before becomes 0755.
    QTest::newRow("0000, umask 022") << 022 << 0000 << 0700;
}

void TestPackageUnpacker::foldersGetThePackagesPermissionsLessTheUmask()
{
    QFETCH(int, umask);
    QFETCH(int, mode);
    QFETCH(int, expected);
    const QByteArray share = appFolder.toUtf8() + "/share/";
    // Named twice, as some writers do: the second entry sets the mode again.
    const QByteArray archive = tarOfProgram("1.0.4") + tarHeader(share + "x (1)/", '5', 0, QByteArray(), mode)
                               + tarMember(share + "x (1)/=notas, Ana.csv", '0', "=SUM(A1:A3)\n", QByteArray(), 0666)
                               + tarHeader(share + "x (1)/", '5', 0, QByteArray(), mode);
    Run run;
    QVERIFY(writeFile(run.package, gzip(archive + tarEnd(archive.size()))));
    // The umask belongs to the whole process. It is put back before the first check, because a
    // failing check leaves the function at once and the tests after it would inherit the changed
    // one.
    const mode_t previous = ::umask(mode_t(umask));
    const PackageUnpacker::Outcome outcome = run.unpack(qint64(1) << 30);
    ::umask(previous);
    QCOMPARE(outcome, PackageUnpacker::Outcome::Unpacked);
    const QString folder = run.target + QLatin1Char('/') + appFolder + QStringLiteral("/share/x (1)");
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // Keeps the permission bits and drops the file type that st_mode also holds.
    QCOMPARE(int(info.st_mode & 07777), expected);
    QCOMPARE(::stat(QFile::encodeName(folder + QStringLiteral("/=notas, Ana.csv")).constData(), &info), 0);
    // A file gets no added bits: 0666 with umask 027 is 0640.
    QCOMPARE(int(info.st_mode & 07777), 0666 & ~umask);
}

void TestPackageUnpacker::roomIsCountedInTheDisksAllocationUnit_data()
{
    QTest::addColumn<qint64>("reported");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<qint64>("unit");
    QTest::newRow("ext4") << qint64(4096) << qint64(0xEF53) << qint64(4096);
    QTest::newRow("XFS, 1 KiB blocks") << qint64(1024) << qint64(0x58465342) << qint64(1024);
    // A large unit that a local disk really uses is kept, since even a file of one byte takes a
    // whole cluster there.
    QTest::newRow("exFAT, 128 KiB clusters") << qint64(128 << 10) << qint64(0x2011BAB0) << qint64(128 << 10);
    // Past 256 KiB the reported figure is no longer believed and 256 KiB is counted.
    QTest::newRow("a local disk saying 1 MiB") << qint64(1 << 20) << qint64(0xEF53) << qint64(256 << 10);
    // A network share reports the size it likes to transfer, not what a small file takes, so for
    // these types 4 KiB is counted whatever it says.
    QTest::newRow("NFS, its 1 MiB writes") << qint64(1 << 20) << qint64(0x6969) << qint64(4096);
    QTest::newRow("SMB2") << qint64(1 << 20) << qint64(0xFE534D42) << qint64(4096);
    QTest::newRow("CIFS") << qint64(16 << 10) << qint64(0xFF534D42) << qint64(4096);
    QTest::newRow("sshfs (FUSE)") << qint64(128 << 10) << qint64(0x65735546) << qint64(4096);
    // Without a figure there still has to be a unit above zero to count in.
    QTest::newRow("nothing said") << qint64(0) << qint64(0) << qint64(4096);
}

void TestPackageUnpacker::roomIsCountedInTheDisksAllocationUnit()
{
    QFETCH(qint64, reported);
    QFETCH(qint64, type);
    QFETCH(qint64, unit);
    QCOMPARE(PackageUnpacker::allocationUnit({reported, type}), unit);
}

void TestPackageUnpacker::programFitsOnANetworkShare_data()
{
    QTest::addColumn<qint64>("reported");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<qint64>("free");
    QTest::addColumn<int>("outcome");
    const int unpacked = int(PackageUnpacker::Outcome::Unpacked);
    // Taking 1 MiB for a file would make 1,500 files need over 1.5 GB. At 4 KiB each takes five
    // blocks, 20,480 bytes, and together they need about 31 MB.
    QTest::newRow("NFS, 500 MB free") << qint64(1 << 20) << qint64(0x6969) << qint64(500000000) << unpacked;
    QTest::newRow("sshfs, 500 MB free") << qint64(1 << 20) << qint64(0x65735546) << qint64(500000000) << unpacked;
    // The type is on no list, so the reported unit is only cut down. At 256 KiB the files take
    // some 393 MB and their 100 folders 26 MB, which 95 % of 560 MB still holds.
    QTest::newRow("unknown share saying 1 MiB, 560 MB free")
        << qint64(1 << 20) << qint64(0x12345678) << qint64(560000000) << unpacked;
    // The milder count must not hide a real lack: the file data alone is 30 MB.
    QTest::newRow("NFS, 25 MB free") << qint64(1 << 20) << qint64(0x6969) << qint64(25000000)
                                     << int(PackageUnpacker::Outcome::NoSpace);
}

void TestPackageUnpacker::programFitsOnANetworkShare()
{
    QFETCH(qint64, reported);
    QFETCH(qint64, type);
    QFETCH(qint64, free);
    QFETCH(int, outcome);
    // A 30 MB program of 1,500 files in 100 folders.
    const QByteArray lib = appFolder.toUtf8() + "/lib/";
    QList<QByteArray> members{tarOfProgram("1.0.4")};
    for (int i = 0; i < 1500; ++i) {
        // The remainder spreads the files over 100 folders, 15 in each. No folder has an entry of
        // its own, so they are made, and counted, from the names of the files.
        const QByteArray name = lib + "part " + QByteArray::number(i % 100) + "/x (" + QByteArray::number(i) + ").so";
        members << tarMember(name, '0', QByteArray(20000, char('a' + i % 26)));
    }
    const QByteArray archive = members.join();
    Run run;
    QVERIFY(writeFile(run.package, gzip(archive + tarEnd(archive.size()))));
    QDir().mkpath(run.target);
    const std::atomic<bool> cancelled{false};
    // Free bytes and the kind of disk come from the row, and -1 leaves inodes out, so the unit
    // chosen for that kind decides the outcome.
    const PackageUnpacker::Report report = PackageUnpacker::unpack(
        run.package, run.target, PackageUnpacker::Bounds(), [free](const QString &) { return free; }, cancelled,
        nullptr, [](const QString &) { return qint64(-1); },
        [reported, type](const QString &) { return PackageUnpacker::FileSystemKind{reported, type}; });
    qInfo("%lld bytes written, %lld counted on the disk: %s", report.written, report.diskBytes,
          qPrintable(report.problem));
    QCOMPARE(int(report.outcome), outcome);
    // The last file of the archive, in full length, shows that the unpack went through to the end:
    // 1499 % 100 is 99.
    if (outcome == int(PackageUnpacker::Outcome::Unpacked))
        QCOMPARE(QFileInfo(run.target + QLatin1Char('/') + appFolder + QStringLiteral("/lib/part 99/x (1499).so")).size(),
                 qint64(20000));
}

// Starts the tests with a QCoreApplication, which gives the signals and timers their event loop
// without needing a display.
QTEST_GUILESS_MAIN(TestPackageUnpacker)
#include "tst_packageunpacker.moc"
