/*
 * Checks that a session record whose participation rule is missing or not recognised is scored by
 * the minimum it carries, and that editing leaves this minimum in the file. Two builders write the
 * same answers either as an old CSV file, which the converter turns into a record, or as XML. The
 * tests then drive the review, the scoring values and the resume over that one file, comparing the
 * outputs with figures worked by hand and the root's participation attributes with those first
 * read. The helpers assert within themselves, so a caller must look at currentTestFailed() before
 * going on.
 */
#include "gradebook/sessionscoringvalues.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "records/csvprocessingthread.h"
#include "recordfigures.h"
#include "session/resumesessionparser.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackexporter.h"
#include "session/votesessionstackprocess.h"
#include "settings/tallyvoxsettings.h"
#include "support/sessionstackfixture.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QDomDocument>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace reviewfixture;

// The remotes and their answers, one letter per question ("." for none).
// "A" is the correct answer, worth 2.00; "B" is worth nothing.
using Answers = QMap<QString, QString>;

// Question q is the letter at position q - 1, so a string must be as long as the question count
// given to the builders. The remotes sit on both sides of the minimum: #1A2B3C4E skips question 4,
// so its 4 answers fall short of 5, but they suffice once question 4 is deleted and 4 are asked.
const Answers kFiveQuestions{{"#1A2B3C4D", "AAAAA"},
                             {"#1A2B3C4E", "AAA.A"},
                             {"#2B3C4D5E", "ABABA"},
                             {"#3C4D5E6F", "B...."},
                             {"#4D5E6F7A", ".AAB."}};
// With the record's own minimum of 5, capped at the questions left.
const QMap<QString, Figures> kFiveQuestionFigures{
    {QString(),
     {{"#1A2B3C4D", {10, 2}}, {"#1A2B3C4E", {8, 0}}, {"#2B3C4D5E", {6, 2}}, {"#3C4D5E6F", {0, 0}},
      {"#4D5E6F7A", {4, 0}}}},
    {QStringLiteral("2"),
     {{"#1A2B3C4D", {8, 2}}, {"#1A2B3C4E", {6, 0}}, {"#2B3C4D5E", {6, 2}}, {"#3C4D5E6F", {0, 0}},
      {"#4D5E6F7A", {2, 0}}}},
    {QStringLiteral("4"),
     {{"#1A2B3C4D", {8, 2}}, {"#1A2B3C4E", {8, 2}}, {"#2B3C4D5E", {6, 2}}, {"#3C4D5E6F", {0, 0}},
      {"#4D5E6F7A", {4, 0}}}},
    {QStringLiteral("2 4"),
     {{"#1A2B3C4D", {6, 2}}, {"#1A2B3C4E", {6, 2}}, {"#2B3C4D5E", {6, 2}}, {"#3C4D5E6F", {0, 0}},
      {"#4D5E6F7A", {2, 0}}}}};

// Six questions and a minimum of 2, which none of the dialog's items gives.
const Answers kSixQuestions{
    {"#1A2B3C4D", "AAAAAA"}, {"#1A2B3C4E", "A....."}, {"#2B3C4D5E", "BB...."}, {"#3C4D5E6F", ".B.A.."}};
// The pairs hold performance, then participation. #1A2B3C4E tells the minimums apart: its one
// answer is short of 2 and earns no participation, while a minimum of 1 would give it 2. #3C4D5E6F
// has one right and one wrong answer, so 2 points, and its two replies just reach the minimum.
const Figures kSixQuestionFigures{
    {"#1A2B3C4D", {12, 2}}, {"#1A2B3C4E", {2, 0}}, {"#2B3C4D5E", {0, 2}}, {"#3C4D5E6F", {2, 2}}};

