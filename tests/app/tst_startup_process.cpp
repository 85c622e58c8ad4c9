// The application started as a process of its own, in a temporary working
// folder: the executable is copied into <tmp>/tallyvox-base-utility/bin/, so
// that the folder it derives from its own location is the temporary one.
//
// Under Xvfb the application runs on the X server, and the refused second
// instance's message box is closed the way a window manager closes a window;
// without an X server the cases that need that box skip. The application runs
// without network (its own network namespace) where the system allows one.

#include "app/startup.h"
#include "foundation/logging.h"
#include "foundation/savefile.h"
#include "foundation/temporaryrecord.h"
#include "foundation/workingfolder.h"
#include "support/copytree.h"
#include "support/killedsave.h"
#include "support/sanitizerbuild.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// After Qt: Xlib defines names that Qt headers use.
#include "support/x11windowproperties.h"

#include <memory>
#include <vector>

#include <signal.h>
#include <sys/stat.h>

namespace {

const qint64 kGiB = Q_INT64_C(1073741824);
const int kStartTimeoutMs = 20000 * sanitizerSlowdown();
// The update package the installation tests leave or bring.
const QString kPackage = QStringLiteral("tallyvox-1.0.4.tar.gz");

// The X server the application runs on, when there is one.
class XServer
{
public:
    XServer() : m_display(qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : XOpenDisplay(nullptr))
    {
        // A window may go between listing and asking; that is no error here.
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    }
    ~XServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display != nullptr; }

    // The viewable top-level windows of a process.
    QList<Window> windowsOf(qint64 pid) const
    {
        QList<Window> found;
        if (!m_display)
            return found;
        const Atom netWmPid = XInternAtom(m_display, "_NET_WM_PID", True);
        if (netWmPid == None)
            return found;
        Window root = DefaultRootWindow(m_display);
        Window rootReturn = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, root, &rootReturn, &parent, &children, &count))
            return found;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (x11WindowPid(m_display, children[i], netWmPid) == static_cast<unsigned long>(pid)
                && XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable)
                found << children[i];
        }
        if (children)
            XFree(children);
        return found;
    }

    QString titleOf(Window window) const { return x11WindowTitle(m_display, window); }

    // What a window manager sends when the user closes a window.
    void close(Window window) const
    {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XFlush(m_display);
    }

    QImage grab(Window window) const
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, window, &attributes))
            return QImage();
        XImage *pixels = XGetImage(m_display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                   AllPlanes, ZPixmap);
        if (!pixels)
            return QImage();
        QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x)
                image.setPixel(x, y, QRgb(XGetPixel(pixels, x, y)) | 0xff000000u);
        }
        XDestroyImage(pixels);
        return image;
    }

private:
    Display *m_display;
};

// The flags that give a process a network namespace of its own, or nothing
// when the system allows none.
QStringList isolationFlags()
{
    for (const QStringList &flags : {QStringList{QStringLiteral("-n")}, QStringList{QStringLiteral("-rn")}}) {
        QProcess probe;
        probe.start(QStringLiteral("unshare"), flags + QStringList{QStringLiteral("--"), QStringLiteral("true")});
        if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return flags;
    }
    return QStringList();
}

// More than one colour: the window has been painted.
bool isPainted(const QImage &image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

// Every file under folder but the two logs, with its bytes.
QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        if (name == QLatin1String(kGeneralLogFileName) || name == QLatin1String(kErrorLogFileName))
            continue;
        QFile file(path);
        files.insert(path.mid(folder.size()), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
    }
    return files;
}

// The window libraries of this build that the executable loads from its lib
// folder (none with static layers, where they are linked in).
QStringList windowLibraries()
{
#ifdef TALLYVOX_WINDOW_LIBRARIES
    return QStringLiteral(TALLYVOX_WINDOW_LIBRARIES).split(QLatin1Char(','));
#else
    return QStringList();
#endif
}

// Where they stand in the application folder, as an update package must hold
// them.
QStringList packagedLibraries()
{
    QStringList files;
    for (const QString &library : windowLibraries())
        files << QStringLiteral("lib/") + QFileInfo(library).fileName();
    return files;
}

} // namespace

