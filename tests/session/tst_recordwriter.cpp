#include "foundation/savefile.h"
#include "records/clssession.h"
#include "records/recordroot.h"
#include "records/sessionrecord.h"
#include "session/recordwriter.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QScopeGuard>
#include <QTextCodec>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

// The background writer of session records: one write at a time, in order,
// the newest text of a record winning, failures reported once.
class TestRecordWriter : public QObject
{
    Q_OBJECT
private slots:
    void writesOneAtATimeAndTheNewestTextWins();
    void copyGetsTheSameText();
    void failureIsReportedOnceOnTheMainThread();
    void failureIsReturnedToTheOneWhoWaits();
    void destructionFinishesQueuedWrites();
    void writeDuringANameStoreLosesNeither();
    void nameInTheFileIsKept_data();
    void nameInTheFileIsKept();
    void nameInARecordAwayForAMomentIsKept();
};

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

void TestRecordWriter::writesOneAtATimeAndTheNewestTextWins()
{
    TempWorkingFolder folder;
    const QString a = folder.filePath(QStringLiteral("a.xml"));
    const QString b = folder.filePath(QStringLiteral("b.xml"));
    RecordWriter writer;
    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0};
    QStringList order; // only touched by the writer's thread, read after waiting
    auto text = [&](const QString &name, int n) {
        return [&, name, n] {
            const int now = ++inFlight;
            mostInFlight = std::max(mostInFlight.load(), now);
            order << QStringLiteral("%1%2").arg(name).arg(n);
            std::this_thread::sleep_for(std::chrono::milliseconds(2)); // a slow disk
            --inFlight;
            return QStringLiteral("%1 %2").arg(name).arg(n).toUtf8();
        };
    };
    for (int n = 1; n <= 20; ++n) {
        writer.write(a, QString(), text(QStringLiteral("a"), n));
        writer.write(b, QString(), text(QStringLiteral("b"), n));
    }
    QVERIFY(writer.waitForWrites().isEmpty());
    QCOMPARE(mostInFlight.load(), 1);
    QCOMPARE(readAll(a), QByteArray("a 20"));
    QCOMPARE(readAll(b), QByteArray("b 20"));
    // Waiting writes were replaced, never reordered: each record's texts
    // were made in the order asked, and both records took turns, so the two
    // newest came last (which of them last depends on when the writer's
    // thread first woke).
    QVERIFY(order.size() <= 40);
    QVERIFY(order.size() >= 2);
    QCOMPARE((QSet<QString>{order.at(order.size() - 2), order.last()}),
             (QSet<QString>{QStringLiteral("a20"), QStringLiteral("b20")}));
    for (const QChar record : {QLatin1Char('a'), QLatin1Char('b')}) {
        int last = 0;
        for (const QString &made : qAsConst(order)) {
            if (!made.startsWith(record))
                continue;
            const int n = made.mid(1).toInt();
            QVERIFY(n > last);
            last = n;
        }
        QCOMPARE(last, 20);
    }
}

void TestRecordWriter::copyGetsTheSameText()
{
    TempWorkingFolder folder;
    const QString record = folder.filePath(QStringLiteral("L1.xml"));
    const QString copy = folder.filePath(QStringLiteral("L1.xraw"));
    RecordWriter writer;
    writer.write(record, copy, [] { return QByteArray("<ssn/>\n"); });
    QVERIFY(writer.waitForWrites().isEmpty());
    QCOMPARE(readAll(record), QByteArray("<ssn/>\n"));
    QCOMPARE(readAll(copy), QByteArray("<ssn/>\n"));
}

