/*
 * Checks the record that VoteSessionStackExporter writes for a class session, as XML with an .xraw
 * copy and as the older CSV. init builds a course in a temporary folder with settings, stack,
 * process and exporter; runPoll then plays a scripted poll through them, and the test reads the
 * files back and compares attributes or whole bytes. XML records are made on a writer's thread, so
 * a test that calls exportData for one has to call waitForWrites before it reads. With the points
 * set in init a correct answer earns 1.50, another answer 0.50, and enough answers add 2 for
 * participation.
 */
#include "support/testdata.h"
#include "foundation/logging.h"
#include "records/clssession.h"
#include "records/clsxml.h"
#include "records/recordtree.h"
#include "records/sessionrecord.h"
#include "registration/iloanclicker.h"
#include "session/voteelement.h"
#include "session/votesession.h"
#include "session/votesessionstack.h"
#include "session/votesessionstackexporter.h"
#include "session/votesessionstackprocess.h"
#include "settings/tallyvoxsettings.h"
#include "support/fatalexitcatcher.h"
#include "support/filesizelimit.h"
#include "support/scriptedprompt.h"
#include "support/sessionstackfixture.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QLocale>
#include <QtTest>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <csignal>
#include <memory>

namespace {

using Vote = ScriptedVote;

// Gives a marker text for a file that cannot be opened, so a comparison tells a missing file from
// an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Takes direct children in document order, not elements deeper down, so the position in the list
// is the question number minus 1.
QList<QDomElement> childElements(const QDomElement &parent, const QString &tag)
{
    QList<QDomElement> found;
    for (QDomElement child = parent.firstChildElement(tag); !child.isNull();
         child = child.nextSiblingElement(tag))
        found << child;
    return found;
}

// The v element of a remote in question idx (1-based).
QDomElement voteOf(const QDomDocument &doc, int idx, const QString &remote)
{
    const QList<QDomElement> questions = childElements(doc.documentElement(), ClsXml::qPoll_TG);
    if (idx < 1 || idx > questions.size())
        return QDomElement();
    for (const QDomElement &vote : childElements(questions.at(idx - 1), ClsXml::qVoting_TG)) {
        // The record writes IDs with a leading #, the tests pass them without. When nothing
        // matches, the caller gets a null element, whose attributes all read as empty text.
        if (vote.attribute(ClsXml::qClickerId_TG) == QLatin1Char('#') + remote)
            return vote;
    }
    return QDomElement();
}

} // namespace

class TestVoteSessionStackExporter : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void goldenThreePollRecord();
    void commasInAnswersAndNamesComeBackIntact();
    void numbersIgnoreTheInterfaceLanguage();
    void scoringLine_data();
    void scoringLine();
    void correctAnswersAndAnonymousPolls();
    void emptyAnswerIsNeverCorrect();
    void correctAnswerReachesVotesInAnotherForm_data();
    void correctAnswerReachesVotesInAnotherForm();
    void pointsLimit();
    void responseRowsInTextOrder();
    void nothingWrittenWithoutCourseOrPoll();
    void baseNameNamesTheFiles();
    void folderNamedLikeARecordKeepsTheCopyBesideIt();
    void twoExportsWriteIdenticalFiles();
    void keptQuestionTextsGiveTheWholeRewrite();
    void realisticSessionKeepsItsBytes();
    void twoDecimalsAsQStringWritesThem_data();
    void twoDecimalsAsQStringWritesThem();
    void twoDecimalsOverEveryKindOfTime();
    void changesAfterTheHandOverStayOutOfTheRecord();
    void legacyCsvQuotesItsCells();
    void missingQuestionRecordIsFatal();
    void clickerIdChecks_data();
    void clickerIdChecks();
    void readOnlyFolderKeepsThePreviousRecord();
    void fullDiskKeepsThePreviousRecord();
    void fullDiskWithAFewRemotesKeepsThePreviousRecord();

private:
    VoteSession *runPoll(IVoteConstants::VoteMode mode, const QList<Vote> &votes, bool anonymous = false,
                         const QStringList &correct = QStringList());
    // An empty name gives the SessionData folder itself, which the tests use to list the files and
    // to change its permissions.
    QString dataFile(const QString &name) const
    {
        return m_folder->filePath(QStringLiteral("Classes/Chem/SessionData/") + name);
    }
    // Follows the session name in the settings at the time of the call, but dataFile is fixed to
    // the course Chem.
    QString recordPath() const { return dataFile(m_settings->getSessionName() + QStringLiteral(".xml")); }
    QDomDocument loadRecord();
    void expectDiskErrorKeepsRecord(const std::function<void()> &failingPoll);

    std::unique_ptr<TempWorkingFolder> m_folder;
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<VoteSessionStack> m_stack;
    std::unique_ptr<VoteSessionStackProcess> m_process;
    std::unique_ptr<VoteSessionStackExporter> m_exporter;
    // Kept for the whole run, so init has to clear its loans.
    FakeLoanClicker m_loans;
};

void TestVoteSessionStackExporter::init()
{
    m_folder.reset(new TempWorkingFolder);
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Resources")));
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Classes/Chem/SessionData")));
    m_settings.reset(new TallyvoxSettings);
    m_settings->setCurrentCoursePath(m_folder->filePath(QStringLiteral("Classes/Chem")));
    m_settings->setSessionName(QStringLiteral("L2601011000"));
    // Points for a correct answer, on top of the 0.5 for responding set below: 1.0 + 0.5 gives the
    // 1.50 seen in many expected values.
    m_settings->setPerformanceScore(1.0f);
    m_settings->setPerformanceParticipation(0.5f);
    m_settings->setParticipationScore(2.0f);
    // A code and not a number of questions: 2 asks for answers to at least half of them, rounded
    // down, so one answer is enough up to three questions.
    m_settings->setParticipationRequirement(2);
    m_settings->setSessionPoints(false);
    m_settings->setNumericPrecision(3);
    m_settings->setAlphaPrecision(16);
    m_settings->setChartType(true);
    m_loans.loans.clear();
    // No events and no roll call or capture model: these tests run ordinary polls, and the stack
    // has to manage without them.
    m_stack.reset(new VoteSessionStack(nullptr, m_settings.get(), nullptr, nullptr));
    m_process.reset(new VoteSessionStackProcess(m_stack.get()));
    m_exporter.reset(new VoteSessionStackExporter(m_stack.get(), m_process.get(), m_settings.get(), &m_loans));
}

