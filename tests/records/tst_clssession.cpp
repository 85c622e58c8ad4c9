/*
 * Checks how clsSession reads one XML record and turns its votes into points, participation,
 * loans, names and dates. The helpers choice() and session() build a record as text, write() puts
 * it into Chem/SessionData of a temporary folder, and load() constructs a clsSession on it; the
 * constructor does the reading, so a test can query the object at once. Many tests reach the same
 * figure by two routes, such as getParticipant_PerfPoints() and figureOf(), because these must
 * agree. The default locale is shared by the whole program, so init() and cleanup() set it back
 * around each test.
 */
#include "records/clssession.h"
#include "support/installedcatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A record with deliberate irregularities: a voter's ID with blanks around it and a loan but no
// answer, a question type and a deletion mark in small letters, a response without points
// (respCP="3") and a second question without "anypt" or "isspp". Question 1 counts 1 + 2 + 0
// responses, the base of its percentages.
const char kRecord[] =
    "<!--qn : Question Name-->\n"
    "<ssn MinPart_S=\"\" ssnn=\"\" perf=\"-1\" part=\"2\" minrep=\"1\">\n"
    " <p qn=\"Question 1\" idx=\"1\" qType=\"MC\" sig=\"16\" isspp=\"N\" isap=\"N\" isDel=\"N\" strt=\"10:00:00\" "
    "stp=\"10:01:00\" cans=\"A|C\" anspt=\"1\" anypt=\"0.5\" resp_a=\"1,1.50\" resp_b=\"2,0.50\" resp_c=\"0,0.00\">\n"
    "  <v id=\"#0000000A\" lto=\"\" tscr=\"4.5\" ans=\"B\" scr=\"0.50\" fanst=\"4.25\" att=\"2\" fans=\"A\" tm=\"1.00\"/>\n"
    "  <v id=\" 1B \" lto=\"Doe, Ann\" tscr=\"2.5\" ans=\"\" scr=\"\" fanst=\"\" att=\"\" fans=\"\" tm=\"\"/>\n"
    " </p>\n"
    " <p qn=\"Question 2\" idx=\"2\" qType=\"nu\" sig=\"3\" isap=\"Y\" isDel=\"y\" strt=\"10:02:00\" stp=\"10:03:00\" "
    "cans=\"4|2\" anspt=\"1\">\n"
    "  <respLs>\n"
    "   <respR respLS=\"42\" respCP=\"1,0.50\" respS=\"42\"/>\n"
    "   <respR respLS=\"7\" respCP=\"3\" respS=\"7\"/>\n"
    "  </respLs>\n"
    "  <v id=\"#0000000A\" ans=\"%ap%\" scr=\"0.50\" fanst=\"1.50\" att=\"1\" fans=\"%ap%\" tm=\"1.50\"/>\n"
    " </p>\n"
    "</ssn>\n";

// A choice question: "anspt" c, "anypt" a (none when empty), the points of
// answers A and B, and the voters as "id=answer" pairs.
QByteArray choice(int idx, const QString &c, const QString &a, const QString &pointsA, const QString &pointsB,
                  const QStringList &voters, const QString &extra = QString())
{
    // The correct answer is B throughout. The vote counts of both answers are fixed at 1 whoever
    // votes, so tests built on this check points that come from the votes themselves. An empty a
    // leaves out "anypt" altogether, which is not the same as "0".
    QString text = QStringLiteral(" <p qn=\"Q%1\" idx=\"%1\" qType=\"MC\" cans=\"B\" anspt=\"%2\"%3 "
                                  "resp_a=\"1,%4\" resp_b=\"1,%5\" %6>\n")
                       .arg(idx)
                       .arg(c, a.isEmpty() ? QString() : QStringLiteral(" anypt=\"%1\"").arg(a), pointsA, pointsB,
                            extra);
    // "#A=B" is a vote for B and "#A=" a vote without an answer. An ID listed twice gives two vote
    // elements in that order, as when a remote changes its answer.
    for (const QString &voter : voters) {
        const QStringList parts = voter.split(QLatin1Char('='));
        text += QStringLiteral("  <v id=\"%1\" lto=\"\" ans=\"%2\"/>\n").arg(parts.value(0), parts.value(1));
    }
    text += QStringLiteral(" </p>\n");
    return text.toUtf8();
}

QByteArray session(const QString &rootAttributes, const QByteArray &questions)
{
    return "<ssn " + rootAttributes.toUtf8() + ">\n" + questions + "</ssn>\n";
}

} // namespace

// Qt Test calls init() before and cleanup() after each test and each data row, so files and locale
// start fresh every time.
class TestClsSession : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void questionsOfARecord();
    void absentQuestionGivesTheDefaults();
    void responsesAndVotersOfARecord();
    void imagePathsFollowTheRecordName();
    void imagePathsComeOnlyFromTheQuestionNumber_data();
    void imagePathsComeOnlyFromTheQuestionNumber();
    void imagePathsKeepTheFoldersAboveTheCourse();
    void unreadableFilesLoadNothing_data();
    void unreadableFilesLoadNothing();
    void refusedXmlLoadsNothing();
    void normalizeClicker_data();
    void normalizeClicker();
    void voteLabel_data();
    void voteLabel();

    void scoringExamples_data();
    void scoringExamples();
    void minimumRepliesGivesParticipation();
    void participationFollowsTheRuleOverTheQuestionsLeft_data();
    void participationFollowsTheRuleOverTheQuestionsLeft();
    void pointsPossibleCountEachQuestionsOwnMaximum();
    void requirementValues_data();
    void requirementValues();
    void requirementTextFromMinimum_data();
    void requirementTextFromMinimum();
    void eachSessionKeepsItsOwnRecord();
    void oneAnswerRuleEverywhere();
    void perQuestionPointsAddUpToPerformance();
    void studentFigureIsTheBestOfItsRemotesPerQuestion_data();
    void studentFigureIsTheBestOfItsRemotesPerQuestion();
    void remotesAreKeyedByNormalisedId();
    void numbersReadTheSameUnderAnyLanguage();
    void textsThatAreNoNumbersCountAsZero_data();
    void textsThatAreNoNumbersCountAsZero();
    void anyAnswerPointsWithoutAnyptOrAnspt_data();
    void anyAnswerPointsWithoutAnyptOrAnspt();
    void questionAverageIsMeanPointsEarned();
    void responsesListedByCount();
    void loansAndUnloanedRemotes();
    void readingNeverWritesTheRecord();
    void namesShownAndNamesWritten_data();
    void namesShownAndNamesWritten();
    void smallRecordReadsWithoutReservingTheSizeLimit();
    void datesComeFromTheRecordName();
    void recordAwayForAMomentKeepsItsFileDate();

private:
    // Two records written under one name in the same test replace each other; tests that need
    // several pass names of their own.
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("L2601011000.xml"));
    // Uses session number 1, so a record without a name is called "Session 1".
    std::unique_ptr<clsSession> load(const QByteArray &bytes, const QString &name = QStringLiteral("L2601011000.xml"));

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Dates and numbers are formatted in the default locale, so it is fixed here whatever the
// computer's language is.
void TestClsSession::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Chem/SessionData")));
}