void TestRecordWriter::failureIsReportedOnceOnTheMainThread()
{
    TempWorkingFolder folder;
    const QString missing = folder.filePath(QStringLiteral("no such folder/L1.xml"));
    RecordWriter writer;
    QList<QThread *> threads;
    QStringList paths;
    connect(&writer, &RecordWriter::writeFailed, this, [&](const QString &path) {
        paths << path;
        threads << QThread::currentThread();
    });
    writer.write(missing, QString(), [] { return QByteArray("x"); });
    QTRY_COMPARE(paths, QStringList{missing});
    QCOMPARE(threads.first(), QThread::currentThread());
    QVERIFY(writer.waitForWrites().isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(paths.size(), 1);
}

void TestRecordWriter::failureIsReturnedToTheOneWhoWaits()
{
    TempWorkingFolder folder;
    const QString record = folder.filePath(QStringLiteral("L1.xml"));
    const QString missingCopy = folder.filePath(QStringLiteral("no such folder/L1.xraw"));
    RecordWriter writer;
    QSignalSpy failed(&writer, &RecordWriter::writeFailed);
    writer.write(record, missingCopy, [] { return QByteArray("x"); });
    QCOMPARE(writer.waitForWrites(), QStringList{missingCopy});
    QCoreApplication::processEvents();
    QCOMPARE(failed.size(), 0);
}

void TestRecordWriter::destructionFinishesQueuedWrites()
{
    TempWorkingFolder folder;
    const QString record = folder.filePath(QStringLiteral("L1.xml"));
    {
        RecordWriter writer;
        writer.write(record, QString(), [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return QByteArray("last");
        });
    }
    QCOMPARE(readAll(record), QByteArray("last"));
}

// The gradebook stores a name into a record that holds none, under the
// records' lock from its reading to its saving. A class session's write of
// that record asked for meanwhile waits for the store, then keeps its name:
// neither replaces the other.
void TestRecordWriter::writeDuringANameStoreLosesNeither()
{
    TempWorkingFolder folder;
    const QString course = QStringLiteral("Classes/Bio, \"Mo\" (1)/SessionData");
    QVERIFY(QDir(folder.path()).mkpath(course));
    const QString record = folder.filePath(course + QStringLiteral("/L2509011000.xml"));
    const QByteArray first = " <p qn=\"=Frage 1, &quot;a&quot;\" idx=\"1\" qType=\"MC\" cans=\"A\"/>\n";
    const QByteArray second = " <p qn=\"Frage 2\" idx=\"2\" qType=\"MC\" cans=\"B\"/>\n";
    QVERIFY(folder.write(course + QStringLiteral("/L2509011000.xml"),
                         "<ssn ssnn=\"\" part=\"1\">\n" + first + "</ssn>\n"));

    std::promise<void> storeRead;
    std::promise<void> textMade;
    std::shared_future<void> made = textMade.get_future().share();
    bool stored = false;
    // A name store part way: the record read, its named text not yet saved.
    std::thread store([&] {
        QMutexLocker lock(&clsSession::recordWrites());
        QFile file(record);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        storeRead.set_value();
        made.wait();
        QByteArray named;
        stored = RecordRoot::setBlank(bytes, QStringLiteral("ssnn"), QStringLiteral("Session 1"), &named)
                     == RecordRoot::Result::Set
                 && SaveFile::write(record, named);
    });
    storeRead.get_future().wait();
    RecordWriter writer;
    writer.write(record, QString(), [&] {
        textMade.set_value();
        return "<ssn ssnn=\"\" part=\"1\">\n" + first + second + "</ssn>\n";
    });
    QVERIFY(writer.waitForWrites().isEmpty());
    store.join();
    QVERIFY(stored);

    const SessionRecord after = SessionRecord::read(record);
    QVERIFY2(after.loaded, qPrintable(after.error));
    QCOMPARE(after.sessionName, QStringLiteral("Session 1"));
    QCOMPARE(after.questions.size(), 2);
}

void TestRecordWriter::nameInTheFileIsKept_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text"); // the class session's
    QTest::addColumn<QString>("name");    // the record's after the write
    const QByteArray question = " <p qn=\"Frage\" idx=\"1\" qType=\"MC\" cans=\"A\"/>\n";
    const QByteArray unnamed = "<ssn part=\"1\">\n" + question + "</ssn>\n";
    const auto utf16 = [](const QString &text) {
        QTextCodec::ConverterState noMark(QTextCodec::IgnoreHeader);
        return "\xFF\xFE" + QTextCodec::codecForName("UTF-16LE")->fromUnicode(text.constData(), text.size(), &noMark);
    };
    QTest::newRow("plain") << QByteArray("<ssn ssnn=\"Session 3\" part=\"1\"/>") << unnamed << "Session 3";
    QTest::newRow("references") << QByteArray("<ssn part=\"1\" ssnn=\"=Bio &amp; Chem, &quot;A&quot;\"/>") << unnamed
                                << "=Bio & Chem, \"A\"";
    QTest::newRow("a line break") << QByteArray("<ssn ssnn=\"Lab&#10;3\"/>") << unnamed << "Lab\n3";
    QTest::newRow("past 64 KB") << "<!--" + QByteArray(70 * 1024, 'x') + "-->\n<ssn ssnn=\"Bio &amp; Chem\"/>"
                                << unnamed << "Bio & Chem";
    QTest::newRow("ISO-8859-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<ssn ssnn=\"Caf\xe9\"/>")
                                << unnamed << QString::fromUtf8("Caf\u00e9");
    QTest::newRow("UTF-16 with a mark") << utf16(QString::fromUtf8("<ssn ssnn=\"Caf\u00e9 &amp; 'B'\"/>\r\n")) << unnamed
                                        << QString::fromUtf8("Caf\u00e9 & 'B'");
    // Cut short by another tool after its root: its name is still its own.
    QTest::newRow("cut after the root") << "<ssn ssnn=\"Bio &amp; Chem\" part=\"1\">\n" + question + " <p idx=\"2\" q"
                                        << unnamed << "Bio & Chem";
    QTest::newRow("blank") << QByteArray("<ssn ssnn=\" \"/>") << unnamed << "";
    QTest::newRow("the session's own") << QByteArray("<ssn ssnn=\"Other &amp; Co\"/>")
                                       << "<ssn ssnn=\"Own &amp; Co\" part=\"1\">\n" + question + "</ssn>\n"
                                       << "Own & Co";
}

