/*
 * Checks that a course's newest stored record can be read back into the live model and continued.
 * A test starts from the fresh folder, settings, stack, process, exporter and parser that init
 * builds, and either runs scripted polls or writes a record by hand. checkForResumeFromXML then
 * rebuilds the polls and switches the settings to the record's session name; the resume stays
 * pending, and can be dropped, until resumedSessionOpened is called. Polls run after that go into
 * the same file, which the tests read back through SessionRecord, clsSession or the raw XML.
 * endClassSession empties the model between the two halves of a test.
 */
#include "records/clssession.h"
#include "records/sessionrecord.h"
#include "registration/iloanclicker.h"
#include "session/resumesessionparser.h"
#include "session/totalanswers.h"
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

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtTest>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <cmath>
#include <memory>

namespace {

using Vote = ScriptedVote;

// What a class session shows of its polls: per poll the mode, the anonymous
// flag, the chart's counts and the correct answers.
struct PollView
{
    int mode;
    bool anonymous;
    QMap<QString, int> counts;
    QStringList correct;
    // QCOMPARE on two lists of views needs this. The order of the correct answers counts here,
    // which is why pollViews sorts them first.
    bool operator==(const PollView &o) const
    {
        return mode == o.mode && anonymous == o.anonymous && counts == o.counts && correct == o.correct;
    }
};

// QCOMPARE calls this for the views that differ and frees the text with delete[], so it must come
// from qstrdup. An identified poll of mode 1 with A and C correct and one vote for A prints "mode
// 1 anon 0 correct A|C counts A=1", followed by any other counts, zeros included.
char *toString(const PollView &view)
{
    QString text = QStringLiteral("mode %1 anon %2 correct %3 counts")
                       .arg(view.mode)
                       .arg(view.anonymous)
                       .arg(view.correct.join(QLatin1Char('|')));
    for (auto it = view.counts.cbegin(); it != view.counts.cend(); ++it)
        text += QStringLiteral(" %1=%2").arg(it.key()).arg(it.value());
    return qstrdup(text.toUtf8().constData());
}

// The answers a chart shows with at least one vote (a multiple-choice chart
// always lists A to E).
QMap<QString, int> withVotes(const QMap<QString, int> &counts)
{
    // Lets a chart be compared with just the answers given: A=2, B=1, C=0, D=0, E=0 becomes A=2,
    // B=1.
    QMap<QString, int> shown;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 0)
            shown.insert(it.key(), it.value());
    }
    return shown;
}

// minimalRecord fills the four places: question type, anonymous flag, deleted flag and the rows
// inside the question. The counts stay at two for A and one for B whatever rows go in. The
// anonymous multiple-choice test expects exactly these counts, while the tests with identified
// voters expect the tallies of their rows instead.
const char kMinimalRecord[] =
    "<ssn ssnn=\"\" perf=\"-1\" part=\"0\" minrep=\"0\" MinPart_S=\"\">\n"
    " <p qn=\"Question 1\" idx=\"1\" qType=\"%1\" sig=\"16\" isspp=\"N\" isap=\"%2\" isDel=\"%3\" strt=\"10:00:00\" "
    "stp=\"10:01:00\" cans=\"\" anspt=\"1\" anypt=\"0\" resp_a=\"2,0.00\" resp_b=\"1,0.00\">\n"
    "  %4\n"
    " </p>\n"
    "</ssn>\n";

// What the readers take from a record's questions, one line each.
QStringList questionsAsRead(const SessionRecord &record)
{
    // Flattening to text lets two records be compared with one QCOMPARE, whose failure message
    // then shows the field that differs. The index is taken as the text in the file, not as a
    // number, so a change in how it is written shows too.
    QStringList lines;
    for (const SessionRecord::Question &q : record.questions) {
        QString line = QStringList{q.idxText, q.name, q.type, q.sig, q.anonymous, q.deleted, q.correct,
                                   q.correctPoints, q.anyPoints}
                           .join(QLatin1Char('|'));
        // The three values are filled in one pass, so a percent sign inside an answer is not taken
        // for a place to fill.
        for (const SessionRecord::Response &r : q.responses)
            line += QStringLiteral(" [%1 %2 %3]").arg(r.text, r.key, r.value);
        // A vote's fields are looked up through the record that holds them, so a vote must be
        // printed with its own record and not with another one.
        for (const SessionRecord::Vote &v : q.votes)
            line += QStringLiteral(" <%1 %2 %3>").arg(record.text(v.id), record.text(v.answer), record.text(v.score));
        lines << line;
    }
    return lines;
}

// A stored session after a review: a short-answer question cut to three
// characters (full answers in ansO and cansO, points on its rows) and a
// deleted choice question with a partial credit. Markup inside a comment
// and a ">" inside a value are no elements.
const char kReviewedRecord[] =
    "<ssn ssnn=\"K\u00e4se, &quot;Lab&quot;\" perf=\"-1\" part=\"1\" minrep=\"1\" "
    "MinPart_S=\"at least one question\"%1>\n"
    " <!-- <p idx=\"9\"> is no question -->\n"
    " <%2p qn=\"Wort\" idx=\"1\" qType=\"AN\" sig=\"3\" isspp=\"N\" isap=\"N\" isDel=\"N\" strt=\"10:00:00\" "
    "stp=\"10:01:00\" cans=\"Z\u00dcR\" cansO=\"Z\u00fcrich\" anspt=\"1\" anypt=\"0.25\" note=\"a &gt; b > c\">\n"
    "  <respLs>\n"
    "   <respR respLS=\"z\u00fcr\" respCP=\"2,1.25\" respS=\"Z\u00dcR\"/>\n"
    "   <respR respLS=\"gen\" respCP=\"1,0.75\" respS=\"GEN\"/>\n"
    "  </respLs>\n"
    "  <v id=\"#0000000A\" lto=\"\" tscr=\"\" scr=\"1.25\" fanst=\"1.00\" att=\"1\" fans=\"Z\u00fcrich\" tm=\"1.00\" "
    "ansO=\"Z\u00fcrich\" ans=\"Z\u00fcr\"/>\n"
    "  <v id=\"#0000000B\" lto=\"\" tscr=\"\" scr=\"1.25\" fanst=\"2.00\" att=\"1\" fans=\"Z\u00dcRICH\" tm=\"2.00\" "
    "ansO=\"Z\u00dcRICH\" ans=\"Z\u00dcR\"/>\n"
    "  <v id=\"#0000000C\" lto=\"\" tscr=\"\" scr=\"0.75\" fanst=\"3.00\" att=\"1\" fans=\"Gen\u00e8ve\" tm=\"3.00\" "
    "ansO=\"Gen\u00e8ve\" ans=\"Gen\"/>\n"
    " </%2p>\n"
    " <%2p qn=\"Wahl\" idx=\"2\" qType=\"MC\" sig=\"16\" isspp=\"N\" isap=\"N\" isDel=\"Y\" strt=\"10:02:00\" "
    "stp=\"10:03:00\" cans=\"A\" anspt=\"1\" anypt=\"0.5\" resp_a=\"1,1.50\" resp_b=\"1,1.00\">\n"
    "  <v id=\"#0000000A\" lto=\"\" tscr=\"\" ans=\"B\" scr=\"1.00\" fanst=\"1.00\" att=\"1\" fans=\"B\" tm=\"1.00\"/>\n"
    "  <v id=\"#0000000C\" lto=\"\" tscr=\"\" ans=\"A\" scr=\"1.50\" fanst=\"2.00\" att=\"1\" fans=\"A\" tm=\"2.00\"/>\n"
    " </%2p>\n"
    "</ssn>\n";

} // namespace

// The tests share these members but no state: init rebuilds the whole model and cleanup takes it
// down again, so a test can run alone or in any order.
class TestResumeSessionParser : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init and cleanup by name around each test function, and around each row of a
    // data-driven one, so rows do not see each other's files or polls.
    void init();
    void cleanup();

    void exportResetResumeGivesTheSameSession();
    void nextPollContinuesTheSameRecord();
    void webVotersStayWholeThroughResume();
    // A slot whose name ends in _data supplies rows for the slot named the same without the
    // ending, which then runs once per row. Renaming one without the other breaks the pair.
    void noRecordResumesNothing_data();
    void noRecordResumesNothing();
    void newestByTheTimeInTheNameNotByModification();
    void unreadableNewestRecordKeepsItsNameAndContent_data();
    void unreadableNewestRecordKeepsItsNameAndContent();
    void anonymousQuestionRebuiltFromItsCounts_data();
    void anonymousQuestionRebuiltFromItsCounts();
    void voterRows_data();
    void voterRows();
    void deletedQuestionIsRebuilt();
    void correctAnswerMarkedLiveOnAResumedPollIsWritten();
    void correctAnswerTickedOffAndOnAgainKeepsTheReviewedQuestion();
    void correctAnswerMarkedLiveOnADeletedQuestionKeepsItDeleted();
    void recordsOfOtherFormsKeepTheirQuestions_data();
    void recordsOfOtherFormsKeepTheirQuestions();
    void earlierRecordKeepsItsScoringThroughTwoResumes();
    void recordWithoutARuleKeepsItsMinimumThroughAResume();
    void resumeWritesTheRulesMinimum_data();
    void resumeWritesTheRulesMinimum();
    void fullDiskDuringAResumedWriteKeepsTheReviewedRecord();
    void courseChangeDropsThePendingResume();
    void renamedCourseKeepsThePendingResume();
    void resumeAgainReplacesThePendingOne();
    void openedSessionIsNeverDropped();
    void sessionThatWentOnIsNeverDropped();
    void openClassSessionIsNotResumedInto();
    void newestRecordAwayForAMomentIsStillResumed();
    void newestRecordAwayForAMomentWhenOpenedIsStillResumed();

