/*
 * Checks that resuming a session and asking more questions leaves what the gradebook's review
 * stored. A test asks polls through the stack, the process and the exporter, ends the class
 * session, edits the record through freshly loaded lectures, resumes it with the parser and polls
 * again. The two sides share no objects and meet in the XML record on disk, which is why the
 * writes are waited for and the lectures reloaded. Unless a test sets other scores, the expected
 * values follow from init(): 1.50 for a correct answer, 0.50 for any other, 2 for taking part.
 */
#include "gradebook/sessionscoringvalues.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "records/sessionrecord.h"
#include "recordfigures.h"
#include "session/resumesessionparser.h"
#include "session/screenshotwriter.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackexporter.h"
#include "session/votesessionstackprocess.h"
#include "settings/tallyvoxsettings.h"
#include "support/sessionstackfixture.h"
#include "support/testsapart.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QDomDocument>
#include <QLocale>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTextCodec>
#include <QtTest>

#include <memory>

namespace {

using namespace reviewfixture;
using Vote = ScriptedVote;
using PerQuestion = QMap<int, QHash<QString, double>>; // question -> remote -> points

// The question elements of a record as its bytes hold them.
QList<QByteArray> questionTexts(const QByteArray &record)
{
    // Works on the text and not on a parsed document, so that a change in spacing, escaping or the
    // order of attributes is noticed too. The class of space and non-space also matches line
    // breaks, which a plain dot would not, and the lazy repeat stops at the first closing tag, so
    // neighbouring questions stay apart.
    static const QRegularExpression question(QStringLiteral("<p [^>]*(/>|>[\\s\\S]*?</p>)"));
    QList<QByteArray> texts;
    auto it = question.globalMatch(QString::fromUtf8(record));
    while (it.hasNext())
        texts << it.next().captured(0).toUtf8();
    return texts;
}

// Every question's points per remote, as the record scores them.
PerQuestion perQuestion(const QString &record, int questions)
{
    // Opens the record anew from disk for its points. The numbers run from 1 to the given count,
    // so this suits records numbered without gaps from 1; a caller passes the old count after a
    // resume to leave the new question out.
    clsSession session(0, record, QString(), QFileInfo(record).fileName());
    PerQuestion points;
    for (int idx = 1; idx <= questions; ++idx)
        points.insert(idx, session.getScoringDetailsForQuestion(idx));
    return points;
}

QString rootAttribute(const QByteArray &record, const QString &name)
{
    // A record that does not parse leaves a null root element, which gives the default as well, so
    // "(none)" stands for a missing attribute and for an unreadable record alike.
    QDomDocument doc;
    doc.setContent(record);
    return doc.documentElement().attribute(name, QStringLiteral("(none)"));
}

} // namespace

// A session marked in the review, resumed, and one more question asked: the
// questions not asked again go back into the record as the review left them,
// so the gradebook, the score table, the upload table and the session
// workbook show the earlier questions' figures as before the resume.
class TestResumeKeepsReview : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resumedSessionKeepsTheReviewsMarks_data();
    void resumedSessionKeepsTheReviewsMarks();
    void reviewBetweenTwoResumesIsKept();
    void deletedQuestionCostsNoParticipation_data();
    void deletedQuestionCostsNoParticipation();
    void recordNumberedFromTwoResumedWithoutAQuestion();
    void recordNumberedFromTwoResumedWithAQuestion();
    void newQuestionScoresAsTheReviewedSession();
    void nameStoredMeanwhileSurvivesTheSessionsWrites_data();
    void nameStoredMeanwhileSurvivesTheSessionsWrites();
    void renameWhileRunningSurvivesItsWrites_data();
    void renameWhileRunningSurvivesItsWrites();
    void picturesOfResumesFollowTheRecordsNumbers_data();
    void picturesOfResumesFollowTheRecordsNumbers();