class TestStartupProcess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartLaysOutItsWorkingFolder();
    void gigabyteLogIsEmptiedAtStart();
    void killedSavesAreRemovedAtStart();
    void killedStartsLeaveNothingBehind();
    void secondInstanceExitsWhileTheFirstRuns();
    void secondInstanceInAnotherFolderExits();
    void refusedInstanceSpeaksTheChosenLanguage();
    void refusedInstanceSpeaksTheUsersLanguage();
    void startedWithoutADisplaySaysSoAndExits_data();
    void startedWithoutADisplaySaysSoAndExits();
    void killedInstanceDoesNotKeepTheNextOut();
    void startAfterAnUpdateCleansUp();
    void startWithTheUpdateFlagIsRefusedWhileOneRuns();
    void newVersionConfirmsFromWhereItWasUnpacked();
    void packageWithoutARollCallLibraryIsRefused();
    void languageChooserPicture();

private:
    // The process stays the test's until cleanup, which ends it. Started from
    // the copy in folder, or in the test's working folder.
    QProcess *start(const QString &folder = QString());
    // Any program, the way start() runs the application.
    QProcess *launch(const QString &program, const QStringList &arguments);
    // A copy of the application with its window libraries and its Resources
    // in folder, as a package brings it; without the library file named
    // leave out.
    bool install(const QString &folder, const QString &leaveOut = QString()) const;
    // Packs such a copy as the update package in the working folder and runs
    // the installer on it to its end, in a process of its own holding this
    // version's single-instance lock as the application that installs does;
    // null when packing failed or the installer did not end. With startsTaken,
    // starts of this version are tried all along, as a user's double-clicks
    // would make them; one that gets the lock runs on (holds it) and counts.
    QProcess *runInstaller(const QString &leaveOut = QString(), int *startsTaken = nullptr);
    // Closes the refused instance's box; true when the process then ended.
    bool closeRefusalBox(QProcess *process);
    bool waitForStart(QProcess *process, int starts = 1);
    QByteArray log() const;
    QString file(const QString &name) const { return m_working->filePath(name); }
    qint64 lockHolder() const;
    void leaveUpdateFlag();

    XServer m_x;
    QStringList m_isolation;
    std::unique_ptr<QTemporaryDir> m_working;
    std::vector<std::unique_ptr<QProcess>> m_running;
    // Started by what the test started, and ended by cleanup.
    QList<qint64> m_strays;
};

void TestStartupProcess::initTestCase()
{
    QVERIFY2(QFileInfo(QStringLiteral(TALLYVOX_EXECUTABLE)).isExecutable(), TALLYVOX_EXECUTABLE);
    m_isolation = isolationFlags();
    if (m_isolation.isEmpty())
        qWarning("No network namespace available: the application runs with the network it finds");
}

