// The package unpacker with the real tar: what it accepts of a gzip stream,
// where it stops a package that unpacks too far, and a tar that takes nothing.

#include "support/hostileserver.h"
#include "support/sanitizerbuild.h"
#include "update/packageunpacker.h"
#include "update/tarheaderwalk.h"
#include "updatefixture.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <limits>

#include <signal.h>
#include <unistd.h>

using namespace updatefixture;

namespace {

const QString kPackage = QStringLiteral("tallyvox-1.0.4.tar.gz");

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
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-cf"), QStringLiteral("-"), QStringLiteral("-C"),
                                      staging.path(), appFolder});
    return tar.waitForFinished(30000) && tar.exitCode() == 0 ? tar.readAllStandardOutput() : QByteArray();
}

// Bytes of the regular files under folder.
qint64 bytesUnder(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        total += QFileInfo(it.next()).size();
    return total;
}

struct Run
{
    QTemporaryDir dir;
    QString target = dir.filePath(QStringLiteral("newVersion"));
    QString package = dir.filePath(kPackage);

    PackageUnpacker::Outcome unpack(qint64 limit, PackageUnpacker *unpacker = nullptr)
    {
        QDir().mkpath(target);
        PackageUnpacker own(package, target, limit);
        PackageUnpacker &used = unpacker ? *unpacker : own;
        QSignalSpy finished(&used, &PackageUnpacker::finished);
        used.start();
        if (used.outcome() == PackageUnpacker::Outcome::Running && !finished.wait(60000))
            return PackageUnpacker::Outcome::Running;
        return finished.size() == 1 ? used.outcome() : PackageUnpacker::Outcome::Running;
    }
};

// How long the event loop went at most without running a 5 ms timer, from
// the object's making until the timer is stopped.
struct LoopGaps
{
    QElapsedTimer clock;
    QTimer timer;
    qint64 last = 0;
    qint64 longest = 0;
    int ticks = 0;

    LoopGaps()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
            ++ticks;
        });
        clock.start();
        timer.start(5);
    }
};

} // namespace

class TestPackageUnpacker : public QObject
{
    Q_OBJECT
private slots:
    void outcomes_data();
    void outcomes();
    void stopsAtTheLimitWithTheLoopRunning();
    void inputWithoutOutputKeepsTheLoopRunning();
    void headerWalk_data();
    void headerWalk();
    void refusedMembersNeverReachTar_data();
    void refusedMembersNeverReachTar();
    void fullDiskIsSaid();
    void tarThatTakesNothingIsStopped();
    void limits_data();
    void limits();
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
    // Read to its end even when tar has ended at the archive's end mark.
    QTest::newRow("other bytes after much padding") << "late trailing" << damaged;
    QTest::newRow("gzip of no archive") << "not tar" << damaged;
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
    if (form != QLatin1String("missing"))
        QVERIFY(writeFile(run.package, package));
    QCOMPARE(int(run.unpack(1 << 20)), outcome);
    if (outcome == int(PackageUnpacker::Outcome::Unpacked)) {
        QTemporaryDir expected;
        QVERIFY(writeProgram(expected.path(), "1.0.4"));
        QCOMPARE(folderHash(run.target), folderHash(expected.path()));
    }
}

