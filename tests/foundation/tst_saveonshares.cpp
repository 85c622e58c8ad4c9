// Saves through the SMB clients a Linux desktop reaches a school's share
// with, as the preloaded sharequirks library makes this process's file calls
// behave: a file system that takes no mode, clients that remove the target
// before they rename and refuse to rename a file still open, a temporary
// file that cannot be removed, a file that cannot be looked at. Whatever
// the client does, a save never leaves fewer copies of the data than it
// found, and says when it failed.

#include "foundation/savefile.h"
#include "foundation/temporaryrecord.h"
#include "foundation/workingfolder.h"
#include "records/clssession.h"
#include "platform/filesystem.h"
#include "support/killedsave.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

const QByteArray kOld("Id,Name,Score\nA12345,\"Lima, =Ana\",-1.50\n");
const QByteArray kNew("Id,Name,Score\nA12345,\"Lima, =Ana\",0.00\nB0042,\"O'Neil \"\"Jo\"\"\",7.25\n");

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

// The quirks of the client for what follows (none: empty).
void behaveAs(const char *quirks)
{
    if (*quirks)
        qputenv("TALLYVOX_TEST_SHARE", quirks);
    else
        qunsetenv("TALLYVOX_TEST_SHARE");
}

// One save of kNew to path of the given kind; false with the reason.
bool save(const QString &kind, const QString &path, QString *error)
{
    if (kind == QLatin1String("replace"))
        return SaveFile::write(path, kNew, error);
    if (kind == QLatin1String("guarded replace")) {
        const FileSystem::FileState read = FileSystem::stateAt(path);
        return SaveFile::writeIfUnchanged(path, kNew, read, false, error) == SaveFile::Replaced::Done;
    }
    if (kind == QLatin1String("keeping time"))
        return SaveFile::writeKeepingTime(path, kNew, error);
    if (kind == QLatin1String("stream")) {
        SaveFile::Stream stream(path);
        const bool saved = stream.open() && stream.write(kNew.left(20)) && stream.write(kNew.mid(20)) && stream.commit();
        *error = stream.errorString();
        return saved;
    }
    if (kind == QLatin1String("record and copy"))
        return SaveFile::write(QStringList{path, path + QStringLiteral(".backup")}, kNew, error);
    return false;
}

} // namespace

class TestSaveOnShares : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everySaveLandsWhereNoModeIsKept_data();
    void everySaveLandsWhereNoModeIsKept();
    void passwordsAreRefusedWhereNoModeIsKept_data();
    void passwordsAreRefusedWhereNoModeIsKept();
    void aRenameThatRemovesTheTargetFirstLosesNothing_data();
    void aRenameThatRemovesTheTargetFirstLosesNothing();
    void withNowhereToPutItTheOnlyCopyStays();
    void aTemporaryThatCannotBeRemovedIsSweptLater();
    void recordsOfTemporariesOnTheShareGoWithTheirSave_data();
    void recordsOfTemporariesOnTheShareGoWithTheirSave();
    void aFileThatCannotBeLookedAtIsAnErrorNotGone();
    void reviewEditsOnAShare_data();
    void reviewEditsOnAShare();

private:
    QTemporaryDir m_share;
    QString m_folder;
};

void TestSaveOnShares::initTestCase()
{
    QVERIFY(m_share.isValid());
    // The working folder's records of temporaries lie elsewhere, on a disk
    // of the computer's own.
    qputenv("TALLYVOX_TEST_SHARE_FOLDER", QFile::encodeName(m_share.path()));
    // The quirks are this process's own: without the library nothing here
    // would be tried.
    const QString probe = m_share.filePath(QStringLiteral("probe"));
    QVERIFY(plant(probe, "x"));
    behaveAs("nomode");
    const int refused = ::chmod(QFile::encodeName(probe).constData(), 0600);
    const int error = errno;
    behaveAs("");
    QVERIFY2(refused != 0 && error == EOPNOTSUPP, "run with the sharequirks library preloaded");
    QFile::remove(probe);
}