// The session as an older version kept it, in the CSV form the program's
// converter reads: "Min Reply" minimum, participation 2, no cap.
QByteArray legacyCsv(const Answers &answers, int questions, int minimum)
{
    // Builds a row that stands above the students: three leading fields, then six for a question,
    // the first two filled and four blank. The six match the header's columns for a question; a
    // field too many or too few would shift the questions after it.
    const auto across = [questions](const QString &head, const std::function<QString(int)> &first,
                                    const std::function<QString(int)> &second) {
        QString line = head + QStringLiteral(", , ");
        for (int q = 1; q <= questions; ++q)
            line += QLatin1Char(',') + first(q) + QLatin1Char(',') + second(q) + QStringLiteral(", , , , ");
        return line + QStringLiteral(",\n");
    };
    const auto blank = [](int) { return QStringLiteral(" "); };
    // Counts the remotes that gave this answer to question q. For question 1 of the five-question
    // set it gives 3 for A and 1 for B; the '.' of the last remote matches neither.
    const auto count = [&answers](int q, QChar answer) {
        int n = 0;
        for (const QString &given : answers)
            n += given.at(q - 1) == answer ? 1 : 0;
        return n;
    };
    QString csv = QStringLiteral("Scoring,Performance = -1,Participation = 2,Min Reply = %1,Min Correct = 0,\"\"\n")
                      .arg(minimum);
    csv += QStringLiteral("Question, , ");
    for (int q = 1; q <= questions; ++q)
        csv += QStringLiteral(", \"Frage %1|MC|16\", Score, Final Answer Time, Number of Attempts, First Response, Time")
                   .arg(q);
    csv += QStringLiteral(", \n");
    // Pads the question number to two digits, so question 3 runs from 09:03:00 to 09:03:30 and the
    // times rise with the questions.
    const auto minute = [](int q) { return QStringLiteral("%1").arg(q, 2, 10, QLatin1Char('0')); };
    csv += across(QStringLiteral("Start Time"), [&](int q) { return QStringLiteral("09:%1:00").arg(minute(q)); }, blank);
    csv += across(QStringLiteral("Stop Time"), [&](int q) { return QStringLiteral("09:%1:30").arg(minute(q)); }, blank);
    csv += across(QStringLiteral("Correct Answer"), [](int) { return QStringLiteral("A"); }, blank);
    // The two fields are the number of remotes and the points of the answer: question 1 of the
    // five-question set gets 3 and 2.00 for A, 1 and 0.00 for B. Where nobody gave the answer both
    // fields are blank, not zero.
    for (const QChar answer : {QLatin1Char('A'), QLatin1Char('B')}) {
        csv += across(QStringLiteral("Response ") + answer,
                      [&](int q) { return count(q, answer) ? QString::number(count(q, answer)) : QStringLiteral(" "); },
                      [&](int q) {
                          return count(q, answer) ? QString(answer == QLatin1Char('A') ? "2.00" : "0.00")
                                                  : QStringLiteral(" ");
                      });
    }
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        QString row = it.key() + QStringLiteral(",\"\", 0"); // not lent
        for (int q = 1; q <= questions; ++q) {
            const QChar given = it.value().at(q - 1);
            // A question without an answer still takes its six fields, so that the answers behind
            // it stay under their own question. An answer is written with the same letter as final
            // and as first response.
            if (given == QLatin1Char('.'))
                row += QStringLiteral(", , , , , , ");
            else
                row += QStringLiteral(",%1,%2,3.00,1,%1,3.00")
                           .arg(given)
                           .arg(QLatin1String(given == QLatin1Char('A') ? "2.00" : "0.00"));
        }
        csv += row + QStringLiteral(",\n");
    }
    return csv.toUtf8();
}

// The same session as another tool writes it, its root's scoring
// attributes given whole.
QString otherToolsBody(const Answers &answers, int questions, const QString &scoring)
{
    // The scoring text goes in as it is and must be complete attributes with their quotation
    // marks. Performance and participation are fixed here, so the records made from the same
    // answers differ in the minimum and the rule alone. The quotation marks of the name are
    // escaped because they stand inside an attribute.
    QString body = QStringLiteral("<ssn ssnn=\"=Woche 3, &quot;Labor&quot;\" perf=\"-1\" part=\"2\" %1>\n").arg(scoring);
    for (int q = 1; q <= questions; ++q) {
        QString votes;
        // Tallied while the votes are written, because the response attributes stand in the
        // question's start tag, ahead of the votes, and need the totals.
        QMap<QChar, int> counts;
        for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
            const QChar given = it.value().at(q - 1);
            // Such a remote gets no vote element for the question, unlike in the CSV, where it
            // leaves blank fields.
            if (given == QLatin1Char('.'))
                continue;
            ++counts[given];
            votes += QStringLiteral("  <v id=\"%1\" lto=\"\" tscr=\"\" ans=\"%2\" scr=\"%3\" fanst=\"3.00\" att=\"1\" "
                                    "fans=\"%2\" tm=\"3.00\"/>\n")
                         .arg(it.key(), given, given == QLatin1Char('A') ? "2.00" : "0.00");
        }
        QString responses;
        if (counts.contains(QLatin1Char('A')))
            responses += QStringLiteral(" resp_a=\"%1,2.00\"").arg(counts.value(QLatin1Char('A')));
        if (counts.contains(QLatin1Char('B')))
            responses += QStringLiteral(" resp_b=\"%1,0.00\"").arg(counts.value(QLatin1Char('B')));
        // The number and the padded minute are filled in first. Responses and votes go in together
        // in the last call, so nothing inside them can be taken for a place marker.
        body += QStringLiteral(" <p qn=\"Frage %1\" idx=\"%1\" qType=\"MC\" isDel=\"N\" strt=\"09:%2:00\" "
                               "stp=\"09:%2:30\" cans=\"A\" anspt=\"2\" anypt=\"0\"%3>\n%4 </p>\n")
                    .arg(q)
                    .arg(q, 2, 10, QLatin1Char('0'))
                    .arg(responses, votes);
    }
    return body + QStringLiteral("</ssn>\n");
}

