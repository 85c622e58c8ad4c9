#include "foundation/savefile.h"
#include "support/filesizelimit.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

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

void TestSaveFile::staleTemporaryFileOfTheTargetGoesAtTheNextSave()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("webconfig.xml");
    // Left by a save killed an hour ago, holding the old password; a
    // younger one may be another save's, still running.
    QVERIFY(plant(dir.filePath("webconfig.xml.QbRtuZ"), "password=old", 3600));
    QVERIFY(plant(dir.filePath("webconfig.xml.KmPqXw"), "in progress", 5));
    // Not this target's, not Qt's pattern, or a person's own.
    QVERIFY(plant(dir.filePath("other.xml.QbRtuZ"), "other", 3600));
    QVERIFY(plant(dir.filePath("webconfig.xml.backup"), "mine", 3600));
    QVERIFY(plant(dir.filePath("webconfig.xml.Backup"), "mine", 3600));

    QVERIFY(SaveFile::write(target, "password=new", nullptr, SaveFile::Access::OwnerOnly));
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    QCOMPARE(left,
             QStringList({"other.xml.QbRtuZ", "webconfig.xml", "webconfig.xml.Backup", "webconfig.xml.KmPqXw",
                          "webconfig.xml.backup"}));
}

void TestSaveFile::staleTemporaryFileOfANameLikeAWildcardGoes()
{
    // "[A]" is a character class to a wildcard filter: it named "Chem A.csv"'s
    // temporary files, and this target's own were kept for ever.
    QTemporaryDir dir;
    QVERIFY(plant(dir.filePath("Chem [A].csv.QbRtuZ"), "old", 3600));
    QVERIFY(plant(dir.filePath("Chem A.csv.QbRtuZ"), "other", 3600));

    QVERIFY(SaveFile::write(dir.filePath("Chem [A].csv"), "new"));
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    QCOMPARE(left, QStringList({"Chem A.csv.QbRtuZ", "Chem [A].csv"}));
}

void TestSaveFile::temporaryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("temporary");
    QTest::newRow("Qt's name") << "RemoteID.csv.SdbkYe" << "RemoteID.csv" << true;
    QTest::newRow("any target") << "RemoteID.csv.SdbkYe" << "" << true;
    QTest::newRow("other target") << "RemoteID.csv.SdbkYe" << "roster.txt" << false;
    // Qt draws each letter's case on its own: one case throughout, or a
    // capital only first, comes 3 times in 64.
    QTest::newRow("lower case") << "RemoteID.csv.sdbkye" << "" << true;
    QTest::newRow("upper case") << "RemoteID.csv.SDBKYE" << "" << true;
    QTest::newRow("capitalised") << "RemoteID.csv.Sdbkye" << "" << true;
    QTest::newRow("digit") << "RemoteID.csv.Sdbk1e" << "" << false;
    QTest::newRow("letter beyond ASCII") << "RemoteID.csv.Sdbk\u00e9e" << "" << false;
    QTest::newRow("five letters") << "RemoteID.csv.SdbYe" << "" << false;
    QTest::newRow("no target") << ".SdbkYe" << "" << false;
}

void TestSaveFile::temporaryNames()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    QFETCH(bool, temporary);
    QCOMPARE(SaveFile::isTemporaryName(name, target), temporary);
}

QTEST_GUILESS_MAIN(TestSaveFile)

#include "tst_savefile.moc"