void TestStartupProcess::init()
{
    m_working.reset(new QTemporaryDir);
    QVERIFY(m_working->isValid());
    QVERIFY(install(m_working->path()));
    // The user's runtime folder, which holds the single-instance lock: one
    // per test, so that other runs of the application on this machine do not
    // count as instances.
    QVERIFY(QDir().mkpath(file(QStringLiteral("runtime"))));
    QVERIFY(QFile::setPermissions(file(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner
                                                                       | QFile::ExeOwner | QFile::ReadUser
                                                                       | QFile::WriteUser | QFile::ExeUser));
}

bool TestStartupProcess::install(const QString &folder, const QString &leaveOut) const
{
    const QString bin = folder + QStringLiteral("/tallyvox-base-utility/bin");
    const QString lib = folder + QStringLiteral("/tallyvox-base-utility/lib");
    if (!QDir().mkpath(bin) || !QFile::copy(QStringLiteral(TALLYVOX_EXECUTABLE), bin + QStringLiteral("/tallyvox-base-utility")))
        return false;
    for (const QString &library : windowLibraries()) {
        const QString name = QFileInfo(library).fileName();
        if (name != leaveOut && (!QDir().mkpath(lib) || !QFile::copy(library, lib + QLatin1Char('/') + name)))
            return false;
    }
    // An installation brings its Resources folder beside the application.
    return copyTree(QStringLiteral(TALLYVOX_RESOURCES_DIR), folder + QStringLiteral("/Resources"));
}

QProcess *TestStartupProcess::runInstaller(const QString &leaveOut, int *startsTaken)
{
    QTemporaryDir staging;
    if (!install(staging.path(), leaveOut)
        || QProcess::execute(QStringLiteral("tar"), {QStringLiteral("-czf"), file(kPackage), QStringLiteral("-C"),
                                                     staging.path(), QStringLiteral("tallyvox-base-utility")})
               != 0)
        return nullptr;
    // It starts the new version (here of the same version) from
    // "Archive/newVersion", hands it the lock and waits for it.
    QProcess *installer = launch(QStringLiteral(UPDATE_KILL_HELPER),
                                 {m_working->path(), kPackage, QStringLiteral("nowhere"), QStringLiteral("0"),
                                  QStringLiteral("1"), QStringLiteral("instance"),
                                  packagedLibraries().join(QLatin1Char(','))});
    if (!startsTaken)
        return installer->waitForFinished(2 * kStartTimeoutMs) ? installer : nullptr;
    *startsTaken = 0;
    std::vector<std::unique_ptr<Startup::InstanceLock>> running;
    QElapsedTimer timer;
    timer.start();
    // From the moment the installing instance holds the lock.
    while (lockHolder() != installer->processId() && !installer->waitForFinished(2) && timer.elapsed() < kStartTimeoutMs) {
    }
    while (!installer->waitForFinished(2) && timer.elapsed() < 2 * kStartTimeoutMs) {
        auto start = std::make_unique<Startup::InstanceLock>(file(QStringLiteral("runtime")), QStringLiteral("1.0.3"));
        if (start->acquire() == Startup::InstanceLock::Acquired) {
            ++*startsTaken;
            running.push_back(std::move(start));
        }
    }
    return installer->state() == QProcess::NotRunning ? installer : nullptr;
}

void TestStartupProcess::cleanup()
{
    for (const auto &process : m_running) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    m_running.clear();
    for (qint64 pid : qAsConst(m_strays))
        ::kill(pid_t(pid), SIGKILL);
    m_strays.clear();
    m_working.reset();
}

QProcess *TestStartupProcess::start(const QString &folder)
{
    return launch((folder.isEmpty() ? m_working->path() : folder)
                      + QStringLiteral("/tallyvox-base-utility/bin/tallyvox-base-utility"),
                  QStringList());
}

QProcess *TestStartupProcess::launch(const QString &program, const QStringList &arguments)
{
    m_running.push_back(std::make_unique<QProcess>());
    QProcess *process = m_running.back().get();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), m_x.isOpen() ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    // Qt keeps the settings store (last course, language) in the user's
    // configuration folder: a fresh one per test, as on a fresh machine.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), file(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), file(QStringLiteral("runtime")));
    process->setProcessEnvironment(environment);
    // Anywhere but the working folder: the application finds that itself.
    process->setWorkingDirectory(QDir::rootPath());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    if (m_isolation.isEmpty())
        process->start(program, arguments);
    else
        process->start(QStringLiteral("unshare"), m_isolation + QStringList{QStringLiteral("--"), program} + arguments);
    process->waitForStarted(kStartTimeoutMs);
    return process;
}