void TestSaveOnShares::init()
{
    // A course folder as teachers name them.
    m_folder = m_share.filePath(QStringLiteral("Chem 101 (1)"));
    QVERIFY(QDir().mkpath(m_folder));
}

void TestSaveOnShares::cleanup()
{
    behaveAs("");
    qunsetenv("TALLYVOX_TEST_SHARE_BROKEN");
    QDir(m_folder).removeRecursively();
}

void TestSaveOnShares::everySaveLandsWhereNoModeIsKept_data()
{
    QTest::addColumn<QByteArray>("quirks");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("existing");
    for (const char *quirks : {"nomode", "modeignored"}) {
        for (const char *kind : {"replace", "guarded replace", "keeping time", "stream", "record and copy"}) {
            QTest::addRow("%s, %s", quirks, kind) << QByteArray(quirks) << kind << true;
            QTest::addRow("%s, %s, new file", quirks, kind) << QByteArray(quirks) << kind << false;
        }
    }
}

void TestSaveOnShares::everySaveLandsWhereNoModeIsKept()
{
    QFETCH(QByteArray, quirks);
    QFETCH(QString, kind);
    QFETCH(bool, existing);
    TempWorkingFolder working;
    const QString target = m_folder + QStringLiteral("/Grades, =Lima.csv");
    if (existing) {
        QVERIFY(plant(target, kOld));
        QVERIFY(plant(target + QStringLiteral(".backup"), kOld));
    }
    behaveAs(quirks.constData());
    QString error;
    QVERIFY2(save(kind, target, &error), qPrintable(error));
    behaveAs("");
    QCOMPARE(readAll(target), kNew);
    if (kind == QLatin1String("record and copy"))
        QCOMPARE(readAll(target + QStringLiteral(".backup")), kNew);
    QCOMPARE(saveTemporariesBelow(m_share.path()), QStringList());
}

void TestSaveOnShares::passwordsAreRefusedWhereNoModeIsKept_data()
{
    QTest::addColumn<QByteArray>("quirks");
    QTest::addColumn<bool>("existing");
    // A client that refuses the mode, and one that says yes and keeps another.
    for (const char *quirks : {"nomode", "modeignored"}) {
        QTest::addRow("%s, over an older file", quirks) << QByteArray(quirks) << true;
        QTest::addRow("%s, new file", quirks) << QByteArray(quirks) << false;
    }
    // The refused temporary goes though the client hears of its close late.
    QTest::newRow("nomode,lateclose, new file") << QByteArray("nomode,lateclose") << false;
}

void TestSaveOnShares::passwordsAreRefusedWhereNoModeIsKept()
{
    QFETCH(QByteArray, quirks);
    QFETCH(bool, existing);
    TempWorkingFolder working;
    const QString target = m_folder + QStringLiteral("/address.xml");
    if (existing)
        QVERIFY(plant(target, kOld));
    behaveAs(quirks.constData());
    QString error;
    QVERIFY(!SaveFile::writeText(target, QStringLiteral("<Pwd>s3cret</Pwd>"), &error, SaveFile::Access::OwnerOnly));
    behaveAs("");
    QVERIFY2(error.contains(QLatin1String("owner alone")), qPrintable(error));
    QCOMPARE(QFileInfo::exists(target), existing);
    if (existing)
        QCOMPARE(readAll(target), kOld);
    QCOMPARE(saveTemporariesBelow(m_share.path()), QStringList());
}

void TestSaveOnShares::aRenameThatRemovesTheTargetFirstLosesNothing_data()
{
    QTest::addColumn<QString>("quirks");
    QTest::addColumn<QString>("kind");
    for (const char *quirks : {"removefirst", "renamefails", "removefirst,nomode"}) {
        for (const char *kind : {"replace", "guarded replace", "keeping time", "stream", "record and copy"})
            QTest::addRow("%s, %s", quirks, kind) << quirks << kind;
    }
}