void TestPackageUnpacker::stopsAtTheLimitWithTheLoopRunning()
{
    // 64 MiB of zeros in 64 KiB of package: a limit of 5 MB stops it at its
    // header, before tar has written any of it.
    QTemporaryDir staging;
    QVERIFY(writeProgram(staging.path(), "1.0.4"));
    Run run;
    if (!hasPython())
        QSKIP("python3 is missing");
    QVERIFY(packWithPython(run.package, staging.path(), QStringLiteral("entry('share/zeros', size=64 << 20)")));
    QVERIFY(QFileInfo(run.package).size() < (1 << 20));
    const qint64 limit = 5000000;

    LoopGaps gaps;
    PackageUnpacker unpacker(run.package, run.target, limit);
    QCOMPARE(run.unpack(limit, &unpacker), PackageUnpacker::Outcome::TooLarge);
    gaps.timer.stop();
    qInfo("stopped after %lld archive bytes in %lld ms: %d timer ticks, longest gap %lld ms", unpacker.bytesFed(),
          gaps.clock.elapsed(), gaps.ticks, gaps.longest);
    QVERIFY(unpacker.bytesFed() < (1 << 17));
    QVERIFY2(bytesUnder(run.target) < (1 << 17), qPrintable(QString::number(bytesUnder(run.target))));
    QVERIFY(!QFileInfo::exists(run.target + QLatin1Char('/') + appFolder + QStringLiteral("/share/zeros")));
    QCOMPARE(unpacker.tarProcessId(), qint64(0));
}

void TestPackageUnpacker::inputWithoutOutputKeepsTheLoopRunning()
{
    // 128 MiB of empty gzip members before the archive: gzip reads them as
    // nothing, and no piece reaches tar while they are inflated.
    Run run;
    const QByteArray empty = gzip(QByteArray());
    QVERIFY(!empty.isEmpty());
    QFile package(run.package);
    QVERIFY(package.open(QIODevice::WriteOnly));
    const QByteArray block = empty.repeated((1 << 20) / empty.size());
    for (int i = 0; i < 128; ++i)
        QCOMPARE(package.write(block), qint64(block.size()));
    QVERIFY(package.write(gzip(plainArchive())) > 0);
    package.close();

    LoopGaps gaps;
    QCOMPARE(run.unpack(1 << 20), PackageUnpacker::Outcome::Unpacked);
    gaps.timer.stop();
    qInfo("unpacked in %lld ms, longest gap %lld ms", gaps.clock.elapsed(), gaps.longest);
    // Some 10 ms on a quiet machine; a whole package in one turn takes seconds.
    VERIFY_GAP_BELOW(gaps.longest, 250);
    QTemporaryDir expected;
    QVERIFY(writeProgram(expected.path(), "1.0.4"));
    QCOMPARE(folderHash(run.target), folderHash(expected.path()));
}

