/*
 * Runs registration synchronizations against a local lookup server and checks what they write to a
 * fake course, what they ask the instructor and how they end. init() builds a new server,
 * settings, downloader and sync object before every test and data row, and clears the course and
 * the matcher. A test then fills the course's clicker IDs and the server's replies, calls
 * runToEnd() and reads the results from the sync object, the course's writes and the matcher's
 * list of questions. Lookups and their replies need a running event loop, which runToEnd()
 * supplies while it waits.
 */
#include "registrationfixture.h"
#include "roster/clsregistrationdownload.h"
#include "roster/registrationsync.h"
#include "settings/tallyvoxsettings.h"
#include "support/sanitizerbuild.h"
#include "support/tempworkingfolder.h"

#include <QTranslator>
#include <QtTest>

// Outside any namespace: the resource's initialiser is a global function.
static void loadTranslations()
{
    // Makes the catalogues available under :/translations/. Qt needs this call when a resource is
    // linked in from a static library, and it has to come before the first load from that path.
    Q_INIT_RESOURCE(translations);
}

namespace {

// The end text as the English catalogue says it: "1 registration was updated".
QString updated(const QString &start, int count)
{
    // One is the only count with its own form, so 0 gives "0 registrations were updated."
    return start
           + (count == 1 ? QStringLiteral(" 1 registration was updated.")
                         : QStringLiteral(" %1 registrations were updated.").arg(count));
}

} // namespace

// A scripted instructor in the matching dialog.
class ScriptedMatcher : public IRegistrationMatcher
{
public:
    bool ignoreAll = false;
    QStringList answers; // student ID to pick, "" for Ignore, "*" for Ignore All
    QStringList shown;   // "clicker|student|last|first"

    bool isIgnoreAll() const override { return ignoreAll; }
    void clearIgnoreAll() override { ignoreAll = false; }
    bool askMatch(const QString &clickerID, const QString &registered, const QString &last,
                  const QString &first, QString *studentID) override
    {
        // Recorded before the answer is looked at, so ignored questions count in shown as well.
        shown << QStringList{clickerID, registered, last, first}.join('|');
        // When the script has run out, the null string counts as Ignore. A question that a test
        // did not expect therefore shows up as a wrong shown count.
        const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
        // "*" also ignores the current question. The flag stays set until clearIgnoreAll(), and
        // the caller has to consult isIgnoreAll() before it asks again.
        if (answer == "*")
            ignoreAll = true;
        // On false, studentID is left as the caller passed it.
        if (answer.isEmpty() || answer == "*")
            return false;
        *studentID = answer;
        return true;
    }
};

// Whole runs against the local lookup page, with a recorded course.
class TestRegistrationSync : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void countsTakeTheirPluralForm_data();
    void countsTakeTheirPluralForm();
    void matching_data();
    void matching();
    void ignoreAllLastsOneRun();
    void failuresAreCountedAndReported();
    void serviceThatStopsAnsweringEndsTheRun();
    void otherLengthsAreSkippedAndReported();
    void noVotersIsCompleteAtOnce();
    void missingRosterStartsNothing();
    void cancelStopsLookups();
    void failedWriteStopsTheRun();
    void longMobivoxRunDoesNotNest();

private:
    TempWorkingFolder m_work; // the logs go here
    bool runToEnd();
    std::unique_ptr<RegistrationServer> m_server;
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<ClsRegistrationDownload> m_download;
    FakeRegistrationCourse m_course;
    ScriptedMatcher m_matcher;
    // Declared after the downloader, course and matcher, whose addresses it is given, so it is
    // destroyed before them.
    std::unique_ptr<RegistrationSync> m_sync;
    QTranslator m_english;
};

void TestRegistrationSync::initTestCase()
{
    // The English catalogue, as the application loads it: it holds the plural forms.
    loadTranslations();
    // Loaded once for the whole class. Without it, "%n registrations" would keep its plural
    // wording for a count of 1, and the end texts compared below would differ.
    QVERIFY(m_english.load(QStringLiteral("TallyvoxLite_en"), QStringLiteral(":/translations/")));
    QCoreApplication::installTranslator(&m_english);
}

void TestRegistrationSync::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&m_english);
}

// "1 records were updated" and "1 registros" read wrong in both languages.
void TestRegistrationSync::countsTakeTheirPluralForm_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("English one") << "TallyvoxLite_en" << 1 << "Synchronization complete. 1 registration was updated.";
    QTest::newRow("English many") << "TallyvoxLite_en" << 12
                                  << "Synchronization complete. 12 registrations were updated.";
    QTest::newRow("Portuguese one") << "TallyvoxLite_pt_BR" << 1 << "Sincronização concluída. 1 cadastro foi atualizado.";
    QTest::newRow("Portuguese many") << "TallyvoxLite_pt_BR" << 12
                                     << "Sincronização concluída. 12 cadastros foram atualizados.";
}

