/*
 * Edits a short-answer question through SessionReviewModel and judges each edit by the marks
 * gradebook() then gives for the course folder. Each test writes a record into a Course, loads it
 * with clsLectures, opens session 0 in a model and stores its edit, so the data runs from the file
 * through the model and back. The lectures are declared before the model that is given their
 * address, so they outlive it. Where a _data function exists, it multiplies one test over line
 * breaks, encodings, kinds of edit or pairs of answers.
 */
#include "gradebook/gradebookmodel.h"
#include "reviewrecordfixture.h"
#include "gradebook/loadsessionsthread.h"
#include "gradebook/sessionreviewmodel.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "records/sessionrecord.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using namespace reviewfixture;






// Lists the keys in the order of the rows. answersFromTicks takes such a list as its second
// argument, which tells it which rows were on view and so which of them were left unticked.
QStringList rowKeys(const SessionReviewModel::Question &question)
{
    QStringList keys;
    for (const SessionReviewModel::ResponseRow &row : question.rows)
        keys << row.key;
    return keys;
}

// Puts text, order and tick into one list, so a single comparison checks all three: a correct row
// reads "PARIS [x]", any other just "PARIS".
QStringList shownRows(const SessionReviewModel::Question &question)
{
    QStringList shown;
    for (const SessionReviewModel::ResponseRow &row : question.rows)
        shown << row.text + (row.correct ? QStringLiteral(" [x]") : QString());
    return shown;
}

// Serves the failure message of COMPARE_SCORES: a mark of 1.50 for #0000000A reads
// "#0000000A=1.50", with a blank between the pairs.
QString text(const Scores &scores)
{
    QStringList parts;
    for (auto it = scores.cbegin(); it != scores.cend(); ++it)
        parts << it.key() + QLatin1Char('=') + it.value();
    return parts.join(QLatin1Char(' '));
}

} // namespace

// The scores with both sides shown when they differ.
#define COMPARE_SCORES(actual, expected) \
    do { \
        const Scores a_ = (actual); \
        const Scores e_ = (expected); \
        QVERIFY2(a_ == e_, qPrintable(QStringLiteral("gradebook %1, expected %2").arg(text(a_), text(e_)))); \
    } while (false)

// Keeps no fields: each test, and each data row of a test, builds its own course, so no edit can
// reach another test and their order does not matter.
class TestReviewCutAndMarks : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and data row. With the C locale as default, code that formats or reads
    // numbers through it uses a point, as in "1.50", whatever the machine is set to.
    void init() { QLocale::setDefault(QLocale::c()); }
    void aTickMadeAfterACutSurvivesTheNextCut_data();
    void aTickMadeAfterACutSurvivesTheNextCut();
    void rawBlanksInsideValuesOfAnotherTool_data();
    void rawBlanksInsideValuesOfAnotherTool();
    void composedAndDecomposedAreOneAnswer();
    void cutOfOneKeepsAWholeCharacter_data();
    void cutOfOneKeepsAWholeCharacter();
    void quotedCommaAnswer_data();
    void quotedCommaAnswer();
};

void TestReviewCutAndMarks::aTickMadeAfterACutSurvivesTheNextCut_data()
{
    QTest::addColumn<QString>("edit"); // "add" straße, "drop" paris
    QTest::newRow("tick added after the cut") << "add";
    QTest::newRow("tick removed after the cut") << "drop";
}

