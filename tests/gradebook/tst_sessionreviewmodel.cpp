/*
 * Checks the review, scoring and summary of stored sessions by what an edit returns, what the
 * objects then report and what the record on disk holds. Before each test, init() makes a new
 * course, loads its sessions and opens one of them in m_model; cleanup() takes this apart in
 * reverse. Tests that need exact record contents write them with OneRecordCourse and use lectures
 * and a model of their own. An edit that is turned down, because the record is read-only, damaged,
 * locked or changed by others, must leave the file's contents as they were.
 */
#include "gradebook/sessionreviewmodel.h"
#include "gradebook/sessionscoringvalues.h"
#include "gradebook/sessionsummarydata.h"
#include "platform/filesystem.h"
#include "records/clslectures.h"
#include "records/clssession.h"

#include "support/fixturecourse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <optional>

namespace {

// Newest first: the fixture's L2601121000 (MC, NU, AN, anonymous MC).
const int kProgramSession = 3;
// L2601261000, "Review": answers and remote IDs in other letter cases.
const int kReviewSession = 1;

// A file that cannot be opened reads as empty, just like one without contents. Comparing two
// readings therefore says something only if the file is there.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the permissions as a whole, which takes away the owner's right to write but keeps
// reading, so tests can still compare the bytes. The result has to be checked: if it is false, a
// later write might succeed.
bool makeReadOnly(const QString &path)
{
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
}

// One record of its own in a course folder of its own.
struct OneRecordCourse
{
    // Deletes the folder when the fixture goes out of scope. The fixture is therefore declared
    // before the lectures and the model that work on its files.
    QTemporaryDir dir;
    QString path;
    QString record;
    // Puts root into the ssn tag and questions between the tags as they are, so a test can set the
    // minimum or add a MinPart_S rule. The caller has to supply well-formed attributes and
    // elements.
    explicit OneRecordCourse(const QByteArray &questions, const QByteArray &root = "part=\"1\" minrep=\"1\"")
    {
        path = dir.filePath(QStringLiteral("Course"));
        QDir().mkpath(path + QStringLiteral("/SessionData"));
        record = path + QStringLiteral("/SessionData/L2603011000.xml");
        QFile file(record);
        // The file is closed when the constructor ends, so the whole record is on disk before a
        // test loads it.
        if (file.open(QIODevice::WriteOnly))
            file.write("<ssn ssnn=\"\" perf=\"-1\" " + root + ">\n" + questions + "</ssn>\n");
    }
};

// The votes are the first number of respCP: 9, 100 and 10, in neither order. Sorted as text, "9"
// would come before "100" when the largest is first; sorted as numbers, it comes last.
const QByteArray kLongAnswer =
    " <p qn=\"Essay\" idx=\"1\" qType=\"LA\" sig=\"16\" isspp=\"N\" isap=\"N\" isDel=\"N\" strt=\"10:00:00\" "
    "stp=\"10:01:00\" cans=\"\" anspt=\"1\" anypt=\"0.5\">\n"
    "  <respLs>\n"
    "   <respR respLS=\"alpha\" respCP=\"9,0.50\" respS=\"alpha\"/>\n"
    "   <respR respLS=\"beta\" respCP=\"100,0.50\" respS=\"beta\"/>\n"
    "   <respR respLS=\"gamma\" respCP=\"10,0.50\" respS=\"gamma\"/>\n"
    "  </respLs>\n"
    " </p>\n";

// Two short answers that differ only in case, as older records hold them.
const QByteArray kCollidingShortAnswers =
    " <p qn=\"Capital\" idx=\"1\" qType=\"AN\" sig=\"16\" isspp=\"N\" isap=\"N\" isDel=\"N\" strt=\"10:00:00\" "
    "stp=\"10:01:00\" cans=\"Paris\" anspt=\"1\" anypt=\"0.5\">\n"
    "  <respLs>\n"
    "   <respR respLS=\"paris\" respCP=\"2,1.50\" respS=\"Paris\"/>\n"
    "   <respR respLS=\"paris\" respCP=\"1,1.50\" respS=\"PARIS\"/>\n"
    "   <respR respLS=\"rome\" respCP=\"1,0.50\" respS=\"Rome\"/>\n"
    "  </respLs>\n"
    "  <v id=\"#0000000A\" lto=\"\" ans=\"Paris\" scr=\"1.50\" att=\"1\" fans=\"Paris\" tm=\"1\" fanst=\"1\" tscr=\"\"/>\n"
    "  <v id=\"#0000000B\" lto=\"\" ans=\"Paris\" scr=\"1.50\" att=\"1\" fans=\"Paris\" tm=\"1\" fanst=\"1\" tscr=\"\"/>\n"
    "  <v id=\"#0000000C\" lto=\"\" ans=\"PARIS\" scr=\"1.50\" att=\"1\" fans=\"PARIS\" tm=\"1\" fanst=\"1\" tscr=\"\"/>\n"
    "  <v id=\"#0000000E\" lto=\"\" ans=\"Rome\" scr=\"0.50\" att=\"1\" fans=\"Rome\" tm=\"1\" fanst=\"1\" tscr=\"\"/>\n"
    " </p>\n";

// Numbers the questions from 1. In each of them remote A gave the correct letter A and has 1.50,
// the 1 for a correct answer plus the 0.5 for answering. Each one also starts with isDel="N",
// which a test replaces to delete a question.
QByteArray choiceQuestions(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += " <p qn=\"Q" + QByteArray::number(i) + "\" idx=\"" + QByteArray::number(i)
                + "\" qType=\"MC\" isDel=\"N\" cans=\"A\" anspt=\"1\" anypt=\"0.5\" resp_a=\"1,1.50\" "
                  "resp_b=\"0,0.50\" resp_c=\"0,0.50\" resp_d=\"0,0.50\" resp_e=\"0,0.50\">\n"
                  "  <v id=\"#0000000A\" lto=\"\" ans=\"A\" scr=\"1.50\" att=\"1\" fans=\"A\" tm=\"1\" fanst=\"1\" tscr=\"\"/>\n"
                  " </p>\n";
    return text;
}

// Keys are what the edits and ticks refer to, and they can differ from the text on view: the row
// shown as "PARIS" has the key "paris".
QStringList keysOf(const SessionReviewModel::Question &question)
{
    QStringList keys;
    for (const auto &row : question.rows)
        keys << row.key;
    return keys;
}

// The rows as the teacher reads them.
QStringList textsOf(const SessionReviewModel::Question &question)
{
    QStringList texts;
    for (const auto &row : question.rows)
        texts << row.text;
    return texts;
}

} // namespace