void TestRegistrationSync::countsTakeTheirPluralForm()
{
    QFETCH(QString, catalogue);
    QFETCH(int, count);
    QFETCH(QString, text);
    QTranslator translator;
    QVERIFY(translator.load(catalogue, QStringLiteral(":/translations/")));
    // Qt searches the translator installed last first, so this catalogue is asked before the
    // English one from initTestCase().
    QCoreApplication::installTranslator(&translator);
    // The context and the source text are together the key into the catalogue, so both must stay
    // exactly as the application writes them. The count picks the plural form and replaces %n.
    const QString shown = QCoreApplication::translate("RegistrationSync", "Synchronization complete. %n registrations were updated.", nullptr, count);
    // The text is already built, so the translator can go before QCOMPARE, which leaves the
    // function at once when it fails.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(shown, text);
}

void TestRegistrationSync::init()
{
    m_server.reset(new RegistrationServer);
    m_settings.reset(new TallyvoxSettings);
    // Lookups go to this test's own server, so its request list shows what this run asked for.
    m_settings->setLMSWebAddress(m_server->lookupAddress());
    m_download.reset(new ClsRegistrationDownload(nullptr, m_settings.get(), nullptr));
    m_download->setRequestTimeout(5000);
    // The course and the matcher are reset by assignment and keep their addresses, which the new
    // sync object receives below.
    m_course = FakeRegistrationCourse();
    m_matcher = ScriptedMatcher();
    m_sync.reset(new RegistrationSync(m_download.get(), &m_course, &m_matcher));
}

bool TestRegistrationSync::runToEnd()
{
    // The spy must exist before start(), because a run without clicker IDs emits finished() inside
    // start().
    QSignalSpy finished(m_sync.get(), &RegistrationSync::finished);
    if (!m_sync->start())
        return false;
    // wait() looks only for a further emission, so a run that has already ended must be caught by
    // the isEmpty() check first. Otherwise it would sit out the whole limit of 30 seconds, times
    // the sanitizer factor, and report failure.
    return !finished.isEmpty() || finished.wait(30000 * sanitizerSlowdown());
}

void TestRegistrationSync::matching_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<int>("shown");

    // The first line fits by name and the second by student ID. Two students are called Nora
    // Halvik, so going by the name would have to ask. The expected write to nh1 without a question
    // shows that the second line was used.
    QTest::newRow("student ID wins over an earlier name match")
        << QByteArray(registrationLine("00001111", "Nora", "Halvik", "other")
                      + registrationLine("00001111", "X", "Y", "NH1"))
        << QStringList{} << QStringList{"00001111|nh1"} << 0;
    // Upper and lower case do not matter in names. matching() adds the ID al twice, as Åsa and as
    // Asa, and the expected result is still one write with no question.
    QTest::newRow("unique full name")
        << registrationLine("00001111", "asa", "LUND", "web42") << QStringList{} << QStringList{"00001111|al"} << 0;
    // nh1 and nh2 share the full name, so the instructor decides. The answer "NH2" is written as
    // "nh2", the form the course has.
    QTest::newRow("shared full name asks")
        << registrationLine("00001111", "Nora", "Halvik", "web42") << QStringList{"NH2"}
        << QStringList{"00001111|nh2"} << 1;
    // A first name alone is enough to ask but not to write. The empty answer means Ignore, so
    // there is one question and no write.
    QTest::newRow("first name only asks, Ignore writes nothing")
        << registrationLine("00001111", "Nora", "Zed", "web42") << QStringList{""} << QStringList{} << 1;
    QTest::newRow("nothing alike")
        << registrationLine("00001111", "Kim", "Zed", "web42") << QStringList{} << QStringList{} << 0;
    // "AL" and the stored "al" count as the same student, so nothing needs writing.
    QTest::newRow("already registered to the same student")
        << registrationLine("00002222", "Asa", "Lund", "AL") << QStringList{} << QStringList{} << 0;
    // 00002222 belongs to al at first. The student ID in the reply moves it to nh1 without a
    // question.
    QTest::newRow("registered to another student is replaced")
        << registrationLine("00002222", "Nora", "Halvik", "nh1") << QStringList{} << QStringList{"00002222|nh1"} << 0;
}