// The teacher cuts short answers to 5 characters, ticks (or unticks) a row,
// sees the scores change, then sets the cut back to 16.
void TestReviewCutAndMarks::aTickMadeAfterACutSurvivesTheNextCut()
{
    QFETCH(QString, edit);
    // At the start only Paris is correct: A has 1.50 and B, who wrote Straße, has the 0.50 of a
    // wrong answer.
    Course course(recordBytes(shortAnswerBody("Paris", {{"paris", "1", "1.50"}, {"straße", "1", "0.50"}},
                                              {{"#0000000A", "Paris"}, {"#0000000B", "Straße"}}),
                              "\n", "UTF-8"));
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    // "paris" has exactly five characters and stays whole, while "straße" has six and is shown as
    // "STRAß". Only the second answer is therefore ticked in a shortened form.
    QCOMPARE(model.storeSignificant(5), SessionReviewModel::EditResult::Stored);
    const SessionReviewModel::Question cut = model.question();
    const QStringList keys = rowKeys(cut);
    // "add" ticks both rows. "drop" ticks only STRAß, so it takes Paris away and makes the other
    // answer correct in the same edit, which is why the two marks change places below.
    const QStringList ticked = edit == QLatin1String("add") ? keys : QStringList({rowKeyOf(cut, "STRAß")});
    QCOMPARE(model.storeCorrectAnswers(model.answersFromTicks(ticked, keys)), SessionReviewModel::EditResult::Stored);
    const Scores afterTick = edit == QLatin1String("add") ? Scores({{"#0000000A", "1.50"}, {"#0000000B", "1.50"}})
                                                          : Scores({{"#0000000A", "0.50"}, {"#0000000B", "1.50"}});
    COMPARE_SCORES(gradebook(course.path), afterTick);

    // With room for 16 characters the row is "STRAßE" again, but the tick was made on "STRAß". If
    // the correct answer were kept only as those five characters, it would no longer match the
    // vote and B would fall back to 0.50.
    QCOMPARE(model.storeSignificant(16), SessionReviewModel::EditResult::Stored);
    // The tick stays what the teacher made it, in the review and the scores.
    COMPARE_SCORES(gradebook(course.path), afterTick);
    // Taken before the scoring is changed, so the comparison at the end judges the rows as the
    // second cut left them.
    const QStringList shown = shownRows(model.question());
    // And a later change of the session's scoring keeps it too.
    QVERIFY(model.session()->setSessionScoring(1, 0.5, QStringLiteral("0"), -1, -1));
    // The scoring just set, 1 and 0.5, adds up to the same 1.50 and 0.50 as before. A different
    // mark here would mean that the rescoring had lost a tick.
    COMPARE_SCORES(gradebook(course.path), afterTick);
    QCOMPARE(shown, edit == QLatin1String("add") ? QStringList({"PARIS [x]", "STRAßE [x]"})
                                                 : QStringList({"PARIS", "STRAßE [x]"}));
}

void TestReviewCutAndMarks::rawBlanksInsideValuesOfAnotherTool_data()
{
    QTest::addColumn<QByteArray>("nl");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("edit");
    // Two line breaks, two encodings and two kinds of edit give eight rows. The ß of the third
    // answer exists in both encodings, so both can hold the same text.
    for (const QByteArray nl : {QByteArray("\n"), QByteArray("\r\n")}) {
        for (const QByteArray encoding : {QByteArray("UTF-8"), QByteArray("ISO-8859-1")}) {
            for (const QString edit : {"tick", "points"})
                QTest::newRow(qPrintable(QString::fromLatin1(nl == "\n" ? "LF " : "CRLF ") + encoding + " " + edit))
                    << nl << encoding << edit;
        }
    }
}

// Another tool wrote the line breaks and tabs of answers raw inside the
// attribute values (no character references).
void TestReviewCutAndMarks::rawBlanksInsideValuesOfAnotherTool()
{
    QFETCH(QByteArray, nl);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, edit);
    Course course(recordBytes(shortAnswerBody("Paris",
                                              {{"paris", "1", "1.50"}, {"line one\nline two", "1", "0.50"},
                                               {"\tgroß", "1", "0.50"}},
                                              {{"#0000000A", "Paris"}, {"#0000000B", "Line one\nline two"},
                                               {"#0000000C", "\tgroß"}}),
                              nl, encoding));
    const Scores before{{"#0000000A", "1.50"}, {"#0000000B", "0.50"}, {"#0000000C", "0.50"}};
    // The marks have to be right before any edit, so that a later difference can only come from
    // the edit.
    COMPARE_SCORES(gradebook(course.path), before);
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    const SessionReviewModel::Question question = model.question();
    QCOMPARE(question.rows.size(), 3);
    Scores expected = before;
    // Walks a copy taken before the first edit, so storing does not disturb the loop. It also
    // means that the second row is addressed by a key read before the first row was changed.
    for (const SessionReviewModel::ResponseRow &row : question.rows) {
        // PARIS is correct already and is left alone. Its 1.50 stays in the expected scores and
        // shows whether an edit of another row spills over.
        if (row.text.startsWith(QStringLiteral("PARIS")))
            continue;
        SessionReviewModel::EditResult result;
        if (edit == QLatin1String("tick")) {
            QStringList ticked;
            // The ticks are read afresh for each row. In the second pass they include the row
            // ticked in the first; without it that answer would be unticked again and lose its
            // 1.50.
            for (const SessionReviewModel::ResponseRow &r : model.question().rows) {
                if (r.correct)
                    ticked << r.key;
            }
            result = model.storeCorrectAnswers(model.answersFromTicks(ticked << row.key, rowKeys(model.question())));
        } else {
            result = model.storePoints(row.key, "2.25");
        }
        // A record written like this may be edited or refused, and both are accepted here. Any
        // other result, such as a failed write, ends the test with the key of the row.
        QVERIFY2(result == SessionReviewModel::EditResult::Stored || result == SessionReviewModel::EditResult::Refused,
                 qPrintable(row.key));
        // A refusal has to come with a message. The expected mark stays as it was, so the
        // comparison after the next stored row still counts the old mark for this one.
        if (result == SessionReviewModel::EditResult::Refused) {
            QVERIFY(!model.refusal().isEmpty());
            continue;
        }
        expected[row.text.startsWith(QStringLiteral("LINE")) ? "#0000000B" : "#0000000C"] =
            edit == QLatin1String("tick") ? "1.50" : "2.25";
        COMPARE_SCORES(gradebook(course.path), expected);
    }
    // If both rows were refused, the loop would end without having compared a single edit. At
    // least one of them must have been stored.
    QVERIFY(expected != before);
}