// The client has removed the record when it refuses: the new content takes
// its place (after a rename, or copied under its name).
void TestSaveOnShares::aRenameThatRemovesTheTargetFirstLosesNothing()
{
    QFETCH(QString, quirks);
    QFETCH(QString, kind);
    TempWorkingFolder working;
    const QString target = m_folder + QStringLiteral("/L2601121000.xml");
    QVERIFY(plant(target, kOld));
    QVERIFY(plant(target + QStringLiteral(".backup"), kOld));
    behaveAs(qPrintable(quirks));
    QString error;
    QVERIFY2(save(kind, target, &error), qPrintable(error));
    behaveAs("");
    QCOMPARE(readAll(target), kNew);
    if (kind == QLatin1String("record and copy"))
        QCOMPARE(readAll(target + QStringLiteral(".backup")), kNew);
    QCOMPARE(saveTemporariesBelow(m_share.path()), QStringList());
}

// Neither a rename nor a new file under the target's name: what was saved
// stays in the temporary file, named in the failure, and no sweep takes it.
void TestSaveOnShares::withNowhereToPutItTheOnlyCopyStays()
{
    TempWorkingFolder working;
    const QString target = m_folder + QStringLiteral("/L2601121000.xml");
    QVERIFY(plant(target, kOld));
    const FileSystem::FileState read = FileSystem::stateAt(target);
    behaveAs("renamefails,nocreate");
    QString error;
    QCOMPARE(SaveFile::writeIfUnchanged(target, kNew, read, false, &error), SaveFile::Replaced::Failed);
    behaveAs("");
    QVERIFY(!QFileInfo::exists(target)); // the client removed it
    const QStringList left = saveTemporariesBelow(m_share.path());
    QCOMPARE(left.size(), 1);
    QCOMPARE(readAll(left.first()), kNew);
    QVERIFY2(error.contains(left.first()), qPrintable(error));
    TemporaryRecord::removeAbandoned();
    QCOMPARE(saveTemporariesBelow(m_share.path()), left);
}

// A save that failed after its temporary file was made, on a share that
// lost its server, cannot remove it then: its record stays, and a later
// start removes it.
void TestSaveOnShares::aTemporaryThatCannotBeRemovedIsSweptLater()
{
    TempWorkingFolder working;
    const QString target = m_folder + QStringLiteral("/Grades.csv");
    QVERIFY(plant(target, kOld));
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALLYVOX_TEST_SHARE"), QStringLiteral("stuck,syncfails"));
    other.setProcessEnvironment(environment);
    other.start(QStringLiteral(SAVE_HELPER), {working.path(), target});
    QVERIFY(other.waitForReadyRead(30000));
    QCOMPARE(other.readLine().trimmed(), QByteArray("ready"));
    other.write("go\n");
    QVERIFY(other.waitForFinished(30000));
    QVERIFY(other.readAllStandardOutput().startsWith("failed: "));
    QCOMPARE(readAll(target), kOld);
    QCOMPARE(saveTemporariesBelow(m_share.path()).size(), 1);

    TemporaryRecord::removeAbandoned(); // the next start
    QCOMPARE(saveTemporariesBelow(m_share.path()), QStringList());
    QCOMPARE(readAll(target), kOld);
}

// A working folder on the share keeps the records of the saves' temporaries
// there; a client that refuses to remove an open file leaves none behind.
void TestSaveOnShares::recordsOfTemporariesOnTheShareGoWithTheirSave_data()
{
    QTest::addColumn<QByteArray>("quirks");
    QTest::newRow("removefirst") << QByteArray("removefirst");
    // smbnetfs hears of a close after close() has returned.
    QTest::newRow("removefirst,lateclose") << QByteArray("removefirst,lateclose");
}