private:
    QString coursePath() const { return m_folder->filePath(QStringLiteral("Classes/Words (1)")); }
    void endClassSession()
    {
        // The writes are waited for first, so that the record is complete on disk before the stack
        // and the process are emptied and a test reads or edits it.
        m_exporter->waitForWrites();
        m_stack->reInit();
        m_process->reInit();
    }
    // As the close of a class session ends it: one more write of its record.
    void closeClassSession()
    {
        m_exporter->exportData(XmlRecordFile, QString());
        endClassSession();
    }
    // Takes the model's row, counted from 0, so the fourth question is row 3. Deleted questions
    // keep their row, which is why the same 3 restores it. The lectures are loaded anew so that
    // the edit starts from the record on disk.
    void markDeleted(int row, bool deleted)
    {
        clsLectures lectures(coursePath());
        QVERIFY(lectures.loadSessions());
        SessionReviewModel review;
        review.open(&lectures, 0, coursePath());
        QVERIFY(review.setCurrent(row));
        QCOMPARE(review.setDeleted(deleted), SessionReviewModel::EditResult::Stored);
        review.close();
    }
    // As every earlier version deleted questions (numbered from 1): their
    // marks set, the record's minimum left as it was.
    void markDeletedAsEarlierVersions(const QString &path, const QList<int> &numbers)
    {
        QByteArray bytes = recordBytes(path);
        for (int number : numbers) {
            // The closing quotation mark belongs to the search text: without it, question 1 would
            // also match question 10.
            const int at = bytes.indexOf(QStringLiteral("<p qn=\"Question %1\" ").arg(number).toUtf8());
            const int mark = bytes.indexOf("isDel=\"N\"", at);
            // The mark has to lie before the end of this question's start tag; otherwise the
            // search ran on into a later question, for instance because this one is deleted
            // already.
            QVERIFY(at >= 0 && mark > at && mark < bytes.indexOf('>', at));
            // Nine bytes are replaced by nine, so nothing else in the record moves, the minimum in
            // the root included.
            bytes.replace(mark, 9, "isDel=\"Y\"");
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    QString recordPath() const
    {
        // Follows the session name in the settings, which a resume sets to that of the resumed
        // record. Tests that resume a file of another name ask for this path after the resume.
        return coursePath() + QStringLiteral("/SessionData/") + m_settings->getSessionName() + QStringLiteral(".xml");
    }
    // The folder reads by a path relative to itself, so its own path and the slash after it are
    // cut off. Inside the class this name hides the fixture's function of the same name, which the
    // tests therefore call with its namespace.
    QByteArray recordBytes(const QString &path) const { return m_folder->read(path.mid(m_folder->path().size() + 1)); }
    // Brings the record back into the stack and opens it as the running session. The loans the
    // parser hands out are not looked at here. A failed check ends this helper, not the test.
    void resume()
    {
        QMap<QString, QString> loans;
        QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
        m_parser->resumedSessionOpened();
    }
    VoteSession *runPoll(IVoteConstants::VoteMode mode, const QList<Vote> &votes, const QStringList &correct)
    {
        return runStoredPoll(m_stack.get(), m_process.get(), mode, votes, false, correct);
    }

    std::unique_ptr<TempWorkingFolder> m_folder;
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<VoteSessionStack> m_stack;
    std::unique_ptr<VoteSessionStackProcess> m_process;
    std::unique_ptr<VoteSessionStackExporter> m_exporter;
    std::unique_ptr<ResumeSessionParser> m_parser;
    FakeLoanClicker m_loans;
};

void TestResumeKeepsReview::init()
{
    m_folder.reset(new TempWorkingFolder);
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    QVERIFY(QDir(coursePath()).mkpath(QStringLiteral("SessionData")));
    m_settings.reset(new TallyvoxSettings);
    m_settings->setCurrentCoursePath(coursePath());
    m_settings->setSessionName(QStringLiteral("L2603011000"));
    // These four values carry the expected figures: a correct answer earns 1.0 for performance and
    // 0.5 for responding, so 1.50, a wrong one 0.50, and a session with at least one answer adds
    // 2.
    m_settings->setParticipationScore(2.0f);
    m_settings->setParticipationRequirement(4); // at least one question
    m_settings->setPerformanceScore(1.0f);
    m_settings->setPerformanceParticipation(0.5f);
    m_settings->setAlphaPrecision(16);
    m_stack.reset(new VoteSessionStack(nullptr, m_settings.get(), nullptr, nullptr));
    m_process.reset(new VoteSessionStackProcess(m_stack.get()));
    m_exporter.reset(new VoteSessionStackExporter(m_stack.get(), m_process.get(), m_settings.get(), &m_loans));
    m_parser.reset(new ResumeSessionParser(m_settings.get(), m_process.get(), m_stack.get()));
}

void TestResumeKeepsReview::cleanup()
{
    // The default locale belongs to the whole process, so a test that set de_DE or pt_BR would
    // pass it on to the next one.
    QLocale::setDefault(QLocale::c());
    m_parser.reset();
    m_exporter.reset();
    m_process.reset();
    m_stack.reset();
    m_settings.reset();
    m_folder.reset();
}

void TestResumeKeepsReview::resumedSessionKeepsTheReviewsMarks_data()
{
    // Both locales write a decimal comma, so points typed as 2,25 must still be stored and written
    // in a form the record and the tables can be read back from.
    QTest::addColumn<QString>("locale");
    QTest::newRow("de_DE") << "de_DE";
    QTest::newRow("pt_BR") << "pt_BR";
}

void TestResumeKeepsReview::resumedSessionKeepsTheReviewsMarks()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));

    // The class session: a choice, a word, a word cut later, a number deleted later.
    runPoll(IVoteConstants::MultipleChoice,
            {{"0000000A", "B", 1.0}, {"0000000B", "C", 2.0}, {"0000000C", "B", 3.0}, {"0000000D", "A", 4.0}}, {"B"});
    // Letter case does not count, so Paris and paris are both right and earn 1.50; Straße and Lyon
    // start with 0.50 and are raised by the review.
    runPoll(IVoteConstants::ShortAnswer,
            {{"0000000A", "Paris", 1.0}, {"0000000B", "paris", 2.0}, {"0000000C", "Straße", 3.0},
             {"0000000D", "Lyon", 4.0}},
            {"Paris"});
    // Uncut, Parma and Strand are answers of their own. Cut to three characters, Parma falls
    // together with the correct Paris and Strand with Straße, so B gains 1.00 while C and D keep
    // 0.50.
    runPoll(IVoteConstants::ShortAnswer,
            {{"0000000A", "Paris", 1.0}, {"0000000B", "Parma", 2.0}, {"0000000C", "Straße", 3.0},
             {"0000000D", "Strand", 4.0}},
            {"Paris"});
    runPoll(IVoteConstants::Numeric, {{"0000000A", "42", 1.0}, {"0000000B", "-7", 2.0}}, {"42"});
    const QString name = m_settings->getSessionName();
    const QString record = coursePath() + QStringLiteral("/SessionData/") + name + QStringLiteral(".xml");
    m_stack->reInit();
    m_process->reInit();

    // The review: a partial credit, a tick in another case, points on a row,
    // a cut, a deletion, a name.
    {
        clsLectures lectures(coursePath());
        QVERIFY(lectures.loadSessions());
        SessionReviewModel review;
        review.open(&lectures, 0, coursePath());
        using Result = SessionReviewModel::EditResult;
        // The model opens on the first question, so no row has to be chosen. The wrong answer C
        // rises from 0.50 to 1.00, which B gains from.
        QCOMPARE(review.storePoints(rowKeyOf(review.question(), QStringLiteral("C")), QLocale().toString(1.0)),
                 Result::Stored);
        QVERIFY(review.setCurrent(1));
        SessionReviewModel::Question word = review.question();
        QStringList keys;
        QStringList ticked;
        // The ticks stand for the whole set of correct answers and not for an addition, so the
        // rows that are correct already have to be ticked again beside the new one.
        for (const SessionReviewModel::ResponseRow &row : word.rows) {
            keys << row.key;
            if (row.correct || row.text == QStringLiteral("STRAßE"))
                ticked << row.key;
        }
        // Paris and paris share one row, so there are two ticks: that row and STRAßE, whose ß has
        // no single capital letter and stays as it is.
        QCOMPARE(ticked.size(), 2);
        QCOMPARE(review.storeCorrectAnswers(review.answersFromTicks(ticked, keys)), Result::Stored);
        // The row key is taken from the question as it stands after the new correct answers were
        // stored, not from the copy made before.
        QCOMPARE(review.storePoints(rowKeyOf(review.question(), QStringLiteral("LYON")), QLocale().toString(2.25)),
                 Result::Stored);
        QVERIFY(review.setCurrent(2));
        QCOMPARE(review.storeSignificant(3), Result::Stored);
        QVERIFY(review.setCurrent(3));
        QCOMPARE(review.setDeleted(true), Result::Stored);
        // The name begins with an equals sign and holds a comma and quotation marks, so it needs
        // care in the XML attribute and in tables alike.
        QVERIFY(review.session()->setSessionName(QStringLiteral("=Week 3, \"Lab\"")));
        review.close();
    }
    const Scores before = gradebook(coursePath());
    // A: 1.50 + 1.50 + 1.50, B: 1.00 + 1.50 + 1.50 (Parma is PAR too),
    // C: 1.50 + 1.50 + 0.50, D: 0.50 + 2.25 + 0.50; each with 2 for taking
    // part, the deleted question aside.
    QCOMPARE(before, Scores({{"#0000000A", cell(6.5)}, {"#0000000B", cell(6.0)}, {"#0000000C", cell(5.5)},
                             {"#0000000D", cell(5.25)}}));
    const Table csvBefore = scoreTable(coursePath(), false);
    const Table uploadBefore = scoreTable(coursePath(), true);
    // The row holds performance and participation: 0.50 + 2.25 + 0.50 make 3.25, and the 2.00
    // stands apart. The upload table must agree with the score table here.
    QCOMPARE(csvBefore.value(QStringLiteral("#0000000D")), (QStringList{"3.25", "2.00"}));
    QCOMPARE(uploadBefore.value(QStringLiteral("#0000000D")), (QStringList{"3.25", "2.00"}));
    const bool openpyxl = hasOpenpyxl();
    QTemporaryDir reports;
    QVERIFY(QDir(reports.path()).mkpath(QStringLiteral("before")));
    QVERIFY(QDir(reports.path()).mkpath(QStringLiteral("after")));
    Table workbookBefore;
    if (openpyxl) {
        workbookBefore = workbook(coursePath(), reports.filePath(QStringLiteral("before")));
        // Total, performance and participation come first, then a cell for each question that
        // counts. The deleted fourth question has none, so there are three.
        QCOMPARE(workbookBefore.value(QStringLiteral("#0000000D")),
                 (QStringList{"5.25", "3.25", "2.00", "0.50", "2.25", "0.50"}));
    }
    const PerQuestion pointsBefore = perQuestion(record, 4);
    // Taken after the review and before the resume: this is the text that the resumed session has
    // to write back.
    const QList<QByteArray> textsBefore = questionTexts(m_folder->read(record.mid(m_folder->path().size() + 1)));
    QCOMPARE(textsBefore.size(), 4);

    // Resumed, and one more question: A answers it, and E, a remote new to the session.
    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    m_parser->resumedSessionOpened();
    // The resumed session goes on under the name of its record, so the next write goes to that
    // same file and does not start a second one.
    QCOMPARE(m_settings->getSessionName(), name);
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "D", 1.0}, {"0000000E", "D", 2.0}}, {"D"});
    m_exporter->waitForWrites();

    const QByteArray after = m_folder->read(record.mid(m_folder->path().size() + 1));
    const QList<QByteArray> textsAfter = questionTexts(after);
    QCOMPARE(textsAfter.size(), 5);
    // A gains the new question's 1.50, E that and 2 for taking part.
    Scores expected = before;
    // A has 6.5 from before, and the fifth question adds 1.50. B, C and D did not answer it and
    // keep their figures, since one answered question is enough for taking part.
    expected["#0000000A"] = cell(8.0);
    expected["#0000000E"] = cell(3.5);
    QCOMPARE(gradebook(coursePath()), expected);
    // Asked for the first four questions, so the new one cannot disturb the comparison. The
    // partial credit and the 2.25 for LYON would fall back to 0.50 here if the resume scored the
    // answers anew.
    QCOMPARE(perQuestion(record, 4), pointsBefore);
    for (const bool upload : {false, true}) {
        Table tableExpected = upload ? uploadBefore : csvBefore;
        tableExpected[QStringLiteral("#0000000A")] = QStringList{"6.00", "2.00"};
        tableExpected[QStringLiteral("#0000000E")] = QStringList{"1.50", "2.00"};
        QCOMPARE(scoreTable(coursePath(), upload), tableExpected);
    }

    // Written back byte for byte.
    for (int q = 0; q < 4; ++q)
        QCOMPARE(textsAfter.at(q), textsBefore.at(q));

    // The cut's full answers are still there for the next cut, and the
    // session keeps the name the review gave it.
    QDomDocument doc;
    QVERIFY(doc.setContent(after));
    QCOMPARE(doc.documentElement().attribute(QStringLiteral("ssnn")), QStringLiteral("=Week 3, \"Lab\""));
    // The third question, counted from 0. The cut shows in the answer attribute, and the whole
    // answer has to stay beside it: a later, wider cut could not rebuild Paris and Parma from Par.
    const QDomElement cut = doc.documentElement().elementsByTagName(QStringLiteral("p")).at(2).toElement();
    QMap<QString, QStringList> cutVotes; // remote -> answer, full answer
    const QDomNodeList votes = cut.elementsByTagName(QStringLiteral("v"));
    for (int v = 0; v < votes.count(); ++v) {
        const QDomElement vote = votes.at(v).toElement();
        cutVotes.insert(vote.attribute(QStringLiteral("id")),
                        {vote.attribute(QStringLiteral("ans")), vote.attribute(QStringLiteral("ansO"))});
    }
    QCOMPARE(cutVotes, (QMap<QString, QStringList>{{"#0000000A", {"Par", "Paris"}},
                                                   {"#0000000B", {"Par", "Parma"}},
                                                   {"#0000000C", {"Str", "Straße"}},
                                                   {"#0000000D", {"Str", "Strand"}}}));

    if (!openpyxl)
        QSKIP("openpyxl is not installed: the session workbook was not read");
    // Starts from the rows before the resume and changes A and E. The cells listed are those of
    // the three earlier questions that count; A's new points show in its totals, and E has empty
    // cells because it answered none of the three.
    Table workbookExpected = workbookBefore;
    workbookExpected[QStringLiteral("#0000000A")] = QStringList{"8.00", "6.00", "2.00", "1.50", "1.50", "1.50"};
    workbookExpected[QStringLiteral("#0000000E")] = QStringList{"3.50", "1.50", "2.00", "", "", ""};
    QCOMPARE(workbook(coursePath(), reports.filePath(QStringLiteral("after"))), workbookExpected);
}