// The review of a stored session without a window: questions, response rows
// and every edit, over copies of real records.
class TestSessionReviewModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensTheSessionOnItsFirstQuestion();
    void navigationStopsAtBothEnds();
    void choiceRowsCarryLettersFiguresAndBars();
    void numericAndShortAnswerRowsAreShownInCapitals();
    void longAnswerVotesSortAsNumbers();
    void responsesDifferingInCaseAreOneRow();
    void pointsOfARowTheFileLacksAreNotStored();
    void editOfASessionDeletedElsewhereSaysItIsGone();
    void tickingAnAnswerRescoresTheRecord();
    void answersFromTicksKeepAnswersNoRowShows();
    void untickingAnAnswerStoredInAnotherCaseTakesItAway();
    void tickingALetterReplacesALowerCaseStoredLetter();
    void pointsThatAreNotANumberWriteNothing();
    void deletingAndUndeletingAQuestion();
    void stylesheetEditsOfAQuestionTheFileLacksAreNotStored();
    void significantFiguresRegroupANumericQuestion();
    void readOnlyRecordRefusesEveryEditAndStaysWhole();
    void recordWithANulByteIsRefusedAsDamaged();
    void scoringRequirementComesFromTheStoredMinimum_data();
    void scoringRequirementComesFromTheStoredMinimum();
    void scoringSavedUnchangedKeepsTheMinimum_data();
    void scoringSavedUnchangedKeepsTheMinimum();
    void scoringNumbersAreChecked_data();
    void scoringNumbersAreChecked();
    void scoringSaveReachesTheRecord();
    void summaryRenameReportsWhatHappened();
    void summaryDeleteFailureKeepsTheSession();

private:
    // Owned by the test object. It holds the files that the other two work on, so it is made first
    // and deleted last.
    FixtureCourse *m_course = nullptr;
    // Owned here, although the model is given the pointer and the sessions in its list are used
    // through it.
    clsLectures *m_lectures = nullptr;
    // One object for all tests, not a new one each time. It carries its state from test to test
    // unless cleanup() closes it and init() opens it again.
    SessionReviewModel m_model;
};

// Runs before each test and data row, also for tests that then use a course of their own. The
// course is new each time, so a test may change, lock or delete its records without disturbing the
// next.
void TestSessionReviewModel::init()
{
    QLocale::setDefault(QLocale::c());
    m_course = new FixtureCourse;
    QVERIFY(m_course->isValid());
    m_lectures = new clsLectures(m_course->coursePath());
    QVERIFY(m_lectures->loadSessions());
    // The session constants are positions in this list. With another number of sessions they could
    // point at the wrong one or past the end.
    QCOMPARE(m_lectures->sessionList.size(), 4);
    m_model.open(m_lectures, kProgramSession, m_course->coursePath());
    QVERIFY(m_model.isOpen());
}

void TestSessionReviewModel::cleanup()
{
    // The model has to let go of the lectures before they are deleted, because it outlives them
    // and would keep a pointer to freed memory.
    m_model.close();
    delete m_lectures;
    m_lectures = nullptr;
    delete m_course;
    m_course = nullptr;
}

void TestSessionReviewModel::opensTheSessionOnItsFirstQuestion()
{
    clsSession *session = m_lectures->sessionList.at(kProgramSession);
    QCOMPARE(m_model.session(), session);
    QCOMPARE(m_model.current(), 0);
    QCOMPARE(m_model.questionCount(), 4);
    QCOMPARE(m_model.title(), session->getSessionName() + " - " + session->getSessionDate() + ", "
                                  + session->getSessionTime());
    const auto thumbnails = m_model.thumbnails();
    QCOMPARE(thumbnails.size(), 4);
    QCOMPARE(thumbnails.at(1).text(), QString("Question 2\n"));
    // The picture's name is made from the record's name and the question number, which counts from
    // 1, while the list of thumbnails counts from 0.
    QVERIFY(thumbnails.at(0).imagePath.endsWith("/Images/L2601121000_Q1.jpg"));
    QCOMPARE(m_model.type(), QString("MC"));
    QCOMPARE(SessionReviewModel::typeDisplay("AN"), QString("Short Answer"));
    // A type without a display name gives an empty string and not the raw code.
    QCOMPARE(SessionReviewModel::typeDisplay("XX"), QString());

    // A list rooted elsewhere is re-pointed at the current course folder.
    m_lectures->setClassFolderPath("/nowhere");
    // Opening compares nothing but repairs paths: both the list's folder and the file path of the
    // session in it must follow the folder passed here, since later edits go to that file.
    m_model.open(m_lectures, kProgramSession, m_course->coursePath());
    QCOMPARE(m_lectures->classFolderPath, m_course->coursePath());
    QCOMPARE(session->filePath, m_course->sessionDataFile("L2601121000.xml"));
}