private:
    // Runs one scripted poll on the shared stack and process. Several tests read the record from
    // disk after this call without exporting it themselves, so they depend on the poll being
    // stored as part of the run.
    VoteSession *runPoll(IVoteConstants::VoteMode mode, const QList<Vote> &votes, bool anonymous = false,
                         const QStringList &correct = QStringList());
    QList<PollView> pollViews() const;
    // With an empty name this gives the SessionData folder itself, ending in a slash, which the
    // tests use for listings and for newestRecord.
    QString dataFile(const QString &name, const QString &course = QStringLiteral("Chem")) const
    {
        return m_folder->filePath(QStringLiteral("Classes/%1/SessionData/%2").arg(course, name));
    }
    QString coursePath(const QString &course = QStringLiteral("Chem")) const
    {
        return m_folder->filePath(QStringLiteral("Classes/") + course);
    }
    // Without a valid modified time the file keeps the time its writing gave it.
    void writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified = QDateTime());
    // What the end of a class session does to the model.
    void endClassSession();
    QByteArray minimalRecord(const QString &type, bool anonymous, bool deleted, const QString &voters) const;

    // Declared in the order of dependence. The objects below get raw pointers to earlier ones, so
    // a new member belongs after those it uses, here as well as in init and, reversed, in cleanup.
    std::unique_ptr<TempWorkingFolder> m_folder;
    std::unique_ptr<TallyvoxSettings> m_settings;
    std::unique_ptr<VoteSessionStack> m_stack;
    std::unique_ptr<VoteSessionStackProcess> m_process;
    std::unique_ptr<VoteSessionStackExporter> m_exporter;
    std::unique_ptr<ResumeSessionParser> m_parser;
    // A plain member that outlives the exporters pointing at it. It is not rebuilt between tests,
    // so init has to clear its loans.
    FakeLoanClicker m_loans;
};

void TestResumeSessionParser::init()
{
    m_folder.reset(new TempWorkingFolder);
    // A failed check in init makes QtTest skip the test function, so no test runs without a usable
    // folder.
    QVERIFY(m_folder->isValid());
    QDir root(m_folder->path());
    QVERIFY(root.mkpath(QStringLiteral("Resources")));
    QVERIFY(root.mkpath(QStringLiteral("Classes/Chem/SessionData")));
    // The second course stays empty. It is where the tests go to when the instructor changes
    // course while a resume is pending.
    QVERIFY(root.mkpath(QStringLiteral("Classes/Bio/SessionData")));
    m_settings.reset(new TallyvoxSettings);
    m_settings->setCurrentCoursePath(coursePath());
    // The name of the class session about to start. Tests expect to find it unchanged when nothing
    // was resumed, and restored when a pending resume is dropped.
    m_settings->setSessionName(QStringLiteral("L2601011000"));
    // Later figures rest on these values. A correct answer to a live poll earns 1 + 0.5 = 1.5
    // points, as the test that marks an answer on a resumed poll expects, and meeting the
    // participation rule is worth 2. Records written by hand may hold other values, which must win
    // over these.
    m_settings->setParticipationScore(2.0f);
    m_settings->setPerformanceScore(1.0f);
    m_settings->setPerformanceParticipation(0.5f);
    m_settings->setNumericPrecision(3);
    m_settings->setAlphaPrecision(16);
    m_settings->setChartType(true);
    m_loans.loans.clear();
    // Built from the bottom up, because each object takes raw pointers to those made before it.
    m_stack.reset(new VoteSessionStack(nullptr, m_settings.get(), nullptr, nullptr));
    m_process.reset(new VoteSessionStackProcess(m_stack.get()));
    m_exporter.reset(new VoteSessionStackExporter(m_stack.get(), m_process.get(), m_settings.get(), &m_loans));
    m_parser.reset(new ResumeSessionParser(m_settings.get(), m_process.get(), m_stack.get()));
}

void TestResumeSessionParser::cleanup()
{
    // The reverse of init's order, so no object is left holding a pointer to one already
    // destroyed. The folder goes last, once nothing that could still write into it is left.
    m_parser.reset();
    m_exporter.reset();
    m_process.reset();
    m_stack.reset();
    m_settings.reset();
    m_folder.reset();
}

VoteSession *TestResumeSessionParser::runPoll(IVoteConstants::VoteMode mode, const QList<Vote> &votes,
                                              bool anonymous, const QStringList &correct)
{
    return runStoredPoll(m_stack.get(), m_process.get(), mode, votes, anonymous, correct);
}

// Takes copies, so a view made before endClassSession can still be compared after the stack has
// been emptied.
QList<PollView> TestResumeSessionParser::pollViews() const
{
    QList<PollView> views;
    for (auto it = m_stack->voteSessions.cbegin(); it != m_stack->voteSessions.cend(); ++it) {
        IVoteSession *poll = it.value();
        QStringList correct = poll->getCorrectAnswers();
        // The order in which answers were marked correct is not part of what a resume must bring
        // back, so it is taken out of the comparison.
        correct.sort();
        views.append({int(poll->getVoteMode()), poll->isAnonymous(), poll->ptrTotalAnswers()->getTotalDataSource(),
                      correct});
    }
    return views;
}