// Resumed, one more question, the review again (the cut widened, the new
// question marked, the first deleted), resumed again and asked another:
// every question before the second resume reads as the review left it.
void TestResumeKeepsReview::reviewBetweenTwoResumesIsKept()
{
    QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
    runPoll(IVoteConstants::ShortAnswer,
            {{"0000000A", "Paris", 1.0}, {"0000000B", "paris", 2.0}, {"0000000C", "Lyon", 3.0}}, {"Paris"});
    // Parma is wrong at first, turns right under the cut to three characters and wrong again when
    // the second review widens the cut.
    runPoll(IVoteConstants::ShortAnswer,
            {{"0000000A", "Paris", 1.0}, {"0000000B", "Parma", 2.0}, {"0000000C", "Straße", 3.0}}, {"Paris"});
    const QString record =
        coursePath() + QStringLiteral("/SessionData/") + m_settings->getSessionName() + QStringLiteral(".xml");
    endClassSession();
    using Result = SessionReviewModel::EditResult;
    {
        clsLectures lectures(coursePath());
        QVERIFY(lectures.loadSessions());
        SessionReviewModel review;
        review.open(&lectures, 0, coursePath());
        QVERIFY(review.setCurrent(1));
        QCOMPARE(review.storeSignificant(3), Result::Stored);
        review.close();
    }

    resume();
    // KÖLN must match Köln although the letters beyond ASCII differ in case as well. E is new to
    // the session and takes part through this question alone.
    runPoll(IVoteConstants::ShortAnswer,
            {{"0000000A", "Köln", 1.0}, {"0000000B", "KÖLN", 2.0}, {"0000000E", "Bonn", 3.0}}, {"Köln"});
    endClassSession();
    {
        clsLectures lectures(coursePath());
        QVERIFY(lectures.loadSessions());
        SessionReviewModel review;
        review.open(&lectures, 0, coursePath());
        // The model opens on the first question, which is the one deleted here.
        QCOMPARE(review.setDeleted(true), Result::Stored);
        QVERIFY(review.setCurrent(1));
        // With 16 characters the answers stand whole again. This works after a resume in between
        // only if the record kept the uncut answers.
        QCOMPARE(review.storeSignificant(16), Result::Stored);
        QVERIFY(review.setCurrent(2));
        // Negative points, written with the locale's comma as -0,25, must lower E's score: -0.25
        // and 2 for taking part make 1.75.
        QCOMPARE(review.storePoints(rowKeyOf(review.question(), QStringLiteral("BONN")), QLocale().toString(-0.25)),
                 Result::Stored);
        review.close();
    }
    const Scores before = gradebook(coursePath());
    // The deleted question aside: A 1.50 + 1.50, C 0.50, E -0.25; each with 2 for taking part.
    QCOMPARE(before.value(QStringLiteral("#0000000A")), cell(5.0));
    QCOMPARE(before.value(QStringLiteral("#0000000C")), cell(2.5));
    QCOMPARE(before.value(QStringLiteral("#0000000E")), cell(1.75));
    const PerQuestion pointsBefore = perQuestion(record, 3);
    // Includes the question that the first resume added, so the second resume has to treat it like
    // the original ones.
    const QList<QByteArray> textsBefore = questionTexts(m_folder->read(record.mid(m_folder->path().size() + 1)));
    QCOMPARE(textsBefore.size(), 3);

    resume();
    // C has 0.50 from the second question and gains 1.50 here, so its performance becomes 2.00 and
    // its total 4.00; the 1.50 it could have lost or won in the deleted first question stays out.
    runPoll(IVoteConstants::MultipleChoice, {{"0000000C", "A", 1.0}}, {"A"});
    endClassSession();

    Scores expected = before;
    expected["#0000000C"] = cell(4.0);
    QCOMPARE(gradebook(coursePath()), expected);
    QCOMPARE(perQuestion(record, 3), pointsBefore);
    const QList<QByteArray> textsAfter = questionTexts(m_folder->read(record.mid(m_folder->path().size() + 1)));
    QCOMPARE(textsAfter.size(), 4);
    QCOMPARE(textsAfter.mid(0, 3), textsBefore);
    const Table csv = scoreTable(coursePath(), false);
    // E's performance stays negative in the table and is not raised to zero or joined with the
    // participation.
    QCOMPARE(csv.value(QStringLiteral("#0000000E")), (QStringList{"-0.25", "2.00"}));
    QCOMPARE(csv.value(QStringLiteral("#0000000C")), (QStringList{"2.00", "2.00"}));
}