void TestSessionReviewModel::navigationStopsAtBothEnds()
{
    QVERIFY(!m_model.canGoBack());
    QVERIFY(m_model.canGoForward());
    // Going back from the first question is allowed and does nothing. Three steps forward then
    // reach index 3, the last of four, where another step again changes nothing.
    m_model.back();
    QCOMPARE(m_model.current(), 0);
    m_model.forward();
    m_model.forward();
    m_model.forward();
    QCOMPARE(m_model.current(), 3);
    QVERIFY(m_model.canGoBack());
    QVERIFY(!m_model.canGoForward());
    m_model.forward();
    QCOMPARE(m_model.current(), 3);
    // Valid positions run from 0 to 3. Anything outside them returns false and leaves the current
    // question where it was.
    QVERIFY(!m_model.setCurrent(4));
    QVERIFY(!m_model.setCurrent(-1));
    QCOMPARE(m_model.current(), 3);

    // With a single question, the first is also the last, so both directions are closed at once.
    OneRecordCourse single(choiceQuestions(1));
    clsLectures lectures(single.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, single.path);
    QVERIFY(!model.canGoBack());
    QVERIFY(!model.canGoForward());
}

void TestSessionReviewModel::choiceRowsCarryLettersFiguresAndBars()
{
    const SessionReviewModel::Question q = m_model.question();
    QCOMPARE(q.number, 1);
    // All five letters have a row, including those without votes; D is shown with 0% and a bar of
    // no width.
    QCOMPARE(keysOf(q), QStringList({"A", "B", "C", "D", "E"}));
    QCOMPARE(q.answerText, QString("A,C"));
    QCOMPARE(q.rows.at(2).votesText, QString("2"));
    QCOMPARE(q.rows.at(2).percentText, QString("40%"));
    // The bar is 3.15 wide for each percent, cut to a whole number: 40% gives 126.
    QCOMPARE(q.rows.at(2).barWidth, int(40 * 3.15));
    QCOMPARE(q.rows.at(2).pointsText, QString("1.50"));
    QCOMPARE(q.rows.at(3).percentText, QString("0%"));
    QCOMPARE(q.rows.at(3).barWidth, 0);
    QVERIFY(q.rows.at(0).correct);
    QVERIFY(!q.rows.at(1).correct);
    QVERIFY(q.rows.at(2).correct);
}

void TestSessionReviewModel::numericAndShortAnswerRowsAreShownInCapitals()
{
    QVERIFY(m_model.setCurrent(1));
    QCOMPARE(m_model.type(), QString("NU"));
    QCOMPARE(m_model.significant(), 3);
    QCOMPARE(m_model.significantMaximum(), 8);
    // The keys of a numeric question are the numbers themselves. 7 is the one marked correct.
    QCOMPARE(keysOf(m_model.question()), QStringList({"3", "7"}));
    QVERIFY(m_model.question().rows.at(1).correct);

    QVERIFY(m_model.setCurrent(2));
    QCOMPARE(m_model.type(), QString("AN"));
    QCOMPARE(m_model.significantMaximum(), 16);
    // Without a row the loop below would compare nothing and pass.
    QVERIFY(!m_model.question().rows.isEmpty());
    for (const QString &text : textsOf(m_model.question()))
        QCOMPARE(text, text.toUpper());
    // The same call treats typed text by the type of the current question: a short answer is put
    // in capitals, but the numeric question selected next keeps "3e2" with its small e. The right
    // question has to be current before text is normalized.
    QCOMPARE(m_model.normalizeTyped("paris,lyon"), QString("PARIS,LYON"));
    QVERIFY(m_model.setCurrent(1));
    QCOMPARE(m_model.normalizeTyped("3e2"), QString("3e2"));
}

void TestSessionReviewModel::longAnswerVotesSortAsNumbers()
{
    OneRecordCourse course(kLongAnswer);
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    const SessionReviewModel::Question q = model.question();
    QCOMPARE(q.type, QString("LA"));
    // By votes, most first: 100, 10, 9, then the row for any other response.
    QCOMPARE(keysOf(q), QStringList({"beta", "gamma", "alpha", SessionReviewModel::otherResponseKey}));
    const SessionReviewModel::ResponseRow other = q.rows.last();
    QVERIFY(other.other);
    QCOMPARE(other.percentText, QString("0%"));
    QCOMPARE(other.votesText, QString("0"));
    QCOMPARE(other.pointsText, QString("0.50"));
    // Asks what the other row would be worth if ticked: 1 for a correct answer plus 0.5 for
    // answering. Unticked, it shows the 0.50 alone.
    QCOMPARE(model.otherRowPoints(true), 1.5);

    // Ticking the other row makes it a correct answer of the record.
    QCOMPARE(model.storeCorrectAnswers({SessionReviewModel::otherResponseKey}),
             SessionReviewModel::EditResult::Stored);
    // Read from the model again after storing: the tick on the other row is kept in otherCorrect,
    // and its points rise from 0.50 to 1.50.
    QVERIFY(model.question().otherCorrect);
    QCOMPARE(model.question().rows.last().pointsText, QString("1.50"));
}

void TestSessionReviewModel::responsesDifferingInCaseAreOneRow()
{
    OneRecordCourse course(kCollidingShortAnswers);
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    const SessionReviewModel::Question q = model.question();
    QCOMPARE(textsOf(q), QStringList({"PARIS", "ROME"}));
    QCOMPARE(keysOf(q), QStringList({"paris", "rome"}));
    // The record has two votes for "Paris" and one for "PARIS". Together they are 3 of the 4
    // votes, hence 75%.
    QCOMPARE(q.rows.at(0).votesText, QString("3"));
    QCOMPARE(q.rows.at(0).percentText, QString("75%"));
    QVERIFY(q.rows.at(0).correct);

    // New points reach every vote of the merged row.
    QCOMPARE(model.storePoints("PARIS", "2.25"), SessionReviewModel::EditResult::Stored);
    QCOMPARE(model.question().rows.at(0).pointsText, QString("2.25"));
    clsSession *session = lectures.sessionList.at(0);
    // A wrote "Paris" and C wrote "PARIS". Both must have the new points, or the edit would have
    // reached only one of the two responses behind the row.
    QCOMPARE(session->getParticipant_PerfPoints("0000000A"), 2.25);
    QCOMPARE(session->getParticipant_PerfPoints("0000000C"), 2.25);
    // "1,1.50" belonged to the second of the merged responses. If it were still there, the file
    // would hold two different values for one row.
    QVERIFY(!readAll(course.record).contains("1,1.50"));
}