void TestPackageUnpacker::headerWalk_data()
{
    using Verdict = TarHeaderWalk::Verdict;
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<qint64>("diskRoom");
    QTest::addColumn<int>("maxMembers");
    QTest::addColumn<int>("verdict");
    const QByteArray program = tarOfProgram("1.0.4");
    QVERIFY(!program.isEmpty());
    const auto whole = [&program](const QByteArray &members) {
        const QByteArray archive = program + members;
        return archive + tarEnd(archive.size());
    };
    const QByteArray app = appFolder.toUtf8() + '/';
    const int going = int(Verdict::Going);
    const int refused = int(Verdict::Refused);
    const int tooLarge = int(Verdict::TooLarge);
    const qint64 none = 0;
    const int most = TarHeaderWalk::kMaxMembers;
    QTest::newRow("a program") << whole({}) << none << most << going;
    // The data of a member whose PAX size is larger than its header's is
    // passed by the PAX size, as tar does: no header is looked for in it.
    QTest::newRow("a PAX size within the cap")
        << whole(paxHeader({"size=1536"}) + tarHeader(app + "share/x (1).txt", '0', 0) + QByteArray(1536, 'H'))
        << none << most << going;
    QTest::newRow("a GNU sparse member") << whole(tarHeader(app + "share/big", 'S', 0)) << none << most << refused;
    QTest::newRow("a PAX sparse file")
        << whole(paxHeader({"GNU.sparse.major=1", "GNU.sparse.minor=0", "GNU.sparse.realsize=2147483648"})
                 + tarHeader(app + "share/big", '0', 512) + QByteArray(512, '\0'))
        << none << most << refused;
    QTest::newRow("a PAX size past the cap")
        << whole(paxHeader({"size=5000000000"}) + tarHeader(app + "share/big", '0', 0)) << none << most << tooLarge;
    QTest::newRow("a header size past the cap") << whole(tarHeader(app + "share/big", '0', 3000000)) << none << most
                                                << tooLarge;
    QTest::newRow("a global PAX size") << whole(tarMember("PaxHeaders/g", 'g', "13 size=4096\n")) << none << most
                                       << refused;
    QTest::newRow("a hard link") << whole(tarHeader(app + "share/h", '1', 0, app + "share/notes.txt")) << none << most
                                 << refused;
    QTest::newRow("an absolute name") << whole(tarMember("/tmp/Ana/.profile", '0', "x")) << none << most << refused;
    QTest::newRow("a name that climbs") << whole(tarMember(app + "../../x", '0', "x")) << none << most << refused;
    QTest::newRow("a folder with data") << whole(tarMember(app + "share/d", '5', QByteArray(600, 'H'))) << none << most
                                        << refused;
    QTest::newRow("a link with data") << whole(tarMember(app + "share/l", '2', QByteArray(600, 'H'), "notes.txt"))
                                      << none << most << refused;
    QTest::newRow("a file named like a folder, with data")
        << whole(tarMember(app + "share/old/", '0', QByteArray(600, 'H'))) << none << most << refused;
    QTest::newRow("extended headers without a member")
        << whole(paxHeader({"path=a"}) + paxHeader({"path=b"}) + paxHeader({"path=c"}) + paxHeader({"path=d"})
                 + paxHeader({"path=e"}))
        << none << most << refused;
    // Extended headers tar reads otherwise than the letter of the format:
    // the walk must read them as tar does, or refuse them, never pass the
    // data of a member tar takes as headers (here a sparse member).
    const auto pax = [](char type, const QByteArray &records) { return tarMember("PaxHeaders/x", type, records); };
    const QByteArray hidden = tarHeader(app + "share/big", 'S', 0);
    const QByteArray cover = tarHeader(app + "share/cover", '0', hidden.size()) + hidden;
    const QByteArray emptyCover = tarHeader(app + "share/cover", '0', 0) + hidden;
    const QByteArray folder = app + "share/d/";
    QTest::newRow("a PAX size after two blanks") << whole(pax('x', "11  size=0\n") + cover) << none << most
                                                 << refused;
    QTest::newRow("a PAX size after a tab") << whole(pax('x', "10\tsize=0\n") + cover) << none << most << refused;
    QTest::newRow("a global PAX size after two blanks") << whole(pax('g', "11  size=0\n") + cover) << none << most
                                                        << refused;
    QTest::newRow("a PAX sparse record after two blanks")
        << whole(pax('x', "23  GNU.sparse.major=1\n") + cover) << none << most << refused;
    QTest::newRow("a PAX folder name after two blanks")
        << whole(pax('x', QByteArray::number(folder.size() + 10) + "  path=" + folder + '\n') + cover) << none << most << refused;
    // tar reads no record from the first one it cannot read on.
    QTest::newRow("a PAX length with a plus sign") << whole(pax('x', "+13 size=512\n") + emptyCover) << none << most
                                                   << int(Verdict::Damaged);
    QTest::newRow("a PAX size after a key with a NUL")
        << whole(pax('x', QByteArray("12 size\0x=1\n", 12) + "12 size=512\n") + emptyCover) << none << most
        << int(Verdict::Damaged);
    QTest::newRow("a global PAX name") << whole(pax('g', QByteArray::number(folder.size() + 9) + " path=" + folder + '\n') + cover) << none << most
                                       << refused;
    QTest::newRow("a volume label") << whole(tarHeader("Backup 2024", 'V', 0)) << none << most << refused;
    QByteArray damaged = tarHeader(app + "share/y", '0', 0);
    damaged[0] = 'T';
    QTest::newRow("a damaged checksum") << whole(damaged) << none << most << int(Verdict::Damaged);
    QTest::newRow("no archive") << QByteArray(20000, 'x') << none << most << int(Verdict::Damaged);
    QTest::newRow("bytes after the end mark") << whole({}) + tarMember(app + "share/late", '0', "x") << none << most
                                              << refused;
    QTest::newRow("more members than allowed") << whole({}) << none << 5 << int(Verdict::TooManyMembers);
    // Six members, three of them files of a few bytes, take 36 KiB on a disk.
    QTest::newRow("more than the room on the disk") << whole({}) << qint64(30000) << most << int(Verdict::NoRoom);
    QTest::newRow("within the room on the disk") << whole({}) << qint64(40000) << most << going;
}

