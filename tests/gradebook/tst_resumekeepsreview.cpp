#include "records/clslectures.h"
#include "records/clssession.h"
#include "reports/dlexportdata.h"
#include "reports/exportcourse.h"
#include "reports/reportrun.h"
#include "reviewrecordfixture.h"
#include "session/resumesessionparser.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackexporter.h"
#include "session/votesessionstackprocess.h"
#include "settings/tallyvoxsettings.h"
#include "support/sessionstackfixture.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

using namespace reviewfixture;
using Vote = ScriptedVote;
using PerQuestion = QMap<int, QHash<QString, double>>; // question -> remote -> points

// A figure as the gradebook shows it.
QString cell(double points)
{
    return QLocale().toString(points, 'f', 2);
}

using Table = QMap<QString, QStringList>; // remote -> the session's cells

// The session's figures per remote in the course's score table (the CSV
// file's) or in the table the LMS upload sends: performance and
// participation, in the C form those files hold.
Table scoreTable(const QString &coursePath, bool upload)
{
    DLExportData builder;
    builder.loadLectures(ExportCourse::load(coursePath, 1));
    const DLExportData::Table selection{{0, {QString()}}};
    DLExportData::Table rows;
    DLExportData::Table details;
    if (upload)
        builder.feedUploadScores(rows, details, selection, true, true, true, true, 0, 3);
    else
        builder.feedOutputData(rows, selection, true, true, true, true, 0, 3);
    Table table;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (it.key() > 0 && it.value().size() > 4)
            table.insert(it.value().at(3), it.value().mid(4));
    }
    return table;
}

// The session's workbook as openpyxl reads it: per remote its Total,
// Perform and Partic cells and its points in the first three questions. Empty (after a warning) when the workbook or
// its reader failed.
Table workbook(const QString &coursePath, const QString &destination)
{
    ReportRun::Request request;
    request.course = ExportCourse::load(coursePath, 1);
    request.courseName = QStringLiteral("Words");
    request.destination = destination;
    request.sessions = {0};
    request.studentLabels = ReportRun::studentLabels(true, true, true);
    request.sessionSummary = true;
    const ReportRun::Result result = ReportRun::run(request, {});
    if (!result.failures.isEmpty() || result.workbooks.size() != 1) {
        qWarning("no workbook: %s", qPrintable(result.failures.join(QLatin1Char('\n'))));
        return {};
    }
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys, openpyxl\n"
                                 "sheet = openpyxl.load_workbook(sys.argv[1], data_only=True).worksheets[0]\n"
                                 "print(json.dumps([list(r) for r in sheet.iter_rows(values_only=True)], default=str))"),
                  result.workbooks.first()});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return {};
    }
    Table table;
    for (const QJsonValue &value : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        // Rows of remotes: a name, then the remote; their Total, Perform,
        // Partic and the first three questions' points.
        const QJsonArray row = value.toArray();
        if (!row.at(0).isString() || !row.at(3).isDouble())
            continue;
        QStringList cells;
        for (int c = 3; c < 9; ++c)
            cells << (row.at(c).isDouble() ? QString::number(row.at(c).toDouble(), 'f', 2) : QString());
        table.insert(QLatin1Char('#') + row.at(2).toString(), cells);
    }
    return table;
}