// Also runs after a failed check, when the test has returned before it could set the locale back
// itself.
void TestClsSession::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Returns the full path, or an empty string when the file can't be written completely. The file is
// closed on return, so the record can be read straight away.
QString TestClsSession::write(const QByteArray &bytes, const QString &name)
{
    const QString path = m_dir->filePath(QStringLiteral("Chem/SessionData/") + name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

std::unique_ptr<clsSession> TestClsSession::load(const QByteArray &bytes, const QString &name)
{
    return std::unique_ptr<clsSession>(new clsSession(1, write(bytes, name), m_dir->filePath("Chem"), name));
}

void TestClsSession::questionsOfARecord()
{
    clsSession session(0, write(kRecord), m_dir->filePath("Chem"), QStringLiteral("L2601011000.xml"));
    QVERIFY2(session.isLoaded(), qPrintable(session.loadError()));
    QCOMPARE(session.questionCount(), 2);
    QCOMPARE(session.getPollCount(), 1); // "y" marks a deleted question too

    QStringList params;
    QStringList correct;
    QVERIFY(session.getAllParamsPerQ(1, params, correct));
    // The list has a fixed order with the stop time before the start time. Position 0 holds
    // "isspp" and positions 8 and 9 hold "isap" and "isDel".
    QCOMPARE(params, (QStringList{"N", "1", "", "Question 1", "", "10:01:00", "10:00:00", "16", "N", "N", "MC", ""}));
    // Both correct answers of a multiple-choice question survive.
    QCOMPARE(correct, (QStringList{"A", "C"}));
    QCOMPARE(session.getCorrectAnswer(1), (QStringList{"A", "C"}));

    QVERIFY(session.getAllParamsPerQ(2, params, correct));
    // Question 2 has no "isspp", so position 0 is empty, and its "y" for the deletion comes back
    // as "Y". The type keeps its small letters.
    QCOMPARE(params, (QStringList{"", "1", "", "Question 2", "", "10:03:00", "10:02:00", "3", "Y", "Y", "nu", ""}));
    QCOMPARE(correct, (QStringList{"4", "2"}));
    QCOMPARE(session.getTypeOfQuestion(2), QStringLiteral("nu"));
    QCOMPARE(session.getTypeOfQuestion(9), QStringLiteral("MC"));
    QVERIFY(session.isQuestionDeleted(2));
    QVERIFY(!session.isQuestionDeleted(1));
}

// A number the record doesn't have still returns true, and the lists passed in are cleared of old
// content first. The result therefore can't be used to test whether a question exists; the
// defaults are type "MC" and "N" for the three marks.
void TestClsSession::absentQuestionGivesTheDefaults()
{
    clsSession session(0, write(kRecord), m_dir->filePath("Chem"), QStringLiteral("L2601011000.xml"));
    QStringList params{"stale"};
    QStringList correct{"stale"};
    QVERIFY(session.getAllParamsPerQ(7, params, correct));
    QCOMPARE(params, (QStringList{"N", "", "", "", "", "", "", "", "N", "N", "MC", ""}));
    QVERIFY(correct.isEmpty());
    QVERIFY(session.getCorrectAnswer(7).isEmpty());
}

void TestClsSession::responsesAndVotersOfARecord()
{
    clsSession session(0, write(kRecord), m_dir->filePath("Chem"), QStringLiteral("L2601011000.xml"));
    const auto choice = session.responseTable.value(1);
    QCOMPARE(choice.keys().size(), 3);
    QCOMPARE(choice.value("b").value(clsSession::responses_VoteCount), QStringLiteral("2"));
    // Two of three responses, 2 / 3 * 100, kept with four decimals. A response without votes stays
    // in the table at "0.00".
    QCOMPARE(choice.value("b").value(clsSession::responses_Percentage), QStringLiteral("66.6667"));
    QCOMPARE(choice.value("c").value(clsSession::responses_Percentage), QStringLiteral("0.00"));
    const auto numeric = session.responseTable.value(2);
    // "3" without a comma is read as the count, and the points become "0".
    QCOMPARE(numeric.value("7").value(clsSession::responses_VoteCount), QStringLiteral("3"));
    QCOMPARE(numeric.value("7").value(clsSession::responses_Points), QStringLiteral("0"));

    const QMap<QString, QStringList> voters = session.votersOfQuestion(1);
    // The map is keyed by the padded ID, so " 1B " becomes "#0000001B", while the entry itself
    // keeps the ID as "1B" with just the blanks removed.
    QCOMPARE(voters.keys(), (QList<QString>{"#0000000A", "#0000001B"}));
    // The order is answer, first answer, ID, points, time of the first answer, attempts, time,
    // loan and total, taken from ans, fans, id, scr, fanst, att, tm, lto and tscr.
    QCOMPARE(voters.value("#0000000A"),
             (QStringList{"B", "A", "#0000000A", "0.50", "4.25", "2", "1.00", "", "4.5"}));
    QCOMPARE(voters.value("#0000001B").value(clsSession::VoterClickerId), QStringLiteral("1B"));
    // The resume keeps every loan; the scores only those of answers.
    QCOMPARE(session.getAllLoans(), (QHash<QString, QString>{{"#0000001B", "Doe, Ann"}}));
    QVERIFY(session.getLoanClicker().isEmpty());
}

// The picture's name is the record's name with "_C" for the chart or "_Q" for the desktop and the
// question number, in the Images folder beside SessionData. No picture is created here, so the
// path is given whether or not the file exists; a question not in the record gives an empty path.
void TestClsSession::imagePathsFollowTheRecordName()
{
    clsSession session(0, write(kRecord), m_dir->filePath("Chem"), QStringLiteral("L2601011000.xml"));
    QCOMPARE(session.getChartImage(2), m_dir->filePath("Chem/Images/L2601011000_C2.jpg"));
    QCOMPARE(session.getDesktopImage(2), m_dir->filePath("Chem/Images/L2601011000_Q2.jpg"));
    QCOMPARE(session.getChartImage(5), QString());
}

void TestClsSession::imagePathsComeOnlyFromTheQuestionNumber_data()
{
    // The record's "idx" as written in the file, the question's number, and
    // its picture in the course folder (none when empty).
    QTest::addColumn<QByteArray>("idx");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("picture");
    QTest::newRow("number") << QByteArray("2") << 2 << "Images/L2601011000_Q2.jpg";
    QTest::newRow("number among blanks") << QByteArray(" 2 ") << 2 << "Images/L2601011000_Q2.jpg";
    QTest::newRow("copy steps") << QByteArray("1)&#10;COPY_CMD (Resources/LMS_Wizard.xml)(outrepaired/xl/media/x.jpg)&#10;#")
                                << 0 << "";
    QTest::newRow("parent folders") << QByteArray("/../../../etc/x") << 0 << "";
    QTest::newRow("parenthesis") << QByteArray("2)") << 0 << "";
    // "2.0" is not accepted as a whole number, so like the other unusable texts it leaves the
    // question with number 0 and no picture.
    QTest::newRow("decimal") << QByteArray("2.0") << 0 << "";
}

void TestClsSession::imagePathsComeOnlyFromTheQuestionNumber()
{
    // Another text of the record must not name the picture: it could name a
    // file anywhere, or carry line breaks and parentheses into the report.
    QFETCH(QByteArray, idx);
    QFETCH(int, number);
    QFETCH(QString, picture);
    QByteArray record(kRecord);
    // Changes the second question alone, since the first has idx="1".
    record.replace("idx=\"2\"", "idx=\"" + idx + "\"");
    clsSession session(0, write(record), m_dir->filePath("Chem"), QStringLiteral("L2601011000.xml"));
    QCOMPARE(session.getDesktopImage(number), picture.isEmpty() ? QString() : m_dir->filePath("Chem/" + picture));
    QCOMPARE(session.getChartImage(number),
             picture.isEmpty() ? QString() : m_dir->filePath("Chem/" + QString(picture).replace("_Q", "_C")));
}

void TestClsSession::imagePathsKeepTheFoldersAboveTheCourse()
{
    // Only the course's own "SessionData" becomes "Images".
    const QString course = m_dir->filePath(QStringLiteral("SessionData (1)/Chem"));
    // The folder above the course also begins with "SessionData", so replacing the first match in
    // the path, or each match, would send the pictures elsewhere.
    QVERIFY(QDir().mkpath(course + QStringLiteral("/SessionData")));
    QFile file(course + QStringLiteral("/SessionData/L2601011000.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(kRecord) > 0);
    // Closing writes out what is still buffered before the session reads the file.
    file.close();
    clsSession session(0, file.fileName(), course, QStringLiteral("L2601011000.xml"));
    QCOMPARE(session.getDesktopImage(2), course + QStringLiteral("/Images/L2601011000_Q2.jpg"));
}

void TestClsSession::unreadableFilesLoadNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("truncated") << QByteArray(kRecord).left(300) << true;
    // Well-formed XML, but with a root other than "ssn", has to fail as well.
    QTest::newRow("other root") << QByteArray("<AppSettings/>") << true;
    // The length is given because the text starts with a NUL, at which a plain conversion would
    // stop and leave an empty array.
    QTest::newRow("binary") << QByteArray("\x00\x01\xff<ssn>", 8) << true;
    // A NUL byte is no XML character wherever it stands: such a record never
    // loads, so it is never edited either.
    const QByteArray record(kRecord);
    // Works on a copy and puts the NUL in front of the first place where the text occurs, so each
    // row damages a different part of an otherwise good record.
    const auto withNul = [&record](const QByteArray &before) {
        QByteArray bytes = record;
        return bytes.insert(bytes.indexOf(before), '\0');
    };
    QTest::newRow("NUL after the end") << record + QByteArray(1, '\0') << true;
    QTest::newRow("NUL before the root") << withNul("<ssn ") << true;
    QTest::newRow("NUL in an attribute") << withNul("Question 1") << true;
    QTest::newRow("NUL between elements") << withNul(" <p qn=\"Question 2\"") << true;
    QTest::newRow("NUL in a vote") << withNul("Doe, Ann") << true;
    QTest::newRow("NUL in a comment") << withNul("Question Name") << true;
}

// Whatever the damage, the object stays usable: an error text, counts and points of 0, and a
// default name from the number passed in, here 3. Code that lists sessions can therefore query a
// damaged record like another.
void TestClsSession::unreadableFilesLoadNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, create);
    const QString path = create ? write(bytes) : m_dir->filePath("Chem/SessionData/L2601011000.xml");
    clsSession session(3, path, m_dir->filePath("Chem"), QStringLiteral("L2601011000.xml"));
    QVERIFY(!session.isLoaded());
    QVERIFY(!session.loadError().isEmpty());
    QCOMPARE(session.questionCount(), 0);
    QCOMPARE(session.getPollCount(), 0);
    QCOMPARE(session.numberOfStudents(), 0);
    QCOMPARE(session.getPointsPossible(), 0.0);
    QCOMPARE(session.getParticipationPoints(), 0.0);
    QVERIFY(session.getLoanClicker().isEmpty());
    QVERIFY(session.questionTable.isEmpty());
    QCOMPARE(session.getSessionName(), QStringLiteral("Session 3"));
}

void TestClsSession::refusedXmlLoadsNothing()
{
    // The entity b would expand to four times ten letters. The record is refused for having a
    // document type at all, so the question after it isn't read either.
    const QByteArray entities = "<!DOCTYPE ssn [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                                "<ssn part=\"&b;\"><p idx=\"1\"/></ssn>";
    const auto session = load(entities);
    QVERIFY(!session->isLoaded());
    QCOMPARE(session->questionCount(), 0);
    QVERIFY(session->loadError().contains(QStringLiteral("document type")));
}

// The normal form drops every "#", pads with zeros to eight digits and puts one "#" in front; a
// longer ID is left at its length. The short form drops the leading zeros instead, so an ID of
// zeros becomes a bare "#".
void TestClsSession::normalizeClicker_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("denormal");
    QTest::newRow("short") << "12" << "#00000012" << "#12";
    QTest::newRow("hashes anywhere") << "#0012AB#" << "#000012AB" << "#12AB";
    QTest::newRow("full") << "#1A2B3C4D" << "#1A2B3C4D" << "#1A2B3C4D";
    QTest::newRow("long") << "FF12AB34CD" << "#FF12AB34CD" << "#FF12AB34CD";
    QTest::newRow("zero") << "0" << "#00000000" << "#";
}