void TestSessionReviewModel::pointsOfARowTheFileLacksAreNotStored()
{
    OneRecordCourse course(kCollidingShortAnswers);
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    QCOMPARE(keysOf(model.question()), QStringList({"paris", "rome"}));
    // Another copy of the program rewrote the record since it was read.
    QByteArray changed = readAll(course.record);
    // From here the model still shows "rome", but the file has only "roma". The edit has to be
    // checked against the file and not against what was read earlier.
    changed.replace("respLS=\"rome\"", "respLS=\"roma\"");
    {
        // The inner block closes the file, so the changed bytes are on disk before the model tries
        // its edit.
        QFile file(course.record);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(changed), qint64(changed.size()));
    }
    QCOMPARE(model.storePoints("rome", "3"), SessionReviewModel::EditResult::NotInRecord);
    QCOMPARE(model.session()->editError(),
             QStringLiteral("The session record was not changed: question 1 has no response \"rome\"."));
    // The refused edit must not write back the older state, which would undo the other copy's
    // change.
    QCOMPARE(readAll(course.record), changed);
    // The message goes with the next edit, which the file allows.
    QCOMPARE(model.storePoints("PARIS", "2"), SessionReviewModel::EditResult::Stored);
    // The error text describes the latest edit only. Left standing after a success, it would be
    // shown for an edit that was stored.
    QVERIFY(model.session()->editError().isEmpty());
}

// Deleted by a colleague while the review showed it: the teacher was told
// "Error writing to disk".
void TestSessionReviewModel::editOfASessionDeletedElsewhereSaysItIsGone()
{
    OneRecordCourse course(kCollidingShortAnswers);
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    // A deleted session keeps its record under the same name with an x in front. Renaming the file
    // therefore does what a deletion on another machine does.
    const QString deleted = course.path + QStringLiteral("/SessionData/xL2603011000.xml");
    QVERIFY(QFile::rename(course.record, deleted));
    // The result is the same as for a missing response; only the text of editError() tells the two
    // cases apart.
    QCOMPARE(model.storePoints("rome", "3"), SessionReviewModel::EditResult::NotInRecord);
    QCOMPARE(model.session()->editError(),
             QStringLiteral("The session record was not changed: it is no longer in the course folder."));
    // The edit must not create the record again under its old name, as that would bring the
    // deleted session back. The renamed file must keep its old points too, as the next check
    // shows.
    QVERIFY(!QFile::exists(course.record));
    QVERIFY(readAll(deleted).contains("respCP=\"1,0.50\""));
}

void TestSessionReviewModel::tickingAnAnswerRescoresTheRecord()
{
    clsSession *session = m_model.session();
    // Taken before the edit, so the check does not depend on the total but on the difference: B
    // turns correct and adds 1.
    const double before = session->getParticipant_Score("0000000C");
    // Remote C answered B; A and C were correct.
    QCOMPARE(m_model.storeCorrectAnswers(m_model.answersFromTicks({"B"}, {"A", "B", "C", "D", "E"})),
             SessionReviewModel::EditResult::Stored);
    // The letters A and C are gone from the record as well. Answers that have a row and are not
    // ticked are dropped, not added to.
    QVERIFY(readAll(session->filePath).contains("cans=\"B\""));
    QCOMPARE(session->getParticipant_Score("0000000C"), before + 1);
    const SessionReviewModel::Question q = m_model.question();
    QCOMPARE(q.answerText, QString("B"));
    // The points of the rows follow the new answer in both directions: A falls from 1.50 to 0.50
    // and B rises to 1.50.
    QCOMPARE(q.rows.at(0).pointsText, QString("0.50"));
    QCOMPARE(q.rows.at(1).pointsText, QString("1.50"));

    // The course's figures follow once the gradebook reloads.
    clsLectures reloaded(m_course->coursePath());
    QVERIFY(reloaded.loadSessions());
    // A second list, loaded after the edit, has to read the extra point from disk. It shows that
    // the new score is in the file and not only in the session object.
    QCOMPARE(reloaded.getParticipant_CourseTotal("0000000C"), 8.0 + 1);
}

void TestSessionReviewModel::answersFromTicksKeepAnswersNoRowShows()
{
    QVERIFY(m_model.setCurrent(1));
    // The empty entry and the second 7 are dropped, so four entries become the two answers 3.14
    // and 7.
    QCOMPARE(m_model.storeCorrectAnswers(SessionReviewModel::typedAnswers("3.14,7,,7")),
             SessionReviewModel::EditResult::Stored);
    QCOMPARE(m_model.question().answers, QStringList({"3.14", "7"}));
    // Unticking 7 keeps 3.14, which no row shows.
    QCOMPARE(m_model.answersFromTicks({}, {"3", "7"}), QStringList({"3.14"}));
    // The ticked rows come first and the answers without a row follow. 7 has a row and is not
    // ticked, so it goes; 3.14 has none, so nobody could have unticked it and it stays.
    QCOMPARE(m_model.answersFromTicks({"3"}, {"3", "7"}), QStringList({"3", "3.14"}));
}