QByteArray TestStartupProcess::log() const
{
    QFile file(m_working->filePath(QString::fromLatin1(kGeneralLogFileName)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestStartupProcess::waitForStart(QProcess *process, int starts)
{
    // The application logs its start; its lock then names it.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kStartTimeoutMs) {
        if (process->state() != QProcess::Running)
            return false;
        if (log().count("main(): ") >= starts && lockHolder() == process->processId())
            return true;
        process->waitForFinished(50);
    }
    return false;
}

qint64 TestStartupProcess::lockHolder() const
{
    const QDir runtime(file(QStringLiteral("runtime")));
    const QStringList locks = runtime.entryList({QStringLiteral("*.lock")}, QDir::Files);
    if (locks.size() != 1)
        return 0;
    QFile lock(runtime.filePath(locks.first()));
    return lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed().toLongLong() : 0;
}

void TestStartupProcess::firstStartLaysOutItsWorkingFolder()
{
    auto first = start();
    QVERIFY(waitForStart(first));
    QVERIFY(log().contains("main(): Tallyvox Base Firmware Utility 1.0.3 starting in "
                           + QDir(m_working->path()).canonicalPath().toUtf8()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(file(QStringLiteral("Resources/poll_config.xml"))), kStartTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file(QStringLiteral("Classes"))).isDir(), kStartTimeoutMs);
    QCOMPARE(first->state(), QProcess::Running);
}

void TestStartupProcess::gigabyteLogIsEmptiedAtStart()
{
    QFile big(file(QString::fromLatin1(kGeneralLogFileName)));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(kGiB)); // sparse: no disk is used
    big.close();

    auto first = start();
    QVERIFY(waitForStart(first));
    const qint64 size = QFileInfo(big.fileName()).size();
    QVERIFY2(size > 0 && size < 1024 * 1024, qPrintable(QString::number(size)));
    QVERIFY(log().startsWith("Debug: "));
}

void TestStartupProcess::killedSavesAreRemovedAtStart()
{
    // What saves killed mid-way left, just now, in the program's folders
    // and in a person's: the start removes them; a person's copy and an
    // earlier version's leftover, of which no record tells, stay.
    WorkingFolder::set(m_working->path());
    QTemporaryDir documents;
    QVERIFY(documents.isValid());
    const QStringList targets{file(QStringLiteral("Resources/Web_Voting_Config.xml")),
                              documents.filePath(QStringLiteral("Grades.csv"))};
    QVERIFY(killSaves(targets));
    const QStringList stale =
        saveTemporariesBelow(file(QStringLiteral("Resources"))) + saveTemporariesBelow(documents.path());
    QCOMPARE(stale.size(), 2);
    const QString earlier = file(QStringLiteral("Resources/Web_Voting_Config.xml.QbRtuZ"));
    const QString mine = file(QStringLiteral("Resources/Web_Voting_Config.xml.OldVer"));
    for (const QString &name : {earlier, mine}) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
        f.close();
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addDays(-400), QFileDevice::FileModificationTime));
    }

    auto first = start();
    QVERIFY(waitForStart(first));
    for (const QString &name : qAsConst(stale))
        QVERIFY2(!QFileInfo::exists(name), qPrintable(name));
    QVERIFY(QFileInfo::exists(earlier));
    QVERIFY(QFileInfo::exists(mine));
}