void TestResumeSessionParser::writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified)
{
    QFile file(path);
    // A failed check here returns from this helper alone. The test is marked as failed but its
    // next lines still run, so the first failure reported is the one to look at.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    if (modified.isValid())
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

void TestResumeSessionParser::endClassSession()
{
    // Stack and process are emptied together, since both hold the polls: one the live sessions,
    // the other the questions and answers by poll number.
    m_stack->reInit();
    m_process->reInit();
    // Differs from init's name on purpose. After a resume, a test can tell the record's name from
    // the one the next class session would have had.
    m_settings->setSessionName(QStringLiteral("L2601021100"));
}

QByteArray TestResumeSessionParser::minimalRecord(const QString &type, bool anonymous, bool deleted,
                                                  const QString &voters) const
{
    // All four places are filled by one call, so the text of voters is inserted as it is and not
    // searched for further places.
    return QString::fromLatin1(kMinimalRecord)
        .arg(type, anonymous ? QStringLiteral("Y") : QStringLiteral("N"), deleted ? QStringLiteral("Y") : QStringLiteral("N"),
             voters)
        .toUtf8();
}

// The acceptance path: a class session is written, the model is emptied as
// at the end of a class session, and the resume brings back the same polls
// with the same tallies, so that writing the record again changes nothing.
void TestResumeSessionParser::exportResetResumeGivesTheSameSession()
{
    // The loan is keyed by the plain remote ID. The same key must come back from the record, where
    // the voter's ID is written with a leading "#".
    m_loans.loans.insert(QStringLiteral("0000000D"), QStringLiteral("Doe, Ann"));
    // 0000000A answers twice, A at 1.0 and B at 4.25, so the round trip must carry a first and a
    // final answer with their times. Two of five choices are correct, which checks that a list of
    // answers survives as well.
    runPoll(IVoteConstants::MultipleChoice,
            {{"0000000A", "A", 1.0}, {"0000000B", "C", 2.5}, {"0000000A", "B", 4.25}, {"0000000C", "B", 3.0}}, false,
            {"A", "C"});
    // Anonymous, with a repeated answer: 42 twice and 7 once must come back as counts although the
    // rows do not tell who gave which.
    runPoll(IVoteConstants::Numeric, {{"0000000A", "42", 1.5}, {"0000000B", "7", 2.0}, {"0000000C", "42", 2.5}},
            true);
    // "Paris" and "paris" differ in case alone, and the third voter is the one with the loaned
    // remote, so grouping and loan are both covered by this poll.
    runPoll(IVoteConstants::ShortAnswer,
            {{"0000000A", "Paris", 5.125}, {"0000000B", "paris", 6.0}, {"0000000D", "Lyon", 7.75}}, false, {"Paris"});
    runPoll(IVoteConstants::MultipleChoice, {{"0000000B", "D", 1.0}, {"0000000C", "E", 1.5}}, true);
    m_exporter->exportData(XmlRecordFile, QString());
    // The file may still be being written when exportData returns, so it is read after the wait.
    m_exporter->waitForWrites();

    const QString recordName = m_settings->getSessionName();
    const QByteArray written = m_folder->read(QStringLiteral("Classes/Chem/SessionData/") + recordName + ".xml");
    QVERIFY(!written.isEmpty());
    // Taken now, because endClassSession empties the stack these views are read from.
    const QList<PollView> before = pollViews();
    const QMap<QString, int> remotesBefore = m_stack->remoteTally;

    endClassSession();
    QVERIFY(m_stack->voteSessions.isEmpty());

    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    QVERIFY(m_parser->hasPendingResume());
    // endClassSession had set another name. The resume must put the record's own back, or the next
    // export would go to a new file.
    QCOMPARE(m_settings->getSessionName(), recordName);
    QCOMPARE(m_stack->voteSessions.keys(), (QList<unsigned int>{1, 2, 3, 4}));
    QCOMPARE(pollViews(), before);
    // The set of remotes is compared here, not the number kept for each of them.
    QCOMPARE(m_stack->remoteTally.keys(), remotesBefore.keys());
    // Voters without a loan must not appear, so the map holds one entry for four remotes.
    QCOMPARE(loans, (QMap<QString, QString>{{QStringLiteral("0000000D"), QStringLiteral("Doe, Ann")}}));

    // Written again straight away, the record is the same file, byte for byte.
    m_exporter->exportData(XmlRecordFile, QString());
    m_exporter->waitForWrites();
    QCOMPARE(m_folder->read(QStringLiteral("Classes/Chem/SessionData/") + recordName + ".xml"), written);
}

// Radio remotes and web voters (a 12-digit web clicker ID, a student ID) vote
// before and after a resume: each is one voter in every question of the
// record, under the ID it voted with.
void TestResumeSessionParser::webVotersStayWholeThroughResume()
{
    // Three forms of ID in one poll. Treating them all like the eight-digit radio ID would cut the
    // longer one or reject the student ID.
    const QList<Vote> votes = {{"0000000A", "A", 1.0}, {"123456789012", "B", 2.0}, {"s1024", "C", 3.0}};
    runPoll(IVoteConstants::MultipleChoice, votes);
    m_exporter->exportData(XmlRecordFile, QString());
    endClassSession();

    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    // The IDs come back without the "#" they carry in the file and at full length.
    QCOMPARE(m_stack->remoteTally.keys(),
             (QList<QString>{QStringLiteral("0000000A"), QStringLiteral("123456789012"), QStringLiteral("s1024")}));
    // The same voters answer again after the resume, so an ID changed while reading would now show
    // up as a second voter.
    runPoll(IVoteConstants::MultipleChoice, votes);
    m_exporter->exportData(XmlRecordFile, QString());

    QDomDocument record;
    QVERIFY(record.setContent(m_folder->read(QStringLiteral("Classes/Chem/SessionData/") + m_settings->getSessionName()
                                             + QStringLiteral(".xml"))));
    const QDomNodeList questions = record.documentElement().elementsByTagName(QStringLiteral("p"));
    QCOMPARE(questions.count(), 2);
    // Each question is checked for the exact set of voters. A voter split over two IDs adds a key,
    // and one whose ID was cut changes a key, so either fails the comparison.
    for (int q = 0; q < questions.count(); ++q) {
        QMap<QString, QString> answers;
        const QDomNodeList voters = questions.at(q).toElement().elementsByTagName(QStringLiteral("v"));
        for (int v = 0; v < voters.count(); ++v) {
            const QDomElement voter = voters.at(v).toElement();
            answers.insert(voter.attribute(QStringLiteral("id")), voter.attribute(QStringLiteral("ans")));
        }
        QCOMPARE(answers, (QMap<QString, QString>{{QStringLiteral("#0000000A"), QStringLiteral("A")},
                                                  {QStringLiteral("#123456789012"), QStringLiteral("B")},
                                                  {QStringLiteral("#s1024"), QStringLiteral("C")}}));
    }
}

void TestResumeSessionParser::nextPollContinuesTheSameRecord()
{
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}});
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "B", 1.0}});
    runPoll(IVoteConstants::MultipleChoice, {{"0000000B", "C", 1.0}});
    // Kept before endClassSession replaces it, to check below that the fourth poll went into this
    // record.
    const QString recordName = m_settings->getSessionName();
    endClassSession();

    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    // From here the resume is no longer pending and the class session owns the polls.
    m_parser->resumedSessionOpened();
    // Numbering goes on from the last stored poll: three were read, so the next gets 4 and not 1,
    // which would collide with a stored question.
    QCOMPARE(m_stack->getLastVoteSessionID(), 3u);
    VoteSession *fourth = runPoll(IVoteConstants::MultipleChoice, {{"0000000C", "D", 1.0}});
    QCOMPARE(m_stack->getLastVoteSessionID(), 4u);
    QCOMPARE(m_stack->pointToSession(4), fourth);

    // One file in the folder shows that the new poll did not start a record under the name set by
    // endClassSession.
    QCOMPARE(QDir(dataFile(QString())).entryList({"L*.xml"}, QDir::Files),
             QStringList{recordName + QStringLiteral(".xml")});
    clsSession record(0, dataFile(recordName + ".xml"), coursePath(), recordName + ".xml");
    QVERIFY(record.isLoaded());
    QCOMPARE(record.questionCount(), 4);
    // Question 2 was answered before the resume and question 4 after it; both must be in the file.
    // Voters are keyed with the "#" here, and the first value of a voter is the answer.
    QCOMPARE(record.votersOfQuestion(2).value(QStringLiteral("#0000000A")).value(0), QStringLiteral("B"));
    QCOMPARE(record.votersOfQuestion(4).value(QStringLiteral("#0000000C")).value(0), QStringLiteral("D"));
}

void TestResumeSessionParser::noRecordResumesNothing_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::newRow("empty folder") << QStringList();
    // Near misses of the accepted form, a capital L, ten digits and ".xml": other endings, nine
    // digits, eleven digits, a letter in front, a small l and a letter among the digits. A looser
    // match would resume from one of these.
    QTest::newRow("other files only") << QStringList{"RemoteID.csv", "config.csv", "L2601011000.xraw",
                                                      "L2601011000.csv", "L260101100.xml", "L26010110000.xml",
                                                      "xL2601011000.xml", "l2601011000.xml", "LA601011000.xml"};
}

void TestResumeSessionParser::noRecordResumesNothing()
{
    QFETCH(QStringList, files);
    // Every file gets the content of a good record, so its name is the one reason to pass it over.
    for (const QString &name : files)
        writeFile(dataFile(name), minimalRecord("MC", false, false, "<v id=\"#0000000A\" ans=\"A\" scr=\"1\"/>"));

    QMap<QString, QString> loans;
    QVERIFY(!m_parser->checkForResumeFromXML(coursePath(), loans));
    // No record at all is not the same as a damaged one, and the parser must keep the two apart.
    QVERIFY(!m_parser->lastRecordDamaged());
    QVERIFY(!m_parser->hasPendingResume());
    // Besides returning false, a refused resume must leave no trace: name, stack, process and
    // loans are as init left them.
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2601011000"));
    QVERIFY(m_stack->voteSessions.isEmpty());
    QVERIFY(m_process->questions.isEmpty());
    QVERIFY(loans.isEmpty());
}

void TestResumeSessionParser::newestByTheTimeInTheNameNotByModification()
{
    // Both times are set from this one value, so their order does not depend on how fast the files
    // are written.
    const QDateTime now = QDateTime::currentDateTime();
    // The older session was rescored yesterday evening, after the newer one.
    writeFile(dataFile("L2512011000.xml"),
              minimalRecord("MC", false, false, "<v id=\"#0000000A\" ans=\"A\" scr=\"1\"/>"), now);
    // Its name says 15 January 2026, later than 1 December 2025 of the other file, while its
    // modification time is twenty days older. Sorting by modification would pick the wrong record.
    writeFile(dataFile("L2601150900.xml"),
              minimalRecord("MC", false, false, "<v id=\"#0000000B\" ans=\"B\" scr=\"1\"/>"), now.addDays(-20));

    // The choice is checked by itself first, so a failure shows whether choosing or reading went
    // wrong.
    QCOMPARE(ResumeSessionParser::newestRecord(dataFile(QString())), QStringLiteral("L2601150900.xml"));
    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2601150900"));
    // The two records have different voters, so the remote found tells which file was really read.
    QVERIFY(m_stack->remoteTally.contains(QStringLiteral("0000000B")));
    QVERIFY(!m_stack->remoteTally.contains(QStringLiteral("0000000A")));
}

// The flag tells a file that cannot be read as a record from one that is sound but has nothing to
// bring back. Neither resumes, but only the first is reported as damaged.
void TestResumeSessionParser::unreadableNewestRecordKeepsItsNameAndContent_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("not XML") << QByteArray("Question,,,Question 1|MC|16\n") << true;
    QTest::newRow("truncated") << QByteArray("<ssn ssnn=\"\">\n <p qn=\"Question 1\" idx=\"1\" qType=\"MC\">\n  <v id=")
                               << true;
    QTest::newRow("another document") << QByteArray("<AppSettings mcOnly=\"true\"/>") << true;
    // Well formed and with the right root, so not damaged, though there is no poll to rebuild.
    QTest::newRow("no question") << QByteArray("<ssn ssnn=\"\" perf=\"-1\" part=\"0\" minrep=\"0\"/>") << false;
    // Either would end the process inside the DOM parser.
    QTest::newRow("deeply nested") << "<ssn>" + QByteArray(30000, ' ').replace(" ", "<p>") + "</ssn>" << true;
    // The question itself is well formed; the nested entities in the session name are what must
    // get the document refused.
    QTest::newRow("entity expansion")
        << QByteArray("<!DOCTYPE ssn [<!ENTITY a \"aaaaaaaaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                      "<ssn ssnn=\"&b;\"><p qn=\"Question 1\" idx=\"1\" qType=\"MC\"/></ssn>")
        << true;
}