void TestSessionReviewModel::untickingAnAnswerStoredInAnotherCaseTakesItAway()
{
    // The fixture's "Review" session: Q3 holds cans="Paris|Lyon" as typed.
    m_model.open(m_lectures, kReviewSession, m_course->coursePath());
    QVERIFY(m_model.setCurrent(2));
    // The answers keep the letter case of the record, while the rows are shown in capitals. Taking
    // one away has to bridge that difference.
    QCOMPARE(m_model.question().answers, QStringList({"Paris", "Lyon"}));
    const QStringList keys = keysOf(m_model.question());
    QCOMPARE(textsOf(m_model.question()), QStringList({"LYON", "PARIS", "ROME"}));
    clsSession *session = m_model.session();
    // A gave Paris and has 2.5 here, of which 2 are for being correct. The 0.5 for answering is
    // what must remain after the tick is gone.
    QCOMPARE(session->getParticipant_ScoreForSingleQuestion(3, "0000000A"), 2.5);

    // PARIS unticked, LYON still ticked.
    const QStringList answers = m_model.answersFromTicks({"LYON"}, keys);
    // The stored "Paris" has to be recognized as the unticked row PARIS. Compared letter by letter
    // it would look like an answer without a row and be kept, like 3.14 in the numeric question.
    QCOMPARE(answers, QStringList({"LYON"}));
    QCOMPARE(m_model.storeCorrectAnswers(answers), SessionReviewModel::EditResult::Stored);
    QVERIFY(readAll(session->filePath).contains("cans=\"LYON\""));
    // Reloads before looking at the rows, so the ticks are judged after a new reading and not just
    // after the edit.
    m_model.reloadQuestions();
    const SessionReviewModel::Question q = m_model.question();
    QCOMPARE(q.rows.at(1).text, QString("PARIS"));
    QVERIFY(!q.rows.at(1).correct);
    QVERIFY(q.rows.at(0).correct);
    // "paris" no longer earns the correct answer's points.
    QCOMPARE(session->getParticipant_ScoreForSingleQuestion(3, "0000000A"), 0.5);
    // E still has the full points although the stored answer changed from "Lyon" to "LYON":
    // scoring must not depend on the case either.
    QCOMPARE(session->getParticipant_ScoreForSingleQuestion(3, "0000000E"), 2.5);
}

void TestSessionReviewModel::tickingALetterReplacesALowerCaseStoredLetter()
{
    // The correct answer is stored as a small "a", while the votes and the row keys use capitals.
    // A and B have one vote each, for A and for C.
    OneRecordCourse course(" <p qn=\"Q1\" idx=\"1\" qType=\"MC\" isDel=\"N\" cans=\"a\" anspt=\"1\" anypt=\"0.5\" "
                           "resp_a=\"1,1.50\" resp_b=\"0,0.50\" resp_c=\"1,0.50\" resp_d=\"0,0.50\" resp_e=\"0,0.50\">\n"
                           "  <v id=\"#0000000A\" lto=\"\" ans=\"A\" scr=\"1.50\" att=\"1\" fans=\"A\" tm=\"1\" fanst=\"1\" tscr=\"\"/>\n"
                           "  <v id=\"#0000000B\" lto=\"\" ans=\"C\" scr=\"0.50\" att=\"1\" fans=\"C\" tm=\"1\" fanst=\"1\" tscr=\"\"/>\n"
                           " </p>\n");
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    QVERIFY(model.question().rows.at(0).correct);
    // Ticking C unticks A: one correct letter, C.
    const QStringList answers = model.answersFromTicks({"C"}, keysOf(model.question()));
    // The small "a" belongs to row A, which is on view and not ticked. If it were taken for an
    // answer without a row, the question would end up with two correct letters.
    QCOMPARE(answers, QStringList({"C"}));
    QCOMPARE(model.storeCorrectAnswers(answers), SessionReviewModel::EditResult::Stored);
    QVERIFY(readAll(course.record).contains("cans=\"C\""));
    // The points change places: A keeps only the 0.5 for answering, and B gets 1 more for the
    // letter that is now correct.
    QCOMPARE(lectures.sessionList.at(0)->getParticipant_PerfPoints("0000000A"), 0.5);
    QCOMPARE(lectures.sessionList.at(0)->getParticipant_PerfPoints("0000000B"), 1.5);
}

void TestSessionReviewModel::pointsThatAreNotANumberWriteNothing()
{
    const QString path = m_model.session()->filePath;
    const QByteArray bytes = readAll(path);
    // Letters, no text at all and a number with something after it are each invalid. The last must
    // not be stored as 1.5 by reading only its beginning.
    for (const QString &text : {QString("abc"), QString(), QString("1.5x")})
        QCOMPARE(m_model.storePoints("A", text), SessionReviewModel::EditResult::Invalid);
    QCOMPARE(readAll(path), bytes);
    // The same row takes a proper number, so the refusals before came from the text and not from
    // the row or the file.
    QCOMPARE(m_model.storePoints("A", "2.75"), SessionReviewModel::EditResult::Stored);
    QCOMPARE(m_model.question().rows.at(0).pointsText, QString("2.75"));
}

void TestSessionReviewModel::deletingAndUndeletingAQuestion()
{
    QVERIFY(m_model.setCurrent(1));
    QCOMPARE(m_model.setDeleted(true), SessionReviewModel::EditResult::Stored);
    QVERIFY(m_model.isDeleted());
    QCOMPARE(m_model.thumbnails().at(1).text(), QString("Question 2 (Deleted) \n"));
    // A deleted question no longer counts as a poll, but it stays in the review as one of four.
    // Otherwise it could not be selected to be restored.
    QCOMPARE(m_model.session()->getPollCount(), 3);
    QCOMPARE(m_model.questionCount(), 4);
    QCOMPARE(m_model.setDeleted(false), SessionReviewModel::EditResult::Stored);
    QVERIFY(!m_model.isDeleted());
    QCOMPARE(m_model.session()->getPollCount(), 4);
}

