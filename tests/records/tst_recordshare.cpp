// Two programs on one course folder, as two computers on a share: one stores
// the names of unnamed records (the gradebook's first open) while the other
// edits the same records or deletes sessions, each in a process of its own
// (recordsharehelper) through the program's own code. Whatever the order
// their rewrites meet in, every change either program was told was stored is
// in the record, no deleted session comes back, and every record reads whole.
// TALLYVOX_SHARE_RUNS sets the runs per case (default 5).

#include "records/clssession.h"
#include "records/sessionrecord.h"
#include "support/fixturecourse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const int kRecords = 40;

// The fixture course's readable records, unnamed, as the releases before the
// names were stored left them.
QList<QByteArray> unnamedFixtures()
{
    QList<QByteArray> records;
    for (const char *name : {"L2601121000.xml", "L2601191000.xml", "L2601261000.xml"}) {
        QFile file(FixtureCourse::sourcePath() + QStringLiteral("/SessionData/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        records << file.readAll().replace("ssnn=\"Review\"", "ssnn=\"\"");
    }
    return records;
}

// The record of that name in the folder, or its deleted ("x") file.
QString recordOf(const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name;
    return QFileInfo::exists(path) ? path : folder + QStringLiteral("/x") + name;
}

} // namespace

class TestRecordShare : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void changesOfBothProgramsAreKept_data();
    void changesOfBothProgramsAreKept();

private:
    QList<QByteArray> m_fixtures;
    int m_runs = 5;
};

void TestRecordShare::initTestCase()
{
    m_fixtures = unnamedFixtures();
    QCOMPARE(m_fixtures.size(), 3);
    bool ok = false;
    const int runs = qEnvironmentVariableIntValue("TALLYVOX_SHARE_RUNS", &ok);
    if (ok && runs > 0)
        m_runs = runs;
}

void TestRecordShare::changesOfBothProgramsAreKept_data()
{
    // The first program stores names, or edits too (two teachers reviewing).
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("edits");
    QTest::newRow("question deletions") << "names" << "questions";
    QTest::newRow("point edits") << "names" << "points";
    QTest::newRow("session deletions") << "names" << "sessions";
    QTest::newRow("remotes removed") << "names" << "clickers";
    QTest::newRow("answers cut") << "names" << "sigfigs";
    QTest::newRow("answers cut and remotes removed") << "sigfigs" << "clickers";
}