// A class session writes its record without a name, or with the one its
// resume read: the name the file holds meanwhile, however written, stays
// unless the session has its own.
void TestRecordWriter::nameInTheFileIsKept()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, text);
    QFETCH(QString, name);
    TempWorkingFolder folder;
    QVERIFY(folder.write(QStringLiteral("L2509011000.xml"), file));
    const QString record = folder.filePath(QStringLiteral("L2509011000.xml"));
    QString error;
    QCOMPARE(clsSession::writeClassSessionRecord(record, QString(), text, &error), QString());
    const SessionRecord after = SessionRecord::read(record);
    QVERIFY2(after.loaded, qPrintable(after.error));
    QCOMPARE(after.sessionName.trimmed().isEmpty() ? QString() : after.sessionName, name);
    QCOMPARE(after.questions.size(), 1);
}

// On a FUSE mount the record is missing for the moment another program
// replaces it: a class session's write then could not read the name the
// gradebook had stored, and wrote the record without it.
void TestRecordWriter::nameInARecordAwayForAMomentIsKept()
{
    if (!qEnvironmentVariableIsSet("TALLYVOX_TEST_SHARE_PRELOADED"))
        QSKIP("runs with the share's quirks preloaded (tst_recordwriter_away)");
    const auto back = qScopeGuard([] { qunsetenv("TALLYVOX_TEST_SHARE_AWAY"); });
    TempWorkingFolder folder;
    QVERIFY(folder.write(QStringLiteral("L2509011000.xml"), "<ssn ssnn=\"Week 1\"/>"));
    const QString record = folder.filePath(QStringLiteral("L2509011000.xml"));
    qputenv("TALLYVOX_TEST_SHARE_AWAY", QFile::encodeName(record));
    QString error;
    QCOMPARE(clsSession::writeClassSessionRecord(record, QString(), "<ssn ssnn=\"\" part=\"1\"/>\n", &error),
             QString());
    QCOMPARE(SessionRecord::read(record).sessionName, QStringLiteral("Week 1"));
}

QTEST_GUILESS_MAIN(TestRecordWriter)
#include "tst_recordwriter.moc"