// The question elements of a record as its bytes hold them.
QList<QByteArray> questionTexts(const QByteArray &record)
{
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
    clsSession session(0, record, QString(), QFileInfo(record).fileName());
    PerQuestion points;
    for (int idx = 1; idx <= questions; ++idx)
        points.insert(idx, session.getScoringDetailsForQuestion(idx));
    return points;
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

private:
    QString coursePath() const { return m_folder->filePath(QStringLiteral("Classes/Words (1)")); }
    void endClassSession()
    {
        m_exporter->waitForWrites();
        m_stack->reInit();
        m_process->reInit();
    }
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
    runPoll(IVoteConstants::ShortAnswer,
            {{"0000000A", "Paris", 1.0}, {"0000000B", "paris", 2.0}, {"0000000C", "Straße", 3.0},
             {"0000000D", "Lyon", 4.0}},
            {"Paris"});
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
        QCOMPARE(review.storePoints(rowKeyOf(review.question(), QStringLiteral("C")), QLocale().toString(1.0)),
                 Result::Stored);
        QVERIFY(review.setCurrent(1));
        SessionReviewModel::Question word = review.question();
        QStringList keys;
        QStringList ticked;
        for (const SessionReviewModel::ResponseRow &row : word.rows) {
            keys << row.key;
            if (row.correct || row.text == QStringLiteral("STRAßE"))
                ticked << row.key;
        }
        QCOMPARE(ticked.size(), 2);
        QCOMPARE(review.storeCorrectAnswers(review.answersFromTicks(ticked, keys)), Result::Stored);
        QCOMPARE(review.storePoints(rowKeyOf(review.question(), QStringLiteral("LYON")), QLocale().toString(2.25)),
                 Result::Stored);
        QVERIFY(review.setCurrent(2));
        QCOMPARE(review.storeSignificant(3), Result::Stored);
        QVERIFY(review.setCurrent(3));
        QCOMPARE(review.setDeleted(true), Result::Stored);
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
    QCOMPARE(csvBefore.value(QStringLiteral("#0000000D")), (QStringList{"3.25", "2.00"}));
    QCOMPARE(uploadBefore.value(QStringLiteral("#0000000D")), (QStringList{"3.25", "2.00"}));
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    const bool openpyxl = probe.waitForFinished(30000) && probe.exitCode() == 0;
    QTemporaryDir reports;
    QVERIFY(QDir(reports.path()).mkpath(QStringLiteral("before")));
    QVERIFY(QDir(reports.path()).mkpath(QStringLiteral("after")));
    Table workbookBefore;
    if (openpyxl) {
        workbookBefore = workbook(coursePath(), reports.filePath(QStringLiteral("before")));
        QCOMPARE(workbookBefore.value(QStringLiteral("#0000000D")),
                 (QStringList{"5.25", "3.25", "2.00", "0.50", "2.25", "0.50"}));
    }
    const PerQuestion pointsBefore = perQuestion(record, 4);
    const QList<QByteArray> textsBefore = questionTexts(m_folder->read(record.mid(m_folder->path().size() + 1)));
    QCOMPARE(textsBefore.size(), 4);

    // Resumed, and one more question: A answers it, and E, a remote new to the session.
    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    m_parser->resumedSessionOpened();
    QCOMPARE(m_settings->getSessionName(), name);
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "D", 1.0}, {"0000000E", "D", 2.0}}, {"D"});
    m_exporter->waitForWrites();

    const QByteArray after = m_folder->read(record.mid(m_folder->path().size() + 1));
    const QList<QByteArray> textsAfter = questionTexts(after);
    QCOMPARE(textsAfter.size(), 5);
    // A gains the new question's 1.50, E that and 2 for taking part.
    Scores expected = before;
    expected["#0000000A"] = cell(8.0);
    expected["#0000000E"] = cell(3.5);
    QCOMPARE(gradebook(coursePath()), expected);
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
    runPoll(IVoteConstants::ShortAnswer,
            {{"0000000A", "Köln", 1.0}, {"0000000B", "KÖLN", 2.0}, {"0000000E", "Bonn", 3.0}}, {"Köln"});
    endClassSession();
    {
        clsLectures lectures(coursePath());
        QVERIFY(lectures.loadSessions());
        SessionReviewModel review;
        review.open(&lectures, 0, coursePath());
        QCOMPARE(review.setDeleted(true), Result::Stored);
        QVERIFY(review.setCurrent(1));
        QCOMPARE(review.storeSignificant(16), Result::Stored);
        QVERIFY(review.setCurrent(2));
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
    const QList<QByteArray> textsBefore = questionTexts(m_folder->read(record.mid(m_folder->path().size() + 1)));
    QCOMPARE(textsBefore.size(), 3);

    resume();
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
    QCOMPARE(csv.value(QStringLiteral("#0000000E")), (QStringList{"-0.25", "2.00"}));
    QCOMPARE(csv.value(QStringLiteral("#0000000C")), (QStringList{"2.00", "2.00"}));
}

QTEST_MAIN(TestResumeKeepsReview)
#include "tst_resumekeepsreview.moc"