// The root's participation attributes as the record holds them.
QString participationOf(const QString &record)
{
    QFile file(record);
    QDomDocument doc;
    // The fixed text for a failed read is equal to itself on a second read, so comparing two
    // results does not prove that the record could be read. The first test therefore checks the
    // end of the stored text before it relies on it.
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file))
        return QStringLiteral("(unreadable)");
    const QDomElement root = doc.documentElement();
    // Tells a missing attribute from an empty one: without MinPart_S the text says none, with an
    // empty value it shows a bare pair of quotation marks. An edit that added an empty rule to a
    // record without one would be seen.
    const auto shown = [&root](const QString &name) {
        return root.hasAttribute(name) ? QLatin1Char('"') + root.attribute(name) + QLatin1Char('"')
                                       : QStringLiteral("none");
    };
    return QStringLiteral("MinPart_S %1, minrep %2").arg(shown(QStringLiteral("MinPart_S")), shown(QStringLiteral("minrep")));
}

} // namespace

// Records without one of the program's participation rules (sessions
// converted from the older CSV files, other tools' records, unknown texts)
// are scored by their own minimum, capped at the questions not deleted. A
// deletion, a restore, a resume and the scoring dialog saved as it opens
// leave that minimum as stored, so every figure comes back with the
// questions.
class TestMinimumWithoutRule : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void restoredQuestionsGiveBackTheRecordsMinimum_data();
    void restoredQuestionsGiveBackTheRecordsMinimum();
    void scoringSavedUnchangedKeepsTheRecordsMinimum_data();
    void scoringSavedUnchangedKeepsTheRecordsMinimum();

private:
    QString coursePath() const { return m_folder->filePath(QStringLiteral("Classes/Words (1)")); }
    QString recordPath() const { return coursePath() + QStringLiteral("/SessionData/L2603011000.xml"); }
    // The record in the shape a row names; false when it could not be made.
    bool makeRecord(const QString &shape, const Answers &answers, int questions, int minimum);
    void markDeleted(int idx, bool deleted);
    void saveScoringUnchanged();
    void resumeAndClose();

    // Declared in the order init() builds them; the stack, process, exporter and parser are given
    // plain pointers to objects above them.
    std::unique_ptr<TempWorkingFolder> m_folder;
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<VoteSessionStack> m_stack;
    std::unique_ptr<VoteSessionStackProcess> m_process;
    std::unique_ptr<VoteSessionStackExporter> m_exporter;
    std::unique_ptr<ResumeSessionParser> m_parser;
    FakeLoanClicker m_loans;
};

void TestMinimumWithoutRule::init()
{
    m_folder.reset(new TempWorkingFolder);
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    QVERIFY(QDir(coursePath()).mkpath(QStringLiteral("SessionData")));
    m_settings.reset(new TallyvoxSettings);
    m_settings->setCurrentCoursePath(coursePath());
    // The course's own rule, which a resumed record must not take.
    m_settings->setParticipationRequirement(4); // at least one question
    // The records give 2 for taking part, so a course score used in place of the record's would
    // show up as 3 in the figures.
    m_settings->setParticipationScore(3.0f);
    m_stack.reset(new VoteSessionStack(nullptr, m_settings.get(), nullptr, nullptr));
    m_process.reset(new VoteSessionStackProcess(m_stack.get()));
    m_exporter.reset(new VoteSessionStackExporter(m_stack.get(), m_process.get(), m_settings.get(), &m_loans));
    m_parser.reset(new ResumeSessionParser(m_settings.get(), m_process.get(), m_stack.get()));
}

void TestMinimumWithoutRule::cleanup()
{
    // The reverse of init(): the parser and the exporter were given raw pointers to the process,
    // the stack and the settings, so they go before these. The folder with the record goes last.
    m_parser.reset();
    m_exporter.reset();
    m_process.reset();
    m_stack.reset();
    m_settings.reset();
    m_folder.reset();
}