void TestClsSession::normalizeClicker()
{
    QFETCH(QString, id);
    QFETCH(QString, normal);
    QFETCH(QString, denormal);
    QCOMPARE(clsSession::normalizeClicker(id), normal);
    QCOMPARE(clsSession::deNormalizeClickerID(id), denormal);
}

// The texts "49" and "53" give A and E, as far apart as the letters are, while "1" and "F" give no
// label. A letter that is accepted is returned as it came, with blanks and small letters kept.
void TestClsSession::voteLabel_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("padded") << " b " << " b ";
    QTest::newRow("question mark") << "?" << "?";
    QTest::newRow("F") << "F" << "";
    QTest::newRow("1") << "1" << "";
    QTest::newRow("49") << "49" << "A";
    QTest::newRow("53") << "53" << "E";
}

void TestClsSession::voteLabel()
{
    QFETCH(QString, value);
    QFETCH(QString, label);
    QCOMPARE(clsSession::voteLabel_MC(value), label);
}

void TestClsSession::scoringExamples_data()
{
    QTest::addColumn<QString>("perf");
    QTest::addColumn<double>("pointsPossible");
    QTest::addColumn<double>("bestTotal");
    QTest::addColumn<double>("bestPerformance");
    QTest::addColumn<double>("weakTotal");
    // Four questions worth 2 + 1, participation 2; the best remote answers B
    // (3 points) everywhere, the weak one A (1 point) everywhere.
    QTest::newRow("no cap") << "-1" << 14.0 << 14.0 << 12.0 << 6.0;
    QTest::newRow("cap 10") << "10" << 12.0 << 12.0 << 10.0 << 6.0;
    QTest::newRow("cap 0 is none") << "0" << 14.0 << 14.0 << 12.0 << 6.0;
}

void TestClsSession::scoringExamples()
{
    QFETCH(QString, perf);
    QFETCH(double, pointsPossible);
    QFETCH(double, bestTotal);
    QFETCH(double, bestPerformance);
    QFETCH(double, weakTotal);
    QByteArray questions;
    for (int q = 1; q <= 4; ++q)
        questions += choice(q, "2", "1", "1.00", "3.00", {"#0000000A=B", "#0000000B=A"});
    const auto s = load(session(QStringLiteral("part=\"2\" minrep=\"1\" perf=\"%1\"").arg(perf), questions));
    QCOMPARE(s->getPointsPossible(), pointsPossible);
    QCOMPARE(s->getParticipant_Score("0000000A"), bestTotal);
    QCOMPARE(s->getParticipant_PerfPoints("0000000A"), bestPerformance);
    QCOMPARE(s->getParticipant_PartPoints("0000000A"), 2.0);
    QCOMPARE(s->getParticipant_Score("#0000000B"), weakTotal);
    // Without a cap the average is (14 + 6) / 2 = 10, about 71 percent of 14. With the cap of 10
    // it is 9 out of 12, exactly 75 percent.
    QCOMPARE(s->getSessionAverage(), (bestTotal + weakTotal) / 2);
    QCOMPARE(s->getSessionPercentage(), (bestTotal + weakTotal) / 2 / pointsPossible * 100);
    QCOMPARE(s->numberOfStudents(), 2);
    QCOMPARE(s->getPerformancePoints(), pointsPossible - 2);
}

// A answers four questions, B three and C two, and the minimum is three. B reaches it exactly and
// gets 9 + 2; C gets its 6 points for answers but no participation, since nothing is given in
// part.
void TestClsSession::minimumRepliesGivesParticipation()
{
    QByteArray questions;
    for (int q = 1; q <= 4; ++q) {
        QStringList voters{"#0000000A=B"};
        if (q <= 3)
            voters << "#0000000B=B";
        if (q <= 2)
            voters << "#0000000C=B";
        questions += choice(q, "2", "1", "1.00", "3.00", voters);
    }
    const auto s = load(session(QStringLiteral("part=\"2\" minrep=\"3\" perf=\"-1\""), questions));
    QCOMPARE(s->getParticipant_Score("0000000B"), 9.0 + 2);
    QCOMPARE(s->getParticipant_PartPoints("0000000B"), 2.0);
    QCOMPARE(s->getParticipant_Score("0000000C"), 6.0);
    QCOMPARE(s->getParticipant_PartPoints("0000000C"), 0.0);
    QCOMPARE(s->clickerScores.value("#0000000C").value(clsSession::student_ResponseCount), 2.0);
    // A score of 0 can also belong to a remote that took part, so the flag is what tells an
    // unknown one.
    bool missing = false;
    QCOMPARE(s->getParticipant_Score("0000000D", &missing), 0.0);
    QVERIFY(missing);
}