void TestResumeKeepsReview::deletedQuestionCostsNoParticipation_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<unsigned int>("rule");      // the course's requirement
    QTest::addColumn<QList<int>>("minimum");     // its minimum for 3, 4 and 5 questions
    QTest::addColumn<bool>("earlier");           // the first deletion made as earlier versions made it
    // Shares are rounded down: 75% of 3, 4 and 5 questions is 2.25, 3 and 3.75, which gives 2, 3
    // and 3; half of them gives 1, 2 and 2. The list is read by the number of questions less 3.
    const struct
    {
        const char *name;
        unsigned int rule;
        QList<int> minimum;
    } rules[] = {{"100% of questions", 3, {3, 4, 5}},
                 {"all but one question", 0, {2, 3, 4}},
                 {"at least 75%", 1, {2, 3, 3}},
                 {"at least 50%", 2, {1, 2, 2}},
                 {"at least one question", 4, {1, 1, 1}}};
    // Two locales with five rules each, and four of the rules once more with the older kind of
    // deletion, make eighteen rows.
    for (const char *locale : {"de_DE", "pt_BR"}) {
        for (const auto &rule : rules)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(rule.name), QLatin1String(locale))))
                << QString::fromLatin1(locale) << rule.rule << rule.minimum << false;
        // "At least one question" asks 1 of any number: nothing to go stale.
        for (const auto &rule : rules) {
            if (rule.rule != 4)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, deleted by an earlier version")
                                             .arg(QLatin1String(rule.name), QLatin1String(locale))))
                    << QString::fromLatin1(locale) << rule.rule << rule.minimum << true;
        }
    }
}