void TestVoteSessionStackExporter::cleanup()
{
    // The test with the read-only folder leaves it without write permission; this has to be undone
    // while m_folder still exists, or its files could not be removed.
    QFile::setPermissions(dataFile(QString()), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The exporter goes first, since it holds pointers to the stack, the process and the settings.
    m_exporter.reset();
    m_process.reset();
    m_stack.reset();
    m_settings.reset();
    m_folder.reset();
}

// The tests read the record right after this call, so it has to return with the poll stored and
// its record written.
VoteSession *TestVoteSessionStackExporter::runPoll(IVoteConstants::VoteMode mode, const QList<Vote> &votes,
                                                   bool anonymous, const QStringList &correct)
{
    return runStoredPoll(m_stack.get(), m_process.get(), mode, votes, anonymous, correct);
}

// Gives a null document when the record cannot be read and prints the reason, as the attribute
// checks that follow would just show empty texts.
QDomDocument TestVoteSessionStackExporter::loadRecord()
{
    QString error;
    const QDomDocument doc = RecordTree::load(recordPath(), &error);
    if (doc.isNull())
        qWarning("record does not load: %s", qPrintable(error));
    return doc;
}

void TestVoteSessionStackExporter::goldenThreePollRecord()
{
    m_settings->setSessionPoints(true);
    // Low enough to matter: 0000000A earns 1.5 + 0.5 + 1.5 and 2 for participation, 5.5 in all,
    // and has to be cut to 4.5.
    m_settings->setMaxPoints(4.5f);
    m_loans.loans.insert(QStringLiteral("0000000D"), QStringLiteral("Doe, Ann"));
    QList<VoteSession *> polls;
    polls << runPoll(IVoteConstants::MultipleChoice,
                     {{"0000000A", "A", 1.0}, {"0000000B", "C", 2.5}, {"0000000A", "B", 4.25}, {"0000000C", "B", 3.0}},
                     false, {"B"});
    polls << runPoll(IVoteConstants::Numeric, {{"0000000A", "42", 1.5}, {"0000000B", "7", 2.0}}, true);
    polls << runPoll(IVoteConstants::ShortAnswer,
                     {{"0000000A", "Paris", 5.125}, {"0000000B", "paris", 6.0}, {"0000000D", "Lyon", 7.75}}, false,
                     {"Paris"});

    QDomDocument actual = loadRecord();
    QVERIFY(!actual.isNull());
    // Clock times differ from run to run: check them, then put the golden's
    // placeholders in their place.
    const QList<QDomElement> questions = childElements(actual.documentElement(), ClsXml::qPoll_TG);
    QCOMPARE(questions.size(), 3);
    for (int i = 0; i < questions.size(); ++i) {
        // A QDomElement is a handle to the node, not a copy, so the placeholders set below land in
        // the document that is compared with the golden one.
        QDomElement question = questions.at(i);
        QCOMPARE(question.attribute(QStringLiteral("strt")), polls.at(i)->getStartTimeString());
        QCOMPARE(question.attribute(QStringLiteral("stp")), polls.at(i)->getStopTimeString());
        QVERIFY(QTime::fromString(question.attribute(QStringLiteral("strt")), QStringLiteral("hh:mm:ss")).isValid());
        question.setAttribute(QStringLiteral("strt"), QStringLiteral("START%1").arg(i + 1));
        question.setAttribute(QStringLiteral("stp"), QStringLiteral("STOP%1").arg(i + 1));
    }
    QString error;
    const QDomDocument golden = RecordTree::load(TALLYVOX_FINDTESTDATA("data/golden_3polls.xml"), &error);
    QVERIFY2(!golden.isNull(), qPrintable(error));
    // Compares canonical forms, so the golden file need not match the record byte for byte.
    QCOMPARE(RecordTree::canonical(actual), RecordTree::canonical(golden));
    QCOMPARE(readAll(dataFile(QStringLiteral("L2601011000.xraw"))), readAll(recordPath()));

    bool skipped = false;
    QString output;
    // When xmllint is not installed this has to return true and set skipped; the test then ends as
    // skipped after its other checks have passed.
    QVERIFY2(RecordTree::xmllintAccepts(recordPath(), &skipped, &output), qPrintable(output));
    if (skipped)
        QSKIP("xmllint is not installed; the record was checked against the golden tree only");
}

// Commas separate fields in the CSV form and inside some attributes, so an answer or a name that
// holds one must not be split or push later cells along.
void TestVoteSessionStackExporter::commasInAnswersAndNamesComeBackIntact()
{
    m_loans.loans.insert(QStringLiteral("0000000A"), QStringLiteral("Doe, Ann"));
    runPoll(IVoteConstants::ShortAnswer, {{"0000000A", "yes, no", 1.0}, {"0000000B", "maybe", 2.0}}, false,
            {"yes, no"});
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "C", 3.0}});
    const QDomDocument doc = loadRecord();
    QVERIFY(!doc.isNull());

    const QDomElement first = voteOf(doc, 1, QStringLiteral("0000000A"));
    QCOMPARE(first.attribute(QStringLiteral("lto")), QStringLiteral("Doe, Ann"));
    QCOMPARE(first.attribute(QStringLiteral("ans")), QStringLiteral("yes, no"));
    QCOMPARE(first.attribute(QStringLiteral("fans")), QStringLiteral("yes, no"));
    QCOMPARE(first.attribute(QStringLiteral("scr")), QStringLiteral("1.50"));
    QCOMPARE(first.attribute(QStringLiteral("fanst")), QStringLiteral("1.00"));
    QCOMPARE(first.attribute(QStringLiteral("att")), QStringLiteral("1"));
    // The next question's cells stay on the next question.
    const QDomElement second = voteOf(doc, 2, QStringLiteral("0000000A"));
    QCOMPARE(second.attribute(QStringLiteral("ans")), QStringLiteral("C"));
    QCOMPARE(second.attribute(QStringLiteral("scr")), QStringLiteral("0.50"));
    QCOMPARE(second.attribute(QStringLiteral("fanst")), QStringLiteral("3.00"));
    QCOMPARE(second.attribute(QStringLiteral("lto")), QStringLiteral("Doe, Ann"));
    // 0000000B did not vote in the second question, so its answer reads as empty and nothing slips
    // over from the first.
    QCOMPARE(voteOf(doc, 2, QStringLiteral("0000000B")).attribute(QStringLiteral("ans")), QString());

    const QDomElement question = doc.documentElement().firstChildElement(ClsXml::qPoll_TG);
    QCOMPARE(question.attribute(QStringLiteral("cans")), QStringLiteral("yes, no"));
    QStringList responses;
    for (const QDomElement &row : childElements(question.firstChildElement(QStringLiteral("respLs")),
                                                QStringLiteral("respR")))
        responses << row.attribute(QStringLiteral("respS")) + QLatin1Char('=')
                         + row.attribute(QStringLiteral("respCP"));
    // A response value is the count and the points joined by a comma. "maybe" sorts before "yes,
    // no", and the latter is the correct answer with 1.00 + 0.50.
    QCOMPARE(responses, (QStringList{"maybe=1,0.50", "yes, no=1,1.50"}));
}

