// An update on a working folder whose disk refuses to move a folder while a
// program runs from it, as an SMB share does: the exchange-refusing library
// preloaded in its "in-use" mode answers EACCES to renaming a folder below
// which a running program holds a file open. The installer (the kill helper,
// holding the old version's program open as the running old version does)
// hands the commit over to a copy of itself outside the working folder, which
// moves the folders once no program runs from them and starts the new
// version from its place.

#include "foundation/tallyvoxvariables.h"
#include "foundation/workingfolder.h"
#include "support/installedcatalogue.h"
#include "support/tempworkingfolder.h"
#include "update/updatefailcritical.h"
#include "update/updaterlinux.h"
#include "updatefixture.h"

#include <QLabel>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <unistd.h>

using namespace updatefixture;

namespace {

const QString kPackage = QStringLiteral("tallyvox-1.0.4.tar.gz");
const QString kArchived = QStringLiteral("Archive/Version_1.0.3_b4");
const QString kUnpacked = QStringLiteral("Archive/newVersion");

QString programIn(const QString &folder)
{
    return folder + QLatin1Char('/') + appFolder + QStringLiteral("/bin/") + appFolder;
}

// How many running programs lie below folder (the finishing copies).
int programsBelow(const QString &folder)
{
    int count = 0;
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &process : processes) {
        const QString program = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(process));
        if (program.startsWith(folder + QLatin1Char('/')))
            ++count;
    }
    return count;
}

class GivingUpUpdater : public UpdaterLinux
{
public:
    using UpdaterLinux::UpdaterLinux;

protected:
    FailureChoice askAfterFailure(bool) override { return FailureChoice::GiveUp; }
};

} // namespace

class TestUpdateHandOver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void shareInstallsThroughAHandOver_data();
    void shareInstallsThroughAHandOver();
    void killDuringTheHandOverLeavesOneWholeVersion_data();
    void killDuringTheHandOverLeavesOneWholeVersion();
    void refusedForGoodTheInstallerNamesTheFolder_data();
    void refusedForGoodTheInstallerNamesTheFolder();
    void refusedForGoodTheCopyKeepsTheOldVersion_data();
    void refusedForGoodTheCopyKeepsTheOldVersion();
    void nothingInPlaceIsSaidInTheRestoreDialog_data();
    void nothingInPlaceIsSaidInTheRestoreDialog();
    void twoStartsAtOnceSettleOnce();

private:
    bool prepare(TempWorkingFolder &folder);
    // Runs the kill helper as the installer with the old version's program
    // held open; it kills itself at point, the copy it hands over to at
    // stepPoint. Its exit status in *status.
    QByteArray install(TempWorkingFolder &folder, bool archive, const QString &point, const QString &stepPoint,
                       QProcess::ExitStatus *status);
    // Starts the kill helper as the program started from the folder (the
    // working folder or one of its archive's) holding its program open: a
    // start whose folder an unfinished commit has to move hands it over.
    int launchFrom(TempWorkingFolder &folder, const QString &from);
    // Waits until no finishing copy runs.
    void waitForCopies();
    // The starts of the program from its place in the working folder.
    int startsFromItsPlace(TempWorkingFolder &folder, const QByteArray &version) const;
    // What the folder holds once the next start has cleaned up: exactly what
    // an installation of the new version leaves.
    void checkNewVersionSettled(TempWorkingFolder &folder, bool archive);
    static QByteArray stateOf(const QString &folder);

    QTemporaryDir userFolders;
    QString startsLog;
    QByteArray oldAppHash;
    QByteArray newAppHash;
    QByteArray finishedState[2];
    TallyvoxVariables variables;
};

QByteArray TestUpdateHandOver::stateOf(const QString &folder)
{
    return folderHash(folder, QDir(folder).entryList({QStringLiteral("started-*")}, QDir::Files));
}