// Starts killed at any moment, each after a save killed half-way: nothing
// they make piles up, and the next start that runs leaves no temporary file
// and no record but those of saves under way.
void TestStartupProcess::killedStartsLeaveNothingBehind()
{
    WorkingFolder::set(m_working->path());
    QVERIFY(QDir().mkpath(file(QStringLiteral("Resources"))));
    for (int i = 0; i < 20; ++i) {
        QVERIFY(killSave(file(QStringLiteral("Resources/Web_Voting_Config.xml")), KillPoint::Written));
        const int starts = log().count("main(): ") + 1;
        auto killed = start();
        // At once, or once it runs.
        if (i % 2 == 1)
            QVERIFY(waitForStart(killed, starts));
        killed->kill();
        QVERIFY(killed->waitForFinished(kStartTimeoutMs));
        // What this round left is removed by the next: never more than one
        // round's worth.
        QVERIFY2(saveTemporariesBelow(m_working->path()).size() <= 2,
                 qPrintable(saveTemporariesBelow(m_working->path()).join(QLatin1Char(' '))));
    }
    // A start killed while writing its own record leaves it cut short, and
    // a sweep keeps such a record a minute, as another computer may still be
    // writing it. A busy machine makes that moment long enough for a kill to
    // land in: the records are aged, as a start a while later finds them.
    const QDir records(TemporaryRecord::folder());
    for (const QString &name : records.entryList(QDir::Files | QDir::Hidden)) {
        QFile record(records.filePath(name));
        QVERIFY2(record.open(QIODevice::ReadWrite), qPrintable(record.errorString()));
        QVERIFY(record.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    }
    auto last = start();
    QVERIFY(waitForStart(last, log().count("main(): ") + 1));
    QTRY_COMPARE_WITH_TIMEOUT(saveTemporariesBelow(m_working->path()), QStringList(), kStartTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(QDir(TemporaryRecord::folder()).entryList(QDir::Files | QDir::Hidden), QStringList(),
                              kStartTimeoutMs);
}

void TestStartupProcess::secondInstanceExitsWhileTheFirstRuns()
{
    if (!m_x.isOpen())
        QSKIP("The refused instance shows a message box; closing it needs an X server (run under xvfb-run)");
    auto first = start();
    QVERIFY(waitForStart(first));

    auto second = start();
    QVERIFY(second->state() == QProcess::Running);
    QVERIFY(closeRefusalBox(second));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);

    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(lockHolder(), first->processId());
}

void TestStartupProcess::secondInstanceInAnotherFolderExits()
{
    if (!m_x.isOpen())
        QSKIP("The refused instance shows a message box; closing it needs an X server (run under xvfb-run)");
    QTemporaryDir elsewhere;
    QVERIFY(install(elsewhere.path()));
    auto first = start();
    QVERIFY(waitForStart(first));

    // A refused start writes nothing there: no poll configuration laid out,
    // none rewritten (typographic quotes are straightened when it is read).
    QFile global(elsewhere.filePath(QStringLiteral("Resources/global_config.csv")));
    QVERIFY(global.open(QIODevice::WriteOnly));
    global.write("\"Language\",\"Portuguese\"\n\"ShowLanguageSelection\",\"false\"\n");
    global.close();
    QFile::remove(elsewhere.filePath(QStringLiteral("Resources/poll_config.xml")));
    const QMap<QString, QByteArray> before = filesIn(elsewhere.path());
    QVERIFY(!before.contains(QStringLiteral("/Resources/poll_config.xml")));
    auto second = start(elsewhere.path());
    QVERIFY(closeRefusalBox(second));
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(lockHolder(), first->processId());
    QCOMPARE(filesIn(elsewhere.path()).keys(), before.keys());
    QVERIFY(filesIn(elsewhere.path()) == before);

    QFile poll(elsewhere.filePath(QStringLiteral("Resources/poll_config.xml")));
    QVERIFY(poll.open(QIODevice::WriteOnly));
    poll.write(QStringLiteral("<PollConfig mcPollingOnly=\u201CTRUE\u201D/>\n").toUtf8());
    poll.close();
    const QMap<QString, QByteArray> withPoll = filesIn(elsewhere.path());
    auto third = start(elsewhere.path());
    QVERIFY(closeRefusalBox(third));
    QVERIFY(filesIn(elsewhere.path()) == withPoll);
}

// The box of a refused second start is in the language the user chose,
// although the chooser that applies it runs only later in a start.
void TestStartupProcess::refusedInstanceSpeaksTheChosenLanguage()
{
    if (!m_x.isOpen())
        QSKIP("The refused instance shows a message box; closing it needs an X server (run under xvfb-run)");
    QFile global(file(QStringLiteral("Resources/global_config.csv")));
    QVERIFY(global.open(QIODevice::WriteOnly));
    global.write("\"Language\",\"Portuguese\"\n\"ShowLanguageSelection\",\"false\"\n");
    global.close();
    auto first = start();
    QVERIFY(waitForStart(first));
    auto second = start();
    QVERIFY(closeRefusalBox(second));
    const QString logged = QString::fromUtf8(log());
    QVERIFY2(logged.contains(QStringLiteral("main(): not started: O Tallyvox já está em execução.")),
             qPrintable(logged.right(2000)));
}

// The same when the language is only in the user's store, as in a working
// folder made after the choice.
void TestStartupProcess::refusedInstanceSpeaksTheUsersLanguage()
{
    if (!m_x.isOpen())
        QSKIP("The refused instance shows a message box; closing it needs an X server (run under xvfb-run)");
    QVERIFY(QDir().mkpath(file(QStringLiteral("config/norvane"))));
    QFile store(file(QStringLiteral("config/norvane/tallyvox-base-utility.conf")));
    QVERIFY(store.open(QIODevice::WriteOnly));
    store.write("[General]\ninterfaceLanguage=Portuguese\nlanguage=build4\n");
    store.close();
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("Resources/global_config.csv"))));
    auto first = start();
    QVERIFY(waitForStart(first));
    auto second = start();
    QVERIFY(closeRefusalBox(second));
    const QString logged = QString::fromUtf8(log());
    QVERIFY2(logged.contains(QStringLiteral("main(): not started: O Tallyvox já está em execução.")),
             qPrintable(logged.right(2000)));
}

void TestStartupProcess::startedWithoutADisplaySaysSoAndExits_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("platform");
    QTest::newRow("no DISPLAY") << QString() << QString();
    QTest::newRow("DISPLAY that does not answer") << QStringLiteral(":7391") << QStringLiteral("xcb");
}

