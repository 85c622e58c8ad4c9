// The libraries of the windows that need QtWebKit or Qt Quick: where the
// application looks for them, what a missing or damaged one gives, and an
// executable whose start loads neither.
#include "app/windowlibraries.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// resolve() is asked for a library by its base name and for a function by its exported name; the
// tests compare what it returns and the text it leaves in the error argument.
class TestWindowLibraries : public QObject
{
    Q_OBJECT
private slots:
    void folderIsBesideTheProgramsFolder_data();
    void folderIsBesideTheProgramsFolder();
    void missingLibraryIsAnErrorNamingTheFile();
    void fileThatIsNoLibraryIsAnError();
    void missingFunctionIsAnError();
    void builtLibrariesGiveTheirWindows();
    void linkedFunctionNeedsNoFile();
    void executableStartsWithoutWebKitQmlOrGStreamer();

private:
    // The chart view library exists as a file of its own only when the layers are built shared.
    // Its presence in the build's library folder therefore decides whether the three tests that
    // need real libraries run or skip.
    static bool sharedBuild() { return QFileInfo(QStringLiteral(TALLYVOX_LIBDIR "/libtallyvox_chartview.so")).isFile(); }
};

void TestWindowLibraries::folderIsBesideTheProgramsFolder_data()
{
    QTest::addColumn<QString>("bin");
    QTest::addColumn<QString>("lib");
    // The space and the parentheses must come through unchanged.
    QTest::newRow("installed") << "/home/Ann/Tallyvox (1)/tallyvox-base-utility/bin"
                               << "/home/Ann/Tallyvox (1)/tallyvox-base-utility/lib";
    // The slash at the end must not count as one more level: the answer is still the lib folder
    // beside bin, not one inside it.
    QTest::newRow("trailing slash") << "/w/tallyvox-base-utility/bin/" << "/w/tallyvox-base-utility/lib";
    QTest::newRow("build tree") << QStringLiteral(TALLYVOX_APPDIR) << QStringLiteral(TALLYVOX_LIBDIR);
}

void TestWindowLibraries::folderIsBesideTheProgramsFolder()
{
    QFETCH(QString, bin);
    QFETCH(QString, lib);
    // Only the expected side is cleaned, because the build's path may hold parts such as "..". The
    // result is compared as it stands, so folderFor() itself has to return a clean path.
    QCOMPARE(WindowLibraries::folderFor(bin), QDir::cleanPath(lib));
}

void TestWindowLibraries::missingLibraryIsAnErrorNamingTheFile()
{
    QTemporaryDir folder;
    // This subfolder is never created, so the lookup has to fail. The odd name shows that the
    // message gives the path in full.
    WindowLibraries libraries(folder.path() + QStringLiteral("/lib (1)"));
    QString error;
    QVERIFY(!libraries.resolve(QStringLiteral("tallyvox_chartview"), "tallyvoxNewChartView", &error));
    QVERIFY2(error.contains(folder.path() + QStringLiteral("/lib (1)/libtallyvox_chartview.so")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("missing")), qPrintable(error));
    // Asked again (another window), the same answer.
    QVERIFY(!libraries.resolve(QStringLiteral("tallyvox_chartview"), "tallyvoxNewChartView"));
}