void TestUpdateHandOver::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("TALLYVOX_TEST_NOEXCHANGE"))
        QSKIP("a share's refusals come from the exchange-refusing library preloaded (ctest runs it so)");
    QVERIFY(userFolders.isValid());
    // The finishing copies go to the user's runtime folder: one of the test's.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(userFolders.filePath(QStringLiteral("runtime"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(userFolders.filePath(QStringLiteral("cache"))));
    QVERIFY(QDir().mkpath(userFolders.filePath(QStringLiteral("runtime"))));
    QVERIFY(QFile::setPermissions(userFolders.filePath(QStringLiteral("runtime")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    startsLog = userFolders.filePath(QStringLiteral("starts"));
    qputenv("TALLYVOX_TEST_STARTS", QFile::encodeName(startsLog));
    QTemporaryDir dir;
    QVERIFY(writeProgram(dir.path(), "1.0.3"));
    oldAppHash = folderHash(dir.filePath(appFolder));
    QTemporaryDir next;
    QVERIFY(writeProgram(next.path(), "1.0.4"));
    newAppHash = folderHash(next.filePath(appFolder));
    // What an installation leaves where folders move freely.
    for (bool archive : {false, true}) {
        TempWorkingFolder folder;
        QVERIFY(prepare(folder));
        GivingUpUpdater updater(nullptr, &variables);
        updater.setPackageName(kPackage);
        updater.setArchive(archive);
        QVERIFY(updater.run());
        UpdaterLinux start(nullptr, &variables);
        start.postInstallation();
        finishedState[archive] = stateOf(folder.path());
    }

    // From here on a folder below which a running program holds a file
    // cannot be moved, for as long as that program runs.
    qputenv("TALLYVOX_TEST_FOLDER_RENAMES", "in-use");
    QTemporaryDir probe;
    QVERIFY(writeFile(probe.filePath(QStringLiteral("a/program")), "#!/bin/sh\n", true));
    {
        Holder running(probe.filePath(QStringLiteral("a/program")));
        QVERIFY(running.holds());
        errno = 0;
        QVERIFY(!QDir(probe.path()).rename(QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY2(::rename(QFile::encodeName(probe.filePath(QStringLiteral("a"))).constData(),
                          QFile::encodeName(probe.filePath(QStringLiteral("b"))).constData())
                         != 0
                     && errno == EACCES,
                 "the library does not refuse a folder in use as a share does");
    }
    QVERIFY(QDir(probe.path()).rename(QStringLiteral("a"), QStringLiteral("b")));
}

bool TestUpdateHandOver::prepare(TempWorkingFolder &folder)
{
    QFile::remove(startsLog);
    return writeProgram(folder.path(), "1.0.3") && buildPackage(folder.filePath(kPackage), "1.0.4")
           && folder.write(QStringLiteral("mine.zip"), "the user's own archive")
           && runInstalled(folder.path()) == "1.0.3";
}

QByteArray TestUpdateHandOver::install(TempWorkingFolder &folder, bool archive, const QString &point,
                                       const QString &stepPoint, QProcess::ExitStatus *status)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("UPDATE_KILL_HELPER_HOLD"), programIn(folder.path()));
    environment.insert(QStringLiteral("UPDATE_KILL_HELPER_STEP"), stepPoint);
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.start(QStringLiteral(UPDATE_KILL_HELPER),
                 {folder.path(), kPackage, point, QStringLiteral("0"), archive ? QStringLiteral("1") : QStringLiteral("0")});
    if (!helper.waitForFinished(60000))
        return "the installer did not end";
    *status = helper.exitStatus();
    return helper.readAllStandardError();
}

int TestUpdateHandOver::launchFrom(TempWorkingFolder &folder, const QString &from)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("UPDATE_KILL_HELPER_HOLD"), programIn(from));
    QProcess start;
    start.setProcessEnvironment(environment);
    start.start(QStringLiteral(UPDATE_KILL_HELPER), {folder.path(), QStringLiteral("launch"), QStringLiteral("nowhere"),
                                                     QStringLiteral("0")});
    if (!start.waitForFinished(30000) || start.exitStatus() != QProcess::NormalExit)
        return -1;
    return start.exitCode();
}