// Qt alone aborts (exit 134) advising to reinstall the application.
void TestStartupProcess::startedWithoutADisplaySaysSoAndExits()
{
    QFETCH(QString, display);
    QFETCH(QString, platform);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), file(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), file(QStringLiteral("runtime")));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(m_working->path() + QStringLiteral("/tallyvox-base-utility/bin/tallyvox-base-utility"),
                  QStringList());
    QVERIFY(process.waitForFinished(kStartTimeoutMs));
    const QByteArray errors = process.readAllStandardError();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(errors.contains("needs a graphical display"), errors.constData());
    QVERIFY2(!errors.contains("Reinstalling"), errors.constData());
}

bool TestStartupProcess::closeRefusalBox(QProcess *process)
{
    // The box waits for the user; close it as a window manager would.
    QElapsedTimer timer;
    timer.start();
    bool boxSeen = false;
    while (!process->waitForFinished(100) && timer.elapsed() < kStartTimeoutMs) {
        for (Window window : m_x.windowsOf(process->processId())) {
            boxSeen = true;
            m_x.close(window);
        }
    }
    return boxSeen && process->state() == QProcess::NotRunning;
}

void TestStartupProcess::killedInstanceDoesNotKeepTheNextOut()
{
    auto first = start();
    QVERIFY(waitForStart(first));
    first->kill(); // SIGKILL: nothing of the application runs any more
    QVERIFY(first->waitForFinished(kStartTimeoutMs));
    QCOMPARE(first->exitStatus(), QProcess::CrashExit);
    QVERIFY(lockHolder() != 0); // the crashed instance's lock is still there

    auto next = start();
    QVERIFY(waitForStart(next, 2));
    QCOMPARE(next->state(), QProcess::Running);
}

// The flag an installation leaves, naming its package, with the package and
// one of the user's own archives beside it.
void TestStartupProcess::leaveUpdateFlag()
{
    QFile flag(file(QStringLiteral("updateFlag")));
    QVERIFY(flag.open(QIODevice::WriteOnly));
    // The flag names the package; the user's own archives stay.
    flag.write("flag update file\ntallyvox-1.0.4.tar.gz\n");
    flag.close();
    QFile package(file(kPackage));
    QVERIFY(package.open(QIODevice::WriteOnly));
    package.close();
    QFile own(file(QStringLiteral("lecture.zip")));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.close();
}

void TestStartupProcess::startAfterAnUpdateCleansUp()
{
    leaveUpdateFlag();
    auto updated = start();
    QVERIFY(waitForStart(updated));
    // Half a second after its start the updated instance cleans up after
    // the installation.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(file(QStringLiteral("updateFlag"))), kStartTimeoutMs);
    QVERIFY(!QFileInfo::exists(file(kPackage)));
    QVERIFY(QFileInfo::exists(file(QStringLiteral("lecture.zip"))));
    QCOMPARE(updated->state(), QProcess::Running);
}

void TestStartupProcess::startWithTheUpdateFlagIsRefusedWhileOneRuns()
{
    if (!m_x.isOpen())
        QSKIP("The refused instance shows a message box; closing it needs an X server (run under xvfb-run)");
    auto first = start();
    QVERIFY(waitForStart(first));
    // What a killed installer leaves behind.
    leaveUpdateFlag();

    auto second = start();
    QVERIFY(closeRefusalBox(second));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(lockHolder(), first->processId());
    // The refused start touched nothing of the installation.
    QVERIFY(QFileInfo::exists(file(QStringLiteral("updateFlag"))));
    QVERIFY(QFileInfo::exists(file(kPackage)));
}