void TestRegistrationSync::matching()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, writes);
    QFETCH(int, shown);
    m_course.addStudent("Nora", "Halvik", "NH1");
    m_course.addStudent("Nora", "Halvik", "nh2");
    m_course.addStudent("Åsa", "Lund", "al");
    m_course.addStudent("Asa", "Lund", "al");
    m_course.data.clickerIDMap.insert("00002222", "al");
    // The "#" is not part of the ID: the lookup, the reply and the expected write use 00001111.
    m_course.data.clickerIDs << "#00001111";
    m_server->bodies.insert("00001111", reply);
    m_server->bodies.insert("00002222", reply);
    // The data tag picks the clicker: tags containing "registered" use 00002222, which already has
    // an owner, and the rest use 00001111. Renaming a row can therefore change what it tests.
    if (QByteArray(QTest::currentDataTag()).contains("registered"))
        m_course.data.clickerIDs = QStringList{"#00002222"};
    m_matcher.answers = answers;
    QVERIFY(runToEnd());
    QStringList got;
    for (const auto &w : m_course.writes)
        got << w.first + '|' + w.second;
    QCOMPARE(got, writes);
    QCOMPARE(m_matcher.shown.size(), shown);
    QCOMPARE(m_sync->updatedCount(), writes.size());
    QVERIFY(m_sync->isFinished());
    QVERIFY(m_sync->failureText().isEmpty());
    QCOMPARE(m_sync->endText(), updated(QStringLiteral("Synchronization complete."), writes.size()));
}

void TestRegistrationSync::ignoreAllLastsOneRun()
{
    m_course.addStudent("Nora", "Halvik", "nh1");
    m_course.addStudent("Nora", "Halvik", "nh2");
    // All three clickers get the ambiguous name, so each would raise a question if nothing were
    // ignored.
    m_course.data.clickerIDs = QStringList{"00000001", "00000002", "00000003"};
    for (const QString &id : m_course.data.clickerIDs)
        m_server->bodies.insert(id, registrationLine(id, "Nora", "Halvik", "web"));
    // The first question is answered with Ignore All, and the other two clickers must then pass
    // without one.
    m_matcher.answers = QStringList{"*"};
    QVERIFY(runToEnd());
    QCOMPARE(m_matcher.shown.size(), 1);
    QVERIFY(m_course.writes.isEmpty());
    m_matcher.answers = QStringList{"", "", ""};
    QVERIFY(runToEnd());
    // shown is not cleared between the runs: one question from the first run and three from the
    // second make 4. The second run asks again, so it must have dropped the flag the first one
    // left set.
    QCOMPARE(m_matcher.shown.size(), 4);
}

void TestRegistrationSync::failuresAreCountedAndReported()
{
    m_course.addStudent("Nora", "Halvik", "nh");
    for (int i = 0; i < 500; ++i) {
        const QString id = QString("%1").arg(i, 8, 10, QLatin1Char('0'));
        m_course.data.clickerIDs << id;
        // Fails 7, 132, 257 and 382, four lookups with successes between them, so failures never
        // come in a row and the run goes on to the end.
        if (i % 125 == 7)
            m_server->failing.insert(id);
    }
    m_server->bodies.insert("00000010", registrationLine("00000010", "Nora", "Halvik", "NH"));
    QVERIFY(runToEnd());
    QCOMPARE(m_sync->handledCount(), 500);
    QCOMPARE(m_sync->failedIDs(), (QStringList{"00000007", "00000132", "00000257", "00000382"}));
    // Failed lookups do not make the run unfinished. They change the end text to "finished with
    // errors" and fill failureText().
    QVERIFY(m_sync->isFinished());
    QCOMPARE(m_sync->updatedCount(), 1);
    QCOMPARE(m_sync->endText(), QStringLiteral("Synchronization finished with errors. 1 registration was updated."));
    QVERIFY(m_sync->failureText().contains("Failed to get student registration for 4 of 500 Tallyvox IDs"));
    QVERIFY(m_sync->shouldReloadGradebook());
}

void TestRegistrationSync::serviceThatStopsAnsweringEndsTheRun()
{
    for (int i = 0; i < 20; ++i) {
        const QString id = QString("%1").arg(i, 8, 10, QLatin1Char('0'));
        m_course.data.clickerIDs << id;
        // The first two lookups succeed and the other 18 fail, so the run of failures begins at
        // the third ID. maxFailuresInARow has to stay below 18 for the stop to come before the
        // list ends.
        if (i >= 2)
            m_server->failing.insert(id);
    }
    QVERIFY(runToEnd());
    QCOMPARE(m_sync->handledCount(), 2 + RegistrationSync::maxFailuresInARow);
    QVERIFY(!m_sync->isFinished());
    QVERIFY(m_sync->failureText().contains("so the synchronization stopped"));
    QVERIFY(!m_sync->shouldReloadGradebook());
}