void TestResumeSessionParser::unreadableNewestRecordKeepsItsNameAndContent()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, damaged);
    // A good older record lies beside the unreadable one. The parser must not fall back to it,
    // since the new polls would then go into a session that is not the latest.
    writeFile(dataFile("L2512011000.xml"), minimalRecord("MC", false, false, "<v id=\"#0000000A\" ans=\"A\"/>"));
    writeFile(dataFile("L2601150900.xml"), content);

    QMap<QString, QString> loans;
    QVERIFY(!m_parser->checkForResumeFromXML(coursePath(), loans));
    QCOMPARE(m_parser->lastRecordDamaged(), damaged);
    // The new class session keeps its own name, so it never writes over the file.
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2601011000"));
    // Nothing read before the fault was found may stay behind. The truncated row breaks off inside
    // its first question, so a parser filling the model as it reads would leave part of a poll.
    QVERIFY(m_stack->voteSessions.isEmpty());
    QVERIFY(m_stack->remoteTally.isEmpty());
    QVERIFY(m_process->questions.isEmpty());
    QVERIFY(!m_parser->hasPendingResume());
    // The refused file must stay byte for byte as it was, since it may be the sole copy of that
    // session.
    QCOMPARE(m_folder->read(QStringLiteral("Classes/Chem/SessionData/L2601150900.xml")), content);
}

void TestResumeSessionParser::anonymousQuestionRebuiltFromItsCounts_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("responses");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QList<int>>("counts");
    // No response rows here: the counts come from the resp_a and resp_b attributes of the
    // template, "2,0.00" and "1,0.00", whose first number is the count.
    QTest::newRow("multiple choice") << "MC" << "" << "A" << QStringList{"A", "B"} << QList<int>{2, 1};
    // For other types the counts come from the respR rows, where respCP holds the count before the
    // comma: 2 for 42 and 1 for 7. The second figure, 0.50, must not be read as part of it.
    QTest::newRow("numeric") << "NU"
                             << "<respLs><respR respLS=\"42\" respS=\"42\" respCP=\"2,0.50\"/>"
                                "<respR respLS=\"7\" respS=\"7\" respCP=\"1,0.50\"/></respLs>"
                             << "0" << QStringList{"42", "7"} << QList<int>{2, 1};
    // The type must be accepted in lower case, and the answer shown is respS, "Paris", not the
    // lower-case respLS.
    QTest::newRow("short answer lower-case type") << "an"
                                                  << "<respLs><respR respLS=\"paris\" respS=\"Paris\" "
                                                     "respCP=\"3,0.50\"/></respLs>"
                                                  << "A" << QStringList{"Paris"} << QList<int>{3};
}

void TestResumeSessionParser::anonymousQuestionRebuiltFromItsCounts()
{
    QFETCH(QString, type);
    QFETCH(QString, responses);
    QFETCH(QString, placeholder);
    QFETCH(QStringList, answers);
    QFETCH(QList<int>, counts);
    // Three voters whose answers are hidden behind a marker and a fourth who gave none. The counts
    // in the rows above add up to the three, so every counted vote has a voter.
    const QString voters = responses
                           + "<v id=\"#0000000A\" ans=\"%ap%\" fans=\"%ap%\" scr=\"0.50\" fanst=\"1.00\" att=\"2\" tm=\"0.50\"/>"
                             "<v id=\"#0000000B\" ans=\"%ap%\" fans=\"%ap%\" scr=\"0.50\" fanst=\"2.00\" att=\"1\" tm=\"2.00\"/>"
                             "<v id=\"#0000000C\" ans=\"%ap%\" fans=\"%ap%\" scr=\"0.50\" fanst=\"3.00\" att=\"1\" tm=\"3.00\"/>"
                             "<v id=\"#0000000D\" ans=\"\" scr=\"\"/>";
    writeFile(dataFile("L2601150900.xml"), minimalRecord(type, true, false, voters));

    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    IVoteSession *poll = m_stack->pointToSession(1);
    QVERIFY(poll);
    QVERIFY(poll->isAnonymous());
    // Response counts and voters are stored apart for an anonymous question, so the tally can be
    // checked while who gave which answer stays unknown.
    QMap<QString, int> expected;
    for (int i = 0; i < answers.size(); ++i)
        expected.insert(answers.at(i), counts.at(i));
    QCOMPARE(withVotes(poll->ptrTotalAnswers()->getTotalDataSource()), expected);
    // The counts are held twice, by the poll on the stack and by the process under the poll's
    // number, and the two must agree.
    QCOMPARE(m_process->answerCounts.value(1), expected);

    const QMap<QString, RemoteAnswerRecord> remotes = m_process->remoteAnswers.value(1);
    // 0000000D has a row but a blank answer, so no answer record is made for it.
    QCOMPARE(remotes.keys(), (QList<QString>{"0000000A", "0000000B", "0000000C"}));
    for (const RemoteAnswerRecord &remote : remotes) {
        // The marker becomes a valid answer for the question's type, A or 0, and is the same for
        // first and final answer. It stands for "answered" and must not be counted as a vote for A
        // or 0.
        QCOMPARE(remote.finalAnswer, placeholder);
        QCOMPARE(remote.firstAnswer, placeholder);
    }
    QCOMPARE(remotes.value("0000000A").attempts, 2);
    QCOMPARE(m_stack->remoteTally.value("0000000D"), 0);
    // One anonymous question answered counts as one for the remote, just as an identified one
    // would.
    QCOMPARE(m_stack->remoteTally.value("0000000A"), 1);
}

void TestResumeSessionParser::voterRows_data()
{
    QTest::addColumn<QString>("voter");
    QTest::addColumn<QString>("remoteId");
    QTest::addColumn<bool>("hasRecord");
    QTest::addColumn<QString>("loanedTo");
    // First and final answer differ, and so do their times, so mixing up two attributes cannot
    // pass.
    QTest::newRow("plain") << "<v id=\"#0000000A\" lto=\"\" ans=\"B\" fans=\"A\" scr=\"1.50\" fanst=\"4.25\" att=\"2\" "
                              "tm=\"1.00\"/>"
                           << "0000000A" << true << "";
    // Not a radio remote's: kept whole, as the voter voted with it.
    QTest::newRow("long clicker ID") << "<v id=\" #FF12AB34CD \" lto=\"Roe, Bo\" ans=\"B\" fans=\"A\" scr=\"1\" "
                                        "fanst=\"4.25\" att=\"2\" tm=\"1.00\"/>"
                                     << "FF12AB34CD" << true << "Roe, Bo";
    // The row of a voter who did not answer still carries a loan. The remote and its loan must
    // come back, without an answer record for the question.
    QTest::newRow("no answer") << "<v id=\"#0000000E\" lto=\"Doe, Ann\" ans=\"\" fans=\"\" scr=\"\" fanst=\"\" att=\"\" "
                                  "tm=\"\"/>"
                               << "0000000E" << false << "Doe, Ann";
}

void TestResumeSessionParser::voterRows()
{
    QFETCH(QString, voter);
    QFETCH(QString, remoteId);
    QFETCH(bool, hasRecord);
    QFETCH(QString, loanedTo);
    writeFile(dataFile("L2601150900.xml"), minimalRecord("MC", false, false, voter));

    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    // The ID is expected without the "#" and without the spaces around it: " #FF12AB34CD " becomes
    // FF12AB34CD.
    QVERIFY(m_stack->remoteTally.contains(remoteId));
    QCOMPARE(m_process->remoteAnswers.value(1).contains(remoteId), hasRecord);
    QCOMPARE(loans.value(remoteId), loanedTo);
    // An empty lto must add nothing, rather than an entry with a blank name.
    QCOMPARE(loans.size(), loanedTo.isEmpty() ? 0 : 1);
    if (hasRecord) {
        const RemoteAnswerRecord record = m_process->remoteAnswers.value(1).value(remoteId);
        QCOMPARE(record.finalAnswer, QStringLiteral("B"));
        QCOMPARE(record.firstAnswer, QStringLiteral("A"));
        // The attribute names mislead here: fanst holds the time of the final answer and tm that
        // of the first, so 4.25 and 1.00 are expected in this order.
        QCOMPARE(record.finalAnswerTime, 4.25f);
        QCOMPARE(record.firstAnswerTime, 1.0f);
        QCOMPARE(record.attempts, 2);
        QCOMPARE(record.countedAnswer, QStringLiteral("B")); // from the replayed poll
        // B counts once although A was answered before it: the replay leaves the voter with the
        // final answer alone.
        QCOMPARE(m_stack->pointToSession(1)->ptrTotalAnswers()->getTotalDataSource().value("B"), 1);
    }
}