// Puts the answers into the course folder in the named shape. A name other than the first three
// ends in the last branch, with a rule text the program does not know, so a new shape needs its
// own test ahead of that branch.
bool TestMinimumWithoutRule::makeRecord(const QString &shape, const Answers &answers, int questions, int minimum)
{
    const QString scoring = QStringLiteral("minrep=\"%1\"").arg(minimum);
    QByteArray bytes;
    if (shape == QLatin1String("converted")) {
        const QString source = coursePath() + QStringLiteral("/SessionData/L2603011000.csv");
        QFile csv(source);
        if (!csv.open(QIODevice::WriteOnly) || csv.write(legacyCsv(answers, questions, minimum)) < 0)
            return false;
        // Closed before the conversion, since the converter opens the file by its path and must
        // find the buffered bytes written out.
        csv.close();
        CsvProcessingThread converter;
        return converter.convert(source) == CsvProcessingThread::Converted;
    }
    // The shapes also vary the form of the file: CRLF and ISO-8859-1 here, LF and UTF-8 in the
    // other two.
    if (shape == QLatin1String("no rule"))
        bytes = recordBytes(otherToolsBody(answers, questions, scoring), "\r\n", "ISO-8859-1");
    else if (shape == QLatin1String("empty rule"))
        bytes = recordBytes(otherToolsBody(answers, questions, scoring + QStringLiteral(" MinPart_S=\"\"")), "\n",
                            "UTF-8");
    else
        bytes = recordBytes(otherToolsBody(answers, questions, QStringLiteral("MinPart_S=\"todas as perguntas\" ") + scoring),
                            "\n", "UTF-8");
    QFile file(recordPath());
    // A short write counts as a failure. The file is closed as it goes out of scope on return, so
    // the caller can read the record at once.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Takes the question's number, counted from 1, while the model counts its rows from 0: question 4
// is row 3. The lectures are loaded anew from the folder for the edit, so it starts from what the
// step before left on disk. A failed check leaves this helper, not the test that called it.
void TestMinimumWithoutRule::markDeleted(int idx, bool deleted)
{
    clsLectures lectures(coursePath());
    QVERIFY(lectures.loadSessions());
    SessionReviewModel review;
    review.open(&lectures, 0, coursePath());
    QVERIFY(review.setCurrent(idx - 1));
    QCOMPARE(review.setDeleted(deleted), SessionReviewModel::EditResult::Stored);
    review.close();
}

// As the dialog's Done does with every field as it opened.
void TestMinimumWithoutRule::saveScoringUnchanged()
{
    clsLectures lectures(coursePath());
    QVERIFY(lectures.loadSessions());
    clsSession *session = lectures.sessionList.at(0);
    // Reads the values and saves them with no field touched. For a minimum that fits none of the
    // dialog's items, the save has to tell an untouched field from a chosen one.
    QVERIFY(SessionScoringValues::read(*session).save(session));
}

// Resumes the record and ends the class session again without a question. The stack and the
// process are emptied after the writes have finished, which leaves them ready for another resume
// in the same test.
void TestMinimumWithoutRule::resumeAndClose()
{
    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    m_parser->resumedSessionOpened();
    m_exporter->exportData(XmlRecordFile, QString()); // as the class session's close does
    m_exporter->waitForWrites();
    m_stack->reInit();
    m_process->reInit();
}

void TestMinimumWithoutRule::restoredQuestionsGiveBackTheRecordsMinimum_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("steps");
    const QList<QPair<const char *, QStringList>> sequences = {
        {"delete one, restore, delete it again", {"delete 4", "restore 4", "delete 4"}},
        {"delete two, restore both, delete one again",
         {"delete 2", "delete 4", "restore 2", "restore 4", "delete 4"}},
        {"delete one, resume, scoring saved unchanged, restore", {"delete 4", "resume", "scoring", "restore 4"}}};
    // Four shapes times three sequences make twelve rows. The steps are plain words that the test
    // takes apart, a verb and, for deletions and restores, a question number.
    for (const char *shape : {"converted", "no rule", "empty rule", "another tool's text"}) {
        for (const auto &sequence : sequences)
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(shape), QLatin1String(sequence.first))))
                << QString::fromLatin1(shape) << sequence.second;
    }
}

