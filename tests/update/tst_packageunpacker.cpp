// The package unpacker with the real tar: what it accepts of a gzip stream,
// where it stops a package that unpacks too far, and a tar that takes nothing.

#include "update/packageunpacker.h"
#include "updatefixture.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <limits>

#include <signal.h>
#include <zlib.h>

using namespace updatefixture;

namespace {

const QString kPackage = QStringLiteral("tallyvox-1.0.4.tar.gz");

QByteArray gzip(const QByteArray &bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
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

} // namespace

class TestPackageUnpacker : public QObject
{
    Q_OBJECT
private slots:
    void outcomes_data();
    void outcomes();
    void stopsAtTheLimitWithTheLoopRunning();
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
    QTest::newRow("gzip of no archive") << "not tar" << int(PackageUnpacker::Outcome::TarFailed);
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
    // 64 MiB of zeros in 64 KiB of package: a limit of 5 MB stops it there.
    QTemporaryDir staging;
    QVERIFY(writeProgram(staging.path(), "1.0.4"));
    Run run;
    if (!hasPython())
        QSKIP("python3 is missing");
    QVERIFY(packWithPython(run.package, staging.path(), QStringLiteral("entry('share/zeros', size=64 << 20)")));
    QVERIFY(QFileInfo(run.package).size() < (1 << 20));
    const qint64 limit = 5000000;

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - last);
        last = now;
        ++ticks;
    });
    clock.start();
    timer.start(5);
    PackageUnpacker unpacker(run.package, run.target, limit);
    QCOMPARE(run.unpack(limit, &unpacker), PackageUnpacker::Outcome::TooLarge);
    timer.stop();
    qInfo("stopped after %lld archive bytes in %lld ms: %d timer ticks, longest gap %lld ms", unpacker.bytesFed(),
          clock.elapsed(), ticks, longestGap);
    QVERIFY(unpacker.bytesFed() <= limit);
    QVERIFY(unpacker.bytesFed() > limit - (1 << 17));
    QVERIFY2(bytesUnder(run.target) <= limit, qPrintable(QString::number(bytesUnder(run.target))));
    QCOMPARE(unpacker.tarProcessId(), qint64(0));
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
    QTest::newRow("announced less than the package") << qint64(4000000) << qint64(10) << 40000000 + room;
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