void TestClsSession::participationFollowsTheRuleOverTheQuestionsLeft_data()
{
    QTest::addColumn<QString>("root");       // the root's attributes besides "part"
    QTest::addColumn<int>("questions");
    QTest::addColumn<QList<int>>("deleted"); // the questions marked deleted
    QTest::addColumn<int>("minimum");        // the minimum the record is scored with
    QTest::addColumn<QString>("partakers");  // the remotes that get the participation
    // A answered every question, B all but the last, C all but the last two,
    // D the first only; the deleted questions are the last ones, except
    // where a row says otherwise.
    // Earlier versions kept "minrep" through a deletion: a record of a rule
    // is read with the rule's minimum over the questions left.
    QTest::newRow("100%, the fifth deleted, 5 kept")
        << "MinPart_S=\"100% of questions\" minrep=\"5\"" << 5 << QList<int>{5} << 4 << "AB";
    QTest::newRow("all but one, the fifth deleted, 4 kept")
        << "MinPart_S=\"all but one question\" minrep=\"4\"" << 5 << QList<int>{5} << 3 << "ABC";
    // Three questions are left and 75 percent of them is 2.25, rounded down to 2. C answered the
    // first two and gets the participation; D answered one and doesn't.
    QTest::newRow("75%, the fourth of four deleted, 3 kept")
        << "MinPart_S=\"at least 75% of the questions\" minrep=\"3\"" << 4 << QList<int>{4} << 2 << "ABC";
    QTest::newRow("50%, two of four deleted, 2 kept")
        << "MinPart_S=\"at least 50% of the questions\" minrep=\"2\"" << 4 << QList<int>{3, 4} << 1 << "ABCD";
    QTest::newRow("at least one, 1 kept")
        << "MinPart_S=\"at least one question\" minrep=\"1\"" << 4 << QList<int>{4} << 1 << "ABCD";
    // The rule also raises a minimum that is too low: 100 percent of four questions asks for 4
    // although the record says 3, so B with three answers is left out.
    QTest::newRow("100%, a minimum below the rule")
        << "MinPart_S=\"100% of questions\" minrep=\"3\"" << 4 << QList<int>{} << 4 << "A";
    QTest::newRow("100%, no minimum") << "MinPart_S=\"100% of questions\"" << 4 << QList<int>{4} << 3 << "AB";
    QTest::newRow("a rule in other letters and blanks")
        << "MinPart_S=\" 100% OF QUESTIONS \" minrep=\"5\"" << 5 << QList<int>{5} << 4 << "AB";
    // A text the program does not know keeps the record's own minimum,
    // never above the questions left.
    QTest::newRow("unknown rule keeps its minimum")
        << "MinPart_S=\"todas menos uma pergunta\" minrep=\"3\"" << 4 << QList<int>{} << 3 << "AB";
    QTest::newRow("unknown rule, minimum capped at the questions left")
        << "MinPart_S=\"todas menos uma pergunta\" minrep=\"5\"" << 5 << QList<int>{5} << 4 << "AB";
    QTest::newRow("a text merely like a rule keeps its minimum")
        << "MinPart_S=\"75%\" minrep=\"3\"" << 5 << QList<int>{5} << 3 << "ABC";
    QTest::newRow("no rule, minimum capped at the questions left")
        << "minrep=\"5\"" << 5 << QList<int>{5} << 4 << "AB";
    QTest::newRow("blank rule keeps its minimum")
        << "MinPart_S=\" \" minrep=\"2\"" << 4 << QList<int>{4} << 2 << "ABC";
    // The minimum drops to 0 along with the questions, yet nobody gets participation, because no
    // remote has an answer to a question that counts.
    QTest::newRow("no rule, every question deleted") << "minrep=\"2\"" << 2 << QList<int>{1, 2} << 0 << "";
    // The text reads as 0, so a single answer is enough and D is included.
    QTest::newRow("no rule, a minimum that is no number") << "minrep=\"drei\"" << 4 << QList<int>{4} << 0 << "ABCD";
    // Deleted in the middle: C answered the first two of the three left.
    QTest::newRow("75%, the second and fourth of five deleted, 3 kept")
        << "MinPart_S=\"at least 75% of the questions\" minrep=\"3\"" << 5 << QList<int>{2, 4} << 2 << "ABC";
}

void TestClsSession::participationFollowsTheRuleOverTheQuestionsLeft()
{
    QFETCH(QString, root);
    QFETCH(int, questions);
    QFETCH(QList<int>, deleted);
    QFETCH(int, minimum);
    QFETCH(QString, partakers);
    // Each remote answers from question 1 up to its number. With five questions A answers 5, B 4,
    // C 3 and D 1; answers to deleted questions are in the record but must not count towards the
    // minimum.
    const QMap<QString, int> answered{{"A", questions}, {"B", questions - 1}, {"C", questions - 2}, {"D", 1}};
    QByteArray body;
    for (int q = 1; q <= questions; ++q) {
        QStringList voters;
        for (auto it = answered.cbegin(); it != answered.cend(); ++it) {
            if (q <= it.value())
                voters << QStringLiteral("#0000000%1=B").arg(it.key());
        }
        body += choice(q, "1", "0", "0.00", "1.00", voters, deleted.contains(q) ? "isDel=\"Y\"" : "isDel=\"N\"");
    }
    const auto s = load(session(QStringLiteral("part=\"2\" ") + root, body));
    QVERIFY2(s->isLoaded(), qPrintable(s->loadError()));
    QCOMPARE(s->getMinimumResponsesRequired(), minimum);
    QString partaking;
    QString partakingAsAStudent;
    // The map goes through the letters in order, so the collected text can be compared directly
    // with a row such as "ABC".
    for (auto it = answered.cbegin(); it != answered.cend(); ++it) {
        const QString remote = QStringLiteral("#0000000%1").arg(it.key());
        if (s->getParticipant_PartPoints(remote) == 2.0)
            partaking += it.key();
        double performance = 0;
        double participation = 0;
        // Asks for the same participation as a student's figure with a single remote. It is
        // computed from a set of remote keys, and both ways must name the same remotes.
        if (s->figureOf({SessionRecord::remoteKey(remote)}, &performance, &participation) && participation == 2.0)
            partakingAsAStudent += it.key();
    }
    QCOMPARE(partaking, partakers);
    QCOMPARE(partakingAsAStudent, partakers);
}

void TestClsSession::pointsPossibleCountEachQuestionsOwnMaximum()
{
    // Without "anypt", responses worth only the correct-answer points add
    // those points once (2), not twice; each question counts its own value,
    // whatever the order of the questions; deleted questions count nothing.
    const QByteArray questions = choice(1, "2", QString(), "0.00", "2.00", {"#A=B"})
                                 + choice(2, "5", "1", "1.00", "6.00", {"#A=B"})
                                 + choice(3, "4", "0", "0.00", "4.00", {"#A=B"}, "isDel=\"Y\"")
                                 + choice(4, "1", QString(), "0.50", "1.50", {"#A=A"});
    // Question 1 is worth 2, question 2 5 + 1 = 6 and question 4 1.5, since its any-answer points
    // are the 0.50 of the wrong answer. With 1 for participation that makes 10.5; the deleted
    // question 3 would have added 4.
    const auto s = load(session(QStringLiteral("part=\"1\" minrep=\"0\""), questions));
    QCOMPARE(s->getPollCount(), 3);
    QCOMPARE(s->getPointsPossible(), 2.0 + 6.0 + 1.5 + 1);
    QCOMPARE(s->questionTable.value(1).value(clsSession::question_pointsPossible).value(0), QStringLiteral("2.00"));
    QCOMPARE(s->questionTable.value(4).value(clsSession::question_pointsPossible).value(0), QStringLiteral("1.50"));
    // On question 4 the remote chose the wrong answer A and earns 0.5 of the 1.5.
    QCOMPARE(s->getParticipant_PerfPoints("#A"), 2.0 + 6.0 + 0.5);
}

void TestClsSession::requirementValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("minimum");
    QTest::newRow("100%") << "100% of questions" << 7 << 7;
    // Shares are rounded down: 75 percent of 7 is 5.25 and gives 5, and 50 percent is 3.5 and
    // gives 3.
    QTest::newRow("75%") << "at least 75% of the questions" << 7 << 5;
    QTest::newRow("50%") << "at least 50% of the questions" << 7 << 3;
    QTest::newRow("all but one") << "all but one question" << 7 << 6;
    QTest::newRow("one") << "at least one question" << 7 << 1;
    // Stops at 0 instead of going to -1 when no question is left.
    QTest::newRow("all but one of none") << "all but one question" << 0 << 0;
    // The short text is not one of the known rules, so it gives 1, as an unknown text does.
    QTest::newRow("75 first") << "75%" << 7 << 1;
    QTest::newRow("unknown") << "whatever" << 7 << 1;
}

