#include "foundation/logging.h"
#include "app/startup.h"
#include "foundation/workingfolder.h"
#include "support/tempworkingfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QtTest>

#include <memory>

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void workingFolderFor_data();
    void workingFolderFor();
    void enterWorkingFolder();
    void capLog_data();
    void capLog();
    void secondLockOfTheSameVersionIsRefused();
    void otherVersionOrFolderIsNotRefused();
    void lockOfAProcessThatIsGoneIsTakenOver();
    void lockThatCannotBeMadeFailsTheCheck();
    void lockIsInTheUsersRuntimeFolder();
    void messagesAndExitCodes_data();
    void messagesAndExitCodes();
    void freeSpace();
    void startUpRemovesOnlyTheProgramsOwnDayOldLeftovers();
};

void TestStartup::workingFolderFor_data()
{
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<QString>("working");
    QTest::newRow("installed") << "/opt/tv/tallyvox-base-utility/bin" << "/opt/tv";
    QTest::newRow("build tree") << "/w/build/workdir/tallyvox-base-utility/bin" << "/w/build/workdir";
    QTest::newRow("nothing left") << "/a/b" << "/";
    QTest::newRow("one level") << "/bin" << "/";
    QTest::newRow("no slash") << "bin" << "bin";
}

void TestStartup::workingFolderFor()
{
    QFETCH(QString, appDir);
    QFETCH(QString, working);
    QCOMPARE(Startup::workingFolderFor(appDir), working);
}

void TestStartup::enterWorkingFolder()
{
    TempWorkingFolder restore; // puts the previous folder back at the end
    const QString current = QDir::currentPath();
    QTemporaryDir other;
    QVERIFY(Startup::enterWorkingFolder(other.path()));
    QCOMPARE(WorkingFolder::path(), QDir::cleanPath(other.path()));
    QCOMPARE(QDir::current().canonicalPath(), QDir(other.path()).canonicalPath());
    QCOMPARE(WorkingFolder::resolve(QStringLiteral("Classes")), QDir::cleanPath(other.path() + "/Classes"));
    QVERIFY(!Startup::enterWorkingFolder(other.filePath(QStringLiteral("missing"))));
    QVERIFY(QDir::setCurrent(current));
}

void TestStartup::capLog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("after");
    for (const char *name : {kGeneralLogFileName, kErrorLogFileName}) {
        const QString file = QString::fromLatin1(name);
        QTest::addRow("%s exactly 1 GiB", name) << file << Startup::kLogCapBytes << qint64(0);
        QTest::addRow("%s one byte less", name) << file << Startup::kLogCapBytes - 1 << Startup::kLogCapBytes - 1;
        QTest::addRow("%s beyond", name) << file << Startup::kLogCapBytes + 4096 << qint64(0);
        QTest::addRow("%s small", name) << file << qint64(12) << qint64(12);
    }
}

void TestStartup::capLog()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(qint64, after);
    TempWorkingFolder folder;
    // Sparse: a gigabyte of log costs no disk.
    QFile log(folder.filePath(name));
    QVERIFY(log.open(QIODevice::WriteOnly));
    QVERIFY(log.resize(size));
    log.close();
    QCOMPARE(Startup::capLog(), after != size);
    QCOMPARE(QFileInfo(log.fileName()).size(), after);

    QVERIFY(QFile::remove(log.fileName()));
    QVERIFY(!Startup::capLog());
    QVERIFY(!QFileInfo::exists(log.fileName()));
}

void TestStartup::secondLockOfTheSameVersionIsRefused()
{
    QTemporaryDir folder;
    auto first = std::make_unique<Startup::InstanceLock>(folder.path(), QStringLiteral("1.0.3"));
    QCOMPARE(first->acquire(), Startup::InstanceLock::Acquired);
    QVERIFY(first->isHeld());
    Startup::InstanceLock second(folder.path(), QStringLiteral("1.0.3"));
    QCOMPARE(second.acquire(), Startup::InstanceLock::AlreadyRunning);
    QVERIFY(first->isHeld());
    first.reset();
    QCOMPARE(second.acquire(), Startup::InstanceLock::Acquired);
}