// "Café" typed on one machine, "Café" (e and a combining accent) on
// another: the review shows both rows as "CAFÉ".
void TestReviewCutAndMarks::composedAndDecomposedAreOneAnswer()
{
    // The first spelling has one code point for the accented letter and the second has two, so the
    // strings differ for QString although they look alike.
    const QString composed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    Course course(recordBytes(shortAnswerBody("Paris",
                                              {{"paris", "1", "1.50"}, {composed, "1", "0.50"}, {decomposed, "1", "0.50"}},
                                              {{"#0000000A", "Paris"}, {"#0000000B", "Caf\u00e9"},
                                               {"#0000000C", "Cafe\u0301"}}),
                              "\n", "UTF-8"));
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    // Only the composed spelling is typed. Voter C, whose answer is held in the decomposed one,
    // can reach 1.50 only if the two are matched as the same answer.
    const QString typed = model.normalizeTyped(model.question().answerText + QStringLiteral(",Caf\u00e9"));
    QCOMPARE(model.storeCorrectAnswers(SessionReviewModel::typedAnswers(typed)), SessionReviewModel::EditResult::Stored);
    // Both "Café" voters gave what the teacher marked correct.
    COMPARE_SCORES(gradebook(course.path), Scores({{"#0000000A", "1.50"}, {"#0000000B", "1.50"}, {"#0000000C", "1.50"}}));
}

// In each pair the two answers begin with the same code point and part only after it. A cut that
// counted QChars or code points would make them equal, so the first character has to be taken as a
// reader sees it.
void TestReviewCutAndMarks::cutOfOneKeepsAWholeCharacter_data()
{
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QString>("other");
    // Brazil and Belgium; "한국" and "하늘" in conjoining jamo (as some input
    // methods send them); a thumbs-up in two skin tones.
    QTest::newRow("flags") << QStringLiteral("\U0001F1E7\U0001F1F7") << QStringLiteral("\U0001F1E7\U0001F1EA");
    // Both words begin with U+1112 U+1161. In the first, U+11AB closes that syllable; in the
    // second, U+1102 already opens the next one. The first characters are therefore three and two
    // code points long.
    QTest::newRow("jamo") << QStringLiteral("\u1112\u1161\u11AB\u1100\u116E\u11A8")
                          << QStringLiteral("\u1112\u1161\u1102\u1173\u11AF");
    QTest::newRow("skin tones") << QStringLiteral("\U0001F44D\U0001F3FD") << QStringLiteral("\U0001F44D\U0001F3FF");
}