void TestClsSession::requirementValues()
{
    QFETCH(QString, text);
    QFETCH(int, questions);
    QFETCH(int, minimum);
    QByteArray body;
    for (int q = 1; q <= questions; ++q)
        body += choice(q, "1", "0", "0.00", "1.00", {});
    // One more question, marked deleted, has to stay out of the count; otherwise "100% of
    // questions" would give 8 for 7.
    body += choice(questions + 1, "1", "0", "0.00", "1.00", {}, "isDel=\"Y\"");
    const auto s = load(session(QStringLiteral("part=\"1\""), body));
    QCOMPARE(s->getPartRequirementValue(text), minimum);
}

void TestClsSession::requirementTextFromMinimum_data()
{
    QTest::addColumn<int>("minrep");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("text");
    // Three of four fits both "at least 75%" and "all but one question"; the percentage is the
    // text chosen.
    QTest::newRow("3 of 4") << 3 << 4 << "at least 75% of the questions";
    QTest::newRow("2 of 4") << 2 << 4 << "at least 50% of the questions";
    QTest::newRow("1 of 4") << 1 << 4 << "at least one question";
    // With one question a minimum of 1 fits several rules, and the strictest text is chosen.
    QTest::newRow("1 of 1") << 1 << 1 << "100% of questions";
    QTest::newRow("0 of 4") << 0 << 4 << "";
}

void TestClsSession::requirementTextFromMinimum()
{
    QFETCH(int, minrep);
    QFETCH(int, questions);
    QFETCH(QString, text);
    QByteArray body;
    for (int q = 1; q <= questions; ++q)
        body += choice(q, "1", "0", "0.00", "1.00", {});
    const auto s = load(session(QStringLiteral("part=\"1\" minrep=\"%1\"").arg(minrep), body));
    QCOMPARE(s->getParticipationRequirementSetting(), text);
    QCOMPARE(s->getMinimumResponsesRequired(), minrep);

    // A rule text in the record is shown as it stands, even where the minimum beside it would lead
    // to another text, as 3 of 4 would.
    const auto stored = load(session(QStringLiteral("MinPart_S=\"at least one question\" minrep=\"%1\"").arg(minrep),
                                     body),
                             QStringLiteral("L2601011100.xml"));
    QCOMPARE(stored->getParticipationRequirementSetting(), QStringLiteral("at least one question"));
}

// Three records are read one after the other before the first is queried, so values shared between
// sessions would show up in its figures. Record a is worth 3 + 1 = 4, record b 1 + 1 + 5 = 7, and
// the truncated one contributes 0 and not its participation of 9.
void TestClsSession::eachSessionKeepsItsOwnRecord()
{
    const auto a = load(session("part=\"1\"", choice(1, "2", "1", "1.00", "3.00", {"#A=B"})),
                        QStringLiteral("L2601011000.xml"));
    const auto b = load(session("part=\"5\"", choice(1, "1", "0", "0.00", "1.00", {"#B=B", "#C=A"})
                                                  + choice(2, "1", "0", "0.00", "1.00", {"#B=B"})),
                        QStringLiteral("L2601021000.xml"));
    const auto corrupt = load("<ssn part=\"9\"><p idx=\"1\"", QStringLiteral("L2601031000.xml"));
    QVERIFY(!corrupt->isLoaded());
    // A's figures are A's, after B and a corrupt record were read.
    QCOMPARE(a->getPointsPossible(), 4.0);
    QCOMPARE(a->getParticipant_Score("#A"), 4.0);
    QCOMPARE(a->numberOfStudents(), 1);
    QCOMPARE(a->questionCount(), 1);
    QCOMPARE(b->getPointsPossible(), 7.0);
    QCOMPARE(b->numberOfStudents(), 2);
    QCOMPARE(corrupt->getPointsPossible(), 0.0);
    QCOMPARE(corrupt->numberOfStudents(), 0);
}

void TestClsSession::oneAnswerRuleEverywhere()
{
    // The response counts in the record differ on purpose from the votes: question 1 says 2 while
    // three remotes answered, and question 2 says 3 for B while two chose it. The counts expected
    // below come from the votes.
    const QByteArray record = session(
        "part=\"0\" minrep=\"0\"",
        " <p idx=\"1\" qType=\"AN\" cans=\"Paris\" anspt=\"1\" anypt=\"0.5\">\n"
        "  <respLs><respR respLS=\"paris\" respCP=\"2,1.50\" respS=\"Paris\"/></respLs>\n"
        "  <v id=\"#A\" ans=\"paris\"/><v id=\"#B\" ans=\"Paris\"/><v id=\"#C\" ans=\" PARIS \"/>\n"
        " </p>\n"
        " <p idx=\"2\" qType=\"MC\" cans=\"b\" anspt=\"1\" anypt=\"0.5\" resp_a=\"0,0.50\" resp_b=\"3,1.50\">\n"
        "  <v id=\"#A\" ans=\"B\"/><v id=\"#B\" ans=\"b\"/><v id=\"#C\" ans=\"A\"/>\n"
        " </p>\n"
        " <p idx=\"3\" qType=\"NU\" cans=\"3|4\" anspt=\"1\" anypt=\"0.5\">\n"
        "  <respLs><respR respLS=\"3\" respCP=\"1,1.50\" respS=\"3\"/><respR respLS=\"4\" respCP=\"1,1.50\" "
        "respS=\"4\"/><respR respLS=\"5\" respCP=\"1,0.50\" respS=\"5\"/></respLs>\n"
        "  <v id=\"#A\" ans=\"3\"/><v id=\"#B\" ans=\"4\"/><v id=\"#C\" ans=\"5\"/>\n"
        " </p>\n");
    const auto s = load(record);
    for (const QString &remote : {QStringLiteral("#A"), QStringLiteral("#B")}) {
        for (unsigned int q = 1; q <= 3; ++q)
            QCOMPARE(s->getParticipant_ScoreForSingleQuestion(q, remote), 1.5);
        QCOMPARE(s->getParticipant_PerfPoints(remote), 4.5);
    }
    // C writes " PARIS " with blanks and capitals and still gets 1.5. Its wrong answers to the
    // other two questions earn 0.5 each, so it reaches 2.5.
    QCOMPARE(s->getParticipant_ScoreForSingleQuestion(1, "#C"), 1.5);
    QCOMPARE(s->getParticipant_PerfPoints("#C"), 2.5);
    // The question table counts with the same rule.
    const auto counts = [&s](int q) {
        const QHash<QString, QStringList> entry = s->questionTable.value(q);
        return QStringList{entry.value(clsSession::question_correctResponseCount).value(0),
                           entry.value(clsSession::question_inCorrectResponseCount).value(0),
                           entry.value(clsSession::question_responseCount).value(0)};
    };
    QCOMPARE(counts(1), (QStringList{"3", "0", "0"}));
    QCOMPARE(counts(2), (QStringList{"2", "1", "0"}));
    QCOMPARE(counts(3), (QStringList{"2", "1", "0"}));
    // Either value of "3|4" is correct for question 3, and blanks around the answer are ignored
    // here as they are in the scores.
    QVERIFY(s->getIsCorrectResponse(3, " 4"));
    QVERIFY(s->getIsCorrectResponse(1, "PARIS"));
    QVERIFY(!s->getIsCorrectResponse(2, "A"));
    QCOMPARE(s->getScoringDetailsForQuestion(2),
             (QHash<QString, double>{{"#0000000A", 1.5}, {"#0000000B", 1.5}, {"#0000000C", 0.5}}));
}

// Adding up a remote's questions has to give its performance points. Remote A earns 0.50 on
// question 1 and 0 on the deleted one. A question without an answer returns -1, which is raised to
// 0 here so that it isn't subtracted.
void TestClsSession::perQuestionPointsAddUpToPerformance()
{
    const auto s = load(kRecord);
    for (const QString &remote : s->clickerScores.keys()) {
        double sum = 0;
        for (int q : s->questionTable.keys())
            sum += std::max(0.0, s->getParticipant_ScoreForSingleQuestion(unsigned(q), remote));
        QCOMPARE(sum, s->getParticipant_PerfPoints(remote));
    }
    // The deleted question scores 0, a remote without an answer -1.
    QCOMPARE(s->getParticipant_ScoreForSingleQuestion(2, "#0000000A"), 0.0);
    QCOMPARE(s->getParticipant_ScoreForSingleQuestion(1, "1B"), -1.0);
    QCOMPARE(s->getParticipant_ScoreForSingleQuestion(1, "#FFFF"), -1.0);
    QCOMPARE(s->getParticipant_ScoreForSingleQuestion(3, "#0000000A"), -1.0);
}