// Brazilian Portuguese writes a decimal comma. In the record that would turn 1.25 into 1,25 and
// make the response value "2,1.25" impossible to split.
void TestVoteSessionStackExporter::numbersIgnoreTheInterfaceLanguage()
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_settings->setPerformanceParticipation(0.25f);
    m_settings->setParticipationScore(1.5f);
    runPoll(IVoteConstants::ShortAnswer, {{"0000000A", "x", 1.5}, {"0000000B", "x", 2.0}}, false, {"x"});
    // Restored before the first check, because a failing QCOMPARE returns from the function and
    // would leave the locale to the tests that follow.
    QLocale::setDefault(previous);
    const QDomDocument doc = loadRecord();
    const QDomElement vote = voteOf(doc, 1, QStringLiteral("0000000A"));
    QCOMPARE(vote.attribute(QStringLiteral("scr")), QStringLiteral("1.25"));
    QCOMPARE(vote.attribute(QStringLiteral("fanst")), QStringLiteral("1.50"));
    // 1.00 for the correct answer, 0.25 for responding and 1.5 for participation.
    QCOMPARE(vote.attribute(QStringLiteral("tscr")), QStringLiteral("2.75"));
    QCOMPARE(doc.documentElement().attribute(QStringLiteral("part")), QStringLiteral("1.5"));
    const QDomElement question = doc.documentElement().firstChildElement(ClsXml::qPoll_TG);
    QCOMPARE(question.attribute(QStringLiteral("anypt")), QStringLiteral("0.25"));
    QCOMPARE(question.firstChildElement(QStringLiteral("respLs")).firstChildElement().attribute(QStringLiteral("respCP")),
             QStringLiteral("2,1.25"));
}

void TestVoteSessionStackExporter::scoringLine_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("minrep");
    QTest::addColumn<QString>("requirement");
    QTest::addColumn<QString>("total"); // of a remote that answered 3 questions
    // One question less one gives a minimum of 0. The single answer earns 0.5 and participation
    // adds 2.
    QTest::newRow("all but one of 1") << 0 << 1 << "0" << "all but one question" << "2.5";
    // The minimum is 5 - 1 = 4 and the remote has 3 answers, so it keeps 3 x 0.5 = 1.5 without
    // participation points.
    QTest::newRow("all but one of 5") << 0 << 5 << "4" << "all but one question" << "1.5";
    // 75% of 5 is 3.75, cut down to 3, which the remote just reaches: 1.5 + 2 = 3.5. The next row
    // cuts 2.5 down to 2 in the same way.
    QTest::newRow("75% of 5") << 1 << 5 << "3" << "at least 75% of the questions" << "3.5";
    QTest::newRow("50% of 5") << 2 << 5 << "2" << "at least 50% of the questions" << "3.5";
    QTest::newRow("all of 3") << 3 << 3 << "3" << "100% of questions" << "3.5";
    QTest::newRow("at least one") << 4 << 2 << "1" << "at least one question" << "3";
    // An unknown code gives an empty text and a minimum of 0, so participation is granted: 2 x 0.5
    // + 2 = 3.
    QTest::newRow("unknown code") << 9 << 2 << "0" << "" << "3";
}

void TestVoteSessionStackExporter::scoringLine()
{
    QFETCH(int, code);
    QFETCH(int, questions);
    QFETCH(QString, minrep);
    QFETCH(QString, requirement);
    QFETCH(QString, total);
    m_settings->setParticipationRequirement(unsigned(code));
    for (int n = 1; n <= questions; ++n) {
        QList<Vote> votes;
        // Questions 4 and 5 get no votes but still count as asked, which is what the share of
        // answered questions is taken from.
        if (n <= 3)
            votes << Vote{"0000000A", "A", 1.0};
        runPoll(IVoteConstants::MultipleChoice, votes);
    }
    const QDomDocument doc = loadRecord();
    const QDomElement root = doc.documentElement();
    // -1 stands for no limit on the points, as session points are switched off in init.
    QCOMPARE(root.attribute(QStringLiteral("perf")), QStringLiteral("-1"));
    QCOMPARE(root.attribute(QStringLiteral("part")), QStringLiteral("2"));
    QCOMPARE(root.attribute(QStringLiteral("minrep")), minrep);
    QCOMPARE(root.attribute(QStringLiteral("MinPart_S")), requirement);
    // The default value tells an attribute that is there but empty, as wanted here, from one that
    // is missing.
    QCOMPARE(root.attribute(QStringLiteral("ssnn"), QStringLiteral("<absent>")), QString());
    QVERIFY(!root.hasAttribute(QStringLiteral("cdts")));
    QCOMPARE(voteOf(doc, 1, QStringLiteral("0000000A")).attribute(QStringLiteral("tscr")), total);
}

// With several correct answers any one of them earns the points: C is enough when A and C are set,
// and the record joins them with a bar.
void TestVoteSessionStackExporter::correctAnswersAndAnonymousPolls()
{
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "C", 1.0}, {"0000000B", "B", 1.0}}, false, {"A", "C"});
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}}, true, {"A"});
    const QDomDocument doc = loadRecord();
    const QList<QDomElement> questions = childElements(doc.documentElement(), ClsXml::qPoll_TG);
    QCOMPARE(questions.size(), 2);
    QCOMPARE(questions.at(0).attribute(QStringLiteral("cans")), QStringLiteral("A|C"));
    QCOMPARE(questions.at(0).attribute(QStringLiteral("resp_c")), QStringLiteral("1,1.50"));
    QCOMPARE(questions.at(0).attribute(QStringLiteral("resp_b")), QStringLiteral("1,0.50"));
    QCOMPARE(voteOf(doc, 1, QStringLiteral("0000000A")).attribute(QStringLiteral("scr")), QStringLiteral("1.50"));
    QCOMPARE(voteOf(doc, 1, QStringLiteral("0000000B")).attribute(QStringLiteral("scr")), QStringLiteral("0.50"));

    QCOMPARE(questions.at(1).attribute(QStringLiteral("isap")), QStringLiteral("Y"));
    const QDomElement anonymous = voteOf(doc, 2, QStringLiteral("0000000A"));
    // The mark takes the place of the answer, so the record does not show what this remote chose.
    // Its vote element and its points for responding stay.
    QCOMPARE(anonymous.attribute(QStringLiteral("ans")), QStringLiteral("%ap%"));
    QCOMPARE(anonymous.attribute(QStringLiteral("fans")), QStringLiteral("%ap%"));
    QCOMPARE(anonymous.attribute(QStringLiteral("scr")), QStringLiteral("0.50")); // correct, but anonymous
    // The chart count stays; the answer points of a correct answer still show.
    QCOMPARE(questions.at(1).attribute(QStringLiteral("resp_a")), QStringLiteral("1,1.50"));
}