void TestResumeSessionParser::deletedQuestionIsRebuilt()
{
    writeFile(dataFile("L2601150900.xml"),
              minimalRecord("MC", false, true, "<v id=\"#0000000A\" ans=\"C\" scr=\"1\" att=\"1\"/>"));
    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    // The deleted question keeps its number. Leaving it out would give the next poll number 1 and
    // overwrite the question in the record.
    QCOMPARE(m_stack->getLastVoteSessionID(), 1u);
    // C is given by the voter's row alone, while the template's counts name A and B. For an
    // identified poll the votes are replayed and those counts are not used.
    QCOMPARE(m_stack->pointToSession(1)->ptrTotalAnswers()->getTotalDataSource().value("C"), 1);
    // Start and stop are taken from the record and not from the time of the replay.
    QCOMPARE(m_process->questions.value(1).startTime, QStringLiteral("10:00:00"));
    QCOMPARE(m_process->questions.value(1).stopTime, QStringLiteral("10:01:00"));
}

// A resumed poll whose correct answers the teacher changes in the class
// session goes into the record with them; the other resumed polls stay as
// the record held them.
void TestResumeSessionParser::correctAnswerMarkedLiveOnAResumedPollIsWritten()
{
    // 0000000B answers wrongly at first, so marking B later must change that voter's points.
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}, {"0000000B", "B", 2.0}}, false, {"A"});
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "C", 1.0}}, false, {"C"});
    const QString recordName = m_settings->getSessionName();
    endClassSession();

    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    m_parser->resumedSessionOpened();
    // Adds B to the correct answers instead of replacing A, as the list read back below shows.
    m_stack->pointToSession(1)->setCorrectAnswer(QStringLiteral("B"));
    // No export is asked for here. The write that comes with this new poll must carry the changed
    // first question along.
    runPoll(IVoteConstants::MultipleChoice, {{"0000000C", "D", 1.0}});

    clsSession record(0, dataFile(recordName + ".xml"), coursePath(), recordName + ".xml");
    QVERIFY(record.isLoaded());
    QCOMPARE(record.questionCount(), 3);
    QCOMPARE(record.getCorrectAnswer(1), (QStringList{"A", "B"}));
    // B was wrong when the record was first written. Now it earns 1 for the correct answer and 0.5
    // for answering, 1.5 in all.
    QCOMPARE(record.getScoringDetailsForQuestion(1).value(QStringLiteral("#0000000B")), 1.5);
    QCOMPARE(record.getCorrectAnswer(2), QStringList{"C"});
}

// A question the review deleted stays deleted when the resumed class session
// marks it a correct answer: it is written from its poll, not counted again.
void TestResumeSessionParser::correctAnswerMarkedLiveOnADeletedQuestionKeepsItDeleted()
{
    const QString name = QStringLiteral("L2601150900.xml");
    // The vote for B is stored with 0.00 points and the question is marked as deleted. The answer
    // marked below is the very one the voter gave, so it tempts a rewrite to count the question
    // again.
    writeFile(dataFile(name), minimalRecord("MC", false, true, "<v id=\"#0000000A\" ans=\"B\" scr=\"0.00\" att=\"1\"/>"));
    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    m_parser->resumedSessionOpened();
    m_stack->pointToSession(1)->setCorrectAnswer(QStringLiteral("B"));
    runPoll(IVoteConstants::MultipleChoice, {{"0000000C", "D", 1.0}}, false, {"D"});
    m_exporter->waitForWrites();

    clsSession record(0, dataFile(name), coursePath(), name);
    QVERIFY(record.isLoaded());
    QCOMPARE(record.questionCount(), 2);
    QCOMPARE(record.getCorrectAnswer(1), QStringList{"B"});
    QVERIFY(record.isQuestionDeleted(1));
    QVERIFY(!record.isQuestionDeleted(2));
    // The record holds two questions, but just the new one counts as a poll.
    QCOMPARE(record.getPollCount(), 1);
}

// Ticking a correct answer off and on again in the resumed class session
// changes nothing: the question keeps the review's partial credit.
void TestResumeSessionParser::correctAnswerTickedOffAndOnAgainKeepsTheReviewedQuestion()
{
    // The review gave B 1.00, between the 0.5 any answer earns and the 1.5 of a correct one.
    // Scoring the question again from anspt and anypt would lose that figure, so the stored
    // question has to be kept.
    const QByteArray stored =
        "<ssn perf=\"-1\" part=\"2\" minrep=\"1\" MinPart_S=\"at least one question\">\n"
        " <p qn=\"Question 1\" idx=\"1\" qType=\"MC\" sig=\"16\" isspp=\"N\" isap=\"N\" isDel=\"N\" "
        "strt=\"10:00:00\" stp=\"10:01:00\" cans=\"A|C\" anspt=\"1\" anypt=\"0.5\" resp_a=\"1,1.50\" "
        "resp_b=\"1,1.00\" resp_c=\"1,1.50\">\n"
        "  <v id=\"#0000000A\" lto=\"\" tscr=\"\" ans=\"A\" scr=\"1.50\" fanst=\"1.00\" att=\"1\" fans=\"A\" tm=\"1.00\"/>\n"
        "  <v id=\"#0000000B\" lto=\"\" tscr=\"\" ans=\"B\" scr=\"1.00\" fanst=\"2.00\" att=\"1\" fans=\"B\" tm=\"2.00\"/>\n"
        "  <v id=\"#0000000C\" lto=\"\" tscr=\"\" ans=\"C\" scr=\"1.50\" fanst=\"3.00\" att=\"1\" fans=\"C\" tm=\"3.00\"/>\n"
        " </p>\n"
        "</ssn>\n";
    const QString name = QStringLiteral("L2601150900.xml");
    writeFile(dataFile(name), stored);
    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    m_parser->resumedSessionOpened();
    IVoteSession *poll = m_stack->pointToSession(1);
    // Off and on again ends with the same set, A and C, though perhaps in another order. The
    // comparison with the stored answers must go by the set, not by whether something was touched.
    poll->unsetCorrectAnswer(QStringLiteral("A"));
    poll->setCorrectAnswer(QStringLiteral("A"));
    runPoll(IVoteConstants::MultipleChoice, {{"0000000D", "D", 1.0}}, false, {"D"});
    m_exporter->waitForWrites();

    const QByteArray after = m_folder->read(QStringLiteral("Classes/Chem/SessionData/") + name);
    // Cuts out question 1 from its leading space to the line break after its end tag; 5 is the
    // length of "</p>" plus the break. The root is left out because adding a question may change
    // it.
    const int start = stored.indexOf(" <p ");
    const int end = stored.indexOf("</p>\n") + 5;
    // The question must be in the new file byte for byte, which also covers the attributes the
    // readers do not look at.
    QVERIFY(after.contains(stored.mid(start, end - start)));
    clsSession session(0, dataFile(name), coursePath(), name);
    QCOMPARE(session.getScoringDetailsForQuestion(1).value(QStringLiteral("#0000000B")), 1.0);
}

void TestResumeSessionParser::recordsOfOtherFormsKeepTheirQuestions_data()
{
    // The rows vary the encoding, the line breaks and the prefix of the question elements. The
    // last row combines the prefix with CRLF.
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("nl");
    QTest::addColumn<bool>("prefixed");
    QTest::newRow("UTF-8, LF") << "UTF-8" << QByteArray("\n") << false;
    QTest::newRow("UTF-8, CRLF") << "UTF-8" << QByteArray("\r\n") << false;
    QTest::newRow("ISO-8859-1") << "ISO-8859-1" << QByteArray("\n") << false;
    QTest::newRow("questions with a prefix") << "UTF-8" << QByteArray("\r\n") << true;
}