// A cut of 1 keeps the first character of each answer: two answers whose
// first characters differ stay two answers with their own points.
void TestReviewCutAndMarks::cutOfOneKeepsAWholeCharacter()
{
    QFETCH(QString, correct);
    QFETCH(QString, other);
    Course course(recordBytes(shortAnswerBody(correct, {{correct, "1", "1.50"}, {other, "1", "0.50"}},
                                              {{"#0000000A", correct}, {"#0000000B", other}}),
                              "\n", "UTF-8"));
    const Scores before{{"#0000000A", "1.50"}, {"#0000000B", "0.50"}};
    COMPARE_SCORES(gradebook(course.path), before);
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    QCOMPARE(model.storeSignificant(1), SessionReviewModel::EditResult::Stored);
    // If the cut merged the answers, both voters would get the same mark. 1.50 beside 0.50 shows
    // that they are still scored apart, and the row count shows the same for the review.
    COMPARE_SCORES(gradebook(course.path), before);
    QCOMPARE(model.question().rows.size(), 2);
}

void TestReviewCutAndMarks::quotedCommaAnswer_data()
{
    QTest::addColumn<QByteArray>("nl");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("edit");
    // Three pairs of line break and encoding with three edits each give nine rows. ISO-8859-1 has
    // no İ, so the last pair also tries a letter that the encoding cannot hold directly.
    for (const auto &form : QList<QPair<QByteArray, QByteArray>>{{"\n", "UTF-8"}, {"\r\n", "UTF-8"}, {"\r\n", "ISO-8859-1"}}) {
        for (const QString edit : {"tick", "typed", "points"})
            QTest::newRow(qPrintable(QString::fromLatin1(form.first == "\n" ? "LF " : "CRLF ") + form.second + " " + edit))
                << form.first << form.second << edit;
    }
}

// The answer "quoted, comma" with its quotes, beside İstanbul and x,y.
void TestReviewCutAndMarks::quotedCommaAnswer()
{
    QFETCH(QByteArray, nl);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, edit);
    // İ in lower case is i followed by U+0307, which is how the response is keyed. QQ marks a
    // quote, since a bare one would end the XML attribute around it.
    QString body = shortAnswerBody(QStringLiteral("\u0130stanbul"),
                                   {{QStringLiteral("i\u0307stanbul"), "1", "1.50"}, {"x,y", "1", "0.50"},
                                    {"QQquoted, commaQQ", "1", "0.50"}},
                                   {{"#0000000A", QStringLiteral("\u0130stanbul")}, {"#0000000B", "x,y"},
                                    {"#0000000C", "QQQuoted, commaQQ"}});
    // The search runs from the left, so "QQQuoted" becomes the quote followed by "Quoted" and the
    // third Q survives as a letter.
    body.replace("QQ", "&quot;");
    Course course(recordBytes(body, nl, encoding));
    const Scores before{{"#0000000A", "1.50"}, {"#0000000B", "0.50"}, {"#0000000C", "0.50"}};
    COMPARE_SCORES(gradebook(course.path), before);
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    const SessionReviewModel::Question question = model.question();
    const QString key = rowKeyOf(question, "\"QUOTED, COMMA\"");
    QVERIFY2(!key.isEmpty(), qPrintable(shownRows(question).join(" / ")));
    SessionReviewModel::EditResult result;
    // Ticks İstanbul and the quoted answer but not x,y. The other answer with a comma has to stay
    // at 0.50.
    if (edit == QLatin1String("tick"))
        result = model.storeCorrectAnswers(model.answersFromTicks({QStringLiteral("i\u0307stanbul"), key}, rowKeys(question)));
    else if (edit == QLatin1String("typed"))
        result = model.storeCorrectAnswers(SessionReviewModel::typedAnswers(
            model.normalizeTyped(question.answerText + ",\"\"\"quoted, comma\"\"\"")));
    else
        result = model.storePoints(key, "2.25");
    QCOMPARE(result, SessionReviewModel::EditResult::Stored);
    Scores expected = before;
    expected["#0000000C"] = edit == QLatin1String("points") ? "2.25" : "1.50";
    COMPARE_SCORES(gradebook(course.path), expected);
    // The field shows them so that storing it again changes nothing.
    if (edit != QLatin1String("points")) {
        // What the field shows must be readable by typedAnswers. Without its quoting, the comma
        // would cut the answer in two and C would drop to 0.50.
        QCOMPARE(model.storeCorrectAnswers(SessionReviewModel::typedAnswers(model.question().answerText)),
                 SessionReviewModel::EditResult::Stored);
        COMPARE_SCORES(gradebook(course.path), expected);
    }
}

// Runs without a GUI application, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestReviewCutAndMarks)
#include "tst_reviewcutandmarks.moc"