void TestRegistrationSync::otherLengthsAreSkippedAndReported()
{
    m_course.addStudent("Nora", "Halvik", "nh");
    // The first ID has nine digits after the "#". It is reported as skipped, not failed, so the
    // run still counts as finished and the second ID is written.
    m_course.data.clickerIDs = QStringList{"#123456789", "00000001"};
    m_server->bodies.insert("00000001", registrationLine("00000001", "Nora", "Halvik", "nh"));
    QVERIFY(runToEnd());
    QCOMPARE(m_sync->skippedIDs(), QStringList{"123456789"});
    QCOMPARE(m_course.writes.size(), 1);
    QVERIFY(m_sync->isFinished());
    QVERIFY(m_sync->failureText().contains("were skipped: 123456789"));
}

void TestRegistrationSync::noVotersIsCompleteAtOnce()
{
    QSignalSpy finished(m_sync.get(), &RegistrationSync::finished);
    QVERIFY(m_sync->start());
    // Checked without waiting: the signal must already have come from inside start().
    QCOMPARE(finished.size(), 1);
    QVERIFY(m_sync->isFinished());
    QCOMPARE(m_sync->endText(), QStringLiteral("Synchronization complete. 0 registrations were updated."));
    QVERIFY(m_server->server.requests().isEmpty());
}

void TestRegistrationSync::missingRosterStartsNothing()
{
    m_course.rosterFound = false;
    m_course.data.clickerIDs << "00000001";
    QVERIFY(!m_sync->start());
    // Runs the event loop for a moment, so that a lookup started by mistake would have time to
    // reach the server before the check.
    QTest::qWait(50);
    QVERIFY(m_server->server.requests().isEmpty());
}

void TestRegistrationSync::cancelStopsLookups()
{
    for (int i = 0; i < 50; ++i)
        m_course.data.clickerIDs << QString("%1").arg(i, 8, 10, QLatin1Char('0'));
    QSignalSpy progress(m_sync.get(), &RegistrationSync::progressChanged);
    QVERIFY(m_sync->start());
    // Cancels in the middle of the run, after at least three progress signals and with most of the
    // 50 IDs still to go.
    QTRY_VERIFY(progress.size() >= 3);
    m_sync->cancel();
    // Taken after cancel(). The same number 200 ms later shows that a late reply is no longer
    // counted.
    const int handled = m_sync->handledCount();
    QTest::qWait(200);
    QCOMPARE(m_sync->handledCount(), handled);
    // The lookup in flight may still reach the server; none after it.
    QVERIFY(m_server->server.requests().size() <= handled + 1);
    QVERIFY(!m_sync->isRunning());
    QVERIFY(!m_sync->isFinished());
}

void TestRegistrationSync::failedWriteStopsTheRun()
{
    m_course.addStudent("Nora", "Halvik", "nh");
    m_course.diskFull = true;
    m_course.data.clickerIDs = QStringList{"00000001", "00000002"};
    m_server->bodies.insert("00000001", registrationLine("00000001", "Nora", "Halvik", "nh"));
    QVERIFY(runToEnd());
    // The write for the first ID fails and ends the run, so the second ID is not handled and the
    // count stays at 1.
    QCOMPARE(m_sync->handledCount(), 1);
    QVERIFY(m_sync->failureText().startsWith("Error writing to disk"));
    QCOMPARE(m_sync->updatedCount(), 0);
}

void TestRegistrationSync::longMobivoxRunDoesNotNest()
{
    m_course.addStudent("Nora", "Halvik", "nh");
    // Twelve upper-case hexadecimal digits, so 10 becomes "00000000000A". IDs of this length go to
    // the lookup function set below instead of the web page.
    for (int i = 0; i < 5000; ++i)
        m_course.data.clickerIDs << QString("%1").arg(i, 12, 16, QLatin1Char('0')).toUpper();
    // Answers at once, without the event loop. If each lookup were started from inside the end of
    // the one before, 5000 of them would pile up on the stack.
    m_download->setMobivoxLookup([](const QString &, QString &student, QString &last, QString &first, QString &) {
        student = "nh";
        last = "Halvik";
        first = "Nora";
        return true;
    });
    QVERIFY(runToEnd());
    QCOMPARE(m_sync->handledCount(), 5000);
    QCOMPARE(m_course.writes.size(), 5000);
}

// No widgets are needed, but the QCoreApplication made here provides the event loop for the
// network.
QTEST_GUILESS_MAIN(TestRegistrationSync)
#include "tst_registrationsync.moc"