// A record of another tool or an earlier version, resumed and asked one
// more question: its questions read as they did, cut answers, deletion and
// points included, and the session keeps its name and scoring.
void TestResumeSessionParser::recordsOfOtherFormsKeepTheirQuestions()
{
    QFETCH(QString, encoding);
    QFETCH(QByteArray, nl);
    QFETCH(bool, prefixed);
    // The record's own places are filled apart from the encoding: the first takes the namespace
    // declaration and the second the prefix, which stands before both the start and the end tag of
    // each question.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(encoding)
                   + QString::fromUtf8(kReviewedRecord)
                         .arg(prefixed ? QStringLiteral(" xmlns:y=\"urn:x\"") : QString(),
                              prefixed ? QStringLiteral("y:") : QString());
    text.replace(QLatin1Char('\n'), QString::fromLatin1(nl));
    const QByteArray bytes = encoding == QLatin1String("UTF-8") ? text.toUtf8() : text.toLatin1();
    const QString path = dataFile(QStringLiteral("L2601150900.xml"));
    writeFile(path, bytes);
    // Read from the bytes in memory, so the baseline does not depend on the file the resume is
    // going to rewrite.
    const SessionRecord before = SessionRecord::fromBytes(bytes);
    QVERIFY2(before.loaded, qPrintable(before.error));
    QCOMPARE(before.questions.size(), 2);
    QHash<QString, double> pointsBefore[2];
    {
        clsSession session(0, path, coursePath(), QStringLiteral("L2601150900.xml"));
        pointsBefore[0] = session.getScoringDetailsForQuestion(1);
        pointsBefore[1] = session.getScoringDetailsForQuestion(2);
    }
    // Checks the starting point: 1 for the correct answer plus 0.25 for answering. Without it, two
    // equally empty results would pass as unchanged.
    QCOMPARE(pointsBefore[0].value(QStringLiteral("#0000000B")), 1.25);

    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    m_parser->resumedSessionOpened();
    runPoll(IVoteConstants::MultipleChoice, {{"0000000D", "C", 1.0}}, false, {"C"});

    const SessionRecord after = SessionRecord::read(path);
    QVERIFY2(after.loaded, qPrintable(after.error));
    QCOMPARE(after.questions.size(), 3);
    // The question just asked is third, so the first two lines are compared with what the record
    // held before.
    QCOMPARE(questionsAsRead(after).mid(0, 2), questionsAsRead(before));
    QCOMPARE(after.sessionName, before.sessionName);
    // The settings say 2 for participation, the record says 1. The record's own value must stay.
    QCOMPARE(after.participation, QStringLiteral("1"));
    QCOMPARE(after.minimumReplies, QStringLiteral("1"));
    clsSession session(0, path, coursePath(), QStringLiteral("L2601150900.xml"));
    QCOMPARE(session.getScoringDetailsForQuestion(1), pointsBefore[0]);
    QCOMPARE(session.getScoringDetailsForQuestion(2), pointsBefore[1]);
    QVERIFY(session.isQuestionDeleted(2));
    // Asked under the session's scoring: 1 for the correct answer and the
    // 0.25 any answer earns there.
    QCOMPARE(session.getScoringDetailsForQuestion(3).value(QStringLiteral("#0000000D")), 1.25);

    // The next cut still starts from the full answers.
    QDomDocument doc;
    QVERIFY(doc.setContent(m_folder->read(QStringLiteral("Classes/Chem/SessionData/L2601150900.xml")), false));
    // Asked for without a name, the first child element is found with a prefix as well as without,
    // since namespaces are not processed here.
    const QDomElement vote = doc.documentElement().firstChildElement().firstChildElement(QStringLiteral("v"));
    QCOMPARE(vote.attribute(QStringLiteral("ansO")), QStringLiteral("Z\u00fcrich"));
}

// A record of an earlier version holds no participation rule and no name,
// only its minimum: "2" of two questions. Resumed twice with a question
// asked each time while the course's rule is "at least one question", it
// keeps its own scoring: the remote that answered once still earns no
// participation, and the root holds what it held.
void TestResumeSessionParser::earlierRecordKeepsItsScoringThroughTwoResumes()
{
    // 0000000A answered both questions and 0000000B one. With a minimum of 2 the first earns
    // participation and the second does not.
    const QByteArray stored =
        "<ssn perf=\"-1\" part=\"2\" minrep=\"2\">\n"
        " <p qn=\"Question 1\" idx=\"1\" qType=\"MC\" sig=\"16\" isspp=\"N\" isap=\"N\" isDel=\"N\" "
        "strt=\"10:00:00\" stp=\"10:01:00\" cans=\"A\" anspt=\"1\" anypt=\"0.5\" resp_a=\"2,1.50\" "
        "resp_b=\"1,0.50\">\n"
        "  <v id=\"#0000000A\" lto=\"\" tscr=\"\" ans=\"A\" scr=\"1.50\" fanst=\"1.00\" att=\"1\" fans=\"A\" "
        "tm=\"1.00\"/>\n"
        "  <v id=\"#0000000B\" lto=\"\" tscr=\"\" ans=\"B\" scr=\"0.50\" fanst=\"2.00\" att=\"1\" fans=\"B\" "
        "tm=\"2.00\"/>\n"
        " </p>\n"
        " <p qn=\"Question 2\" idx=\"2\" qType=\"MC\" sig=\"16\" isspp=\"N\" isap=\"N\" isDel=\"N\" "
        "strt=\"10:02:00\" stp=\"10:03:00\" cans=\"C\" anspt=\"1\" anypt=\"0.5\" resp_c=\"1,1.50\">\n"
        "  <v id=\"#0000000A\" lto=\"\" tscr=\"\" ans=\"C\" scr=\"1.50\" fanst=\"1.00\" att=\"1\" fans=\"C\" "
        "tm=\"1.00\"/>\n"
        " </p>\n"
        "</ssn>\n";
    const QString name = QStringLiteral("L2601150900.xml");
    writeFile(dataFile(name), stored);
    // Under this rule one answer would be enough, so 0000000B would gain 2 points if the course's
    // setting replaced the record's minimum.
    m_settings->setParticipationRequirement(4); // at least one question
    // Opens the record anew at each call, so the points are those of the file on disk and not of a
    // session loaded earlier.
    const auto partPoints = [this, &name](const QString &remote) {
        clsSession session(0, dataFile(name), coursePath(), name);
        return session.getParticipant_PartPoints(remote);
    };
    QCOMPARE(partPoints(QStringLiteral("#0000000A")), 2.0);
    QCOMPARE(partPoints(QStringLiteral("#0000000B")), 0.0);

    // The second round reads what the first one wrote, so a scoring changed or filled in by the
    // first write would show. Different remotes are used, which leaves the answers of A and B as
    // they were.
    for (const QString &remote : {QStringLiteral("0000000C"), QStringLiteral("0000000D")}) {
        QMap<QString, QString> loans;
        QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
        m_parser->resumedSessionOpened();
        runPoll(IVoteConstants::MultipleChoice, {{remote, "D", 1.0}}, false, {"D"});
        m_exporter->waitForWrites();
        // The stack must be empty before the next round, because a resume is refused while a class
        // session holds polls.
        endClassSession();
    }

    const SessionRecord after = SessionRecord::read(dataFile(name));
    QVERIFY2(after.loaded, qPrintable(after.error));
    QCOMPARE(after.questions.size(), 4);
    // Four questions now, yet the minimum is still 2: A's two answers meet it, B's one does not.
    QCOMPARE(partPoints(QStringLiteral("#0000000A")), 2.0);
    QCOMPARE(partPoints(QStringLiteral("#0000000B")), 0.0);
    QCOMPARE(after.minimumReplies, QStringLiteral("2"));
    // Absent and empty attributes are told apart: neither the rule nor the name may be added to a
    // root that had none.
    QVERIFY(!after.hasRequirement);
    QVERIFY(!after.hasSessionName);
    QCOMPARE(after.participation, QStringLiteral("2"));
    QCOMPARE(after.performanceCap, QStringLiteral("-1"));
}

// A converted record (an empty rule) whose own minimum is 5, one of its
// four questions deleted: resumed, one more question asked. The record keeps
// its minimum; the class session counts the totals it writes with it capped
// at the four questions not deleted, as the gradebook reads the record; and
// the deleted question restored asks all five again.
void TestResumeSessionParser::recordWithoutARuleKeepsItsMinimumThroughAResume()
{
    // The index also becomes the minute of the start and stop times, so it must stay a single
    // digit.
    const auto question = [](int idx, bool deleted, const QString &votes) {
        return QStringLiteral(" <p qn=\"Question %1\" idx=\"%1\" qType=\"MC\" sig=\"16\" isspp=\"N\" isap=\"N\" "
                              "isDel=\"%2\" strt=\"10:0%1:00\" stp=\"10:0%1:30\" cans=\"A\" anspt=\"\" "
                              "resp_a=\"1,1.50\">\n%3 </p>\n")
            .arg(idx)
            .arg(deleted ? QStringLiteral("Y") : QStringLiteral("N"), votes);
    };
    const QString a = QStringLiteral("  <v id=\"#0000000A\" lto=\"\" tscr=\"\" ans=\"A\" scr=\"1.50\" fanst=\"1.00\" "
                                     "att=\"1\" fans=\"A\" tm=\"1.00\"/>\n");
    // The minimum of 5 is above the number of questions, and the fourth is deleted and has no
    // voters. 0000000A has answered the three others.
    const QByteArray stored = (QStringLiteral("<ssn MinPart_S=\"\" ssnn=\"\" perf=\"-1\" part=\"2\" minrep=\"5\" "
                                              "cdts=\"3/1/14 10:30 AM\">\n")
                               + question(1, false, a) + question(2, false, a) + question(3, false, a)
                               + question(4, true, QString()) + QStringLiteral("</ssn>\n"))
                                  .toUtf8();
    const QString name = QStringLiteral("L1403011030.xml");
    writeFile(dataFile(name), stored);
    m_settings->setParticipationRequirement(4); // at least one question

    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    m_parser->resumedSessionOpened();
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}}, false, {"A"});
    m_exporter->exportData(XmlRecordFile, QString());
    m_exporter->waitForWrites();
    endClassSession();

    const SessionRecord after = SessionRecord::read(dataFile(name));
    QVERIFY2(after.loaded, qPrintable(after.error));
    QCOMPARE(after.questions.size(), 5);
    QCOMPARE(after.minimumReplies, QStringLiteral("5"));
    // The rule is still there and still empty. Losing the attribute would make this a record of
    // another kind, like the one in the test before.
    QCOMPARE(after.requirement, QString());
    QVERIFY(after.hasRequirement);
    // A answered the four questions not deleted: 4 × 1.50 and the participation.
    QDomDocument doc;
    QVERIFY(doc.setContent(m_folder->read(QStringLiteral("Classes/Chem/SessionData/") + name), false));
    const QDomNodeList questions = doc.documentElement().elementsByTagName(QStringLiteral("p"));
    // Item 4 is the question asked after the resume. Its voter's total is 4 × 1.50 = 6 plus 2 for
    // participation, so 8. With an uncapped minimum of 5 the total would be 6.
    QCOMPARE(questions.at(4).firstChildElement(QStringLiteral("v")).attribute(QStringLiteral("tscr")),
             QStringLiteral("8"));
    {
        clsSession session(0, dataFile(name), coursePath(), name);
        // Four questions are not deleted, so the minimum of 5 is capped at 4, and A answered just
        // those four.
        QCOMPARE(session.getParticipant_PartPoints(QStringLiteral("#0000000A")), 2.0);
        QVERIFY(session.undeleteQuestion(4));
        // With question 4 back, five questions count and the cap no longer lowers the minimum. A's
        // four answers fall short of 5, so the participation is lost.
        QCOMPARE(session.getParticipant_PartPoints(QStringLiteral("#0000000A")), 0.0);
    }
    // The cap is applied while reading. Neither the resume nor restoring a question may write it
    // into the file.
    QCOMPARE(SessionRecord::read(dataFile(name)).minimumReplies, QStringLiteral("5"));
}