void TestVoteSessionStackExporter::emptyAnswerIsNeverCorrect()
{
    // A remote whose counted answer is empty, on a question without a
    // correct answer, earns the responding points only.
    m_stack->newVoteSession(IVoteConstants::Numeric, false);
    // Fills the stack and the process by hand, since this state is about what the exporter does
    // with a counted answer that is empty. Both texts being empty must not pass for a match, which
    // would give 1.50.
    m_stack->remoteTally.insert(QStringLiteral("0000000A"), 1);
    m_stack->countedAnswerTally.insert(QString(), 1);
    QuestionRecord question;
    question.voteModeInitials = QStringLiteral("NU");
    question.precision = 3;
    m_process->questions.insert(1, question);
    RemoteAnswerRecord remote;
    remote.remoteId = QStringLiteral("0000000A");
    // The received text is kept apart from the counted one: the remote sent "abc" to a numeric
    // question, and what was counted for it is the empty key.
    remote.finalAnswer = QStringLiteral("abc");
    remote.attempts = 1;
    m_process->remoteAnswers[1].insert(remote.remoteId, remote);
    m_process->answerCounts[1].insert(QString(), 1);
    m_exporter->exportData(XmlRecordFile);
    m_exporter->waitForWrites();
    const QDomDocument doc = loadRecord();
    QCOMPARE(voteOf(doc, 1, QStringLiteral("0000000A")).attribute(QStringLiteral("scr")), QStringLiteral("0.50"));
    const QDomElement response = doc.documentElement()
                                     .firstChildElement(ClsXml::qPoll_TG)
                                     .firstChildElement(QStringLiteral("respLs"))
                                     .firstChildElement();
    QCOMPARE(response.attribute(QStringLiteral("respCP")), QStringLiteral("1,0.50"));
}

void TestVoteSessionStackExporter::correctAnswerReachesVotesInAnotherForm_data()
{
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("points");
    // The review keeps a correct answer in capitals; accents may come
    // composed or not.
    QTest::newRow("capitals stored") << "PARIS" << "Paris" << "1.50";
    QTest::newRow("lower case vote") << "Paris" << "paris" << "1.50";
    QTest::newRow("sharp s in capitals") << "STRAßE" << "Straße" << "1.50";
    // The correct answer holds the accented letter as one character, the vote as e followed by a
    // combining accent. They have to match although their characters differ.
    QTest::newRow("decomposed accent") << QString::fromUtf8("Caf\xc3\xa9") << QString::fromUtf8("Cafe\xcc\x81") << "1.50";
    QTest::newRow("another answer") << "PARIS" << "Lyon" << "0.50";
}

void TestVoteSessionStackExporter::correctAnswerReachesVotesInAnotherForm()
{
    QFETCH(QString, correct);
    QFETCH(QString, answer);
    QFETCH(QString, points);
    runPoll(IVoteConstants::ShortAnswer, {{"0000000A", answer, 1.0}, {"0000000B", "Rome", 2.0}}, false, {correct});
    const QDomDocument doc = loadRecord();
    QCOMPARE(voteOf(doc, 1, QStringLiteral("0000000A")).attribute(QStringLiteral("scr")), points);
    // A control: the looser comparison must not make a really different answer correct.
    QCOMPARE(voteOf(doc, 1, QStringLiteral("0000000B")).attribute(QStringLiteral("scr")), QStringLiteral("0.50"));
    // The readers score the answer from its response row: the same points.
    clsSession session(0, recordPath(), QString(), QFileInfo(recordPath()).fileName());
    // Reads the points back through clsSession, so writer and reader have to agree on which
    // response is the correct one.
    QCOMPARE(session.getScoringDetailsForQuestion(1).value(QStringLiteral("#0000000A")), points.toDouble());
}

void TestVoteSessionStackExporter::pointsLimit()
{
    // Switches the limit on; without it the 4.0 below would not be used and the total of 0000000A
    // would stay 5.
    m_settings->setSessionPoints(true);
    m_settings->setMaxPoints(4.0f);
    m_settings->setParticipationRequirement(4);
    // 0000000A: 1.5 + 1.5 + 2 = 5 -> 4; 0000000B: 0.5 + 0.5 + 2 = 3.
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}, {"0000000B", "B", 1.0}}, false, {"A"});
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}, {"0000000B", "B", 1.0}}, false, {"A"});
    const QDomDocument doc = loadRecord();
    QCOMPARE(doc.documentElement().attribute(QStringLiteral("perf")), QStringLiteral("4"));
    QCOMPARE(voteOf(doc, 2, QStringLiteral("0000000A")).attribute(QStringLiteral("tscr")), QStringLiteral("4"));
    QCOMPARE(voteOf(doc, 2, QStringLiteral("0000000B")).attribute(QStringLiteral("tscr")), QStringLiteral("3"));
}

// Responses are sorted as text, not as numbers, so 10 comes before 2.
void TestVoteSessionStackExporter::responseRowsInTextOrder()
{
    runPoll(IVoteConstants::Numeric, {{"0000000A", "2", 1.0}, {"0000000B", "10", 1.0}, {"0000000C", "10", 1.0}});
    const QString csv = m_exporter->exportDataToCSV();
    const int ten = csv.indexOf(QStringLiteral("\nResponse 10, , ,2,0.50,"));
    const int two = csv.indexOf(QStringLiteral("\nResponse 2, , ,1,0.50,"));
    // indexOf gives -1 for a row that is not found; the two conditions together therefore also
    // prove that both rows are there.
    QVERIFY2(ten > 0 && two > ten, qPrintable(csv));
}

// Two separate reasons to write nothing: first a course but no poll, then a poll but no course. In
// both cases the export has to return quietly and leave the folder empty.
void TestVoteSessionStackExporter::nothingWrittenWithoutCourseOrPoll()
{
    m_exporter->exportData(XmlRecordFile);
    m_exporter->waitForWrites();
    QCOMPARE(QDir(dataFile(QString())).entryList(QDir::Files), QStringList());

    // A settings store with no course selected.
    TallyvoxSettings noCourse;
    VoteSessionStackProcess process(m_stack.get());
    VoteSessionStackExporter exporter(m_stack.get(), &process, &noCourse, &m_loans);
    m_stack->newVoteSession(IVoteConstants::MultipleChoice, false);
    exporter.exportData(XmlRecordFile);
    exporter.waitForWrites();
    QCOMPARE(QDir(dataFile(QString())).entryList(QDir::Files), QStringList());
    // The session name is taken over from the settings even when nothing gets written.
    QCOMPARE(exporter.sessionName, noCourse.getSessionName());
}

void TestVoteSessionStackExporter::baseNameNamesTheFiles()
{
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}});
    // The poll has already written files under the session name; they are removed so that the
    // listing shows what the next export makes.
    QFile::remove(recordPath());
    QFile::remove(dataFile(QStringLiteral("L2601011000.xraw")));
    // An empty return value is expected even though the files are written; the base name replaces
    // the session name for the record and its copy.
    QCOMPARE(m_exporter->exportData(XmlRecordFile, QStringLiteral("Extra")), QString());
    m_exporter->waitForWrites();
    QCOMPARE(QDir(dataFile(QString())).entryList(QDir::Files),
             (QStringList{QStringLiteral("Extra.xml"), QStringLiteral("Extra.xraw")}));
}

// The path of the copy is made by changing the ending of the record's path. Only the last .xml may
// change: replacing the one in the folder name as well would point to a folder that does not
// exist.
void TestVoteSessionStackExporter::folderNamedLikeARecordKeepsTheCopyBesideIt()
{
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Classes/Notes.xml/SessionData")));
    m_settings->setCurrentCoursePath(m_folder->filePath(QStringLiteral("Classes/Notes.xml")));
    m_settings->setSessionName(QStringLiteral("L2601011000"));
    // Catches a fatal exit, so a copy that fails shows up as a failed check and does not end the
    // test program.
    FatalExitCatcher fatal;
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}});
    QVERIFY(!fatal.fired());
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("Classes/Notes.xml/SessionData"))).entryList(QDir::Files),
             (QStringList{QStringLiteral("L2601011000.xml"), QStringLiteral("L2601011000.xraw")}));
    QCOMPARE(VoteSessionStackExporter::copyPathFor(QStringLiteral("/a.xml/L1.xml")), QStringLiteral("/a.xml/L1.xraw"));
}