void TestUpdateHandOver::waitForCopies()
{
    QTRY_COMPARE_WITH_TIMEOUT(programsBelow(userFolders.path()), 0, 60000);
}

int TestUpdateHandOver::startsFromItsPlace(TempWorkingFolder &folder, const QByteArray &version) const
{
    const QByteArray line = version + ' ' + QFile::encodeName(programIn(folder.path()));
    return readFile(startsLog).split('\n').count(line);
}

void TestUpdateHandOver::checkNewVersionSettled(TempWorkingFolder &folder, bool archive)
{
    // Two starts, each as the program's.
    for (int start = 0; start < 2; ++start) {
        UpdaterLinux next(nullptr, &variables);
        if (next.updating())
            next.postInstallation();
        else
            next.removeLeftovers();
        QVERIFY(!next.updating());
    }
    QCOMPARE(folderHash(folder.filePath(appFolder)), newAppHash);
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
    QCOMPARE(stateOf(folder.path()), finishedState[archive]);
    if (archive)
        QCOMPARE(folderHash(folder.filePath(kArchived + QLatin1Char('/') + appFolder)), oldAppHash);
}

void TestUpdateHandOver::shareInstallsThroughAHandOver_data()
{
    QTest::addColumn<bool>("archive");
    QTest::addColumn<bool>("copiedBack"); // the archived version copied back first
    QTest::newRow("archive") << true << false;
    QTest::newRow("no archive") << false << false;
    QTest::newRow("archived version copied back") << true << true;
}

