/*
 * Feeds messages to the logging functions, directly or through Qt, and compares the log files byte
 * for byte with the expected text. Each test that logs first makes a TempWorkingFolder, whose
 * files it reads back by the log's name. The program is also its own helper: a fatal message in
 * the general log ends the process, so that case runs in a second copy of this binary, which main
 * tells apart by its arguments.
 */
#include "foundation/logging.h"
#include "foundation/workingfolder.h"
#include "support/tempworkingfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <cstring>
#include <thread>

class TestLogging : public QObject
{
    Q_OBJECT
private slots:
    void generalLogLines_data();
    void generalLogLines();
    void errorLogLines_data();
    void errorLogLines();
    void installedHandlerReceivesQtMessages();
    void recreatesDeletedFile();
    void unwritableFolderDropsEntrySilently();
    void concurrentEntriesStayWhole();
    void fatalAbortsAfterWritingItsLine();
    void fatalInErrorLogDoesNotAbort();
    void logCap_data();
    void logCap();
};

void TestLogging::generalLogLines_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("debug") << int(QtDebugMsg) << "abc" << QByteArray("Debug: abc\n");
    QTest::newRow("warning") << int(QtWarningMsg) << "w" << QByteArray("Warning: w\n");
    QTest::newRow("critical") << int(QtCriticalMsg) << "c" << QByteArray("Critical: c\n");
    // An info message loses its text as well as its prefix: "gone" leaves a bare line feed.
    QTest::newRow("info is empty") << int(QtInfoMsg) << "gone" << QByteArray("\n");
    // A line feed inside a message is not escaped, so one entry can take up two lines of the file.
    QTest::newRow("line breaks kept") << int(QtDebugMsg) << "a\nb" << QByteArray("Debug: a\nb\n");
    // "%1" must come out as typed, which it would not if the text took part in a later
    // QString::arg call. The two accented letters take two UTF-8 bytes each.
    QTest::newRow("utf-8") << int(QtDebugMsg) << QString::fromUtf8("Pâté %1")
                           << QByteArray("Debug: P\xc3\xa2t\xc3\xa9 %1\n");
}

void TestLogging::generalLogLines()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(QByteArray, bytes);
    TempWorkingFolder folder;
    myMessageHandler(QtMsgType(type), QMessageLogContext(), message);
    QCOMPARE(folder.read(kGeneralLogFileName), bytes);
    // The second call shows that entries are appended: "Debug: abc\n" is 11 bytes, and the file
    // must then hold 22.
    myMessageHandler(QtMsgType(type), QMessageLogContext(), message);
    QCOMPARE(folder.read(kGeneralLogFileName), bytes + bytes);
}

void TestLogging::errorLogLines_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("debug") << int(QtDebugMsg) << QByteArray("Debug: x\r\n\n");
    QTest::newRow("critical") << int(QtCriticalMsg) << QByteArray("Critical: x\r\n\n");
    // Fatal can be a row here because logError returns; the general log's table has no such row,
    // since that handler ends the process.
    QTest::newRow("fatal") << int(QtFatalMsg) << QByteArray("Fatal: x\r\n\n");
    QTest::newRow("info") << int(QtInfoMsg) << QByteArray("\r\n\n");
}

void TestLogging::errorLogLines()
{
    QFETCH(int, type);
    QFETCH(QByteArray, bytes);
    TempWorkingFolder folder;
    logError(QtMsgType(type), QStringLiteral("x"));
    QCOMPARE(folder.read(kErrorLogFileName), bytes);
    QVERIFY(!QFile::exists(folder.filePath(kGeneralLogFileName)));
}

void TestLogging::installedHandlerReceivesQtMessages()
{
    TempWorkingFolder folder;
    QtMessageHandler previous = qInstallMessageHandler(myMessageHandler);
    qWarning("from qWarning");
    // Put back before the comparison, because a failing QCOMPARE returns at once and would leave
    // the handler installed for the tests that follow.
    qInstallMessageHandler(previous);
    QCOMPARE(folder.read(kGeneralLogFileName), QByteArray("Warning: from qWarning\n"));
}