// Three correct answers and two responses give the export lists to put in order; an order that
// varied from run to run would show as different bytes.
void TestVoteSessionStackExporter::twoExportsWriteIdenticalFiles()
{
    runPoll(IVoteConstants::ShortAnswer, {{"0000000A", "x", 1.0}, {"0000000B", "y", 1.0}}, false, {"x", "y", "z"});
    const QByteArray first = readAll(recordPath());
    m_exporter->exportData(XmlRecordFile);
    m_exporter->waitForWrites();
    QCOMPARE(readAll(recordPath()), first);
}

// After each poll only what changed is formatted again; the record must stay
// byte for byte what a rewrite of the whole session gives, also when a later
// poll changes an earlier question's text: a new remote (an empty vote in
// every question), a correct answer set afterwards, an answer first only
// received and later counted (its response row gains points), a loan, other
// scoring points.
void TestVoteSessionStackExporter::keptQuestionTextsGiveTheWholeRewrite()
{
    const QString reference = dataFile(QStringLiteral("whole.xml"));
    // Compares the record and its copy with a file written whole from the present data. A failing
    // check in here leaves just the lambda: the test goes on, but is marked as failed.
    auto matchesWholeRewrite = [&]() {
        m_exporter->waitForWrites();
        QVERIFY(m_exporter->exportDataToXML(reference));
        QCOMPARE(readAll(recordPath()), readAll(reference));
        QCOMPARE(readAll(dataFile(QStringLiteral("L2601011000.xraw"))), readAll(reference));
    };

    // 0000000B sends Lyon and then blanks, so Lyon is received here without being the answer that
    // counts for that remote.
    VoteSession *first = runPoll(IVoteConstants::ShortAnswer,
                                 {{"0000000A", "Paris", 1.0}, {"0000000B", "Lyon", 2.0}, {"0000000B", "  ", 2.5}});
    matchesWholeRewrite();
    // Brings in 0000000C, for which the already written first question needs an empty vote.
    runPoll(IVoteConstants::MultipleChoice, {{"0000000C", "B", 1.0}, {"0000000A", "A", 2.0}}, false, {"B"});
    matchesWholeRewrite();
    // Changes question 1 after question 2 was written, without a new poll, so the export has to
    // notice it by itself.
    first->setCorrectAnswer(QStringLiteral("Paris"));
    m_exporter->exportData(XmlRecordFile);
    matchesWholeRewrite();
    // New points reach every question asked so far, and the loan changes the votes of 0000000C in
    // them.
    m_settings->setPerformanceScore(3.0f);
    m_loans.loans.insert(QStringLiteral("0000000C"), QStringLiteral("Roe, Bo"));
    runPoll(IVoteConstants::Numeric, {{"0000000D", "42", 1.0}, {"0000000A", "7", 3.0}}, true);
    matchesWholeRewrite();
    // Lyon is now counted for the session, so its response row in question 1 gains points. The
    // other answer has characters that XML must escape.
    runPoll(IVoteConstants::ShortAnswer, {{"0000000B", "Lyon", 1.0}, {"0000000E", "<&\"x\">", 2.0}});
    matchesWholeRewrite();
    // The end of the class session writes the same record once more.
    m_exporter->exportData(XmlRecordFile);
    matchesWholeRewrite();
}