void TestResumeSessionParser::resumeWritesTheRulesMinimum_data()
{
    QTest::addColumn<bool>("asked");        // one more question asked, answered by A
    QTest::addColumn<QString>("minimum");    // "minrep" afterwards
    QTest::addColumn<double>("participation"); // A's afterwards
    // Two questions not deleted under a rule of 100% give 2. With one more asked the minimum is 3,
    // and A has answered all three, so the participation stays at 2.0.
    QTest::newRow("closed without a question") << false << "2" << 2.0;
    QTest::newRow("one more question") << true << "3" << 2.0;
}

// An earlier version deleted two of four questions and kept the minimum of
// four. The record is read with the rule's minimum over the two questions
// left, and a resume writes that minimum, so closing the session without a
// question changes no figure; once a question is added, the minimum is the
// rule's over the questions not deleted: 2 + 1.
void TestResumeSessionParser::resumeWritesTheRulesMinimum()
{
    QFETCH(bool, asked);
    QFETCH(QString, minimum);
    QFETCH(double, participation);
    // 0000000A answers each of the four questions, the deleted ones included, so only the way
    // deletions are counted can change the participation.
    const auto question = [](int idx, bool deleted) {
        return QStringLiteral(" <p qn=\"Question %1\" idx=\"%1\" qType=\"MC\" sig=\"16\" isspp=\"N\" isap=\"N\" "
                              "isDel=\"%2\" strt=\"10:0%1:00\" stp=\"10:0%1:30\" cans=\"A\" anspt=\"1\" anypt=\"0.5\" "
                              "resp_a=\"1,1.50\">\n"
                              "  <v id=\"#0000000A\" lto=\"\" tscr=\"\" ans=\"A\" scr=\"1.50\" fanst=\"1.00\" att=\"1\" "
                              "fans=\"A\" tm=\"1.00\"/>\n </p>\n")
            .arg(idx)
            .arg(deleted ? QStringLiteral("Y") : QStringLiteral("N"));
    };
    // The accented name checks in passing that the root's text survives as UTF-8 while its minimum
    // is rewritten.
    const QByteArray stored = (QStringLiteral("<ssn ssnn=\"Lab, \u00e9t\u00e9\" perf=\"-1\" part=\"2\" minrep=\"4\" "
                                              "MinPart_S=\"100% of questions\">\n")
                               + question(1, false) + question(2, false) + question(3, true) + question(4, true)
                               + QStringLiteral("</ssn>\n"))
                                  .toUtf8();
    const QString name = QStringLiteral("L2601150900.xml");
    writeFile(dataFile(name), stored);
    const auto partPoints = [this, &name] {
        clsSession session(0, dataFile(name), coursePath(), name);
        return session.getParticipant_PartPoints(QStringLiteral("#0000000A"));
    };
    // Before the resume the stored 4 is already overruled: the rule gives 2 for the two questions
    // left, and A answered both. Taken literally, 4 would give no participation.
    QCOMPARE(partPoints(), 2.0);

    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    m_parser->resumedSessionOpened();
    if (asked)
        runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}}, false, {"A"});
    m_exporter->exportData(XmlRecordFile, QString()); // as the class session's close does
    m_exporter->waitForWrites();
    endClassSession();

    const SessionRecord after = SessionRecord::read(dataFile(name));
    QVERIFY2(after.loaded, qPrintable(after.error));
    // Deleted questions stay in the file, so the numbers are 4 and 5 although 2 and 3 of them
    // count.
    QCOMPARE(after.questions.size(), asked ? 5 : 4);
    QCOMPARE(after.minimumReplies, minimum);
    QCOMPARE(partPoints(), participation);
}

// The disk fills during the first write of a resumed session: the teacher
// is told, the reviewed record stays as it was, and the next resume (after
// the program ends) still carries its cut and its points.
void TestResumeSessionParser::fullDiskDuringAResumedWriteKeepsTheReviewedRecord()
{
    const QString name = QStringLiteral("L2601150900.xml");
    const QByteArray stored = QString::fromUtf8(kReviewedRecord).arg(QString(), QString()).toUtf8();
    writeFile(dataFile(name), stored);
    // Listed before the failing write, to show afterwards that it left no partial file behind.
    const QStringList files = QDir(dataFile(QString())).entryList(QDir::Files);
    QHash<QString, double> pointsBefore;
    {
        clsSession session(0, dataFile(name), coursePath(), name);
        pointsBefore = session.getScoringDetailsForQuestion(1);
    }

    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    m_parser->resumedSessionOpened();
    {
        // Catches the exit that the failed write asks for, so the test can go on and check the
        // code. It and the scripted prompt must be in place before the poll runs.
        FatalExitCatcher fatal;
        ScriptedPrompt prompt;
        // Half the stored size: the record with one more question cannot fit, so its write must
        // fail part way.
        FileSizeLimit disk(rlim_t(stored.size() / 2));
        QVERIFY(disk.active());
        runPoll(IVoteConstants::MultipleChoice, {{"0000000D", "C", 1.0}}, false, {"C"});
        // Must come before the block ends. The write has to meet the limit, and its failure has to
        // arrive while the exit and the prompt are still caught.
        m_exporter->waitForWrites();
        QCOMPARE(fatal.codes(), QList<int>{-1});
        QCOMPARE(prompt.asked().size(), 1);
        QCOMPARE(prompt.asked().at(0).title, QStringLiteral("Error writing to disk"));
    }
    // The old content must be whole, not cut at the limit, so the new text may not be written over
    // the record in place.
    QCOMPARE(m_folder->read(QStringLiteral("Classes/Chem/SessionData/") + name), stored);
    QCOMPARE(QDir(dataFile(QString())).entryList(QDir::Files), files);

    // Stands for the program's end: the model, with the question that never reached the disk, is
    // dropped.
    endClassSession();
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    m_parser->resumedSessionOpened();
    runPoll(IVoteConstants::MultipleChoice, {{"0000000D", "C", 1.0}}, false, {"C"});
    m_exporter->waitForWrites();
    clsSession session(0, dataFile(name), coursePath(), name);
    // Two reviewed questions and the one asked now. The poll whose write failed is not among them,
    // as the resume started again from the file.
    QCOMPARE(session.questionCount(), 3);
    QCOMPARE(session.getScoringDetailsForQuestion(1), pointsBefore);
    QDomDocument doc;
    QVERIFY(doc.setContent(m_folder->read(QStringLiteral("Classes/Chem/SessionData/") + name), false));
    const QDomElement vote = doc.documentElement().firstChildElement().firstChildElement(QStringLiteral("v"));
    // The stored answer is cut to three characters, so a record rebuilt from the cut answers would
    // have lost this full text.
    QCOMPARE(vote.attribute(QStringLiteral("ansO")), QStringLiteral("Z\u00fcrich"));
}