void TestSaveOnShares::recordsOfTemporariesOnTheShareGoWithTheirSave()
{
    QFETCH(QByteArray, quirks);
    TempWorkingFolder local;
    const QString working = m_folder + QStringLiteral("/Tallyvox (1)");
    QVERIFY(QDir().mkpath(working));
    WorkingFolder::set(working);
    const QString target = m_folder + QStringLiteral("/Grades.csv");
    QVERIFY(plant(target, kOld));
    behaveAs(quirks.constData());
    QString error;
    QVERIFY2(save(QStringLiteral("guarded replace"), target, &error), qPrintable(error));
    behaveAs("");
    WorkingFolder::set(local.path());
    QCOMPARE(readAll(target), kNew);
    QCOMPARE(QDir(working).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// An I/O error where the record is looked at before its rename is said as
// one, not taken for the record gone from the course folder.
void TestSaveOnShares::aFileThatCannotBeLookedAtIsAnErrorNotGone()
{
    TempWorkingFolder working;
    const QString target = m_folder + QStringLiteral("/L2601121000.xml");
    QVERIFY(plant(target, kOld));
    const FileSystem::FileState read = FileSystem::stateAt(target);
    qputenv("TALLYVOX_TEST_SHARE_BROKEN", QFile::encodeName(target));
    QString error;
    const SaveFile::Replaced outcome = SaveFile::writeIfUnchanged(target, kNew, read, false, &error);
    qunsetenv("TALLYVOX_TEST_SHARE_BROKEN");
    QCOMPARE(outcome, SaveFile::Replaced::Failed);
    QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(EIO))), qPrintable(error));
    QCOMPARE(readAll(target), kOld);
    QCOMPARE(saveTemporariesBelow(m_share.path()), QStringList());
}

void TestSaveOnShares::reviewEditsOnAShare_data()
{
    QTest::addColumn<QString>("quirks");
    QTest::addColumn<bool>("broken");
    QTest::newRow("no modes") << "nomode" << false;
    QTest::newRow("removed first, an open file not renamed") << "removefirst,nomode" << false;
    QTest::newRow("removed first, every rename failing") << "renamefails" << false;
    QTest::newRow("the record cannot be looked at") << "" << true;
}

// A review edit through the program's own session code: stored in the
// record, or, where the share cannot tell whether the record is there, not
// stored and not said to be gone from the course folder.
void TestSaveOnShares::reviewEditsOnAShare()
{
    QFETCH(QString, quirks);
    QFETCH(bool, broken);
    TempWorkingFolder working;
    QVERIFY(QDir(m_folder).mkpath(QStringLiteral("SessionData")));
    const QString name = QStringLiteral("L2601121000.xml");
    const QString path = m_folder + QStringLiteral("/SessionData/") + name;
    QVERIFY(plant(path, "<ssn part=\"1\" minrep=\"0\"><p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"1\" "
                        "anypt=\"0\" resp_a=\"1,0.00\" resp_b=\"1,1.00\"><v id=\"#A12\" ans=\"A\"/>"
                        "<v id=\"#B7\" ans=\"B\"/></p><p idx=\"2\" qType=\"MC\" cans=\"A\" anspt=\"1\" "
                        "anypt=\"0\"><v id=\"#A12\" ans=\"A\"/></p></ssn>"));
    const QByteArray before = readAll(path);
    clsSession session(1, path, m_folder, name);
    behaveAs(qPrintable(quirks));
    if (broken)
        qputenv("TALLYVOX_TEST_SHARE_BROKEN", QFile::encodeName(path));
    const bool stored = session.deleteQuestion(2);
    const QString said = session.editError();
    qunsetenv("TALLYVOX_TEST_SHARE_BROKEN");
    behaveAs("");
    QCOMPARE(stored, !broken);
    if (broken) {
        QVERIFY2(!said.contains(QLatin1String("no longer")), qPrintable(said));
        QCOMPARE(readAll(path), before);
    } else {
        clsSession again(1, path, m_folder, name);
        QVERIFY(again.isQuestionDeleted(2));
    }
    QCOMPARE(saveTemporariesBelow(m_share.path()), QStringList());
}

QTEST_GUILESS_MAIN(TestSaveOnShares)
#include "tst_saveonshares.moc"