// A class session as users run it, written after every poll: its record
// must stay byte for byte the one the program has always written (the
// fixture was written by the writer that grew the record append by append,
// before it was copied together in one pass), and both readings of the
// record give the same figures. Clock times are set to fixed ones after
// each poll, as the processor would store them, so the bytes do not depend
// on the day.
void TestVoteSessionStackExporter::realisticSessionKeepsItsBytes()
{
    m_settings->setSessionPoints(true);
    // Chosen so that two remotes go over it: both earn 4 for their answers and 2 for
    // participation, and 6 is cut to 5.75.
    m_settings->setMaxPoints(5.75f);
    // At least 75% of the questions: of five that is 3.75, cut down to 3.
    m_settings->setParticipationRequirement(1);
    m_loans.loans.insert(QStringLiteral("0000ABCD"), QStringLiteral("Doe, Ann"));
    m_loans.loans.insert(QStringLiteral("DEADBEEF"), QStringLiteral("\"Bo\" O'Roe"));
    // Looks like a spreadsheet formula with quotes and a comma; the record has to give it back
    // unchanged.
    m_loans.loans.insert(QStringLiteral("00C0FFEE"), QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"));
    m_loans.loans.insert(QStringLiteral("C0DE0001"), QString::fromUtf8("Zoë \xF0\x9F\x98\x80\t<x>"));
    const QString reference = dataFile(QStringLiteral("whole.xml"));
    int polls = 0;
    // Runs one poll, replaces its clock times and exports again, then checks the kept record
    // against a whole rewrite before the next poll is added.
    auto store = [&](IVoteConstants::VoteMode mode, const QList<Vote> &votes, bool anonymous,
                     const QStringList &correct) {
        runPoll(mode, votes, anonymous, correct);
        ++polls;
        // Question records are keyed from 1, so the counter has to be raised before this line.
        QuestionRecord &question = m_process->questions[unsigned(polls)];
        // Poll 1 starts at 10:03:05 and stops at 10:04:50, poll 5 starts at 10:15:05; the padding
        // to two digits keeps the length the same.
        question.startTime = QStringLiteral("10:%1:05").arg(polls * 3, 2, 10, QLatin1Char('0'));
        question.stopTime = QStringLiteral("10:%1:50").arg(polls * 3 + 1, 2, 10, QLatin1Char('0'));
        // The export made by runPoll still held the real clock times, so the record has to be
        // written once more after they were replaced.
        m_exporter->exportData(XmlRecordFile);
        m_exporter->waitForWrites();
        QVERIFY(m_exporter->exportDataToXML(reference));
        QCOMPARE(readAll(recordPath()), readAll(reference));
    };

    store(IVoteConstants::MultipleChoice,
          {{"0000ABCD", "A", 1.25}, {"DEADBEEF", "B", 2.5}, {"0000ABCD", "B", 4.125}, {"1234FACE", "C", 3.0},
           {"00C0FFEE", "B", 5.0}},
          false, {"B"});
    store(IVoteConstants::Numeric,
          {{"0000ABCD", "3.14159", 1.5}, {"DEADBEEF", "-4.5678", 2.0}, {"1234FACE", "0.000123456", 2.75},
           {"00C0FFEE", "42", 3.5}, {"DEADBEEF", "3.14", 6.0}},
          false, {"3.14"});
    store(IVoteConstants::ShortAnswer,
          {{"0000ABCD", "yes, no", 1.0}, {"DEADBEEF", "\"quoted\"", 2.0}, {"1234FACE", "=SUM(A1:A2)", 2.5},
           {"00C0FFEE", "Paris", 3.0}, {"ABCDEF12", "paris", 3.25}, {"0000ABCD", "<&>", 7.0}},
          false, {"Paris", "yes, no"});
    store(IVoteConstants::MultipleChoice, {{"DEADBEEF", "D", 1.0}, {"1234FACE", "D", 1.5}, {"ABCDEF12", "E", 2.0}},
          true, {"D"});
    store(IVoteConstants::ShortAnswer,
          {{"00C0FFEE", "Zürich", 1.0}, {"0000ABCD", "  ", 2.0}, {"FEEDFACE", "yes, no", 9.5},
           {"C0DE0001", QString::fromUtf8("a&b\tc\nd\x01\xC3\xA9\xF0\x9F\x98\x80"), 4.0}},
          false, {});
    // A failed check inside store returns from the lambda alone, and the count shows that all five
    // polls were played.
    QCOMPARE(polls, 5);

    const QByteArray written = readAll(recordPath());
    QCOMPARE(readAll(dataFile(QStringLiteral("L2601011000.xraw"))), written);
    QCOMPARE(written, readAll(TALLYVOX_FINDTESTDATA("data/realistic_session.xml")));

    SessionRecord plain;
    QVERIFY(SessionRecord::readPlain(written, &plain));
    const SessionRecord checked = SessionRecord::readChecked(written);
    QVERIFY2(checked.loaded, qPrintable(checked.error));
    // Flattens a record into text lines so that the two readings compare in one step and a
    // difference shows the line it is in.
    auto figures = [](const SessionRecord &record) {
        QStringList lines{record.participation + QLatin1Char('|') + record.performanceCap + QLatin1Char('|')
                          + record.minimumReplies};
        for (const SessionRecord::Question &question : record.questions) {
            lines << question.idxText + QLatin1Char('|') + question.type + QLatin1Char('|') + question.correct;
            for (const SessionRecord::Response &response : question.responses)
                lines << QStringLiteral(" r|") + response.text + QLatin1Char('|') + response.value;
            for (const SessionRecord::Vote &vote : question.votes)
                lines << QStringList{QStringLiteral(" v"), record.text(vote.id), record.text(vote.answer),
                                     record.text(vote.score), record.text(vote.answerTime),
                                     record.text(vote.attempts), record.text(vote.firstResponse),
                                     record.text(vote.time), record.text(vote.loanedTo),
                                     record.text(vote.totalScore)}
                             .join(QLatin1Char('|'));
        }
        return lines;
    };
    QCOMPARE(figures(plain), figures(checked));
    // A few figures by hand: the late remotes answered one question in five
    // (no participation points with three of five asked), the loaned ones
    // keep their names, two totals are capped at 5.75, a character XML
    // cannot hold is left out.
    QCOMPARE(checked.performanceCap, QStringLiteral("5.75"));
    const SessionRecord::Question &last = checked.questions.at(4);
    // Seven remotes took part in the session, and each is listed in the last question in the order
    // of its ID, even those that did not answer it.
    QCOMPARE(last.votes.size(), 7);
    QCOMPARE(checked.text(last.votes.at(0).id), QStringLiteral("#0000ABCD"));
    QCOMPARE(checked.text(last.votes.at(0).loanedTo), QStringLiteral("Doe, Ann"));
    // B is correct for 1.5, 3.14159 counts as 3.14 at the precision of 3 for another 1.5, and
    // "<&>" earns 0.5. The blank last answer earns nothing, but three answers are enough for the 2
    // points: 5.5, just under the limit.
    QCOMPARE(checked.text(last.votes.at(0).totalScore), QStringLiteral("5.5"));
    QCOMPARE(checked.text(last.votes.at(1).loanedTo), QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"));
    // 1.5 for B, 0.5 for 42, 1.5 for Paris and 0.5 for Zürich make 4; with participation 6, cut to
    // 5.75.
    QCOMPARE(checked.text(last.votes.at(1).totalScore), QStringLiteral("5.75"));
    QCOMPARE(checked.text(last.votes.at(4).loanedTo), QString::fromUtf8("Zo\xC3\xAB \xF0\x9F\x98\x80\t<x>"));
    // The tab, the line feed and the characters after them survive; the control character with
    // code 1 is the one left out.
    QCOMPARE(checked.text(last.votes.at(4).answer), QString::fromUtf8("a&b\tc\nd\xC3\xA9\xF0\x9F\x98\x80"));
    QCOMPARE(checked.text(last.votes.at(5).loanedTo), QStringLiteral("\"Bo\" O'Roe"));
    QCOMPARE(checked.text(last.votes.at(5).totalScore), QStringLiteral("5.75"));
    QCOMPARE(checked.text(last.votes.at(6).id), QStringLiteral("#FEEDFACE"));
    // One answer of five is below the minimum of 3, so the 0.5 for responding stands alone.
    QCOMPARE(checked.text(last.votes.at(6).totalScore), QStringLiteral("0.5"));
    // The sixth vote is that of DEADBEEF, which answered twice: the first response is kept as
    // sent, and the points follow the last one.
    const SessionRecord::Vote &numeric = checked.questions.at(1).votes.at(5);
    QCOMPARE(checked.text(numeric.answer), QStringLiteral("3.14"));
    QCOMPARE(checked.text(numeric.firstResponse), QStringLiteral("-4.5678"));
    QCOMPARE(checked.text(numeric.score), QStringLiteral("1.50"));
    QCOMPARE(checked.text(numeric.attempts), QStringLiteral("2"));
}

// Points and times are formatted by integers where they can be; the text
// must be QString::number's, halves (exact in binary) rounded up included.
void TestVoteSessionStackExporter::twoDecimalsAsQStringWritesThem_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0f << "0.00";
    // The sign of a negative zero is left to QString::number, so the expected text is computed and
    // not written out.
    QTest::newRow("negative zero") << -0.0f << QString::number(-0.0, 'f', 2);
    QTest::newRow("half up") << 4.125f << "4.13";
    QTest::newRow("another half up") << 0.375f << "0.38";
    QTest::newRow("just below a half") << 1.005f << "1.00"; // 1.00499999...
    QTest::newRow("whole") << 42.0f << "42.00";
    QTest::newRow("rounds to the next whole") << 9.996f << "10.00";
    QTest::newRow("negative") << -1.5f << "-1.50";
    QTest::newRow("tiny") << 1e-7f << "0.00";
    QTest::newRow("large") << 123456.789f << QString::number(double(123456.789f), 'f', 2);
    // Near the upper end of the range formatted by integers; a float cannot hold 99999.99 exactly,
    // so the text is computed from the value it does hold.
    QTest::newRow("largest taken by integers") << 99999.99f << QString::number(double(99999.99f), 'f', 2);
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << QString::number(qInf(), 'f', 2);
}

void TestVoteSessionStackExporter::twoDecimalsAsQStringWritesThem()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(VoteSessionStackExporter::twoDecimals(value), text);
    // Checks the table itself, so a text typed wrongly above cannot pass as the rule.
    QCOMPARE(text, QString::number(double(value), 'f', 2));
}