void TestStartupProcess::newVersionConfirmsFromWhereItWasUnpacked()
{
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(file(QStringLiteral("tallyvox-base-utility"))).constData(), &before), 0);

    // The package holds this build's application folder. Starts of this
    // version meanwhile are all refused: the lock goes from the installer to
    // the new program without a moment between.
    int startsTaken = -1;
    QProcess *installer = runInstaller(QString(), &startsTaken);
    QVERIFY(installer);
    QCOMPARE(startsTaken, 0);
    QCOMPARE(installer->exitStatus(), QProcess::NormalExit);
    QCOMPARE(installer->exitCode(), 0);
    const qint64 updated = lockHolder();
    QVERIFY(updated > 0);
    m_strays << updated;
    QVERIFY(log().contains("UpdaterLinux::confirmInstallingStart()--confirmed=1"));

    // Confirmed, it stands in the working folder and finishes the
    // installation: the old folder archived, the rest cleaned up.
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(file(QStringLiteral("tallyvox-base-utility"))).constData(), &after), 0);
    QVERIFY(after.st_ino != before.st_ino);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(file(QStringLiteral("updateFlag"))), kStartTimeoutMs);
    QVERIFY(!QFileInfo::exists(file(kPackage)));
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("Archive/newVersion"))));
    const QStringList versions = QDir(file(QStringLiteral("Archive"))).entryList({QStringLiteral("Version_*")}, QDir::Dirs);
    QCOMPARE(versions.size(), 1);
    struct stat archived;
    QCOMPARE(::stat(QFile::encodeName(file(QStringLiteral("Archive/") + versions.first()
                                           + QStringLiteral("/tallyvox-base-utility")))
                        .constData(),
                    &archived),
             0);
    QCOMPARE(archived.st_ino, before.st_ino);
    // The installed version can open its roll call and its chart.
    for (const QString &library : packagedLibraries()) {
        const QFileInfo installed(file(QStringLiteral("tallyvox-base-utility/") + library));
        QVERIFY2(installed.isFile() && !installed.isSymLink() && installed.size() > 0, qPrintable(library));
    }
    QVERIFY(::kill(pid_t(updated), 0) == 0);
    if (m_x.isOpen())
        QTRY_VERIFY_WITH_TIMEOUT(!m_x.windowsOf(updated).isEmpty(), kStartTimeoutMs);
}

void TestStartupProcess::packageWithoutARollCallLibraryIsRefused()
{
    if (windowLibraries().isEmpty())
        QSKIP("The window libraries are linked into the program (static layers): a package needs none");
    // This build's application folder without its roll-call window: its
    // program would start and confirm, and the roll call would never open.
    const QMap<QString, QByteArray> installedBefore = filesIn(file(QStringLiteral("tallyvox-base-utility")));
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(file(QStringLiteral("tallyvox-base-utility"))).constData(), &before), 0);

    QProcess *installer = runInstaller(QStringLiteral("libtallyvox_rollcall.so"));
    QVERIFY(installer);
    QCOMPARE(installer->exitStatus(), QProcess::NormalExit);
    QCOMPARE(installer->exitCode(), 1);

    // Refused before anything started: the old version stands as it was,
    // whole, and nothing of the attempt is left.
    QVERIFY(!log().contains("main(): "));
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(file(QStringLiteral("tallyvox-base-utility"))).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(filesIn(file(QStringLiteral("tallyvox-base-utility"))), installedBefore);
    QVERIFY(QFileInfo(file(QStringLiteral("tallyvox-base-utility/lib/libtallyvox_rollcall.so"))).isFile());
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("Archive/newVersion"))));
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("updateFlag"))));
}

void TestStartupProcess::languageChooserPicture()
{
    const QString folder = qEnvironmentVariable("TALLYVOX_SCREENSHOT_DIR");
    if (folder.isEmpty() || !m_x.isOpen())
        QSKIP("Pictures are taken by scripts/screenshots.sh under Xvfb");
    auto first = start();
    QVERIFY(waitForStart(first));
    const auto titled = [&] {
        QList<Window> windows;
        for (Window window : m_x.windowsOf(first->processId())) {
            // "Utilitário de firmware Tallyvox" on a Brazilian system.
            if (m_x.titleOf(window).contains(QStringLiteral("Tallyvox")))
                windows << window;
        }
        return windows;
    };
    // On a fresh machine the language chooser comes first, alone. (The start
    // window's pictures come from the firmware panel's own program.)
    QTRY_VERIFY_WITH_TIMEOUT(titled().size() == 1, kStartTimeoutMs);
    const Window chooser = titled().first();
    QImage picture;
    QTRY_VERIFY_WITH_TIMEOUT(isPainted(picture = m_x.grab(chooser)), kStartTimeoutMs);
    QVERIFY(picture.save(QDir(folder).filePath(QStringLiteral("language-chooser.png")), "PNG"));
    m_x.close(chooser);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestStartupProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup_process.moc"