// Five questions; the fourth is deleted in the review, restored, deleted
// again, the session resumed and closed without a question, then resumed
// and asked one more. After each step every output gives each remote the
// participation its rule gives over the questions not deleted, and the
// resume without a question changes no figure.
// A record an earlier version left: the second and fourth questions marked
// deleted and the minimum of five kept. It reads by the rule at its first
// open, a resume asking nothing writes the rule's minimum and changes no
// figure, and the fourth restored and deleted again gives the same figures.
void TestResumeKeepsReview::deletedQuestionCostsNoParticipation()
{
    QFETCH(QString, locale);
    QFETCH(unsigned int, rule);
    QFETCH(QList<int>, minimum);
    QFETCH(bool, earlier);
    QLocale::setDefault(QLocale(locale));
    // Set before the first poll, so that the record is written with this rule and not with the one
    // from init().
    m_settings->setParticipationRequirement(rule);
    const QString A = QStringLiteral("#0000000A");
    const QString B = QStringLiteral("#0000000B");
    const QString C = QStringLiteral("#0000000C");
    const QString D = QStringLiteral("#0000000D");

    // The correct answer A is worth 1.50, any other 0.50.
    runPoll(IVoteConstants::MultipleChoice,
            {{"0000000A", "A", 1.0}, {"0000000B", "A", 2.0}, {"0000000C", "B", 3.0}, {"0000000D", "A", 4.0}}, {"A"});
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}, {"0000000B", "B", 2.0}, {"0000000C", "A", 3.0}},
            {"A"});
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}, {"0000000B", "A", 2.0}, {"0000000C", "A", 3.0}},
            {"A"});
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "B", 1.0}, {"0000000D", "A", 2.0}}, {"A"});
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}, {"0000000B", "A", 2.0}}, {"A"});
    const QString record = recordPath();
    closeClassSession();

    // Per remote its performance and the questions it answered, of the
    // questions not deleted.
    using Answered = QMap<QString, QPair<double, int>>;
    // C, for instance, earns 0.50 + 1.50 + 1.50 in the first three questions, so 3.50 from 3
    // answers, and loses nothing with the fourth, which it did not answer. D answered the first
    // and the fourth, so deleting the fourth takes 1.50 and one answer from it.
    const Answered allFive{{A, {6.5, 5}}, {B, {5.0, 4}}, {C, {3.5, 3}}, {D, {3.0, 2}}};
    const Answered fourthDeleted{{A, {6.0, 4}}, {B, {5.0, 4}}, {C, {3.5, 3}}, {D, {1.5, 1}}};
    const Answered oneMore{{A, {7.5, 5}}, {B, {5.0, 4}}, {C, {5.0, 4}}, {D, {1.5, 1}}};
    const Answered secondDeleted{{A, {5.0, 4}}, {B, {4.5, 3}}, {C, {2.0, 2}}, {D, {3.0, 2}}};
    const Answered secondAndFourthDeleted{{A, {4.5, 3}}, {B, {4.5, 3}}, {C, {2.0, 2}}, {D, {1.5, 1}}};
    // Here the fourth question is deleted as well as the second: A has 4.50 and C 2.00 from the
    // three left, and the new question adds 1.50 and one answer to both.
    const Answered secondDeletedOneMore{{A, {6.0, 4}}, {B, {4.5, 3}}, {C, {3.5, 3}}, {D, {1.5, 1}}};
    // Turns answer counts into participation by the minimum for the questions left, which may be
    // 3, 4 or 5. Under "all but one question", C's 3 answers are short of the 4 asked of five
    // questions and give 0; with the fourth deleted the minimum is 3 and C gets 2.
    const auto figures = [&minimum](const Answered &answered, int questions) {
        Figures expected;
        for (auto it = answered.cbegin(); it != answered.cend(); ++it)
            expected.insert(it.key(), {it.value().first, it.value().second >= minimum.at(questions - 3) ? 2.0 : 0.0});
        return expected;
    };
    const bool openpyxl = hasOpenpyxl();
    QTemporaryDir reports;
    int step = 0;
    // The workbook, slow to read, after the steps that change the record
    // without the review.
    const auto check = [&](const QString &what, const Figures &expected, bool withWorkbook = false) {
        // Stays empty when the workbook is not wanted or cannot be read, and figuresDiffer() then
        // leaves it out. Otherwise the folder is numbered, so that the reports of two steps do not
        // mix.
        QString folder;
        if (openpyxl && withWorkbook) {
            folder = reports.filePath(QString::number(++step));
            QDir().mkpath(folder);
        }
        // The differences are handed back as text and checked by the caller, since a QVERIFY2 ends
        // the function it stands in and could not end the test from inside this lambda.
        const QString differences = figuresDiffer(coursePath(), expected, folder);
        return differences.isEmpty() ? QString() : what + QStringLiteral(":\n") + differences;
    };

    QString differences = check(QStringLiteral("as asked"), figures(allFive, 5));
    QVERIFY2(differences.isEmpty(), qPrintable(differences));

    // The questions left, before and after the fourth is restored.
    const int left = earlier ? 3 : 4;
    // The two histories share the steps below and differ in the second question: it is gone in a
    // record of the older kind, so restoring the fourth leaves four questions there and five
    // otherwise.
    const Answered deleted = earlier ? secondAndFourthDeleted : fourthDeleted;
    const Answered restored = earlier ? secondDeleted : allFive;
    if (earlier) {
        markDeletedAsEarlierVersions(record, {2, 4});
        if (QTest::currentTestFailed())
            return;
        // The file still holds the minimum for five questions, while the figures are expected for
        // three: under "100% of questions" A answered 3 of the 3 left and takes part, which a
        // minimum of 5 would deny.
        differences = check(QStringLiteral("opened after an earlier version's deletion"), figures(deleted, left), true);
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
        // Read by the rule, not rewritten by the reading.
        QCOMPARE(rootAttribute(recordBytes(record), QStringLiteral("minrep")), QString::number(minimum.at(2)));

        resume();
        closeClassSession();
        // The close writes the record anew with the minimum for three questions: 5 becomes 3 under
        // "100% of questions". The figures stay, as the reading had used that minimum before.
        QCOMPARE(rootAttribute(recordBytes(record), QStringLiteral("minrep")), QString::number(minimum.at(left - 3)));
        differences = check(QStringLiteral("resumed and closed after an earlier version's deletion"),
                            figures(deleted, left), true);
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
    } else {
        // Row 3 is the fourth question, and the review is expected to lower the stored minimum
        // with the deletion.
        markDeleted(3, true);
        if (QTest::currentTestFailed())
            return;
        differences = check(QStringLiteral("the fourth deleted"), figures(deleted, left), true);
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
    }

    // The minimum has to rise again with the question: under "100% of questions" and five
    // questions, B's 4 answers no longer suffice.
    markDeleted(3, false);
    if (QTest::currentTestFailed())
        return;
    differences = check(QStringLiteral("restored"), figures(restored, left + 1));
    QVERIFY2(differences.isEmpty(), qPrintable(differences));

    markDeleted(3, true);
    if (QTest::currentTestFailed())
        return;
    differences = check(QStringLiteral("deleted again"), figures(deleted, left));
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
    // Kept for the comparison after the next resume. It must be the minimum for the questions
    // left, so repeated deletion and restoring may not let it drift.
    const QString stored = rootAttribute(recordBytes(record), QStringLiteral("minrep"));
    QCOMPARE(stored, QString::number(minimum.at(left - 3)));

    resume();
    closeClassSession();
    // A session closed without a new question must not count its deleted questions again, which
    // would raise the minimum.
    QCOMPARE(rootAttribute(recordBytes(record), QStringLiteral("minrep")), stored);
    differences = check(QStringLiteral("resumed and closed"), figures(deleted, left), true);
    QVERIFY2(differences.isEmpty(), qPrintable(differences));

    resume();
    // A and C answer correctly and gain 1.50 and one answer each. B and D gain nothing, but the
    // minimum may rise by the extra question, so their participation can change with the rule.
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}, {"0000000C", "A", 2.0}}, {"A"});
    closeClassSession();
    // One question more than were left: five in the usual case, four in a record of the older
    // kind.
    differences = check(QStringLiteral("one more question"), figures(earlier ? secondDeletedOneMore : oneMore, left + 1),
                        true);
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
    if (!openpyxl)
        QSKIP("openpyxl is not installed: the session workbook was not read");
}

