// A power cut just after a save has made its temporary file beside its
// target (the update package as the download stores it). The target's folder
// is on an ext4 file system in an image file, mounted through a loop device;
// the image file copied at that moment is what the disk holds when the power
// goes. Mounted again where it was, after its journal is replayed, the next
// start's sweep must leave nothing of the save. Loop devices and mounts need
// root: any other user skips, saying so.

#include "foundation/savefile.h"
#include "foundation/temporaryrecord.h"
#include "foundation/workingfolder.h"
#include "support/loopdisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using loopdisk::Mount;

class TestSavePowerCut : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void powerCutAfterTheTemporaryIsMadeLeavesNothing();

private:
    QTemporaryDir scratch;
};

void TestSavePowerCut::initTestCase()
{
    QVERIFY(scratch.isValid());
    const QString problem = loopdisk::loopDiskProblem(scratch.path());
    if (!problem.isEmpty())
        QSKIP(qPrintable(problem + QStringLiteral(": a power cut on an ext4 image cannot be tested here")));
}

void TestSavePowerCut::powerCutAfterTheTemporaryIsMadeLeavesNothing()
{
    const QString image = scratch.filePath(QStringLiteral("disk.img"));
    const QString cut = scratch.filePath(QStringLiteral("cut.img"));
    const QString point = scratch.filePath(QStringLiteral("disk"));
    const QString working = point + QStringLiteral("/Tallyvox (1)");
    const QString target = working + QStringLiteral("/tallyvox-1.0.4.tar.gz");
    QString said;
    QVERIFY2(loopdisk::makeImage(image, &said), qPrintable(said));
    const QString previous = WorkingFolder::path();
    {
        Mount disk(image, point);
        QVERIFY2(disk.mounted(), qPrintable(disk.said()));
        QVERIFY(QDir().mkpath(working));
        WorkingFolder::set(working);
        ::sync();

        // The save, in a process of its own, stops once it has written the
        // first piece into its temporary file.
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t saver = ::fork();
        QVERIFY(saver >= 0);
        if (saver == 0) {
            ::close(ready[0]);
            SaveFile::Stream stream(target);
            const char ok = stream.open() && stream.write(QByteArray(4096, 'p')) ? 'y' : 'n';
            if (::write(ready[1], &ok, 1) != 1)
                ::_exit(3);
            for (;;)
                ::pause(); // until the power goes
        }
        ::close(ready[1]);
        char ok = 'n';
        const bool started = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
        ::close(ready[0]);
        // The disk's journal commits the folders' changes every few seconds,
        // whatever else is written: another program syncs a file of its own.
        {
            QFile other(point + QStringLiteral("/other.txt"));
            QVERIFY(other.open(QIODevice::WriteOnly));
            QVERIFY(other.write("other program\n") > 0 && other.flush());
            QCOMPARE(::fsync(other.handle()), 0);
        }
        const bool copied = loopdisk::runTool(QStringLiteral("cp"), {QStringLiteral("--sparse=always"), image, cut}, &said);
        ::kill(saver, SIGKILL);
        while (::waitpid(saver, nullptr, 0) < 0 && errno == EINTR) {
        }
        QVERIFY(started);
        QVERIFY2(copied, qPrintable(said));
    }
    // 1: errors corrected, as the journal's replay does.
    QVERIFY2(loopdisk::runTool(QStringLiteral("e2fsck"), {QStringLiteral("-f"), QStringLiteral("-y"), cut}, &said, {0, 1}),
             qPrintable(said));
    // Where it was: a record names its temporary by the whole path.
    Mount disk(cut, point);
    QVERIFY2(disk.mounted(), qPrintable(disk.said()));
    const QStringList left = QDir(working).entryList(QDir::Files | QDir::Hidden);
    QStringList temporaries;
    for (const QString &name : left) {
        if (SaveFile::isTemporaryName(name))
            temporaries << name;
    }
    // Long enough after the cut that no record is still being written.
    const QString records = working + QStringLiteral("/.tallyvox-temporaries");
    const QStringList recordNames = QDir(records).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : recordNames) {
        const struct timeval old[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
        QCOMPARE(::utimes(QFile::encodeName(records + QLatin1Char('/') + name).constData(), old), 0);
    }
    qInfo("on the disk after the cut: %s; records %s", qPrintable(left.join(QStringLiteral(", "))),
          qPrintable(recordNames.join(QStringLiteral(", "))));

    WorkingFolder::set(working);
    TemporaryRecord::removeAbandoned(); // the next start
    QStringList stayed;
    for (const QString &name : QDir(working).entryList(QDir::Files | QDir::Hidden)) {
        if (SaveFile::isTemporaryName(name))
            stayed << name;
    }
    WorkingFolder::set(previous);
    QVERIFY2(stayed.isEmpty(), qPrintable(QStringLiteral("left for good: %1 (records on the disk: %2)")
                                              .arg(stayed.join(QStringLiteral(", ")), recordNames.join(QStringLiteral(", ")))));
    QVERIFY(QDir(records).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_MAIN(TestSavePowerCut)
#include "tst_savepowercut.moc"