void TestPackageUnpacker::headerWalk()
{
    QFETCH(QByteArray, archive);
    QFETCH(qint64, diskRoom);
    QFETCH(int, maxMembers);
    QFETCH(int, verdict);
    // Whole, and in pieces that cut headers and records anywhere.
    TarHeaderWalk whole(1000000, diskRoom, maxMembers);
    QCOMPARE(int(whole.feed(archive)), verdict);
    TarHeaderWalk pieces(1000000, diskRoom, maxMembers);
    for (int at = 0; at < archive.size(); at += 7)
        pieces.feed(archive.mid(at, 7));
    QCOMPARE(int(pieces.verdict()), verdict);
    QCOMPARE(pieces.problem(), whole.problem());
    QVERIFY(whole.problem().isEmpty() == (verdict == int(TarHeaderWalk::Verdict::Going)));
    if (verdict == int(TarHeaderWalk::Verdict::Going))
        QVERIFY(whole.ended());
}

void TestPackageUnpacker::refusedMembersNeverReachTar_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("outcome");
    const int refused = int(PackageUnpacker::Outcome::Refused);
    // What GNU tar itself writes from a folder, and would unpack.
    QTest::newRow("sparse file, GNU format") << "sparse" << "gnu" << refused;
    QTest::newRow("sparse file, POSIX format") << "sparse" << "posix" << refused;
    QTest::newRow("hard links") << "links" << "gnu" << refused;
}

void TestPackageUnpacker::refusedMembersNeverReachTar()
{
    QFETCH(QString, kind);
    QFETCH(QString, format);
    QFETCH(int, outcome);
    QTemporaryDir staging;
    QVERIFY(writeProgram(staging.path(), "1.0.4"));
    const QString share = staging.filePath(appFolder + QStringLiteral("/share/"));
    if (kind == QLatin1String("sparse")) {
        // 2 GiB of holes: some 10 KiB of archive.
        QFile big(share + QStringLiteral("big"));
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(2) << 30));
        big.close();
    } else {
        QVERIFY(writeFile(share + QStringLiteral("big"), QByteArray(1 << 20, 'A')));
        for (int i = 0; i < 20; ++i)
            QVERIFY(::link(QFile::encodeName(share + QStringLiteral("big")).constData(),
                           QFile::encodeName(share + QStringLiteral("big %1").arg(i)).constData())
                    == 0);
    }
    Run run;
    QCOMPARE(QProcess::execute(PackageUnpacker::tarProgram(),
                               {QStringLiteral("--sparse"), QStringLiteral("--format=") + format, QStringLiteral("-czf"),
                                run.package, QStringLiteral("-C"), staging.path(), appFolder}),
             0);
    QVERIFY(QFileInfo(run.package).size() < (1 << 20));
    PackageUnpacker unpacker(run.package, run.target, qint64(1) << 30);
    QCOMPARE(int(run.unpack(qint64(1) << 30, &unpacker)), outcome);
    qInfo("%s", qPrintable(unpacker.details()));
    QVERIFY(!unpacker.details().contains(QStringLiteral("refused=,")));
    QVERIFY(bytesUnder(run.target) < (1 << 20));
}