void TestClsSession::studentFigureIsTheBestOfItsRemotesPerQuestion_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("one remote") << QStringList{"#0000000A"};
    QTest::newRow("its last answer empty") << QStringList{"#0000000B"};
    QTest::newRow("two remotes") << QStringList{"#0000000A", "#0000000B"};
    QTest::newRow("three remotes, capped") << QStringList{"#0000000A", "#0000000B", "#0000000C"};
    QTest::newRow("only a deleted question") << QStringList{"#0000000D"};
    QTest::newRow("only the last question") << QStringList{"#0000000E"};
    QTest::newRow("with a remote not in it") << QStringList{"#0000000E", "#000000FF"};
    QTest::newRow("none") << QStringList();
}

// Traced for A and B together: question 1 gives 3, the better of 1 and 3; question 2 is deleted;
// question 3 gives A's final 1, as B ends without an answer; question 4 gives B's 1. That makes 5,
// just at the cap. With C, question 4 gives 3 and the sum of 7 is cut to 5.
void TestClsSession::studentFigureIsTheBestOfItsRemotesPerQuestion()
{
    QFETCH(QStringList, keys);
    // Answer A earns 1, B 3; the cap is 5. Remote A changes its answer on
    // question 3 (the last vote counts), B's last vote there is empty.
    const auto s = load(session("perf=\"5\" part=\"2\" minrep=\"2\"",
                                choice(1, "2", "1", "1.00", "3.00", {"#0000000A=A", "#0000000B=B", "#0000000C=B"})
                                    + choice(2, "2", "1", "1.00", "3.00", {"#0000000A=B", "#0000000D=B"},
                                             "isDel=\"Y\"")
                                    + choice(3, "2", "1", "1.00", "3.00",
                                             {"#0000000A=B", "#0000000B=B", "#0000000C=A", "#0000000A=A", "#0000000B="})
                                    + choice(4, "2", "1", "1.00", "3.00", {"#0000000C=B", "#0000000B=A", "#0000000E=B"})));
    // The same figure question by question through the per-question points.
    QList<int> questions = s->questionTable.keys();
    std::sort(questions.begin(), questions.end());
    double sum = 0;
    int answered = 0;
    for (int q : questions) {
        if (s->isQuestionDeleted(q))
            continue;
        // Starts at -1, the value for no answer, so a question that none of the remotes answered
        // is left out of both the sum and the count.
        double best = -1;
        for (const QString &key : keys)
            best = std::max(best, s->getParticipant_ScoreForSingleQuestion(unsigned(q), key));
        if (best < 0)
            continue;
        ++answered;
        sum = std::min(sum + best, s->getCapSessionPoints());
    }
    double performance = -1;
    double participation = -1;
    const QSet<QString> keySet(keys.cbegin(), keys.cend());
    // The result says whether the student has an answer to a question that counts. D voted on the
    // deleted question alone and gives false, as an empty set does.
    QCOMPARE(s->figureOf(keySet, &performance, &participation), answered > 0);
    // Without an answer there is no figure to compare, so the output values aren't looked at.
    if (answered == 0)
        return;
    QCOMPARE(performance, sum);
    // Questions are counted once however many remotes answered them. The minimum is 2, so E, with
    // one answer, gets no participation.
    QCOMPARE(participation, answered >= 2 ? 2.0 : 0.0);
    if (keys.size() == 1)
        QCOMPARE(performance, s->getParticipant_PerfPoints(keys.first()));
}

void TestClsSession::remotesAreKeyedByNormalisedId()
{
    // The same two remotes appear in different forms in the two questions. Taken as four, each
    // would have one answer and miss the minimum of 2; joined, they earn 3 + 3 + 1 and 1 + 3 + 1.
    const auto s = load(session("part=\"1\" minrep=\"2\"",
                                choice(1, "2", "1", "1.00", "3.00", {"#0012ab34=B", "#0000000C=A"})
                                    + choice(2, "2", "1", "1.00", "3.00", {"12AB34=B", "#c=B"})));
    // One remote in two forms: two answers, participation earned.
    QCOMPARE(s->numberOfStudents(), 2);
    for (const QString &form : {QStringLiteral("12AB34"), QStringLiteral("#0012AB34"), QStringLiteral("#12ab34"),
                                QStringLiteral(" 0012ab34 ")})
        QCOMPARE(s->getParticipant_Score(form), 3.0 + 3.0 + 1.0);
    QCOMPARE(s->getParticipant_Score("C"), 1.0 + 3.0 + 1.0);
    QCOMPARE(s->getVotingDetailsForQuestion(2).value("#0012AB34"), QStringLiteral("B"));
}

void TestClsSession::numbersReadTheSameUnderAnyLanguage()
{
    const QByteArray record = session("part=\"1.5\" perf=\"1000.5\" minrep=\"1\"",
                                      choice(1, "2.25", "0.5", "0.50", "2.75", {"#A=B", "#B=A"}));
    const auto english = load(record);
    // In this locale the comma is the decimal sign, so reading "2.25" by the default locale would
    // go wrong. Both sessions are queried after the switch, which tests the getters as well as the
    // reading.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const auto portuguese = load(record, QStringLiteral("L2601011100.xml"));
    for (clsSession *s : {english.get(), portuguese.get()}) {
        QCOMPARE(s->getPointsPossible(), 2.75 + 1.5);
        QCOMPARE(s->getParticipationPoints(), 1.5);
        QCOMPARE(s->getCapSessionPoints(), 1000.5);
        QCOMPARE(s->getParticipant_Score("#A"), 2.75 + 1.5);
        QCOMPARE(s->getCorrectAnswerPoints(), 2.25);
        QCOMPARE(s->getResponses(1).value("b").value(clsSession::responses_Percentage), 50.0);
    }
    // Records of older versions written in Portuguese still read.
    const auto older = load(session("part=\"1,5\"", QByteArray()), QStringLiteral("L2601011200.xml"));
    QCOMPARE(older->getParticipationPoints(), 1.5);
}

void TestClsSession::textsThatAreNoNumbersCountAsZero_data()
{
    // One text of a record replaced by a text that reads as NaN or an
    // infinity; the figures of the two voters (#A answered B, #B answered A)
    // and the points possible. NaN marks a vote without an answer, so such a
    // text must not reach a sum: it counts as 0, as an unreadable text does.
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("scoreA");
    QTest::addColumn<double>("scoreB");
    QTest::addColumn<double>("possible");
    // As written: B 1.50, A 0.50, correct 1 + any 0.5, participation 1.
    QTest::newRow("as written") << "resp_b" << "1,1.50" << 2.5 << 1.5 << 2.5;
    // With the points of B taken as 0, remote A keeps just its participation of 1, while remote
    // B's 0.50 + 1 is untouched. The points possible stay at 2.5 because the question still offers
    // 1 + 0.5.
    QTest::newRow("response points nan") << "resp_b" << "1,nan" << 1.0 << 1.5 << 2.5;
    QTest::newRow("response points NaN") << "resp_b" << "1,NaN" << 1.0 << 1.5 << 2.5;
    QTest::newRow("response points inf") << "resp_b" << "1,inf" << 1.0 << 1.5 << 2.5;
    QTest::newRow("response points -inf") << "resp_b" << "1,-inf" << 1.0 << 1.5 << 2.5;
    QTest::newRow("response points too large") << "resp_b" << "1,1e999" << 1.0 << 1.5 << 2.5;
    QTest::newRow("response points unreadable") << "resp_b" << "1,abc" << 1.0 << 1.5 << 2.5;
    // Votes are scored by the points of the response chosen, so an unreadable "anspt" or "anypt"
    // leaves both scores alone. The points possible hold at 2.5 too, as response B is still worth
    // 1.5.
    QTest::newRow("anspt nan") << "anspt" << " nan " << 2.5 << 1.5 << 2.5;
    QTest::newRow("anypt inf") << "anypt" << "inf" << 2.5 << 1.5 << 2.5;
    QTest::newRow("part nan") << "part" << "nan" << 1.5 << 0.5 << 1.5;
    // A cap that reads as infinite counts as 0, and 0 means no cap.
    QTest::newRow("perf inf") << "perf" << "inf" << 2.5 << 1.5 << 2.5;
}