void TestLogging::recreatesDeletedFile()
{
    TempWorkingFolder folder;
    logError(QtWarningMsg, QStringLiteral("one"));
    // The name must come back with the second entry alone. A file kept open between entries would
    // take "two" into the removed file instead.
    QVERIFY(QFile::remove(folder.filePath(kErrorLogFileName)));
    logError(QtWarningMsg, QStringLiteral("two"));
    QCOMPARE(folder.read(kErrorLogFileName), QByteArray("Warning: two\r\n\n"));
}

void TestLogging::unwritableFolderDropsEntrySilently()
{
    TempWorkingFolder folder;
    // Neither "missing" nor "deeper" exists. Both calls below must return normally and must not
    // create the folders.
    WorkingFolder::set(folder.filePath(QStringLiteral("missing/deeper")));
    myMessageHandler(QtDebugMsg, QMessageLogContext(), QStringLiteral("lost"));
    logError(QtDebugMsg, QStringLiteral("lost"));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("missing"))));
}

void TestLogging::concurrentEntriesStayWhole()
{
    TempWorkingFolder folder;
    const int perThread = 500;
    auto writer = [](char tag) {
        const QString text = QString(40, QLatin1Char(tag));
        for (int i = 0; i < perThread; ++i)
            myMessageHandler(QtDebugMsg, QMessageLogContext(), text);
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    a.join();
    b.join();
    const QList<QByteArray> lines = folder.read(kGeneralLogFileName).split('\n');
    // 1000 entries end in 1000 line feeds, so the split gives 1001 pieces, the last of them empty.
    QCOMPARE(lines.size(), 2 * perThread + 1);
    for (int i = 0; i < 2 * perThread; ++i)
        QVERIFY2(lines[i] == "Debug: " + QByteArray(40, 'a') || lines[i] == "Debug: " + QByteArray(40, 'b'),
                 lines[i].constData());
}

void TestLogging::fatalAbortsAfterWritingItsLine()
{
    TempWorkingFolder folder;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--fatal-child"), folder.path()});
    QVERIFY(child.waitForFinished(30000));
    // An abort ends the child by a signal, which QProcess reports as CrashExit; a plain return
    // from main would be NormalExit.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(folder.read(kGeneralLogFileName), QByteArray("Fatal: the end\n"));
}

void TestLogging::fatalInErrorLogDoesNotAbort()
{
    TempWorkingFolder folder;
    // Called in this very process, so an abort here would end the whole test run.
    errorMessageHandler(QtFatalMsg, QMessageLogContext(), QStringLiteral("still here"));
    QCOMPARE(folder.read(kErrorLogFileName), QByteArray("Fatal: still here\r\n\n"));
}

void TestLogging::logCap_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("truncated");
    QTest::newRow("one byte below") << qint64(99) << false;
    // The cap itself already counts as too large: with a cap of 100, 99 bytes stay and 100 are
    // dropped.
    QTest::newRow("exactly the cap") << qint64(100) << true;
    QTest::newRow("above") << qint64(150) << true;
}

void TestLogging::logCap()
{
    QFETCH(qint64, size);
    QFETCH(bool, truncated);
    TempWorkingFolder folder;
    QVERIFY(folder.write(kGeneralLogFileName, QByteArray(int(size), 'x')));
    QCOMPARE(capGeneralLog(100), truncated);
    QCOMPARE(QFileInfo(folder.filePath(kGeneralLogFileName)).size(), truncated ? 0 : size);
}

int main(int argc, char **argv)
{
    // The fatal test runs this binary again: the child logs a fatal message and
    // must abort after the line is on disk.
    if (argc == 3 && std::strcmp(argv[1], "--fatal-child") == 0) {
        QCoreApplication app(argc, argv);
        WorkingFolder::set(QString::fromLocal8Bit(argv[2]));
        qInstallMessageHandler(myMessageHandler);
        qFatal("the end");
        // Reached only if qFatal returns; the parent would then see a normal exit and fail its
        // check.
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestLogging test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logging.moc"