void TestRecordShare::changesOfBothProgramsAreKept()
{
    QFETCH(QString, first);
    QFETCH(QString, edits);
    int failedRuns = 0;
    QStringList faults;
    for (int run = 0; run < m_runs; ++run) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A user's course folder, some copies named as a file manager names
        // them; no name a share or a stick would refuse.
        const QString folder = dir.filePath(QStringLiteral("Bio, 2026 (1)/SessionData"));
        QVERIFY(QDir().mkpath(folder));
        for (int k = 0; k < kRecords; ++k) {
            const QString name = QStringLiteral("L26011210%1%2.xml")
                                     .arg(k, 2, 10, QLatin1Char('0'))
                                     .arg(k % 4 == 3 ? QStringLiteral(" (1)") : QString());
            QFile file(folder + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(m_fixtures.at(k % 3)) > 0);
        }
        QProcess namer;
        QProcess editor;
        namer.start(QStringLiteral(RECORD_SHARE_HELPER), {folder, first});
        editor.start(QStringLiteral(RECORD_SHARE_HELPER), {folder, edits});
        // Both started and holding their lists of records, then off together.
        for (QProcess *helper : {&namer, &editor}) {
            while (!helper->canReadLine())
                QVERIFY(helper->waitForReadyRead(30000));
            QCOMPARE(helper->readLine(), QByteArray("ready\n"));
        }
        namer.write("go\n");
        editor.write("go\n");
        QVERIFY(namer.waitForBytesWritten(5000));
        QVERIFY(editor.waitForBytesWritten(5000));
        QVERIFY(namer.waitForFinished(30000));
        QVERIFY(editor.waitForFinished(30000));
        QCOMPARE(namer.exitCode(), 0);
        QCOMPARE(editor.exitCode(), 0);

        QStringList lost;
        const auto expect = [&lost](bool held, const QString &what) {
            if (!held)
                lost << what;
        };
        // Every record whole, once: under its name or deleted, never both.
        const QStringList files = QDir(folder).entryList(QDir::Files);
        expect(files.size() == kRecords, QStringLiteral("%1 files for %2 records").arg(files.size()).arg(kRecords));
        for (const QString &file : files)
            expect(SessionRecord::read(folder + QLatin1Char('/') + file).loaded, file + QStringLiteral(" not whole"));
        QSet<QString> deleted;
        const QByteArray namerOutput = namer.readAllStandardOutput();
        QByteArray edited = editor.readAllStandardOutput();
        if (first != QLatin1String("names"))
            edited += namerOutput;
        for (const QByteArray &line : edited.split('\n')) {
            const QStringList field = QString::fromUtf8(line).split(QLatin1Char('\t'));
            if (field.size() < 3)
                continue;
            const QString file = field.at(1);
            expect(field.last() == QLatin1String("1"), file + QStringLiteral(": the edit was refused"));
            if (field.at(0) == QLatin1String("S")) {
                deleted << file;
                expect(!QFileInfo::exists(folder + QLatin1Char('/') + file), file + QStringLiteral(" came back"));
                continue;
            }
            const int idx = field.at(2).toInt();
            clsSession session(1, recordOf(folder, file), folder, file);
            const SessionRecord record = SessionRecord::read(recordOf(folder, file));
            if (field.at(0) == QLatin1String("C")) {
                bool left = false;
                for (const SessionRecord::Question &question : record.questions) {
                    for (const SessionRecord::Vote &vote : question.votes)
                        left = left || record.text(vote.id) == field.at(2);
                }
                expect(!left, file + QStringLiteral(": removed remote back"));
            } else if (field.at(0) == QLatin1String("G")) {
                bool cut = false;
                for (const SessionRecord::Question &question : record.questions)
                    cut = cut || (question.idx == idx && question.sig == field.at(3));
                expect(cut, file + QStringLiteral(": cut of the answers lost"));
            } else if (field.at(0) == QLatin1String("Q")) {
                expect(session.isQuestionDeleted(idx), file + QStringLiteral(": question deletion lost"));
            } else {
                const double points = QLocale::c().toDouble(field.at(3));
                expect(qFuzzyCompare(session.pointsOfAnswer(idx, QStringLiteral("b")), points),
                       file + QStringLiteral(": point edit lost"));
            }
        }
        int names = first == QLatin1String("names") ? 0 : kRecords;
        for (const QByteArray &line : namerOutput.split('\n')) {
            const QStringList field = QString::fromUtf8(line).split(QLatin1Char('\t'));
            if (field.size() != 4 || field.at(0) != QLatin1String("N"))
                continue;
            ++names;
            const QString file = field.at(1);
            const auto result = clsSession::NameStore(field.at(3).toInt());
            // Only a session deleted meanwhile keeps no name.
            expect(result == clsSession::NameStore::Stored || deleted.contains(file),
                   file + QStringLiteral(": the name was not stored"));
            if (result == clsSession::NameStore::Stored)
                expect(SessionRecord::read(recordOf(folder, file)).sessionName == field.at(2),
                       file + QStringLiteral(": stored name lost"));
        }
        QCOMPARE(names, kRecords);
        if (!lost.isEmpty()) {
            ++failedRuns;
            QFile log(QFileInfo(folder).absolutePath() + QStringLiteral("/errorlog.txt"));
            const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.read(2000)) : QString();
            faults << QStringLiteral("run %1: %2 (log: %3)").arg(run + 1).arg(lost.join(QStringLiteral("; ")), logged);
        }
    }
    if (failedRuns > 0)
        QFAIL(qPrintable(QStringLiteral("%1 of %2 runs lost a change: %3")
                             .arg(failedRuns)
                             .arg(m_runs)
                             .arg(faults.join(QStringLiteral(" | ")))));
}

QTEST_GUILESS_MAIN(TestRecordShare)
#include "tst_recordshare.moc"