// Another tool's record numbers its questions 2, 3 and 4. Resumed and
// closed without a question, it holds the same three questions, asks none
// of its own numbers anew, and every figure stays.
void TestResumeKeepsReview::recordNumberedFromTwoResumedWithoutAQuestion()
{
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    // The number appears in the name, the index and the minute of the times; a zero stands before
    // it there, so it must be a single digit. Correct answer, responses and votes go in together
    // in the second call.
    const auto question = [](int idx, const QString &correct, const QString &responses, const QString &votes) {
        return QStringLiteral(" <p qn=\"Frage %1\" idx=\"%1\" qType=\"MC\" isDel=\"N\" strt=\"09:0%1:00\" "
                              "stp=\"09:0%1:30\" cans=\"%2\" anspt=\"1\" anypt=\"0.5\" %3>\n%4 </p>\n")
            .arg(idx)
            .arg(correct, responses, votes);
    };
    // The score of the vote is left empty; the points stand in the question's response attributes.
    const auto vote = [](const QString &id, const QString &answer) {
        return QStringLiteral("  <v id=\"%1\" lto=\"\" tscr=\"\" ans=\"%2\" scr=\"\" fanst=\"1.00\" att=\"1\" "
                              "fans=\"%2\" tm=\"1.00\"/>\n")
            .arg(id, answer);
    };
    // The numbers begin at 2, so a number cannot be taken for a position: position 1 holds number
    // 2. The third question has no answer from B, which leaves it with 2 of 3.
    const QString body =
        QStringLiteral("<ssn ssnn=\"Vorlesung, Woche 3\" perf=\"-1\" part=\"2\" minrep=\"3\" "
                       "MinPart_S=\"100% of questions\">\n")
        + question(2, QStringLiteral("A"), QStringLiteral("resp_a=\"1,1.50\" resp_b=\"1,0.50\""),
                   vote(QStringLiteral("#0000000A"), QStringLiteral("A")) + vote(QStringLiteral("#0000000B"), QStringLiteral("B")))
        + question(3, QStringLiteral("C"), QStringLiteral("resp_c=\"2,1.50\""),
                   vote(QStringLiteral("#0000000A"), QStringLiteral("C")) + vote(QStringLiteral("#0000000B"), QStringLiteral("C")))
        + question(4, QStringLiteral("D"), QStringLiteral("resp_d=\"1,1.50\""),
                   vote(QStringLiteral("#0000000A"), QStringLiteral("D")))
        + QStringLiteral("</ssn>\n");
    // The file name differs from the session name set in init(), so the record to resume has to be
    // found in the folder and not through the settings.
    const QString record = coursePath() + QStringLiteral("/SessionData/L2509011000.xml");
    {
        QFile file(record);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Qualified because the class has a function of the same name that reads a record. The
        // file closes with the block, before the figures are read.
        file.write(reviewfixture::recordBytes(body, "\r\n", "ISO-8859-1"));
    }
    // A answered all three; B two, short of "100%".
    const Figures expected{{QStringLiteral("#0000000A"), {4.5, 2.0}}, {QStringLiteral("#0000000B"), {2.0, 0.0}}};
    QString differences = figuresDiffer(coursePath(), expected, QString());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));

    resume();
    // Three stored questions make three entries; the number 1 that the record lacks is not filled
    // up with an empty question.
    QCOMPARE(m_stack->voteSessions.size(), 3);
    closeClassSession();

    const SessionRecord after = SessionRecord::read(record);
    QVERIFY2(after.loaded, qPrintable(after.error));
    QStringList numbers;
    for (const SessionRecord::Question &q : after.questions)
        numbers << q.idxText;
    // Compared as the texts of the record, so a renumbering to 1, 2 and 3 or an added question
    // would show.
    QCOMPARE(numbers, (QStringList{"2", "3", "4"}));
    QCOMPARE(after.minimumReplies, QStringLiteral("3"));
    differences = figuresDiffer(coursePath(), expected, QString());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
}

// The same record resumed for one more question: it takes a number of its
// own after the stored ones, and counts for the students who answered it.
void TestResumeKeepsReview::recordNumberedFromTwoResumedWithAQuestion()
{
    QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
    const auto question = [](int idx, const QString &correct, const QString &responses, const QString &votes) {
        return QStringLiteral(" <p qn=\"Frage %1\" idx=\"%1\" qType=\"MC\" isDel=\"N\" strt=\"09:0%1:00\" "
                              "stp=\"09:0%1:30\" cans=\"%2\" anspt=\"1\" anypt=\"0.5\" %3>\n%4 </p>\n")
            .arg(idx)
            .arg(correct, responses, votes);
    };
    const auto vote = [](const QString &id, const QString &answer) {
        return QStringLiteral("  <v id=\"%1\" lto=\"\" tscr=\"\" ans=\"%2\" scr=\"\" fanst=\"1.00\" att=\"1\" "
                              "fans=\"%2\" tm=\"1.00\"/>\n")
            .arg(id, answer);
    };
    // Compared with the record of the test above, B is right in question 2 as well, so it has 3.0
    // before the resume; its participation still fails, with 2 answers of 3.
    const QString body =
        QStringLiteral("<ssn ssnn=\"Vorlesung, Woche 3\" perf=\"-1\" part=\"2\" minrep=\"3\" "
                       "MinPart_S=\"100% of questions\">\n")
        + question(2, QStringLiteral("A"), QStringLiteral("resp_a=\"2,1.50\""),
                   vote(QStringLiteral("#0000000A"), QStringLiteral("A")) + vote(QStringLiteral("#0000000B"), QStringLiteral("A")))
        + question(3, QStringLiteral("C"), QStringLiteral("resp_c=\"2,1.50\""),
                   vote(QStringLiteral("#0000000A"), QStringLiteral("C")) + vote(QStringLiteral("#0000000B"), QStringLiteral("C")))
        + question(4, QStringLiteral("D"), QStringLiteral("resp_d=\"1,1.50\""),
                   vote(QStringLiteral("#0000000A"), QStringLiteral("D")))
        + QStringLiteral("</ssn>\n");
    const QString record = coursePath() + QStringLiteral("/SessionData/L2509011000.xml");
    {
        QFile file(record);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The same kind of record with LF and UTF-8, where the test above uses CRLF and
        // ISO-8859-1.
        file.write(reviewfixture::recordBytes(body, "\n", "UTF-8"));
    }
    resume();
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "B", 1.0}, {"0000000B", "B", 2.0}}, {"B"});
    closeClassSession();

    const SessionRecord after = SessionRecord::read(record);
    QVERIFY2(after.loaded, qPrintable(after.error));
    QStringList numbers;
    for (const SessionRecord::Question &q : after.questions)
        numbers << q.idxText;
    // The new number is one above the highest stored one. The count of questions plus one would
    // give 4, which is taken.
    QCOMPARE(numbers, (QStringList{"2", "3", "4", "5"}));
    // The rule asks for every question, so the fourth one raises the minimum from 3 to 4, and B
    // with 3 answers stays without participation.
    QCOMPARE(after.minimumReplies, QStringLiteral("4"));
    // A answered all four: 4.5 + 1.5 and the participation; B three of four.
    const Figures expected{{QStringLiteral("#0000000A"), {6.0, 2.0}}, {QStringLiteral("#0000000B"), {4.5, 0.0}}};
    const QString differences = figuresDiffer(coursePath(), expected, QString());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
}