void TestStartup::otherVersionOrFolderIsNotRefused()
{
    QTemporaryDir folder;
    QTemporaryDir otherFolder;
    Startup::InstanceLock first(folder.path(), QStringLiteral("1.0.3"));
    QCOMPARE(first.acquire(), Startup::InstanceLock::Acquired);
    Startup::InstanceLock newer(folder.path(), QStringLiteral("1.0.4"));
    QCOMPARE(newer.acquire(), Startup::InstanceLock::Acquired);
    Startup::InstanceLock elsewhere(otherFolder.path(), QStringLiteral("1.0.3"));
    QCOMPARE(elsewhere.acquire(), Startup::InstanceLock::Acquired);
}

void TestStartup::lockOfAProcessThatIsGoneIsTakenOver()
{
    QTemporaryDir folder;
    QProcess gone;
    gone.start(QStringLiteral("true"), QStringList());
    QVERIFY(gone.waitForStarted());
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());

    // What a crashed instance leaves behind: its lock file, written moments ago.
    Startup::InstanceLock lock(folder.path(), QStringLiteral("1.0.3"));
    QFile left(lock.fileName());
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationFilePath().toUtf8() + '\n'
               + QHostInfo::localHostName().toUtf8() + '\n');
    left.close();

    QCOMPARE(lock.acquire(), Startup::InstanceLock::Acquired);
}

void TestStartup::lockThatCannotBeMadeFailsTheCheck()
{
    QTemporaryDir folder;
    Startup::InstanceLock lock(folder.filePath(QStringLiteral("missing")), QStringLiteral("1.0.3"));
    QCOMPARE(lock.acquire(), Startup::InstanceLock::CheckFailed);
    QVERIFY(!lock.isHeld());
}

// The lock is the user's, not the working folder's: copies of one version in
// two folders would compete for the one base.
void TestStartup::lockIsInTheUsersRuntimeFolder()
{
    QTemporaryDir runtime;
    QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const QString folder = Startup::InstanceLock::userFolder();
    qputenv("XDG_RUNTIME_DIR", before);
    QCOMPARE(folder, runtime.path());

    TempWorkingFolder working;
    Startup::InstanceLock first(folder, QStringLiteral("1.0.3"));
    QCOMPARE(first.acquire(), Startup::InstanceLock::Acquired);
    QCOMPARE(QFileInfo(first.fileName()).absolutePath(), runtime.path());
    TempWorkingFolder otherWorking;
    Startup::InstanceLock second(folder, QStringLiteral("1.0.3"));
    QCOMPARE(second.acquire(), Startup::InstanceLock::AlreadyRunning);

    Startup::InstanceLock nowhere(QString(), QStringLiteral("1.0.3"));
    QCOMPARE(nowhere.acquire(), Startup::InstanceLock::CheckFailed);
}

void TestStartup::messagesAndExitCodes_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("running") << int(Startup::InstanceLock::AlreadyRunning)
                             << "Tallyvox is already running. \nOnly one instance of Tallyvox can run at a time." << 0;
    QTest::newRow("failed") << int(Startup::InstanceLock::CheckFailed)
                            << "An Internal error has occurred. \nNot able to check if multiple instance are used" << -2;
}

void TestStartup::messagesAndExitCodes()
{
    QFETCH(int, result);
    QFETCH(QString, message);
    QFETCH(int, exitCode);
    const auto value = Startup::InstanceLock::Result(result);
    QCOMPARE(Startup::InstanceLock::message(value), message);
    QCOMPARE(Startup::InstanceLock::exitCode(value), exitCode);
    QVERIFY(Startup::InstanceLock::message(Startup::InstanceLock::Acquired).isEmpty());
}