void TestVoteSessionStackExporter::twoDecimalsOverEveryKindOfTime()
{
    // Returns an empty text for a match and otherwise a message with the value to nine digits,
    // enough to tell any two floats apart.
    auto check = [](float value) {
        const QString expected = QString::number(double(value), 'f', 2);
        if (VoteSessionStackExporter::twoDecimals(value) != expected)
            return QStringLiteral("%1: %2, not %3")
                .arg(double(value), 0, 'g', 9)
                .arg(VoteSessionStackExporter::twoDecimals(value), expected);
        return QString();
    };
    // Every eighth up to 100,000: the halves of hundredths a float holds
    // exactly, and the values between.
    for (int eighths = 0; eighths < 800000; ++eighths) {
        // Numbers below 800,000 fit a float exactly and so does their eighth. 1/8 is 0.125,
        // exactly between 0.12 and 0.13, where a wrong rounding rule would show.
        const QString wrong = check(float(eighths) / 8.0f);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    // Times as the polls take them, from microseconds, and a sweep through
    // the float values below 100,000 and the tiny ones.
    for (qint64 micros = 1; micros < 3600000000LL; micros = micros * 3 / 2 + 7) {
        // Steps grow by about half, 1, 8, 19 and so on up to an hour in microseconds. The division
        // is done in double and rounded to float once.
        const QString wrong = check(float(double(micros) / 1e6));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    // Positive floats grow with their bit pattern, so counting the bits upwards in steps of 997
    // visits about 1.2 million values of every size, the tiny ones included.
    for (quint32 bits = 0; bits < 0x47C35000u; bits += 997) { // 0x47C35000 is 100,000
        float value = 0;
        // Copying the bytes is the permitted way to read the bits as a float; a pointer cast would
        // be undefined behaviour.
        std::memcpy(&value, &bits, sizeof value);
        const QString wrong = check(value);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
}

// The record is made on the writer's thread from what the data were when it
// was asked for; the main thread goes on changing them meanwhile (run under
// ThreadSanitizer this also shows the two threads share nothing unguarded).
void TestVoteSessionStackExporter::changesAfterTheHandOverStayOutOfTheRecord()
{
    QList<Vote> votes;
    // A thousand remotes with IDs from 10000000 upwards, answering A to E in turn, so the record
    // is large enough to keep the writer busy while the data change.
    for (int r = 0; r < 1000; ++r)
        votes << Vote{QStringLiteral("%1").arg(0x10000000 + r, 8, 16).toUpper(), QString(QChar('A' + r % 5)), 1.5};
    for (int n = 0; n < 6; ++n)
        runPoll(n % 2 ? IVoteConstants::ShortAnswer : IVoteConstants::MultipleChoice, votes, false, {"B"});
    // Copies of the IDs, taken before the data are changed.
    const QString lent = votes.at(7).remote;
    const QString firstRemote = votes.at(0).remote;

    // New points make every question's text again: a long write.
    m_settings->setPerformanceScore(5.0f);
    m_loans.loans.insert(lent, QStringLiteral("Roe, Bo"));
    m_exporter->exportData(LegacyCsvFile);
    const QString reference = dataFile(QStringLiteral("whole.xml"));
    // Written from the data as they stand right before the hand-over, so it shows what the record
    // must contain.
    QVERIFY(m_exporter->exportDataToXML(reference));
    m_exporter->exportData(XmlRecordFile);

    // From here on each source the exporter reads is changed: question records, answers, counts,
    // tallies, points and loans. A writer that still looked at one of them would put the new value
    // into the record.
    m_process->exportCorrectAnswer(1, QStringLiteral("C"));
    m_process->remoteAnswers[2][firstRemote].finalAnswer = QStringLiteral("changed");
    m_process->answerCounts[2].clear();
    m_process->questions[3].stopTime = QStringLiteral("23:59:59");
    m_stack->remoteTally.insert(QStringLiteral("FFFFFFF0"), 1);
    m_stack->countedAnswerTally.clear();
    m_settings->setPerformanceScore(1.0f);
    m_settings->setParticipationScore(9.0f);
    m_loans.loans.clear();
    m_process->reInit();

    // Waiting any earlier would let the writer finish before the changes and the test would prove
    // nothing.
    m_exporter->waitForWrites();
    QCOMPARE(readAll(recordPath()), readAll(reference));
    QCOMPARE(readAll(dataFile(QStringLiteral("L2601011000.xraw"))), readAll(reference));
    // Makes sure the reference really was written and holds the loan; otherwise two equal but
    // useless files would pass.
    QVERIFY(readAll(reference).contains("Roe, Bo"));
}

// Cells with a comma or a quote are put in quotes, and a quote inside is doubled; plain answers
// stay bare.
void TestVoteSessionStackExporter::legacyCsvQuotesItsCells()
{
    m_loans.loans.insert(QStringLiteral("1A2B3C4D"), QStringLiteral("Ann \"Jo\""));
    runPoll(IVoteConstants::ShortAnswer,
            {{"1A2B3C4D", "A", 1.1}, {"1A2B3C4D", "B", 4.25}, {"0000000B", "yes, no", 2.0}}, false, {"B"});
    m_exporter->exportData(LegacyCsvFile);
    // Read without waiting for the writer: the CSV and its .raw copy have to be on disk when
    // exportData returns.
    const QByteArray csv = readAll(dataFile(QStringLiteral("L2601011000.csv")));
    QCOMPARE(readAll(dataFile(QStringLiteral("L2601011000.raw"))), csv);
    const QList<QByteArray> lines = csv.split('\n');
    QCOMPARE(lines.size(), 10); // 8 lines and the empty text after the last line feed
    // Session points are off, so the performance limit is -1. Half of one question is 0.5, cut
    // down to a minimum of 0.
    QCOMPARE(lines.at(0), QByteArray("Scoring,Performance = -1,Participation = 2,Min Reply = 0,Min Correct = 0,\"\""));
    QCOMPARE(lines.at(1), QByteArray("Question, , , \"Question 1|AN|16\", Score, Final Answer Time, "
                                     "Number of Attempts, First Response, Time, "));
    QVERIFY(lines.at(2).startsWith("Start Time, , , "));
    // The start time itself differs from run to run, so just the text on both sides of it is
    // compared.
    QVERIFY(lines.at(2).endsWith(", , , , , ,"));
    QCOMPARE(lines.at(4), QByteArray("Correct Answer, , ,B, , , , , ,"));
    QCOMPARE(lines.at(5), QByteArray("Response B, , ,1,1.50, , , , ,"));
    QCOMPARE(lines.at(6), QByteArray("\"Response yes, no\", , ,1,0.50, , , , ,"));
    // An answer that is not correct: 0.5 and 2 for participation give the total of 2.5. The name
    // cell is empty but quoted, as this remote is not on loan.
    QCOMPARE(lines.at(7), QByteArray("#0000000B,\"\", 2.5,\"yes, no\",0.50,2.00,1,\"yes, no\",2.00,"));
    // Two votes: the final answer B at 4.25 with its 1.50 comes first, then 2 attempts and the
    // first response A at 1.10. The total is 1.5 + 2 = 3.5.
    QCOMPARE(lines.at(8), QByteArray("#1A2B3C4D,\"Ann \"\"Jo\"\"\", 3.5,B,1.50,4.25,2,A,1.10,"));
}

void TestVoteSessionStackExporter::missingQuestionRecordIsFatal()
{
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}});
    const QByteArray before = readAll(recordPath());
    m_process->questions.remove(1);
    // Keeps the number of records at one but under the wrong ID, so the exporter has to look for
    // question 1 itself and cannot go by the count.
    m_process->questions.insert(2, QuestionRecord());
    FatalExitCatcher fatal;
    ScriptedPrompt prompt;
    m_exporter->exportData(XmlRecordFile);
    m_exporter->waitForWrites();
    QCOMPARE(fatal.codes(), QList<int>{-1});
    // A gap in the data is not a disk error, so the user must not be asked anything; the message
    // goes to the log alone.
    QVERIFY(prompt.asked().isEmpty());
    QCOMPARE(readAll(recordPath()), before);
    QVERIFY(m_folder->read(QStringLiteral("errorlog.txt"))
                .contains("Fatal: VoteSessionStackExporter::exportDataToCSV(): qsession not having session"));
}