void TestClsSession::textsThatAreNoNumbersCountAsZero()
{
    QFETCH(QString, attribute);
    QFETCH(QString, text);
    QFETCH(double, scoreA);
    QFETCH(double, scoreB);
    QFETCH(double, possible);
    QMap<QString, QString> values{{"part", "1"}, {"perf", "-1"}, {"anspt", "1"}, {"anypt", "0.5"},
                                  {"resp_b", "1,1.50"}};
    // Replaces one value of an otherwise good record, so a changed figure can be traced to that
    // attribute.
    values[attribute] = text;
    const QString record = QStringLiteral("<ssn part=\"%1\" perf=\"%2\" minrep=\"1\">\n"
                                          " <p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"%3\" anypt=\"%4\" "
                                          "resp_a=\"1,0.50\" resp_b=\"%5\">\n"
                                          "  <v id=\"#A\" ans=\"B\"/>\n  <v id=\"#B\" ans=\"A\"/>\n </p>\n</ssn>\n")
                               .arg(values["part"], values["perf"], values["anspt"], values["anypt"], values["resp_b"]);
    const auto s = load(record.toUtf8());
    QVERIFY(s->isLoaded());
    QCOMPARE(s->getParticipant_Score("#A"), scoreA);
    QCOMPARE(s->getParticipant_Score("#B"), scoreB);
    QCOMPARE(s->getPointsPossible(), possible);
    QCOMPARE(s->getSessionAverage(), (scoreA + scoreB) / 2);
    for (const QString &remote : {QStringLiteral("#A"), QStringLiteral("#B")}) {
        double performance = -1;
        double participation = -1;
        QVERIFY(s->figureOf({SessionRecord::remoteKey(remote)}, &performance, &participation));
        QCOMPARE(performance + participation, s->getParticipant_Score(remote));
        // The vote must still count as an answer although its points were unreadable; otherwise
        // the remote would lose its participation as well.
        QVERIFY(s->answeredQuestion(1, remote));
    }
    // Read in the C locale, since the table holds numbers with a decimal point. A stored "nan" or
    // "inf" would fail here even if the getters hid it.
    for (const QString &value : s->questionTable.value(1).value(clsSession::question_pointsPossible)
                                    + s->questionTable.value(1).value(clsSession::question_average))
        QVERIFY2(std::isfinite(QLocale::c().toDouble(value)), qPrintable(value));
}

void TestClsSession::anyAnswerPointsWithoutAnyptOrAnspt_data()
{
    // A question of an older record without "anypt" (and "anspt" empty or
    // absent), answered by #A; what #A scores, what any answer earns and the
    // points possible (no participation points).
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<double>("score");
    QTest::addColumn<double>("anyAnswer");
    QTest::addColumn<double>("possible");
    // With a correct response among them, any answer earns what the wrong
    // ones earn, and the correct answer the rest.
    QTest::newRow("correct B, empty anspt")
        << QByteArray("cans=\"B\" anspt=\"\" resp_a=\"1,0.50\" resp_b=\"2,1.50\" resp_c=\"1,0.50\"") << QByteArray("B")
        << 1.5 << 0.5 << 1.5;
    // No correct answer involved: the largest response is what any answer
    // earns, as older versions scored these records.
    QTest::newRow("anonymous, correct B")
        << QByteArray("isap=\"Y\" cans=\"B\" anspt=\"\" resp_a=\"1,0.50\" resp_b=\"2,1.50\"") << QByteArray("%ap%")
        << 1.5 << 1.5 << 1.5;
    QTest::newRow("anonymous, no correct answer")
        << QByteArray("isap=\"Y\" resp_a=\"1,0.50\" resp_b=\"2,1.50\"") << QByteArray("%ap%") << 1.5 << 1.5 << 1.5;
    QTest::newRow("no correct answer") << QByteArray("cans=\"\" resp_a=\"1,0.50\" resp_b=\"2,1.50\"")
                                       << QByteArray("A") << 0.5 << 1.5 << 1.5;
    QTest::newRow("correct answer no response has")
        << QByteArray("cans=\"C\" resp_a=\"1,0.50\" resp_b=\"2,-1.50\"") << QByteArray("B") << -1.5 << 0.5 << 0.5;
    // Negative responses never make the points possible negative.
    QTest::newRow("anonymous, every response negative")
        << QByteArray("isap=\"Y\" resp_a=\"1,-0.50\" resp_b=\"1,-1.00\"") << QByteArray("%ap%") << 0.0 << 0.0 << 0.0;
    QTest::newRow("no correct answer, every response negative")
        << QByteArray("resp_a=\"1,-0.50\" resp_b=\"1,-1.00\"") << QByteArray("B") << -1.0 << 0.0 << 0.0;
    // An explicit negative value is kept for the score and for the any-answer points; just the
    // points possible are held at 0.
    QTest::newRow("anonymous, negative anypt")
        << QByteArray("isap=\"Y\" anspt=\"1\" anypt=\"-1\" resp_a=\"1,-1.00\"") << QByteArray("%ap%") << -1.0 << -1.0
        << 0.0;
}

void TestClsSession::anyAnswerPointsWithoutAnyptOrAnspt()
{
    QFETCH(QByteArray, question);
    QFETCH(QByteArray, answer);
    QFETCH(double, score);
    QFETCH(double, anyAnswer);
    QFETCH(double, possible);
    // Participation is 0, so the score is exactly what the one answer earned.
    const auto s = load("<ssn part=\"0\" minrep=\"0\"><p idx=\"1\" qType=\"MC\" " + question + "><v id=\"#A\" ans=\""
                        + answer + "\"/></p></ssn>");
    QVERIFY(s->isLoaded());
    QCOMPARE(s->getParticipant_Score("#A"), score);
    QCOMPARE(s->getPointsForResponding(), anyAnswer);
    QCOMPARE(s->getPointsPossible(), possible);
    QCOMPARE(s->questionTable.value(1).value(clsSession::question_pointsPossible).value(0),
             QString::number(possible, 'f', 2));
}

// Four remotes took part, but C gave no answer and is left out of the mean: (3 + 1 + 3) / 3 =
// 2.33. The percentage uses the unrounded mean, 7 / 9 = 77.78; from the rounded 2.33 it would be
// 77.67.
void TestClsSession::questionAverageIsMeanPointsEarned()
{
    const auto s = load(session("part=\"1\"",
                                choice(1, "2", "1", "1.00", "3.00", {"#A=B", "#B=A", "#C=", "#D=B"})
                                    + choice(2, "0", "0", "0.00", "0.00", {"#A=B"})));
    const QHash<QString, QStringList> first = s->questionTable.value(1);
    QCOMPARE(first.value(clsSession::question_totalParticipants).value(0), QStringLiteral("4"));
    QCOMPARE(first.value(clsSession::question_average).value(0), QStringLiteral("2.33"));
    QCOMPARE(first.value(clsSession::question_percentage).value(0), QStringLiteral("77.78"));
    // Nothing possible: 0, never an infinite or undefined percentage.
    QCOMPARE(s->questionTable.value(2).value(clsSession::question_percentage).value(0), QStringLiteral("0.00"));
}

void TestClsSession::responsesListedByCount()
{
    const auto s = load(session("part=\"1\"", " <p idx=\"1\" qType=\"MC\" resp_a=\"2,0.50\" resp_b=\"5,1.50\" "
                                              "resp_c=\"2,0.50\" resp_d=\"0,0.00\"/>\n"));
    QList<QString> order{"earlier"};
    const QMap<QString, QMap<QString, double>> responses = s->getResponses(1, &order);
    // Sorted by falling count, with a before c at 2 votes each. The function appends to the list
    // passed in, so a caller that wants just this question's order has to start with an empty one.
    QCOMPARE(order, (QList<QString>{"earlier", "b", "a", "c", "d"}));
    QCOMPARE(responses.value("b").value(clsSession::responses_VoteCount), 5.0);
    QCOMPARE(responses.value("b").value(clsSession::responses_Points), 1.5);
    QVERIFY(s->getResponses(2, &order).isEmpty());
}