void TestPackageUnpacker::fullDiskIsSaid()
{
    // A tar that finds the disk full says so in C; the unpacker tells it from
    // any other failure.
    Run run;
    QVERIFY(writeFile(run.package, gzip(plainArchive())));
    const QString standIn = run.dir.filePath(QStringLiteral("tar"));
    QVERIFY(writeFile(standIn,
                      "#!/bin/sh\ncat > /dev/null\n"
                      "echo \"tar: x/share/notes.txt: Cannot write: No space left on device\" >&2\nexit 2\n",
                      true));
    PackageUnpacker unpacker(run.package, run.target, 1 << 20);
    unpacker.setTarProgram(standIn);
    QCOMPARE(run.unpack(1 << 20, &unpacker), PackageUnpacker::Outcome::NoSpace);
}

void TestPackageUnpacker::tarThatTakesNothingIsStopped()
{
    QTemporaryDir staging;
    QVERIFY(writeProgram(staging.path(), "1.0.4"));
    Run run;
    if (!hasPython())
        QSKIP("python3 is missing");
    QVERIFY(packWithPython(run.package, staging.path(), QStringLiteral("entry('share/zeros', size=64 << 20)")));
    QDir().mkpath(run.target);
    PackageUnpacker unpacker(run.package, run.target, qint64(1) << 30);
    unpacker.setStallTimeout(300);
    QSignalSpy finished(&unpacker, &PackageUnpacker::finished);
    // tar stops as soon as it has taken its first piece.
    qint64 pid = 0;
    QTimer probe;
    connect(&probe, &QTimer::timeout, [&] {
        if (pid == 0 && unpacker.bytesFed() > 0 && unpacker.tarProcessId() > 0) {
            pid = unpacker.tarProcessId();
            ::kill(pid_t(pid), SIGSTOP);
            probe.stop();
        }
    });
    probe.start(0);
    unpacker.start();
    QVERIFY(finished.wait(30000));
    QVERIFY(pid > 0);
    QCOMPARE(unpacker.outcome(), PackageUnpacker::Outcome::Stalled);
    QCOMPARE(unpacker.tarProcessId(), qint64(0));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1/stat").arg(pid))
            || readFile(QStringLiteral("/proc/%1/stat").arg(pid)).contains(") Z"));
}

void TestPackageUnpacker::limits_data()
{
    QTest::addColumn<qint64>("packageBytes");
    QTest::addColumn<qint64>("announcedKb");
    QTest::addColumn<qint64>("limit");
    const qint64 room = qint64(1) << 20;
    const qint64 most = PackageUnpacker::MaxUnpackedBytes;
    QTest::newRow("none announced") << qint64(4000000) << qint64(0) << 40000000 + room;
    // The announcement is the publisher's figure, even below ten times the
    // package: a package past it is not the one announced.
    QTest::newRow("announced less than ten times the package") << qint64(5 << 20) << qint64(8000)
                                                               << 8000 * 1024 * 5 / 4 + room;
    QTest::newRow("announced more") << qint64(4000000) << qint64(80000) << 80000 * 1024 * 5 / 4 + room;
    QTest::newRow("announced negative") << qint64(1000) << qint64(-5) << 10000 + room;
    QTest::newRow("announced 2^54 kB") << qint64(1000) << (qint64(1) << 54) << most;
    QTest::newRow("announced the largest figure") << qint64(1000) << std::numeric_limits<qint64>::max() << most;
    QTest::newRow("package of 2^62 bytes") << (qint64(1) << 62) << qint64(0) << most;
}

void TestPackageUnpacker::limits()
{
    QFETCH(qint64, packageBytes);
    QFETCH(qint64, announcedKb);
    QFETCH(qint64, limit);
    QCOMPARE(PackageUnpacker::limitFor(packageBytes, announcedKb), limit);
}

QTEST_GUILESS_MAIN(TestPackageUnpacker)
#include "tst_packageunpacker.moc"
