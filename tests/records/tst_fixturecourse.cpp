/*
 * Loads a small course from disk through clsLectures and compares its session, remote and course
 * figures with hand-worked values. The tests build a fresh clsLectures on a course folder and call
 * loadSessions() before asking for figures, so nothing computed carries over between them. The
 * expected numbers depend on each other: the per-remote totals add up to the session averages, and
 * those sums to the course total of 52.0. A changed point value therefore has to be followed
 * through several tables. One test edits a session file and loads the result; another sets the
 * loaded scores against the raw record.
 */
#include "records/clslectures.h"
#include "records/clssession.h"
#include "records/sessionrecord.h"
#include "support/fixturecourse.h"

#include <QFile>
#include <QLocale>
#include <QtTest>

#include <algorithm>
#include <cmath>

// The figures of the shared fixture course. Other subsystems' tests rely on
// them: change them only together with the course.
class TestFixtureCourse : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void filesOfTheCourse();
    void sessionsNewestFirst();
    void sessionFigures_data();
    void sessionFigures();
    void remoteFigures_data();
    void remoteFigures();
    void courseTotalsAndAverages();
    void perQuestionPointsAddUpToPerformance_data();
    void perQuestionPointsAddUpToPerformance();
    void sameFiguresInPortuguese();
    void anonymousAnswersEarnWhatTheWriterCredited();

private:
    // Lives as long as the test object and is shared by the tests, so they must only read from it.
    // A file changed here would shift the figures of every test that runs later.
    FixtureCourse m_course;
};