void TestSessionReviewModel::stylesheetEditsOfAQuestionTheFileLacksAreNotStored()
{
    // Two questions are needed because each kind of edit is tried on its own one: the significant
    // figures on the short answer and the deletion on the multiple choice question.
    OneRecordCourse course(
        choiceQuestions(1)
        + " <p qn=\"S\" idx=\"2\" qType=\"AN\" sig=\"16\" isDel=\"N\" cans=\"\" anspt=\"1\" anypt=\"0.5\">\n"
          "  <v id=\"#0000000A\" lto=\"\" ans=\"Paris\" scr=\"0.50\" att=\"1\" fans=\"Paris\" tm=\"1\" fanst=\"1\" tscr=\"\"/>\n"
          " </p>\n");
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    QCOMPARE(model.questionCount(), 2);
    // Another copy of the program renumbered the questions since.
    QByteArray changed = readAll(course.record);
    // The new numbers 3 and 4 do not overlap with 1 and 2, so the second replacement cannot catch
    // the result of the first, and neither old number is left in the file.
    changed.replace("idx=\"1\"", "idx=\"3\"").replace("idx=\"2\"", "idx=\"4\"");
    {
        QFile file(course.record);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(changed), qint64(changed.size()));
    }
    using R = SessionReviewModel::EditResult;
    // The position counts from 0 and the message from 1: position 1 is the question that the error
    // calls question 2.
    QVERIFY(model.setCurrent(1));
    QCOMPARE(model.storeSignificant(3), R::NotInRecord);
    QCOMPARE(model.session()->editError(), QStringLiteral("The session record was not changed: it has no question 2."));
    QCOMPARE(readAll(course.record), changed);
    QVERIFY(model.setCurrent(0));
    QCOMPARE(model.setDeleted(true), R::NotInRecord);
    QCOMPARE(model.session()->editError(), QStringLiteral("The session record was not changed: it has no question 1."));
    QCOMPARE(readAll(course.record), changed);
    // The review now shows the file's questions.
    QCOMPARE(model.thumbnails().at(0).number, 3);
}

void TestSessionReviewModel::significantFiguresRegroupANumericQuestion()
{
    OneRecordCourse course(
        " <p qn=\"N\" idx=\"1\" qType=\"NU\" sig=\"8\" isDel=\"N\" cans=\"\" anspt=\"1\" anypt=\"0.5\">\n"
        "  <respLs>\n"
        "   <respR respLS=\"3.14\" respCP=\"1,0.50\" respS=\"3.14\"/>\n"
        "   <respR respLS=\"3.19\" respCP=\"1,0.50\" respS=\"3.19\"/>\n"
        "  </respLs>\n"
        "  <v id=\"#0000000A\" lto=\"\" ans=\"3.14\" scr=\"0.50\" att=\"1\" fans=\"3.14\" tm=\"1\" fanst=\"1\" tscr=\"\"/>\n"
        "  <v id=\"#0000000B\" lto=\"\" ans=\"3.19\" scr=\"0.50\" att=\"1\" fans=\"3.19\" tm=\"1\" fanst=\"1\" tscr=\"\"/>\n"
        " </p>\n");
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    QCOMPARE(keysOf(model.question()), QStringList({"3.14", "3.19"}));
    // With two figures both numbers become 3.1. 3.19 is cut and not rounded, since rounding would
    // give 3.2 and leave two rows. The merged row then has both votes.
    QCOMPARE(model.storeSignificant(2), SessionReviewModel::EditResult::Stored);
    QCOMPARE(model.significant(), 2);
    QCOMPARE(keysOf(model.question()), QStringList({"3.1"}));
    QCOMPARE(model.question().rows.at(0).votesText, QString("2"));
}

void TestSessionReviewModel::readOnlyRecordRefusesEveryEditAndStaysWhole()
{
    const QString path = m_model.session()->filePath;
    QVERIFY(makeReadOnly(path));
    // Taken after the permissions are changed and before the first edit, as the state that all
    // five attempts have to leave behind.
    const QByteArray bytes = readAll(path);
    using R = SessionReviewModel::EditResult;
    QCOMPARE(m_model.storeCorrectAnswers({"B"}), R::WriteFailed);
    QCOMPARE(m_model.storePoints("A", "3"), R::WriteFailed);
    QCOMPARE(m_model.setDeleted(true), R::WriteFailed);
    // A deletion that could not be written must not show in the model either, or the review and
    // the record would disagree.
    QVERIFY(!m_model.isDeleted());
    // The significant figures are tried on the numeric question and on the short answer, each of
    // which has to be current first.
    QVERIFY(m_model.setCurrent(1));
    QCOMPARE(m_model.storeSignificant(2), R::WriteFailed);
    QVERIFY(m_model.setCurrent(2));
    QCOMPARE(m_model.storeSignificant(3), R::WriteFailed);
    QCOMPARE(readAll(path), bytes);
    // What the model shows is still the record.
    QVERIFY(m_model.setCurrent(0));
    // "B" was the answer of the failed edit. The model still shows A,C, so it did not keep what it
    // could not store.
    QCOMPARE(m_model.question().answerText, QString("A,C"));
}

void TestSessionReviewModel::recordWithANulByteIsRefusedAsDamaged()
{
    OneRecordCourse course(choiceQuestions(2));
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    QCOMPARE(model.questionCount(), 2);
    // Damaged on disk while it is reviewed.
    {
        QFile file(course.record);
        // Appending leaves the XML itself whole. One zero byte after it is enough for the record
        // to count as damaged.
        QVERIFY(file.open(QIODevice::Append));
        file.write(QByteArray(1, '\0'));
    }
    const QByteArray bytes = readAll(course.record);
    using R = SessionReviewModel::EditResult;
    // Damaged is told apart from WriteFailed, although nothing is written in either case. All
    // three edits have to look at the file as it is now, since it was in order when the model
    // opened it.
    QCOMPARE(model.storeCorrectAnswers({"B"}), R::Damaged);
    QCOMPARE(model.storePoints("A", "3"), R::Damaged);
    QCOMPARE(model.setDeleted(true), R::Damaged);
    QCOMPARE(readAll(course.record), bytes);
    QVERIFY(clsSession::isDamagedRecord(course.record));
    // A whole record that cannot be written is no damaged one.
    QVERIFY(!clsSession::isDamagedRecord(m_model.session()->filePath));
}