// Remote 1111 is lent but gave no answer. It is missing from getLoanClicker(), yet
// isClickerNotLoaned() is false for it as well, so the two are not opposites.
void TestClsSession::loansAndUnloanedRemotes()
{
    const QByteArray record = session(
        "part=\"1\"",
        " <p idx=\"1\" qType=\"MC\" resp_a=\"1,1.00\">\n"
        "  <v id=\"#0000AB12\" lto=\"s1\" ans=\"A\"/><v id=\"#0000CD34\" lto=\"s1\" ans=\"A\"/>"
        "<v id=\"#0000EF56\" lto=\"\" ans=\"A\"/><v id=\"#00001111\" lto=\"s2\" ans=\"\"/>\n"
        " </p>\n");
    const auto s = load(record);
    QCOMPARE(s->getLoanClicker(), (QHash<QString, QString>{{"#0000AB12", "s1"}, {"#0000CD34", "s1"}}));
    QStringList lent = s->getStudentIDToLoanClickerIDListMap().value("s1");
    // The order of a student's remotes isn't fixed, so the list is sorted first. The IDs here have
    // no "#", unlike the keys of getLoanClicker().
    lent.sort();
    QCOMPARE(lent, (QStringList{"0000AB12", "0000CD34"}));
    QVERIFY(!s->isClickerNotLoaned("#0000AB12"));
    QVERIFY(s->isClickerNotLoaned("EF56"));
    QVERIFY(!s->isClickerNotLoaned("#00001111"));
}

void TestClsSession::readingNeverWritesTheRecord()
{
    const QString path = write(kRecord);
    // The record is read-only, and its bytes, its time and the number of files are compared
    // afterwards, so a write in place and a file put beside it would both show.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    const QDateTime before = QFileInfo(path).lastModified();
    clsSession stored(4, path, m_dir->filePath("Chem"), QStringLiteral("L2601011000.xml"));
    QCOMPARE(stored.getSessionName(), QStringLiteral("Session 4"));
    // The results are dropped on purpose: these calls are made to see that working out a default
    // stores nothing.
    stored.getSessionDate();
    stored.getParticipationRequirementSetting();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(kRecord));
    QCOMPARE(QFileInfo(path).lastModified(), before);
    QCOMPARE(QDir(m_dir->filePath("Chem/SessionData")).entryList(QDir::Files).size(), 1);

    // Needs another file name, because the first record can no longer be opened for writing.
    const auto named = load(session("ssnn=\"Lab 3\"", QByteArray()), QStringLiteral("L2601011100.xml"));
    QCOMPARE(named->getSessionName(), QStringLiteral("Lab 3"));
}

void TestClsSession::namesShownAndNamesWritten_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("stored"); // the record's "ssnn"
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("written");
    const QString portuguese = QStringLiteral("TallyvoxLite_pt_BR");
    // An empty catalogue name stands for running without a translation; the name shown and the
    // name written are then the same.
    QTest::newRow("none, English") << QString() << "" << "Session 1" << "Session 1";
    QTest::newRow("none, Portuguese") << portuguese << "" << "Sess\u00e3o 1" << "Session 1";
    QTest::newRow("blank, Portuguese") << portuguese << "  " << "Sess\u00e3o 1" << "Session 1";
    QTest::newRow("own, Portuguese") << portuguese << "Lab 3" << "Lab 3" << "Lab 3";
    // A default name stored into the record at its first load reads in her language.
    QTest::newRow("stored default, Portuguese") << portuguese << "Session 7" << "Sess\u00e3o 7" << "Session 7";
    // Translation applies when the stored name is a default name as a whole; text after the number
    // makes it a name of its own.
    QTest::newRow("words around a default, Portuguese") << portuguese << "Session 7b" << "Session 7b" << "Session 7b";
}

// A person reads a record without a name of its own by its default name in
// the interface language; files and the LMS get the one name that never
// changes with it.
void TestClsSession::namesShownAndNamesWritten()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, written);
    // Stays alive to the end of the test, so the translation is in place when the display name is
    // asked for.
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    const QByteArray record = session(QStringLiteral("ssnn=\"%1\"").arg(stored), QByteArray());
    const auto s = load(record);
    QCOMPARE(s->getSessionDisplayName(), shown);
    QCOMPARE(s->getSessionName(), written);
    QFile file(s->filePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), record);
}

// The reader once took the whole size limit (64 MiB) from the heap for every
// record it read, however small: a resume, a gradebook of many sessions or a
// fuzzer crawled, and a process short of memory could not read a record.
void TestClsSession::smallRecordReadsWithoutReservingTheSizeLimit()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The skip keeps the limit below from being set in such a build at all.
    QSKIP("a sanitizer's allocator maps its own memory and cannot run under a tight address space");
#endif
    // Written before the limit is set, so the memory measured already includes what writing
    // needed.
    const QString path = write(kRecord);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        QSKIP("no /proc/self/status");
    qint64 used = 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            used = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    QVERIFY(used > 0);
    rlimit old;
    QCOMPARE(getrlimit(RLIMIT_AS, &old), 0);
    rlimit tight = old;
    // Leaves 24 MiB above what is in use now: plenty for a record of a few hundred bytes, but too
    // little for one block of 64 MiB.
    tight.rlim_cur = rlim_t(used + 24 * 1024 * 1024);
    // A lower limit that is already set must not be raised, so the test is skipped.
    if (old.rlim_cur != RLIM_INFINITY && old.rlim_cur < tight.rlim_cur)
        QSKIP("the address space is already limited");
    QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
    // Results are kept in variables because a failed check at this point would return with the
    // tight limit still in force and disturb the tests after it.
    bool loaded = false;
    int questions = 0;
    try {
        clsSession record(1, path, m_dir->filePath("Chem"), QStringLiteral("L2601011000.xml"));
        loaded = record.isLoaded();
        questions = record.questionCount();
    } catch (const std::bad_alloc &) {
    }
    // The old limit comes back before the checks, and it does so after a failed allocation too,
    // since the exception is caught above. In that case loaded is still false and the check
    // reports it.
    setrlimit(RLIMIT_AS, &old);
    QVERIFY(loaded);
    QCOMPARE(questions, 2);
}

// The name gives the day, 14 March 2026, and the first question's start gives the time, so the
// session is at 10:00 and not at the name's 14:05.
void TestClsSession::datesComeFromTheRecordName()
{
    const auto s = load(kRecord, QStringLiteral("L2603141405.xml"));
    QCOMPARE(s->sessionDateTime(), QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0)));
    QCOMPARE(s->getSessionLongDate(), QStringLiteral("March 14, 2026"));
    QCOMPARE(s->getSessionTime(), QStringLiteral("10:00:00"));
    // The minutes keep their zero: "10:0 AM" read as ten past ten.
    QCOMPARE(s->getSessionAPTime(), QStringLiteral("10:00 AM"));
    QCOMPARE(s->getSessionDate(), QLocale().toString(QDate(2026, 3, 14), QLocale::ShortFormat));
    // Without a start time, the name's time.
    const auto noStart = load(session("part=\"1\"", QByteArray()), QStringLiteral("L2603141405.xml"));
    QCOMPARE(noStart->getSessionAPTime(), QStringLiteral("2:05 PM"));
}

// A record dated by its file's time, looked at in the moment another
// program replaced it (a FUSE mount), had no date: reports and the session
// list showed none.
void TestClsSession::recordAwayForAMomentKeepsItsFileDate()
{
    if (!qEnvironmentVariableIsSet("TALLYVOX_TEST_SHARE_PRELOADED"))
        QSKIP("runs with the share's quirks preloaded (tst_clssession_away)");
    const auto back = qScopeGuard([] { qunsetenv("TALLYVOX_TEST_SHARE_AWAY"); });
    // The " (1)" keeps the name from being read as a date. The file's time, 16 March, must be
    // used, and it differs from the 14 March in the name so that the two can't be confused.
    const auto s = load(kRecord, QStringLiteral("L2603141405 (1).xml"));
    const QDateTime written(QDate(2026, 3, 16), QTime(9, 30, 0));
    {
        // The inner scope closes the file before its date is asked for.
        QFile file(s->filePath);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    // Set after the record has loaded, so it is the look at the file's time that meets the missing
    // file, not the reading.
    qputenv("TALLYVOX_TEST_SHARE_AWAY", QFile::encodeName(s->filePath));
    QCOMPARE(s->sessionDateTime(), written);
}

// Builds the main function on QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestClsSession)
#include "tst_clssession.moc"