void TestWindowLibraries::fileThatIsNoLibraryIsAnError()
{
    QTemporaryDir folder;
    // fileOf() gives the path for this base name, so the damaged file lies where resolve() will
    // look.
    QFile damaged(WindowLibraries::fileOf(folder.path(), QStringLiteral("tallyvox_rollcall")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // The literal is split because a hex escape takes in every hex digit after it, and the E of
    // ELF is one. The file has the right first four bytes but at 31 bytes is shorter than an ELF
    // header.
    damaged.write("\x7f" "ELF cut short by a failed copy");
    // Closing flushes the buffered bytes; before that the file on disk could still be empty.
    damaged.close();
    WindowLibraries libraries(folder.path());
    QString error;
    QVERIFY(!libraries.resolve(QStringLiteral("tallyvox_rollcall"), "tallyvoxNewRollCallScreen", &error));
    QVERIFY2(error.contains(damaged.fileName()), qPrintable(error));
}

void TestWindowLibraries::missingFunctionIsAnError()
{
    if (!sharedBuild())
        QSKIP("static layers: the window libraries are linked into the program");
    WindowLibraries libraries(QStringLiteral(TALLYVOX_LIBDIR));
    QString error;
    // Here the library is present and only the function is not, so the message must name the
    // function.
    QVERIFY(!libraries.resolve(QStringLiteral("tallyvox_chartview"), "tallyvoxNoSuchWindow", &error));
    QVERIFY2(error.contains(QStringLiteral("tallyvoxNoSuchWindow")), qPrintable(error));
}

void TestWindowLibraries::builtLibrariesGiveTheirWindows()
{
    if (!sharedBuild())
        QSKIP("static layers: the window libraries are linked into the program");
    WindowLibraries libraries(QStringLiteral(TALLYVOX_LIBDIR));
    QString error;
    // The functions are only looked up, not called: a widget needs a QApplication, which this test
    // program does not create.
    QVERIFY2(libraries.resolve(QStringLiteral("tallyvox_chartview"), "tallyvoxNewChartView", &error),
             qPrintable(error));
    QVERIFY2(libraries.resolve(QStringLiteral("tallyvox_rollcall"), "tallyvoxNewRollCallScreen", &error),
             qPrintable(error));
}

void TestWindowLibraries::linkedFunctionNeedsNoFile()
{
    QTemporaryDir folder;
    WindowLibraries libraries(folder.path());
    // Any function address that is not null will do. It is cast to a foreign type, so it may be
    // compared but not called.
    const QFunctionPointer pointer = QFunctionPointer(&QDir::cleanPath);
    libraries.addLinked(QStringLiteral("tallyvox_chartview"), "tallyvoxNewChartView", pointer);
    QVERIFY(libraries.resolve(QStringLiteral("tallyvox_chartview"), "tallyvoxNewChartView") == pointer);
    // A linked function stands for its own library and name only; this other one is still sought
    // in the empty folder.
    QVERIFY(!libraries.resolve(QStringLiteral("tallyvox_rollcall"), "tallyvoxNewRollCallScreen"));
}

// The start window is plain widgets: the web engine, QML and Qt Quick and
// the media framework come with the windows that need them.
void TestWindowLibraries::executableStartsWithoutWebKitQmlOrGStreamer()
{
    if (!sharedBuild())
        QSKIP("static layers: the window libraries are linked into the program");
    if (QStandardPaths::findExecutable(QStringLiteral("ldd")).isEmpty())
        QSKIP("ldd is missing (package libc-bin)");
    QProcess ldd;
    // ldd also lists what the libraries themselves depend on, so a heavy library pulled in
    // indirectly shows up too.
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(TALLYVOX_EXECUTABLE)});
    QVERIFY(ldd.waitForFinished(30000));
    QCOMPARE(ldd.exitCode(), 0);
    const QString listed = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    // Read as ldd writes it: the widgets the start window needs are there.
    QVERIFY2(listed.contains(QStringLiteral("libQt5Widgets.so")), qPrintable(listed));
    // ldd can't follow a library it did not find, so the check below would miss whatever that one
    // brings in.
    QVERIFY2(!listed.contains(QStringLiteral("not found")), qPrintable(listed));
    // Only the first word of a line is matched, which for most entries is the library's name; a
    // folder called "gst" after the arrow does no harm. From "libQt5WebKit.so.5 => /usr/lib/..."
    // it captures "libQt5WebKit.so.5". The multiline option lets ^ match at each line.
    const QRegularExpression heavy(QStringLiteral("^\\s*(\\S*(WebKit|Qt5Qml|Qt5Quick|gst)\\S*)"),
                                   QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (auto match = heavy.globalMatch(listed); match.hasNext();)
        found << match.next().captured(1);
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("loaded at start: ") + found.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TestWindowLibraries)
#include "tst_windowlibraries.moc"