// An ID is eight hexadecimal digits, and its last byte is the XOR of the first three. The format
// and the check byte are tested apart: 12345671 has a good format but is not valid.
void TestVoteSessionStackExporter::clickerIdChecks_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("format");
    QTest::addColumn<bool>("valid");
    // 0x12 ^ 0x34 ^ 0x56 = 0x70
    QTest::newRow("valid") << "12345670" << true << true;
    // 0xab ^ 0xcd is 0x66, and with 0xef it gives 0x89, so the ID is valid and small letters are
    // accepted.
    QTest::newRow("lower case") << "abcdef89" << true << ((0xab ^ 0xcd ^ 0xef) == 0x89);
    QTest::newRow("wrong check byte") << "12345671" << true << false;
    QTest::newRow("seven digits") << "1234567" << false << false;
    QTest::newRow("ten digits") << "1234567012" << false << false;
    QTest::newRow("not hexadecimal") << "1234567G" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestVoteSessionStackExporter::clickerIdChecks()
{
    QFETCH(QString, id);
    QFETCH(bool, format);
    QFETCH(bool, valid);
    QCOMPARE(m_exporter->isValidClickerIdFormat(id), format);
    QCOMPARE(m_exporter->isValidClickerId(id), valid);
    // Reformatting has to give back the text unchanged for these rows, the malformed ones
    // included.
    QCOMPARE(m_exporter->reformatClickerId(id), id);
}

// Writes a good record first, then runs failingPoll, which has to make the next write fail. The
// user must get one critical message that names the record, the program must ask to end once with
// -1, and both files must keep their bytes.
void TestVoteSessionStackExporter::expectDiskErrorKeepsRecord(const std::function<void()> &failingPoll)
{
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}});
    const QByteArray record = readAll(recordPath());
    const QByteArray copy = readAll(dataFile(QStringLiteral("L2601011000.xraw")));
    const QStringList files = QDir(dataFile(QString())).entryList(QDir::Files);

    // Set up after the good poll, so what it catches comes from the failing one.
    FatalExitCatcher fatal;
    ScriptedPrompt prompt;
    failingPoll();
    QCOMPARE(fatal.codes(), QList<int>{-1});
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.asked().at(0).icon, IUserPrompt::Critical);
    QCOMPARE(prompt.asked().at(0).title, QStringLiteral("Error writing to disk"));
    QVERIFY(prompt.asked().at(0).text.contains(QStringLiteral("<div>File: ") + recordPath() + QStringLiteral("</div>")));
    QCOMPARE(readAll(recordPath()), record);
    QCOMPARE(readAll(dataFile(QStringLiteral("L2601011000.xraw"))), copy);
    // The same list of files also shows that the failed save left no temporary file behind.
    QCOMPARE(QDir(dataFile(QString())).entryList(QDir::Files), files);
}

void TestVoteSessionStackExporter::readOnlyFolderKeepsThePreviousRecord()
{
    if (::geteuid() == 0)
        QSKIP("folder permissions do not bind the superuser; fullDiskKeepsThePreviousRecord covers the failed write");
    expectDiskErrorKeepsRecord([this] {
        // The execute bit stays, as the record could not be reached and read back without it. The
        // write bit returns in cleanup.
        QVERIFY(QFile::setPermissions(dataFile(QString()), QFile::ReadOwner | QFile::ExeOwner));
        runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "B", 1.0}});
    });
}

void TestVoteSessionStackExporter::fullDiskKeepsThePreviousRecord()
{
    // A file-size limit makes the write fail part-way, as a full disk does.
    expectDiskErrorKeepsRecord([this] {
        const qint64 size = QFileInfo(recordPath()).size();
        QList<Vote> votes;
        // 300 new remotes add far more than the 2048 bytes the limit leaves above the present
        // record, so the write breaks off in the middle.
        for (int i = 0; i < 300; ++i)
            votes << Vote{QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0')).toUpper(), QStringLiteral("B"), 1.0};
        struct rlimit previous;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        // A copy with just the soft limit lowered: the hard limit stays, and so an ordinary user
        // can raise the soft one again afterwards.
        struct rlimit small = previous;
        small.rlim_cur = rlim_t(size + 2048);
        // Going over the limit sends this signal, which ends the process by default. Ignored, it
        // lets the write fail with an error, as the exporter has to handle.
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        runPoll(IVoteConstants::MultipleChoice, votes);
        ::setrlimit(RLIMIT_FSIZE, &previous);
        // The handler comes back after the limit is lifted; in the other order a write in between
        // could still end the test program.
        std::signal(SIGXFSZ, previousHandler);
    });
}

// A class's first polls make a record that fits the save's buffer, so the
// full disk is only seen at its last flush.
void TestVoteSessionStackExporter::fullDiskWithAFewRemotesKeepsThePreviousRecord()
{
    expectDiskErrorKeepsRecord([this] {
        const qint64 size = QFileInfo(recordPath()).size();
        QList<Vote> votes;
        // The IDs begin at 00000010, so none is the 0000000A of the first poll. Each is a new
        // remote, and the record outgrows the 16 bytes of room.
        for (int i = 0; i < 5; ++i)
            votes << Vote{QStringLiteral("%1").arg(i + 16, 8, 16, QLatin1Char('0')).toUpper(), QStringLiteral("B"), 1.0};
        FileSizeLimit disk(rlim_t(size + 16));
        // If the limit did not take hold, the save would succeed and the later checks would fail
        // for a misleading reason.
        QVERIFY(disk.active());
        runPoll(IVoteConstants::MultipleChoice, votes);
    });
}

QTEST_GUILESS_MAIN(TestVoteSessionStackExporter)
#include "tst_votesessionstackexporter.moc"