void TestSessionReviewModel::scoringRequirementComesFromTheStoredMinimum_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("selected");
    // The stored text wins over the number: a minimum of 1 out of 4 alone would not lead to "all
    // but one question".
    QTest::newRow("stored text") << QByteArray("part=\"1\" minrep=\"1\" MinPart_S=\"all but one question\"") << 4
                                 << "all but one question";
    QTest::newRow("minimum of all") << QByteArray("part=\"1\" minrep=\"4\"") << 4 << "100% of questions";
    // Without a stored text, the requirement comes from the share of questions: 3 of 4 is exactly
    // 75%.
    QTest::newRow("three quarters") << QByteArray("part=\"1\" minrep=\"3\"") << 4
                                    << "at least 75% of the questions";
    QTest::newRow("one") << QByteArray("part=\"1\" minrep=\"1\"") << 10 << "at least one question";
    // 6 of 10 falls between the derived texts: once "100%" by accident.
    QTest::newRow("gap at 60%") << QByteArray("part=\"1\" minrep=\"6\"") << 10 << "at least 50% of the questions";
    // 19 of 20 is 95%, short of all questions, but it is also all but one, so that text is chosen
    // rather than the one for 75%.
    QTest::newRow("gap at 95%") << QByteArray("part=\"1\" minrep=\"19\"") << 20 << "all but one question";
    // A text that is not in the list is passed over, and the number decides: 8 of 10 is 80%, which
    // falls to the next lower step, 75%.
    QTest::newRow("unknown text") << QByteArray("part=\"1\" minrep=\"8\" MinPart_S=\"most\"") << 10
                                  << "at least 75% of the questions";
    // The rule as the scoring reads it: in other letters and blanks too.
    QTest::newRow("stored text in capitals") << QByteArray("part=\"1\" minrep=\"3\" MinPart_S=\"ALL BUT ONE QUESTION\"")
                                             << 4 << "all but one question";
    QTest::newRow("stored text with blanks")
        << QByteArray("part=\"1\" minrep=\"1\" MinPart_S=\" at least 50% of the questions \"") << 2
        << "at least 50% of the questions";
}

// A record an earlier version left (its last question deleted, the minimum
// of all five kept) or whose rule is spelt otherwise: the dialog saved as it
// opens keeps the minimum, and the rule the record had.
void TestSessionReviewModel::scoringSavedUnchangedKeepsTheMinimum_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<int>("minimum");  // with the fifth question deleted
    QTest::addColumn<int>("restored"); // once it is restored
    // Five of five is too many once a question is deleted, so the minimum in force is 4. Restoring
    // the question has to give 5 again, which works only if saving did not make the 4 permanent.
    QTest::newRow("no rule, stale minimum") << QByteArray("part=\"1\" minrep=\"5\"") << 4 << 5;
    // The rule is applied to the questions that count: 4 less 1 gives 3, and 5 less 1 gives 4
    // after the restoration.
    QTest::newRow("rule in capitals") << QByteArray("part=\"1\" minrep=\"5\" MinPart_S=\"ALL BUT ONE QUESTION\"") << 3
                                      << 4;
    // Half of 4 is 2. Half of 5 is 2.5 and the minimum is still 2, so the fraction is dropped.
    QTest::newRow("rule with blanks")
        << QByteArray("part=\"1\" minrep=\"5\" MinPart_S=\"at least 50% of the questions \"") << 2 << 2;
}

void TestSessionReviewModel::scoringSavedUnchangedKeepsTheMinimum()
{
    QFETCH(QByteArray, root);
    QFETCH(int, minimum);
    QFETCH(int, restored);
    QByteArray questions = choiceQuestions(5);
    // The last isDel belongs to the fifth question. The text replaced has 9 characters, and the
    // new one is as long.
    const int fifth = questions.lastIndexOf("isDel=\"N\"");
    questions.replace(fifth, 9, "isDel=\"Y\"");
    OneRecordCourse course(questions, root);
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    clsSession *session = lectures.sessionList.at(0);
    QCOMPARE(session->getMinimumResponsesRequired(), minimum);
    // Reads the values and stores them at once without a change, as when the dialog is opened and
    // confirmed. The minimum is checked on both sides of this step.
    QVERIFY(SessionScoringValues::read(*session).save(session));
    QCOMPARE(session->getMinimumResponsesRequired(), minimum);
    // Takes the question number, counted from 1. Restoring it makes the session work out the
    // minimum again, which shows whether the rule survived the save.
    QVERIFY(session->undeleteQuestion(5));
    QCOMPARE(session->getMinimumResponsesRequired(), restored);
}

void TestSessionReviewModel::scoringRequirementComesFromTheStoredMinimum()
{
    QFETCH(QByteArray, root);
    QFETCH(int, questions);
    QFETCH(QString, selected);
    OneRecordCourse course(choiceQuestions(questions), root);
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    const SessionScoringValues values = SessionScoringValues::read(*lectures.sessionList.at(0));
    // The requirement is a position in the list of texts. Comparing the text itself makes a
    // failure readable and checks that the position is a valid one.
    QCOMPARE(SessionScoringValues::requirementTexts.at(values.requirement), selected);
}

void TestSessionReviewModel::scoringNumbersAreChecked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("whole") << "2" << true;
    QTest::newRow("two decimals") << "1.25" << true;
    // The limit itself is allowed and only what lies above it is not: 1000 passes and 1000.5
    // fails, although it has just one decimal.
    QTest::newRow("limit") << "1000" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("three decimals") << "1.255" << false;
    QTest::newRow("above limit") << "1000.5" << false;
    QTest::newRow("negative") << "-1" << false;
    // QLocale would read this as 100, so the check has to be stricter than a mere conversion to a
    // number.
    QTest::newRow("exponent") << "1e2" << false;
}