void TestFixtureCourse::initTestCase()
{
    // A failure in initTestCase() makes QtTest skip the test functions, so an unusable course is
    // reported once here and not as a string of wrong figures.
    QVERIFY(m_course.isValid());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFixtureCourse::cleanup()
{
    // QtTest calls this after each test function and each data row, also when a QCOMPARE has
    // returned early. That is why sameFiguresInPortuguese() can change the default locale without
    // restoring it itself.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFixtureCourse::filesOfTheCourse()
{
    QFile roster(m_course.coursePath() + QStringLiteral("/roster.txt"));
    QVERIFY(roster.open(QIODevice::ReadOnly));
    QCOMPARE(roster.readAll().count('\n'), 6);
    QFile remotes(m_course.sessionDataFile(QStringLiteral("RemoteID.csv")));
    QVERIFY(remotes.open(QIODevice::ReadOnly));
    // The file is opened without QIODevice::Text, so the bytes are compared as stored: a CRLF line
    // end after the name would fail here.
    QVERIFY(remotes.readAll().contains("\"#0000000A\",\"nhalvik\"\n"));
}

void TestFixtureCourse::sessionsNewestFirst()
{
    clsLectures lectures(m_course.coursePath());
    QCOMPARE(lectures.numOfSessionFiles(), 4);
    QVERIFY(lectures.loadSessions());
    QStringList names;
    QStringList shown;
    QList<bool> loaded;
    for (clsSession *session : lectures.sessionList) {
        names << session->fileName;
        shown << session->getSessionName();
        loaded << session->isLoaded();
    }
    // The position in this list is what sessionFigures_data() uses as its "position" column, so a
    // new session file in the course shifts those rows.
    QCOMPARE(names, (QStringList{"L2602021000.xml", "L2601261000.xml", "L2601191000.xml", "L2601121000.xml"}));
    QCOMPARE(shown, (QStringList{"Session 4", "Review", "Session 2", "Session 1"}));
    // The newest file cannot be loaded, yet loadSessions() returns true and the session keeps its
    // place and its name "Session 4". Code that walks sessionList has to expect such an entry.
    QCOMPARE(loaded, (QList<bool>{false, true, true, true}));
}

void TestFixtureCourse::sessionFigures_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("polls");
    QTest::addColumn<int>("students");
    QTest::addColumn<double>("pointsPossible");
    QTest::addColumn<double>("performance");
    QTest::addColumn<double>("participation");
    QTest::addColumn<double>("average");
    QTest::addColumn<QString>("requirement");
    // The unloaded session answers with zeros and an empty requirement.
    QTest::newRow("corrupt") << 0 << 0 << 0 << 0.0 << 0.0 << 0.0 << 0.0 << "";
    // The averages are written as sum over students so they can be checked against
    // remoteFigures_data(): here 5.0 + 5.0 + 2.0 + 3.5 = 15.5 for four remotes. Points possible
    // are performance plus participation, 4.0 + 1.0.
    QTest::newRow("hand-made") << 1 << 2 << 4 << 5.0 << 4.0 << 1.0 << 15.5 / 4 << "at least one question";
    QTest::newRow("capped") << 2 << 3 << 5 << 3.5 << 2.5 << 1.0 << 14.5 / 5 << "at least one question";
    // The anonymous poll counts only its any-answer points.
    QTest::newRow("first") << 3 << 4 << 5 << 7.0 << 5.0 << 2.0 << 22.0 / 5 << "at least 50% of the questions";
}

void TestFixtureCourse::sessionFigures()
{
    QFETCH(int, position);
    QFETCH(int, polls);
    QFETCH(int, students);
    QFETCH(double, pointsPossible);
    QFETCH(double, performance);
    QFETCH(double, participation);
    QFETCH(double, average);
    QFETCH(QString, requirement);
    clsLectures lectures(m_course.coursePath());
    QVERIFY(lectures.loadSessions());
    const clsSession *session = lectures.sessionList.at(position);
    QCOMPARE(session->getPollCount(), polls);
    QCOMPARE(session->numberOfStudents(), students);
    QCOMPARE(session->getPointsPossible(), pointsPossible);
    QCOMPARE(session->getPerformancePoints(), performance);
    QCOMPARE(session->getParticipationPoints(), participation);
    QCOMPARE(session->getSessionAverage(), average);
    // The corrupt session has 0 points possible, and dividing by that would give NaN; its
    // percentage is expected to be 0. For the hand-made session it is 3.875 / 5.0 * 100 = 77.5.
    QCOMPARE(session->getSessionPercentage(), pointsPossible > 0 ? average / pointsPossible * 100 : 0.0);
    QCOMPARE(session->getParticipationRequirementSetting(), requirement);
}

void TestFixtureCourse::remoteFigures_data()
{
    // The ids come with and without "#" and once in lower case, so the rows also check that the
    // lookups accept these spellings of one remote.
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QList<double>>("totals");       // per session, oldest first
    QTest::addColumn<double>("courseTotal");
    QTest::addColumn<double>("performanceTotal");
    QTest::addColumn<double>("participationTotal");
    // nhalvik's remote: every session; the anonymous answer earns its 0.5.
    QTest::newRow("0000000A") << "0000000A" << QList<double>{7.0, 3.5, 5.0} << 15.5 << 11.5 << 4.0;
    QTest::newRow("0000000B") << "0000000B" << QList<double>{5.5, 3.0, 5.0} << 13.5 << 9.5 << 4.0;
    QTest::newRow("0000000C") << "0000000C" << QList<double>{4.0, 2.0, 2.0} << 8.0 << 4.0 << 4.0;
    // Lent to dpark in the first session only.
    QTest::newRow("0000000D") << "0000000D" << QList<double>{5.0, 0.0, 0.0} << 5.0 << 3.0 << 2.0;
    // Only a deleted question's answer in the hand-made session: one answer left.
    QTest::newRow("0000000E") << "#0000000E" << QList<double>{0.0, 3.5, 3.5} << 7.0 << 5.0 << 2.0;
    // Registered to no one; too few answers for participation in the first.
    QTest::newRow("1A2B3C4D") << "1a2b3c4d" << QList<double>{0.5, 2.5, 0.0} << 3.0 << 2.0 << 1.0;
    // An id that occurs in no session gets zeros throughout, not an error.
    QTest::newRow("never voted") << "1234567890AB" << QList<double>{0.0, 0.0, 0.0} << 0.0 << 0.0 << 0.0;
}

void TestFixtureCourse::remoteFigures()
{
    QFETCH(QString, remote);
    QFETCH(QList<double>, totals);
    QFETCH(double, courseTotal);
    QFETCH(double, performanceTotal);
    QFETCH(double, participationTotal);
    clsLectures lectures(m_course.coursePath());
    QVERIFY(lectures.loadSessions());
    QList<double> actual;
    // The list is newest first, so walking it backwards gives the oldest-first order of the
    // "totals" column. The loop stops at 1 because index 0 is the corrupt session, which has no
    // column there.
    for (int i = lectures.sessionList.size() - 1; i >= 1; --i)
        actual << lectures.sessionList.at(i)->getParticipant_Score(remote);
    QCOMPARE(actual, totals);
    QCOMPARE(lectures.getParticipant_CourseTotal(remote), courseTotal);
    QCOMPARE(lectures.getParticipant_PerformanceTotal(remote), performanceTotal);
    QCOMPARE(lectures.getParticipant_PartipationTotal(remote), participationTotal);
    // The percentage is taken of the whole course's 15.5 points, also for a remote that missed
    // sessions: 0000000D gets 5.0 / 15.5 * 100, about 32.3.
    QCOMPARE(lectures.getParticipant_CourseAverageTotal(remote), courseTotal / 15.5 * 100);
}

void TestFixtureCourse::courseTotalsAndAverages()
{
    clsLectures lectures(m_course.coursePath());
    QVERIFY(lectures.loadSessions());
    QCOMPARE(lectures.getPerformanceTotal_forCourse(), 11.5);
    QCOMPARE(lectures.getParticipationTotal_forCourse(), 4.0);
    QCOMPARE(lectures.getPointsPossible_forCourse(), 15.5);
    // Order and spelling both count in this comparison: the ids are listed with "#" and in upper
    // case.
    QCOMPARE(lectures.uniqueLectureClickerIDList,
             (QStringList{"#0000000A", "#0000000B", "#0000000C", "#0000000E", "#1A2B3C4D", "#0000000D"}));
    // A null id asks for the total over all remotes: 15.5 + 13.5 + 8.0 + 5.0 + 7.0 + 3.0 = 52.0.
    QCOMPARE(lectures.getParticipant_CourseTotal(QString()), 52.0);
    // The averages divide by the six remotes listed above, whether or not each was present in
    // every session. 35.0 and 17.0 are the sums of the performance and participation columns in
    // remoteFigures_data().
    QCOMPARE(lectures.getAveragePerformanceTotal_forCourse(), 35.0 / 6);
    QCOMPARE(lectures.getAverageParticipationTotal_forCourse(), 17.0 / 6);
    QCOMPARE(lectures.getAveragePoints_forCourse(), 52.0 / 6);
    QCOMPARE(lectures.getPerformanceToalPercentage_forCourse(), 35.0 / 6 / 11.5 * 100);
    QCOMPARE(lectures.getParticipationTotalPercentage_forCourse(), 17.0 / 6 / 4.0 * 100);
    QCOMPARE(lectures.getCourseTotalPercentage_forCourse(), 52.0 / 6 / 15.5 * 100);
    QCOMPARE(lectures.getLoanClicker(), (QHash<QString, QString>{{"#0000000D", "dpark"}}));
    QVERIFY(!lectures.isClickerNotLoaned("0000000D"));
    QVERIFY(lectures.isClickerNotLoaned("1A2B3C4D"));
}

void TestFixtureCourse::perQuestionPointsAddUpToPerformance_data()
{
    // The course as it is, and with Chloe's wrong answer B in the hand-made
    // session worth -0.75: an answer below 0 lowers the sum like any other.
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::newRow("as it is") << QByteArray() << QByteArray();
    QTest::newRow("a negative answer") << QByteArray("resp_b=\"1,0.50\" resp_c=\"1,1.50\"")
                                       << QByteArray("resp_b=\"1,-0.75\" resp_c=\"1,1.50\"");
}

void TestFixtureCourse::perQuestionPointsAddUpToPerformance()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    // This test may rewrite a session file, so it works on a course of its own and leaves m_course
    // as the other tests expect it.
    FixtureCourse course;
    QVERIFY(course.isValid());
    if (!from.isEmpty()) {
        QFile record(course.sessionDataFile(QStringLiteral("L2601261000.xml")));
        QVERIFY(record.open(QIODevice::ReadOnly));
        QByteArray bytes = record.readAll();
        record.close();
        // The text must occur exactly once. With no match the replacement would silently do
        // nothing, and with several it would change more answers than the expected sum allows for.
        QCOMPARE(bytes.count(from), 1);
        bytes.replace(from, to);
        QVERIFY(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(record.write(bytes), qint64(bytes.size()));
        // Closing flushes the buffered bytes to disk before clsLectures reads the file.
        record.close();
    }
    clsLectures lectures(course.coursePath());
    QVERIFY(lectures.loadSessions());
    for (clsSession *session : lectures.sessionList) {
        const double cap = session->getCapSessionPoints();
        for (const QString &remote : lectures.uniqueLectureClickerIDList) {
            double sum = 0;
            // Question numbers start at 1. The bound is questionCount(), not the getPollCount()
            // checked in sessionFigures().
            for (int q = 1; q <= session->questionCount(); ++q) {
                if (session->answeredQuestion(q, remote))
                    sum += session->getParticipant_ScoreForSingleQuestion(unsigned(q), remote);
            }
            // A cap of 0 or less means the session has none. It is applied to the finished sum,
            // not to single questions, and limits only upwards, so a negative sum such as -0.25
            // stays as it is.
            if (cap > 0)
                sum = std::min(sum, cap);
            QCOMPARE(sum, session->getParticipant_PerfPoints(remote));
        }
    }
    if (!from.isEmpty()) {
        // Chloe's remote: -0.75 in question 2, 0.50 for Rome in question 3.
        clsSession *handMade = lectures.sessionList.first();
        for (clsSession *session : lectures.sessionList) {
            if (session->fileName == QLatin1String("L2601261000.xml"))
                handMade = session;
        }
        // The expected sum is -0.25, so the performance points of a session must not be clamped at
        // 0.
        QCOMPARE(handMade->getParticipant_PerfPoints(QStringLiteral("#0000000C")), 0.5 - 0.75);
    }
}

void TestFixtureCourse::sameFiguresInPortuguese()
{
    // Brazilian Portuguese writes decimals with a comma, while the session files use a point, as
    // in "0.50". The totals must match the English run, so reading the files may not depend on the
    // default locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    clsLectures lectures(m_course.coursePath());
    QVERIFY(lectures.loadSessions());
    QCOMPARE(lectures.getPointsPossible_forCourse(), 15.5);
    QCOMPARE(lectures.getParticipant_CourseTotal(QString()), 52.0);
}

void TestFixtureCourse::anonymousAnswersEarnWhatTheWriterCredited()
{
    // The writer credits an anonymous answer ("%ap%") the any-answer points
    // and stores them as its "scr"; the stored session must read the same,
    // and a remote the writer scored alone adds up to its "tscr".
    clsLectures lectures(m_course.coursePath());
    QVERIFY(lectures.loadSessions());
    const QString name = QStringLiteral("L2601121000.xml");
    // Reads the same file a second time as a raw record, which gives the stored scores to hold
    // against those clsLectures reports.
    const SessionRecord record = SessionRecord::read(m_course.sessionDataFile(name));
    QVERIFY(record.loaded);
    clsSession *session = nullptr;
    for (clsSession *s : lectures.sessionList)
        if (s->fileName == name)
            session = s;
    QVERIFY(session);
    int anonymous = 0;
    for (const SessionRecord::Question &question : record.questions) {
        for (const SessionRecord::Vote &vote : question.votes) {
            if (record.text(vote.answer) != QLatin1String("%ap%"))
                continue;
            QCOMPARE(session->getParticipant_ScoreForSingleQuestion(unsigned(question.idx), record.text(vote.key)),
                     record.text(vote.score).toDouble());
            ++anonymous;
        }
    }
    // Without this count the test would also pass if no anonymous vote were found and the loop
    // compared nothing.
    QCOMPARE(anonymous, 3);
    QCOMPARE(session->getParticipant_Score(QStringLiteral("#0000000A")), 7.0); // its "tscr"
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestFixtureCourse)
#include "tst_fixturecourse.moc"