// The review scores the session anew: correct 2, any answer 0.25, 3 for
// taking part. Resumed, its new question is worth what its others are:
// 2.25 for the correct answer, 0.25 for any other.
void TestResumeKeepsReview::newQuestionScoresAsTheReviewedSession()
{
    QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}, {"0000000B", "B", 2.0}}, {"A"});
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}, {"0000000B", "A", 2.0}}, {"A"});
    closeClassSession();
    {
        clsLectures lectures(coursePath());
        QVERIFY(lectures.loadSessions());
        clsSession *session = lectures.sessionList.at(0);
        // Starts from the stored values and changes three of them, so that the participation rule
        // is saved as it was. The session is reached through the lectures and is used while they
        // are in scope.
        SessionScoringValues values = SessionScoringValues::read(*session);
        values.correct = 2.0;
        values.responding = 0.25;
        values.participation = 3.0;
        QVERIFY(values.save(session));
    }
    const QString A = QStringLiteral("#0000000A");
    const QString B = QStringLiteral("#0000000B");
    // A has two correct answers at 2.25. B has one wrong and one correct, 0.25 + 2.25 = 2.50. The
    // 3 for taking part replaces the 2 that the record was written with.
    QString differences = figuresDiffer(coursePath(), {{A, {4.5, 3.0}}, {B, {2.5, 3.0}}}, QString());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));

    resume();
    // The settings still hold the course's 1.0 and 0.5, which would make the correct D worth 1.50
    // and leave A at 6.00 instead of 6.75. E is new and shows the points of the question alone:
    // 2.25.
    runPoll(IVoteConstants::MultipleChoice,
            {{"0000000A", "D", 1.0}, {"0000000B", "A", 2.0}, {"0000000E", "D", 3.0}}, {"D"});
    closeClassSession();
    const QString E = QStringLiteral("#0000000E");
    const bool openpyxl = hasOpenpyxl();
    QTemporaryDir reports;
    differences = figuresDiffer(coursePath(), {{A, {6.75, 3.0}}, {B, {2.75, 3.0}}, {E, {2.25, 3.0}}},
                                openpyxl ? reports.path() : QString());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
    if (!openpyxl)
        QSKIP("openpyxl is not installed: the session workbook was not read");
}

void TestResumeKeepsReview::nameStoredMeanwhileSurvivesTheSessionsWrites_data()
{
    QTest::addColumn<bool>("resumed");
    QTest::addColumn<bool>("onItsThread"); // the gradebook's store runs while a question is written
    // A resumed record and a new one are written from different beginnings, and the name may be
    // stored before the write or at the same time; the four rows join these cases.
    QTest::newRow("resumed, stored before the new question") << true << false;
    QTest::newRow("resumed, stored while the new question is written") << true << true;
    QTest::newRow("running, stored before the next question") << false << false;
    QTest::newRow("running, stored while the next question is written") << false << true;
}

// The gradebook opened while a class session goes on stores a name into
// its record, which holds none: the session's next writes keep that name,
// and the name store keeps the session's questions.
void TestResumeKeepsReview::nameStoredMeanwhileSurvivesTheSessionsWrites()
{
    QFETCH(bool, resumed);
    QFETCH(bool, onItsThread);
    QStringList numbers = {"1"};
    if (resumed) {
        // Another tool's record, numbered from 2, with no name.
        QString body = QStringLiteral("<ssn perf=\"-1\" part=\"2\" minrep=\"0\">\n");
        // The questions carry names although the session has none, with an equals sign, a comma
        // and quotation marks in them, so their text has to survive the rewriting too.
        for (int idx = 2; idx <= 4; ++idx)
            body += QStringLiteral(" <p qn=\"=Frage %1, &quot;a&quot;\" idx=\"%1\" qType=\"MC\" isDel=\"N\" "
                                   "strt=\"09:0%1:00\" stp=\"09:0%1:30\" cans=\"A\" anspt=\"1\" anypt=\"0.5\" "
                                   "resp_a=\"1,1.50\">\n  <v id=\"#0000000A\" lto=\"\" tscr=\"\" ans=\"A\" scr=\"\" "
                                   "fanst=\"1.00\" att=\"1\" fans=\"A\" tm=\"1.00\"/>\n </p>\n")
                        .arg(idx);
        body += QStringLiteral("</ssn>\n");
        QFile file(coursePath() + QStringLiteral("/SessionData/L2509011000.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reviewfixture::recordBytes(body, "\r\n", "ISO-8859-1"));
        // Closed by hand, because the resume below reads the record while this object is still in
        // scope.
        file.close();
        resume();
        numbers = QStringList{"2", "3", "4"};
    } else {
        runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}}, {"A"});
    }
    const QString record = recordPath();
    // Guards the test itself: with a name in the record already, the store would have nothing to
    // do and the rest would prove nothing. A name of spaces counts as none.
    QVERIFY2(!SessionRecord::read(record).hasSessionName || SessionRecord::read(record).sessionName.trimmed().isEmpty(),
             "the record holds a name before the gradebook stores one");

    clsLectures lectures(coursePath());
    QVERIFY(lectures.loadSessions());
    QCOMPARE(lectures.sessionList.size(), 1);
    // The record holds no name, so this is one that the gradebook makes up for the session; it is
    // what the store writes and what has to be found at the end.
    const QString name = lectures.sessionList.at(0)->getSessionName();
    QVERIFY(!name.trimmed().isEmpty());
    lectures.storeSessionNames();
    // Waiting here puts the whole store before the next question, and the 1 says that one name was
    // stored. Without the wait, the store and the session's write meet on the same file.
    if (!onItsThread)
        QCOMPARE(lectures.waitForSessionNames(), 1);
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "B", 1.0}, {"0000000B", "B", 2.0}}, {"B"});
    // Waited for before the close, whose write then has to keep the name. The lectures must stay
    // in scope until the store has ended.
    if (onItsThread)
        QCOMPARE(lectures.waitForSessionNames(), 1);
    // The new question takes the last number plus one: 5 in the resumed record, 2 in the running
    // one.
    numbers << QString::number(numbers.last().toInt() + 1);
    closeClassSession();

    const SessionRecord after = SessionRecord::read(record);
    QVERIFY2(after.loaded, qPrintable(after.error));
    QCOMPARE(after.sessionName, name);
    QStringList written;
    for (const SessionRecord::Question &q : after.questions)
        written << q.idxText;
    QCOMPARE(written, numbers);
    // The question written beside the name store must be there with the votes of both remotes, not
    // just with its number.
    QCOMPARE(after.questions.last().votes.size(), 2);
}

void TestResumeKeepsReview::renameWhileRunningSurvivesItsWrites_data()
{
    QTest::addColumn<bool>("resumed");
    QTest::newRow("resumed") << true;
    QTest::newRow("running") << false;
}