void TestUpdateHandOver::shareInstallsThroughAHandOver()
{
    QFETCH(bool, archive);
    QFETCH(bool, copiedBack);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    if (copiedBack) {
        // 1.0.4 installed long ago, then 1.0.3 copied back from its archive
        // by hand.
        {
            GivingUpUpdater earlier(nullptr, &variables);
            earlier.setPackageName(kPackage);
            QVERIFY(earlier.run());
            UpdaterLinux start(nullptr, &variables);
            start.postInstallation();
        }
        QVERIFY(QDir(folder.filePath(appFolder)).removeRecursively());
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), folder.filePath(kArchived + QLatin1Char('/') + appFolder),
                                                          folder.path()}),
                 0);
        QVERIFY(buildPackage(folder.filePath(kPackage), "1.0.4"));
        QFile::remove(startsLog);
    }
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
    QProcess::ExitStatus status = QProcess::CrashExit;
    const QByteArray said = install(folder, archive, QStringLiteral("nowhere"), QString(), &status);
    QCOMPARE(status, QProcess::NormalExit);
    // The folders could not move while the old version ran.
    QVERIFY2(said.contains("UpdaterLinux::handOver()--") && said.contains(" started, pid="), said.constData());
    waitForCopies();
    // The copy started the new version from its place, and went.
    QTRY_COMPARE(startsFromItsPlace(folder, "1.0.4"), 1);
    QCOMPARE(QDir(userFolders.filePath(QStringLiteral("runtime"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(folderHash(folder.filePath(appFolder)), newAppHash);
    QCOMPARE(IUpdater::journalState(), QStringLiteral("done"));
    if (!copiedBack) {
        checkNewVersionSettled(folder, archive);
        return;
    }
    UpdaterLinux start(nullptr, &variables);
    start.postInstallation();
    QVERIFY(!start.updating());
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.4"));
    // The earlier archive untouched, this one beside it.
    QCOMPARE(folderHash(folder.filePath(kArchived + QLatin1Char('/') + appFolder)), oldAppHash);
    QCOMPARE(folderHash(folder.filePath(kArchived + QStringLiteral("-2/") + appFolder)), oldAppHash);
    QVERIFY(!QFileInfo::exists(folder.filePath(kUnpacked)));
}

void TestUpdateHandOver::killDuringTheHandOverLeavesOneWholeVersion_data()
{
    QTest::addColumn<QString>("point");     // in the installer
    QTest::addColumn<QString>("stepPoint"); // in the copy it hands over to
    for (const char *point : {"new version stopped", "handed over"})
        QTest::addRow("installer, %s", point) << QString::fromLatin1(point) << QString();
    for (const char *point : {"finishing", "moved aside", "exchanged", "archived", "started"})
        QTest::addRow("copy, %s", point) << QStringLiteral("nowhere") << QString::fromLatin1(point);
}

void TestUpdateHandOver::killDuringTheHandOverLeavesOneWholeVersion()
{
    QFETCH(QString, point);
    QFETCH(QString, stepPoint);
    for (bool archive : {true, false}) {
        TempWorkingFolder folder;
        QVERIFY(prepare(folder));
        QProcess::ExitStatus status = QProcess::NormalExit;
        const QByteArray said = install(folder, archive, point, stepPoint, &status);
        QCOMPARE(status, stepPoint.isEmpty() ? QProcess::CrashExit : QProcess::NormalExit);
        waitForCopies();
        // The teacher's launcher starts the program where it finds one: in
        // its place, or between the two renames only in the archive.
        const bool nothingInPlace = !QFileInfo::exists(folder.filePath(appFolder));
        QCOMPARE(nothingInPlace, stepPoint == QLatin1String("moved aside"));
        const QString from = nothingInPlace ? folder.filePath(kArchived) : folder.path();
        const int launched = launchFrom(folder, from);
        QVERIFY2(launched == 0 || launched == 6, qPrintable(QString::number(launched)));
        waitForCopies();
        QVERIFY(QFileInfo(programIn(folder.path())).isExecutable());
        // A start handed over is followed by one from the program's place;
        // one from its place with the new version there runs on itself.
        if (launched == 0)
            QTRY_VERIFY(startsFromItsPlace(folder, "1.0.4") >= 1);
        checkNewVersionSettled(folder, archive);
        if (QTest::currentTestFailed()) {
            qWarning("archive: %d; the installer said: %s", int(archive), said.constData());
            return;
        }
    }
}

void TestUpdateHandOver::refusedForGoodTheInstallerNamesTheFolder_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QByteArray>("copy"); // the program copied out; empty: none
    for (const QString &catalogue : {QString(), QStringLiteral("TallyvoxLite_pt_BR")}) {
        const char *language = catalogue.isEmpty() ? "English" : "Portuguese";
        QTest::addRow("%s, no program to copy", language) << catalogue << QByteArray();
        // As a copy that misses a library it needs.
        QTest::addRow("%s, a copy that ends at once", language) << catalogue << QByteArray("#!/bin/sh\nexit 127\n");
        // As a copy that a loaded machine is slow to find wanting: it never
        // said it runs, and its end comes later than a start usually takes.
        QTest::addRow("%s, a copy that ends after a while", language)
            << catalogue << QByteArray("#!/bin/sh\nsleep 3\nexit 127\n");
    }
}

void TestUpdateHandOver::refusedForGoodTheInstallerNamesTheFolder()
{
    // No copy can run: the installer says which folder the disk keeps and
    // why.
    QFETCH(QString, catalogue);
    QFETCH(QByteArray, copy);
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    Holder oldVersion(programIn(folder.path()));
    QVERIFY(oldVersion.holds());
    GivingUpUpdater updater(nullptr, &variables);
    updater.setPackageName(kPackage);
    QTemporaryDir programs;
    const QString program = copy.isEmpty() ? QString() : programs.filePath(QStringLiteral("tallyvox-base-utility"));
    QVERIFY(copy.isEmpty() || writeFile(program, copy, true));
    updater.setHandoverProgram(program);
    QVERIFY(!updater.run());
    const QString reason = updater.failureReason();
    const QString opening = catalogue.isEmpty() ? QStringLiteral("The folder ") : QStringLiteral("A pasta ");
    QVERIFY2(reason.startsWith(opening + folder.filePath(appFolder) + QLatin1Char(' '))
                 && reason.contains(QString::fromLocal8Bit(std::strerror(EACCES))),
             qPrintable(reason));
    QCOMPARE(folderHash(folder.filePath(appFolder)), oldAppHash);
    oldVersion.end();
    UpdaterLinux start(nullptr, &variables);
    start.postInstallation();
    QCOMPARE(runInstalled(folder.path()), QByteArray("1.0.3"));
    QVERIFY(!QFileInfo::exists(folder.filePath(kUnpacked)));
}

void TestUpdateHandOver::refusedForGoodTheCopyKeepsTheOldVersion_data()
{
    InstalledCatalogue::addRows();
}

void TestUpdateHandOver::refusedForGoodTheCopyKeepsTheOldVersion()
{
    // Another start of the old version runs on: the copy gives up, says why
    // and starts the old version, and the next start removes the new one.
    QFETCH(QString, catalogue);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QProcess::ExitStatus status = QProcess::NormalExit;
    install(folder, true, QStringLiteral("new version stopped"), QString(), &status);
    QCOMPARE(status, QProcess::CrashExit);
    QCOMPARE(IUpdater::journalState(), QStringLiteral("committing"));
    Holder oldVersion(programIn(folder.path()));
    QVERIFY(oldVersion.holds());
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    // Only the copy's start counts: prepare ran the old version too.
    QFile::remove(startsLog);
    UpdaterLinux copy(nullptr, &variables);
    copy.setHandoverPatience(300);
    const UpdaterLinux::Finished finished = copy.finishHandedOver(0);
    QCOMPARE(finished.outcome, UpdaterLinux::Finished::OldInPlace);
    const QString opening = catalogue.isEmpty() ? QStringLiteral("The folder ") : QStringLiteral("A pasta ");
    QVERIFY2(finished.reason.startsWith(opening + folder.filePath(appFolder) + QLatin1Char(' '))
                 && finished.reason.contains(QString::fromLocal8Bit(std::strerror(EACCES))),
             qPrintable(finished.reason));
    QCOMPARE(IUpdater::journalState(), QStringLiteral("installing"));
    QTRY_COMPARE(startsFromItsPlace(folder, "1.0.3"), 1);
    oldVersion.end();
    UpdaterLinux start(nullptr, &variables);
    start.postInstallation();
    QVERIFY(!start.updating());
    QCOMPARE(folderHash(folder.filePath(appFolder)), oldAppHash);
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Archive"))));
}

void TestUpdateHandOver::nothingInPlaceIsSaidInTheRestoreDialog_data()
{
    InstalledCatalogue::addRows();
}

void TestUpdateHandOver::nothingInPlaceIsSaidInTheRestoreDialog()
{
    // Cut between the two renames, and both versions held where they are:
    // no version can be put in place, and the restore dialog says which
    // folder and why.
    QFETCH(QString, catalogue);
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QProcess::ExitStatus status = QProcess::NormalExit;
    install(folder, true, QStringLiteral("nowhere"), QStringLiteral("moved aside"), &status);
    waitForCopies();
    QVERIFY(!QFileInfo::exists(folder.filePath(appFolder)));
    Holder newVersion(programIn(folder.filePath(kUnpacked)));
    Holder oldVersion(programIn(folder.filePath(kArchived)));
    QVERIFY(newVersion.holds() && oldVersion.holds());
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    UpdaterLinux copy(nullptr, &variables);
    copy.setHandoverPatience(300);
    const UpdaterLinux::Finished finished = copy.finishHandedOver(0);
    QCOMPARE(finished.outcome, UpdaterLinux::Finished::NoneInPlace);
    const QString unpacked = folder.filePath(kUnpacked + QLatin1Char('/') + appFolder);
    const QString opening = catalogue.isEmpty() ? QStringLiteral("The folder ") : QStringLiteral("A pasta ");
    QVERIFY2(finished.reason.startsWith(opening + unpacked + QLatin1Char(' '))
                 && finished.reason.contains(QString::fromLocal8Bit(std::strerror(EACCES))),
             qPrintable(finished.reason));
    UpdateFailCritical dialog(&variables, nullptr, finished.reason);
    auto *text = dialog.findChild<QLabel *>(QStringLiteral("label_fail"));
    QVERIFY(text);
    QVERIFY2(text->text().contains(unpacked.toHtmlEscaped()), qPrintable(text->text()));
    // The journal still says what to do: once the programs have ended, the
    // next start from the archive puts the new version in place.
    QCOMPARE(IUpdater::journalState(), QStringLiteral("committing"));
    newVersion.end();
    oldVersion.end();
    QCOMPARE(launchFrom(folder, folder.filePath(kArchived)), 0);
    waitForCopies();
    QTRY_COMPARE(startsFromItsPlace(folder, "1.0.4"), 1);
    checkNewVersionSettled(folder, true);
}

void TestUpdateHandOver::twoStartsAtOnceSettleOnce()
{
    // The installer went once the new version had stopped; the teacher
    // starts the program twice at once (a double click): each start hands
    // over, the two copies take turns, and one whole new version is left.
    TempWorkingFolder folder;
    QVERIFY(prepare(folder));
    QProcess::ExitStatus status = QProcess::NormalExit;
    install(folder, true, QStringLiteral("new version stopped"), QString(), &status);
    QCOMPARE(status, QProcess::CrashExit);
    QCOMPARE(IUpdater::journalState(), QStringLiteral("committing"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("UPDATE_KILL_HELPER_HOLD"), programIn(folder.path()));
    const QDir runtime(userFolders.filePath(QStringLiteral("runtime")));
    // Copies killed in other cases left theirs.
    const QStringList left = runtime.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QProcess starts[2];
    const QString said = userFolders.filePath(QStringLiteral("said"));
    for (QProcess &start : starts) {
        start.setProcessEnvironment(environment);
        // What the copies say outlives the starts.
        start.setStandardErrorFile(said, QIODevice::Append);
        start.start(QStringLiteral(UPDATE_KILL_HELPER),
                    {folder.path(), QStringLiteral("launch"), QStringLiteral("nowhere"), QStringLiteral("0")});
    }
    // A start that comes once the other's copy has settled the commit finds
    // none to hand over (6) and starts as ever; one that comes while that
    // copy moves the folders finds no program to start (5), as the desktop
    // would: on a busy machine the second start can be that late.
    int handedOver = 0;
    for (QProcess &start : starts) {
        QVERIFY(start.waitForFinished(60000));
        QCOMPARE(start.exitStatus(), QProcess::NormalExit);
        QVERIFY2(start.exitCode() == 0 || start.exitCode() == 5 || start.exitCode() == 6,
                 qPrintable(QString::number(start.exitCode())));
        handedOver += start.exitCode() == 0 ? 1 : 0;
    }
    QVERIFY(handedOver >= 1);
    waitForCopies();
    QTRY_VERIFY(startsFromItsPlace(folder, "1.0.4") >= 1);
    QVERIFY2(!readFile(said).contains("UpdaterLinux::finishHandedOver()--"), readFile(said).constData());
    QCOMPARE(runtime.entryList(QDir::Dirs | QDir::NoDotAndDotDot), left);
    checkNewVersionSettled(folder, true);
}

QTEST_MAIN(TestUpdateHandOver)
#include "tst_updatehandover.moc"