// Five questions and the record's own minimum of 5: a deletion lowers the
// minimum the record is read with to the questions left, and the question
// restored asks all five again. Every output shows the figures of the
// questions not deleted at each step, and the record's participation
// attributes never change.
void TestMinimumWithoutRule::restoredQuestionsGiveBackTheRecordsMinimum()
{
    QFETCH(QString, shape);
    QFETCH(QStringList, steps);
    QVERIFY(makeRecord(shape, kFiveQuestions, 5, 5));
    const QString stored = participationOf(recordPath());
    // Fails here if the record could not be read or the converter stored another minimum; the
    // comparisons with this text further down would otherwise prove little.
    QVERIFY2(stored.endsWith(QLatin1String("minrep \"5\"")), qPrintable(stored));
    // An empty folder name leaves the workbook out; an empty result means that the outputs agree
    // with the expected figures.
    QString differences = figuresDiffer(coursePath(), kFiveQuestionFigures.value(QString()), QString());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));

    const bool openpyxl = hasOpenpyxl();
    QTemporaryDir reports;
    QSet<int> deleted;
    for (int s = 0; s < steps.size(); ++s) {
        const QString step = steps.at(s);
        // "delete 4" gives 4. "resume" and "scoring" have no second word and give 0, which their
        // branches do not use.
        const int idx = step.section(QLatin1Char(' '), 1).toInt();
        if (step.startsWith(QLatin1String("delete"))) {
            markDeleted(idx, true);
            deleted.insert(idx);
        } else if (step.startsWith(QLatin1String("restore"))) {
            markDeleted(idx, false);
            deleted.remove(idx);
        } else if (step == QLatin1String("resume")) {
            resumeAndClose();
        } else {
            saveScoringUnchanged();
        }
        // A failed check in a helper returns from the helper alone, so the loop has to stop by
        // itself.
        if (QTest::currentTestFailed())
            return;
        // A QSet has no fixed order, while the expected figures are filed under ascending numbers:
        // with 4 and 2 deleted the key must read "2 4".
        QList<int> numbers = deleted.values();
        std::sort(numbers.begin(), numbers.end());
        QStringList key;
        for (int number : numbers)
            key << QString::number(number);
        // The workbook, slow to read, once: after the last step.
        const bool last = s == steps.size() - 1;
        // With nothing deleted the key is an empty string, which finds the entry under QString().
        // A resume or a scoring save leaves the set alone, so the figures of the step before are
        // expected again.
        differences = figuresDiffer(coursePath(), kFiveQuestionFigures.value(key.join(QLatin1Char(' '))),
                                    openpyxl && last ? reports.path() : QString());
        QVERIFY2(differences.isEmpty(), qPrintable(QStringLiteral("after %1:\n%2").arg(step, differences)));
        // Checked after a deletion too: the lowered minimum is used for scoring but must not reach
        // the file, or a restore could not bring back the 5.
        QCOMPARE(participationOf(recordPath()), stored);
    }
    // Skipped at the very end, so that the other outputs have been checked by then and the result
    // still shows that the workbook was left out.
    if (!openpyxl)
        QSKIP("openpyxl is not installed: the session workbook was not read");
}

void TestMinimumWithoutRule::scoringSavedUnchangedKeepsTheRecordsMinimum_data()
{
    QTest::addColumn<QString>("shape");
    for (const char *shape : {"converted", "no rule", "empty rule", "another tool's text"})
        QTest::newRow(shape) << QString::fromLatin1(shape);
}

// Six questions and a minimum of 2, which none of the dialog's items gives
// (it opens on the nearest, "at least one question"): saved as it opens,
// the record keeps its own text and minimum, and no figure changes.
void TestMinimumWithoutRule::scoringSavedUnchangedKeepsTheRecordsMinimum()
{
    QFETCH(QString, shape);
    // The minimum of 2 is well below the six questions, so the cap plays no part and a changed
    // figure can come from the save alone.
    QVERIFY(makeRecord(shape, kSixQuestions, 6, 2));
    const QString stored = participationOf(recordPath());
    QString differences = figuresDiffer(coursePath(), kSixQuestionFigures, QString());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));

    saveScoringUnchanged();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(participationOf(recordPath()), stored);
    const bool openpyxl = hasOpenpyxl();
    QTemporaryDir reports;
    differences = figuresDiffer(coursePath(), kSixQuestionFigures, openpyxl ? reports.path() : QString());
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
    if (!openpyxl)
        QSKIP("openpyxl is not installed: the session workbook was not read");
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// here, after the class.
QTEST_MAIN(TestMinimumWithoutRule)
#include "tst_minimumwithoutrule.moc"