// The session renamed in the gradebook while it goes on, resumed from a
// named record or not: its next writes keep the new name.
void TestResumeKeepsReview::renameWhileRunningSurvivesItsWrites()
{
    QFETCH(bool, resumed);
    // Loads the lectures anew for a rename, as a gradebook opened at that moment would, and shares
    // nothing with the running session. It also fails if the folder holds anything but one
    // session.
    const auto rename = [this](const QString &name) {
        clsLectures lectures(coursePath());
        return lectures.loadSessions() && lectures.sessionList.size() == 1
               && lectures.sessionList.at(0)->setSessionName(name);
    };
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}}, {"A"});
    if (resumed) {
        closeClassSession();
        // The resume now takes over a record with a name. Were the session to keep writing the
        // name it was resumed with, "Woche 3" would come back after the second rename.
        QVERIFY(rename(QStringLiteral("Woche 3")));
        resume();
    }
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "B", 1.0}}, {"B"});
    // The write of the second question has to be finished, so that the rename works on a complete
    // record and the order of the two is certain.
    m_exporter->waitForWrites();
    QVERIFY(rename(QStringLiteral("Woche 4 & \"Labor\"")));
    // This question and the close below are the writes that come after the rename and have to keep
    // it. The ampersand and the quotation marks in the new name need escaping in the record.
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "C", 1.0}}, {"C"});
    const QString record = recordPath();
    closeClassSession();
    const SessionRecord after = SessionRecord::read(record);
    QVERIFY2(after.loaded, qPrintable(after.error));
    QCOMPARE(after.sessionName, QStringLiteral("Woche 4 & \"Labor\""));
    // One question before and two after the possible resume: the rename must not have cost the
    // session a question.
    QCOMPARE(after.questions.size(), 3);
}

void TestResumeKeepsReview::picturesOfResumesFollowTheRecordsNumbers_data()
{
    QTest::addColumn<QStringList>("stored"); // the record's "idx" values, in record order
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QStringList>("added");  // the numbers of the questions two resumes add
    // Three questions are stored, but the next number is 10, one above the highest, and not 4 from
    // counting them.
    QTest::newRow("gaps") << QStringList{"2", "5", "9"} << QByteArray("UTF-8") << QStringList{"10", "11"};
    // The highest number comes first, so taking the last question's number plus one would give 6
    // and lie between stored ones.
    QTest::newRow("out of order") << QStringList{"9", "2", "5"} << QByteArray("ISO-8859-1") << QStringList{"10", "11"};
    // A number held by two questions counts once for the highest, so the next is 5.
    QTest::newRow("twice the same") << QStringList{"3", "3", "4"} << QByteArray("UTF-8") << QStringList{"5", "6"};
    QTest::newRow("UTF-16") << QStringList{"2", "5", "9"} << QByteArray("UTF-16") << QStringList{"10", "11"};
    // A text that is no number is passed over when the highest is looked for: 2 and 4 remain, and
    // the next is 5.
    QTest::newRow("one not a number") << QStringList{"2", "x", "4"} << QByteArray("UTF-8") << QStringList{"5", "6"};
}

// Resumed twice, a question asked each time: each new question's pictures
// are named by the number the record gives it, where the review looks.
void TestResumeKeepsReview::picturesOfResumesFollowTheRecordsNumbers()
{
    QFETCH(QStringList, stored);
    QFETCH(QByteArray, encoding);
    QFETCH(QStringList, added);
    QString body = QStringLiteral("<ssn ssnn=\"=Caf\u00e9, &quot;B&quot; &amp; Co\" perf=\"-1\" part=\"2\" minrep=\"0\">\n");
    // Counts the questions for their start and stop times, since the index may be repeated or be
    // no number and could not serve as a minute.
    int minute = 0;
    for (const QString &idx : stored)
        body += QStringLiteral(" <p qn=\"Frage\" idx=\"%1\" qType=\"MC\" isDel=\"N\" strt=\"09:0%2:00\" stp=\"09:0%2:30\" "
                               "cans=\"A\" anspt=\"1\" anypt=\"0.5\" resp_a=\"1,1.50\">\n  <v id=\"#0000000A\" lto=\"\" "
                               "tscr=\"\" ans=\"A\" scr=\"\" fanst=\"1.00\" att=\"1\" fans=\"A\" tm=\"1.00\"/>\n </p>\n")
                    .arg(idx)
                    .arg(++minute);
    body += QStringLiteral("</ssn>\n");
    QByteArray bytes;
    if (encoding == "UTF-16") {
        QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n") + body;
        // The byte order mark is put in front by hand on the next line; the codec is told to write
        // none of its own, so that the file does not begin with two.
        QTextCodec::ConverterState noMark(QTextCodec::IgnoreHeader);
        bytes = "\xFF\xFE" + QTextCodec::codecForName("UTF-16LE")->fromUnicode(text.constData(), text.size(), &noMark);
    } else {
        bytes = reviewfixture::recordBytes(body, "\r\n", encoding);
    }
    const QString record = coursePath() + QStringLiteral("/SessionData/L2509011000.xml");
    {
        QFile file(record);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The second round resumes the record that the first one wrote, so its number builds on a
    // question that the program added itself.
    for (const QString &number : added) {
        resume();
        // The number that the coming poll will have in the stack. It counts the stack's sessions
        // and need not be the number in the record, which is why it is translated on the next
        // line.
        const unsigned int poll = m_stack->getLastVoteSessionID() + 1;
        const int picture = m_stack->recordNumber(poll);
        runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "B", 1.0}}, {"B"});
        // Asked again while the poll is still in the stack, since the close empties it. A number
        // that changed during the poll would leave pictures under the old name.
        QCOMPARE(m_stack->recordNumber(poll), picture);
        closeClassSession();
        QCOMPARE(QString::number(picture), number);
        const SessionRecord after = SessionRecord::read(record);
        QVERIFY2(after.loaded, qPrintable(after.error));
        // The record, the stack and the expected number must agree; the pictures are named before
        // the record is read again, so nothing could put them right afterwards.
        QCOMPARE(after.questions.last().idxText, number);
        QCOMPARE(after.sessionName, QString::fromUtf8("=Caf\u00e9, \"B\" & Co"));
        // Opened as the gradebook opens it, to learn where the review will look for the pictures
        // of this question.
        clsSession review(0, record, coursePath(), QFileInfo(record).fileName());
        // The table is asked by the question's number in the record. A missing entry gives an
        // empty text, which fails the comparison and does not crash. The flag tells the desktop
        // picture from the chart picture below.
        QCOMPARE(review.questionTable.value(picture).value(clsSession::question_desktopImage).value(0),
                 ScreenshotWriter::picturePath(coursePath(), m_settings->getSessionName(), false, unsigned(picture)));
        QCOMPARE(review.questionTable.value(picture).value(clsSession::question_chartImage).value(0),
                 ScreenshotWriter::picturePath(coursePath(), m_settings->getSessionName(), true, unsigned(picture)));
    }
}

TALLYVOX_TEST_MAIN(TestResumeKeepsReview)
#include "tst_resumekeepsreview.moc"