void TestSessionReviewModel::scoringNumbersAreChecked()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    // No accepted text gives a negative number. If parse() accepted a text without setting the
    // value, the -7 would still be there and the comparison would fail.
    double value = -7;
    QCOMPARE(SessionScoringValues::parse(text, &value), accepted);
    if (accepted)
        QCOMPARE(value, QLocale::c().toDouble(text));
}

void TestSessionReviewModel::scoringSaveReachesTheRecord()
{
    clsSession *session = m_lectures->sessionList.at(kProgramSession);
    SessionScoringValues values = SessionScoringValues::read(*session);
    QCOMPARE(values.responding, 0.5);
    QCOMPARE(values.correct, 1.0);
    // The session has no limit, yet the cap field holds 1.0. The field alone does not say whether
    // a cap applies; limited does.
    QVERIFY(!values.limited);
    QCOMPARE(values.cap, 1.0);
    values.correct = 2;
    values.responding = 1;
    // A position in requirementTexts, the one for "at least one question", as the setting read
    // back below shows.
    values.requirement = 4;
    QVERIFY(values.save(session));
    QCOMPARE(session->getCorrectAnswerPoints(), 2.0);
    QCOMPARE(session->getPointsForResponding(), 1.0);
    QCOMPARE(session->getParticipationRequirementSetting(), QString("at least one question"));
    // Because limited is false, the cap is stored as 0 and the 1.0 in the cap field is not
    // written.
    QCOMPARE(session->getCapSessionPoints(), 0.0);

    QVERIFY(makeReadOnly(session->filePath));
    const QByteArray bytes = readAll(session->filePath);
    values.correct = 5;
    // save() has to report the failed write, since the values object already holds the new 5 and
    // would not show that the record lacks it.
    QVERIFY(!values.save(session));
    QCOMPARE(readAll(session->filePath), bytes);
}

void TestSessionReviewModel::summaryRenameReportsWhatHappened()
{
    clsSession *session = m_lectures->sessionList.at(1);
    const QString path = session->filePath;
    SessionSummaryData data(m_lectures, 1);
    QCOMPARE(data.sessionName(), QString("Review"));
    QCOMPARE(data.numberOfQuestions(), 2);
    QCOMPARE(data.pointsAvailable(), QString("5.00"));
    const QByteArray bytes = readAll(path);
    // The name it already has counts as no change and leaves the contents as they are. The
    // comparison is exact, so "review" for "Review" is a real rename.
    QCOMPARE(data.rename("Review"), SessionSummaryData::RenameResult::Unchanged);
    QCOMPARE(readAll(path), bytes);
    QCOMPARE(data.rename("review"), SessionSummaryData::RenameResult::Stored);
    QCOMPARE(session->getSessionName(), QString("review"));

    QVERIFY(makeReadOnly(path));
    const QByteArray renamed = readAll(path);
    QCOMPARE(data.rename("Other"), SessionSummaryData::RenameResult::Failed);
    // After a failure the summary still gives the stored name and not the one that was tried.
    QCOMPARE(data.sessionName(), QString("review"));
    QCOMPARE(readAll(path), renamed);
}

void TestSessionReviewModel::summaryDeleteFailureKeepsTheSession()
{
    clsSession *session = m_lectures->sessionList.at(1);
    // Another program keeps the course folder locked: the deletion is
    // refused once the wait's bound has come (a second at every look).
    auto now = std::chrono::steady_clock::time_point(std::chrono::hours(1));
    // The clock moves a second at each look, so the wait reaches its bound after a number of looks
    // and without real time passing. The lambda keeps a reference to now, which has to live as
    // long as the clock is in use.
    FileSystem::setWaitClock([&now] { return now += std::chrono::seconds(1); });
    // Puts the real clock back however the test ends, also when a check fails and returns early.
    // It is declared after now and so runs before that variable is gone.
    const auto realClock = qScopeGuard([] { FileSystem::setWaitClock({}); });
    // Locks the folder that holds the record. The optional lets the test give the lock up halfway
    // by resetting it, without a block of its own.
    std::optional<FileSystem::FolderLock> other(std::in_place, QFileInfo(session->filePath).absolutePath());
    QVERIFY(other->held());
    SessionSummaryData data(m_lectures, 1);
    QVERIFY(!data.deleteSession());
    QCOMPARE(session->editError(),
             QStringLiteral("The session record was not changed: another program keeps changing it. "
                            "Try again in a moment."));
    // The very same session object must still be in the list. A deletion that removed it first and
    // then failed on disk would lose the session from view while its record is still there.
    QCOMPARE(m_lectures->sessionList.at(1), session);
    QVERIFY(QFile::exists(m_course->sessionDataFile("L2601261000.xml")));

    // Free again, beside a deleted copy of the same name: both kept.
    other.reset();
    // An empty file takes the name that the deleted record would get. Its size later tells whether
    // it was overwritten.
    QFile older(m_course->sessionDataFile("xL2601261000.xml"));
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.close();
    // The same summary object is used again: one refused deletion must not stop the next. The
    // session pointer is not used after this, because the session leaves the list.
    QVERIFY(data.deleteSession());
    QCOMPARE(m_lectures->sessionList.size(), 3);
    QVERIFY(!QFile::exists(m_course->sessionDataFile("L2601261000.xml")));
    QCOMPARE(QFileInfo(older.fileName()).size(), 0);
    // The x name is taken, so the record gets " (1)" added to it. The older file keeps its size of
    // 0, and neither deleted session replaces the other.
    QVERIFY(QFile::exists(m_course->sessionDataFile("xL2601261000 (1).xml")));
}

// Starts the tests without a GUI application, so the review model has to work without a window or
// display.
QTEST_GUILESS_MAIN(TestSessionReviewModel)
#include "tst_sessionreviewmodel.moc"