void TestResumeSessionParser::courseChangeDropsThePendingResume()
{
    writeFile(dataFile("L2601150900.xml"), minimalRecord("MC", false, false, "<v id=\"#0000000A\" ans=\"A\" att=\"1\"/>"));
    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2601150900"));

    // No class session started; the instructor picks another course.
    m_settings->setCurrentCoursePath(coursePath(QStringLiteral("Bio")));
    // Setting the path is followed by this notice, as in the other tests that change the course;
    // the resume is expected to be gone once it has been given.
    m_settings->settingsUpdated(true);
    QVERIFY(!m_parser->hasPendingResume());
    QVERIFY(m_stack->voteSessions.isEmpty());
    QVERIFY(m_stack->remoteTally.isEmpty());
    QVERIFY(m_process->questions.isEmpty());
    // Back to the name held before the resume. Otherwise the session in the other course would be
    // stored under the name of this course's record.
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2601011000"));

    // The next class session of the other course starts from poll 1.
    QCOMPARE(m_stack->newVoteSession(IVoteConstants::MultipleChoice, false), 1u);
}

void TestResumeSessionParser::renamedCourseKeepsThePendingResume()
{
    writeFile(dataFile("L2601150900.xml"), minimalRecord("MC", false, false, "<v id=\"#0000000A\" ans=\"A\" att=\"1\"/>"));
    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    // The path changes here just as with a change of course, but the old folder is gone and the
    // record has moved along. The parser must tell the two cases apart.
    QVERIFY(QDir(m_folder->path()).rename(QStringLiteral("Classes/Chem"), QStringLiteral("Classes/Chemistry")));
    m_settings->setCurrentCoursePath(coursePath(QStringLiteral("Chemistry")));
    m_settings->settingsUpdated(true);
    QVERIFY(m_parser->hasPendingResume());
    QCOMPARE(m_stack->getLastVoteSessionID(), 1u);
    // The record's name must stay too, or the next poll would start a second file in the renamed
    // course.
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2601150900"));
}

void TestResumeSessionParser::resumeAgainReplacesThePendingOne()
{
    writeFile(dataFile("L2601150900.xml"), minimalRecord("MC", false, false, "<v id=\"#0000000A\" ans=\"A\" att=\"1\"/>"));
    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    // Asked for again while the first is pending. The polls on the stack are the resume's own, so
    // this is not refused as an open class session would be.
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    QCOMPARE(m_stack->voteSessions.keys(), QList<unsigned int>{1});
    QCOMPARE(m_process->questions.keys(), QList<unsigned int>{1});
    // One vote, not two: the first resume's poll was removed and the vote was not replayed on top
    // of it.
    QCOMPARE(m_stack->pointToSession(1)->ptrTotalAnswers()->getTotalDataSource().value("A"), 1);

    m_parser->discardPendingResume();
    // The second resume found the record's name already set. It must still remember the name from
    // before the first, or dropping it would leave L2601150900 in the settings.
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2601011000"));
    QVERIFY(m_stack->voteSessions.isEmpty());
}

void TestResumeSessionParser::openedSessionIsNeverDropped()
{
    writeFile(dataFile("L2601150900.xml"), minimalRecord("MC", false, false, "<v id=\"#0000000A\" ans=\"A\" att=\"1\"/>"));
    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    m_parser->resumedSessionOpened();
    // Opening ends the pending state but leaves the polls and the name in place.
    QVERIFY(!m_parser->hasPendingResume());

    // Both ways of dropping are tried, the direct call and the change of course. Neither may take
    // polls from a session that is under way.
    m_parser->discardPendingResume();
    m_settings->setCurrentCoursePath(coursePath(QStringLiteral("Bio")));
    m_settings->settingsUpdated(true);
    QCOMPARE(m_stack->getLastVoteSessionID(), 1u);
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2601150900"));
}

// The class session opened without being announced to the parser: once it
// holds other polls, or has ended, nothing of it is the resume's to drop.
void TestResumeSessionParser::sessionThatWentOnIsNeverDropped()
{
    writeFile(dataFile("L2601150900.xml"), minimalRecord("MC", false, false, "<v id=\"#0000000A\" ans=\"A\" att=\"1\"/>"));
    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    // Poll 2 is added while the parser still counts the resume as pending, since
    // resumedSessionOpened was not called.
    runPoll(IVoteConstants::MultipleChoice, {{"0000000B", "B", 1.0}});
    m_parser->discardPendingResume();
    // Dropping would also throw away the poll just asked, so both polls and the record's name must
    // stay.
    QCOMPARE(m_stack->voteSessions.keys(), (QList<unsigned int>{1, 2}));
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2601150900"));

    // The session ends and gets the next name, so the stack is empty and the name is no longer the
    // record's.
    endClassSession();
    m_settings->setCurrentCoursePath(coursePath(QStringLiteral("Bio")));
    m_settings->settingsUpdated(true);
    QVERIFY(!m_parser->hasPendingResume());
    // The late change of course must not put back the name from before the resume, which would
    // undo the one set for the next session.
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2601021100"));
}

void TestResumeSessionParser::openClassSessionIsNotResumedInto()
{
    runPoll(IVoteConstants::MultipleChoice, {{"0000000A", "A", 1.0}});
    // A different voter and answer, so anything taken from this record would show up in the stack.
    writeFile(dataFile("L2501150900.xml"), minimalRecord("MC", false, false, "<v id=\"#0000000B\" ans=\"B\" att=\"1\"/>"));
    QMap<QString, QString> loans;
    // Refused because the stack already holds a poll. Bringing in stored polls would mix two
    // sessions and bring their numbers into conflict.
    QVERIFY(!m_parser->checkForResumeFromXML(coursePath(), loans));
    QCOMPARE(m_stack->voteSessions.keys(), QList<unsigned int>{1});
    QVERIFY(!m_stack->remoteTally.contains(QStringLiteral("0000000B")));
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2601011000"));
}

// On a FUSE mount a listing in the moment another program replaces the
// newest record lacks it: the one before was resumed, and the class
// session's polls went into that older record.
void TestResumeSessionParser::newestRecordAwayForAMomentIsStillResumed()
{
    // The environment has to be prepared before the program starts, so a plain run skips this test
    // instead of passing without having tried anything.
    if (!qEnvironmentVariableIsSet("TALLYVOX_TEST_SHARE_PRELOADED"))
        QSKIP("runs with the share's quirks preloaded (tst_resumesessionparser_away)");
    // The variable belongs to the whole process. The guard clears it even when a failed check
    // returns early, so later tests do not meet the missing file.
    const auto back = qScopeGuard([] { qunsetenv("TALLYVOX_TEST_SHARE_AWAY"); });
    writeFile(dataFile("L2601100900.xml"), minimalRecord("MC", false, false, "<v id=\"#0000000A\" ans=\"A\" scr=\"1\"/>"));
    writeFile(dataFile("L2601150900.xml"), minimalRecord("MC", false, false, "<v id=\"#0000000B\" ans=\"B\" scr=\"1\"/>"));
    // Set after both files are written, so the writing itself is not disturbed. The canonical path
    // is used so that links in the temporary folder's path do not matter.
    qputenv("TALLYVOX_TEST_SHARE_AWAY", QFile::encodeName(QFileInfo(dataFile("L2601150900.xml")).canonicalFilePath()));
    QMap<QString, QString> loans;
    QVERIFY(m_parser->checkForResumeFromXML(coursePath(), loans));
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2601150900"));
    // 0000000B votes in the newer record alone. Finding 0000000A instead would mean that the older
    // one had been resumed.
    QVERIFY(m_stack->remoteTally.contains(QStringLiteral("0000000B")));
}

// The newest record listed, then missing for the moment another program
// replaces it when opened: the resume was refused, and the teacher told
// there was no record to resume.
void TestResumeSessionParser::newestRecordAwayForAMomentWhenOpenedIsStillResumed()
{
    if (!qEnvironmentVariableIsSet("TALLYVOX_TEST_SHARE_PRELOADED"))
        QSKIP("runs with the share's quirks preloaded (tst_resumesessionparser_away)");
    const auto back = qScopeGuard([] { qunsetenv("TALLYVOX_TEST_SHARE_AWAY"); });
    writeFile(dataFile("L2601100900.xml"), minimalRecord("MC", false, false, "<v id=\"#0000000A\" ans=\"A\" scr=\"1\"/>"));
    writeFile(dataFile("L2601150900.xml"), minimalRecord("MC", false, false, "<v id=\"#0000000B\" ans=\"B\" scr=\"1\"/>"));
    // The course by a link: a listing names the folder as it is, the open
    // the record by the link, so the moment falls on the open alone.
    QVERIFY(QFile::link(coursePath(), coursePath() + QStringLiteral(" link")));
    const QString linked = coursePath() + QStringLiteral(" link");
    qputenv("TALLYVOX_TEST_SHARE_AWAY", QFile::encodeName(linked + QStringLiteral("/SessionData/L2601150900.xml")));
    QMap<QString, QString> loans;
    // The resume gets the linked path, so the record it opens is the one named in the variable,
    // while the listing can still show it.
    QVERIFY(m_parser->checkForResumeFromXML(linked, loans));
    QCOMPARE(m_settings->getSessionName(), QStringLiteral("L2601150900"));
    QVERIFY(m_stack->remoteTally.contains(QStringLiteral("0000000B")));
}

// Runs with a QCoreApplication and without a display. The moc include after it is needed because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestResumeSessionParser)
#include "tst_resumesessionparser.moc"