void TestStartup::freeSpace()
{
    QTemporaryDir folder;
    QVERIFY(Startup::freeSpaceKB(folder.path()) > 0);
    QCOMPARE(Startup::freeSpaceKB(folder.filePath(QStringLiteral("missing/deeper"))), quint64(0));
}

namespace {

// Sets a file's last change ageSeconds back.
bool age(const QString &path, qint64 ageSeconds)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
}

} // namespace

void TestStartup::startUpRemovesOnlyTheProgramsOwnDayOldLeftovers()
{
    TempWorkingFolder folder;
    const QString course = QStringLiteral("Classes/Chem 101 (1)/");
    for (const QString &sub : {QStringLiteral("Resources"), course + "SessionData", course + "Images", course + "Reports"})
        QVERIFY(QDir(folder.path()).mkpath(sub));
    const qint64 day = Startup::kStaleSaveSeconds;
    // Files the program saves, by way of a temporary file beside them.
    const QStringList targets{"Resources/LMS_Wizard.xml",
                              "Resources/Config.xml",
                              "Resources/Web_Voting_Config.xml",
                              "Resources/global_config.csv",
                              "Resources/poll_config.xml",
                              "Resources/tallyvox_rf_2_14.hex",
                              "Classes/Options.csv",
                              course + "roster_canvas.csv",
                              course + "roster.txt",
                              course + "UploadFile.csv",
                              course + "SessionData/RemoteID.csv",
                              course + "SessionData/GradebookRemovedID.csv",
                              course + "SessionData/config.csv",
                              course + "SessionData/L2601011000.xml",
                              course + "SessionData/L2601011000.xraw",
                              course + "Images/L2601011000_Q12.jpg",
                              course + "Reports/overallSummary.xlsx"};
    // The names Qt gives them: its six letters fall in one case, or are
    // capitalised only, 3 times in 64.
    QStringList stale;
    for (int i = 0; i < 200; ++i) {
        QTemporaryFile made(folder.filePath(targets.at(i % targets.size())) + QStringLiteral(".XXXXXX"));
        made.setAutoRemove(false);
        QVERIFY(made.open());
        stale << QDir(folder.path()).relativeFilePath(made.fileName());
    }
    stale << "Resources/Config.xml.qbrtuz" << course + "SessionData/RemoteID.csv.QBRTUZ" << course + "roster.txt.Qbrtuz";
    for (const QString &name : qAsConst(stale))
        QVERIFY(folder.write(name, "password=old") && age(folder.filePath(name), day + 60));

    const QStringList kept{
        // A person's own files.
        course + "notes.txt.backUp", course + "grades.xlsx.FinalV", course + "roster.csv.OldVer",
        "Resources/notes.txt.backUp", course + "SessionData/notes.txt.backUp", course + "Notes.QbRtuZ",
        // What the leftovers belong to, and names that are not Qt's.
        "Resources/LMS_Wizard.xml", course + "SessionData/RemoteID.csv", "Resources/LMS_Wizard.xml.QbRtu",
        "Resources/LMS_Wizard.xml.QbRt1Z", "Resources/LMS_Wizard.xml.QbRtuZx",
        // A program's name in a folder where it does not save it.
        course + "Images/RemoteID.csv.QbRtuZ"};
    for (const QString &name : kept)
        QVERIFY(folder.write(name, "mine") && age(folder.filePath(name), 3 * day));
    // A save may still be running.
    const QString young = "Resources/LMS_Wizard.xml.qbRTuz";
    QVERIFY(folder.write(young, "password=new") && age(folder.filePath(young), day - 600));

    QCOMPARE(Startup::removeStaleSaves(), stale.size());
    for (const QString &name : qAsConst(stale))
        QVERIFY2(!QFileInfo::exists(folder.filePath(name)), qPrintable(name));
    for (const QString &name : kept + QStringList{young})
        QVERIFY2(QFileInfo::exists(folder.filePath(name)), qPrintable(name));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
