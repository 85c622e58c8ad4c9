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

// A short-answer question whose responses are spelt as students spell
// them: letters whose capitals are longer ("ß", "ﬁ") or whose lower case
// is ("İ"), another spelling of one ("STRASSE"), and texts that begin or end with a
// line break, tab or CR.
// Correct answer Paris: 1.50; any other answer 0.50. nl is the record's
// line ending; br the line break inside the "Line one" texts.
QByteArray shortAnswerRecord(const QByteArray &nl, const QByteArray &br)
{
    const auto row = [&nl](const QByteArray &key, const QByteArray &shown, const QByteArray &value) {
        return "   <respR respLS=\"" + key + "\" respCP=\"" + value + "\" respS=\"" + shown + "\"/>" + nl;
    };
    const auto vote = [&nl](const QByteArray &id, const QByteArray &answer, const QByteArray &score) {
        return "  <v id=\"#" + id + "\" lto=\"\" ans=\"" + answer + "\" scr=\"" + score + "\" att=\"1\" fans=\""
               + answer + "\" tm=\"1\" fanst=\"1\" tscr=\"\"/>" + nl;
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + nl
           + "<ssn ssnn=\"Words\" perf=\"-1\" part=\"0\" minrep=\"0\">" + nl
           + " <p qn=\"Word\" idx=\"1\" qType=\"AN\" sig=\"16\" isspp=\"N\" isap=\"N\" isDel=\"N\" strt=\"10:00:00\" "
             "stp=\"10:01:00\" cans=\"Paris\" anspt=\"1\" anypt=\"0.5\">" + nl
           + "  <respLs>" + nl
           + row("paris", "Paris", "2,1.50") + row("straße", "Straße", "1,0.50") + row("strasse", "STRASSE", "1,0.50")
           + row("groß", "groß", "1,0.50") + row("ﬁle", "ﬁle", "1,0.50")
           + row("line one" + br, "Line one" + br, "1,0.50") + row("&#9;tab first", "&#9;Tab first", "1,0.50")
           + row("carriage&#13;", "Carriage&#13;", "1,0.50") + row("i&#775;stanbul", "&#304;stanbul", "1,0.50")
           + "  </respLs>" + nl
           + vote("0000000A", "Paris", "1.50") + vote("0000000B", "PARIS", "1.50")
           + vote("0000000C", "Straße", "0.50") + vote("0000000D", "STRASSE", "0.50")
           + vote("0000000E", "groß", "0.50") + vote("0000000F", "ﬁle", "0.50")
           + vote("00000010", "Line one" + br, "0.50") + vote("00000011", "&#9;Tab first", "0.50")
           + vote("00000012", "Carriage&#13;", "0.50") + vote("00000013", "&#304;STANBUL&#9;", "0.50")
           + " </p>" + nl + "</ssn>" + nl;
}

const Scores kBefore{{"#0000000A", "1.50"}, {"#0000000B", "1.50"}, {"#0000000C", "0.50"},
                     {"#0000000D", "0.50"}, {"#0000000E", "0.50"}, {"#0000000F", "0.50"},
                     {"#00000010", "0.50"}, {"#00000011", "0.50"}, {"#00000012", "0.50"}, {"#00000013", "0.50"}};





QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}


} // namespace

// Every mark a teacher makes in the review on a text answer reaches the
// scores the gradebook shows, read back from the record; nothing is called
// stored that the scores do not show.
class TestReviewAnswerKeys : public QObject
{
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale::c()); }
    void rowsShowCapitalsThatNameTheirOwnAnswer();
    void everyEditReachesTheScores_data();
    void everyEditReachesTheScores();
    void correctAnswerOfAnEarlierVersionKeepsItsScores();
    void rowsOfTheShortAnswerCutTakePoints_data();
    void rowsOfTheShortAnswerCutTakePoints();
    void answerHoldingTheListSeparatorIsRefusedUnwritten_data();
    void answerHoldingTheListSeparatorIsRefusedUnwritten();
    void typedAnswersKeepCommas_data();
    void typedAnswersKeepCommas();
    void answerHoldingACommaSurvivesTyping_data();
    void answerHoldingACommaSurvivesTyping();
    void cutAndKeyNameTheSameAnswerForEveryCharacter();
    void shortAnswerCutKeepsEveryVoterInTheRowShown_data();
    void shortAnswerCutKeepsEveryVoterInTheRowShown();
};

void TestReviewAnswerKeys::rowsShowCapitalsThatNameTheirOwnAnswer()
{
    Course course(shortAnswerRecord("\n", "&#10;"));
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    QStringList shown;
    QStringList keys;
    for (const SessionReviewModel::ResponseRow &row : model.question().rows) {
        shown << row.text;
        keys << row.key;
    }
    // Distinct capitals for distinct answers; no blanks around them.
    // "STRASSE" and "Straße" fold alike: one answer, shown as its first row.
    QCOMPARE(shown, QStringList({"CARRIAGE", "GROß", "I\u0307STANBUL", "LINE ONE", "PARIS", "STRAßE", "TAB FIRST",
                                 "ﬁLE"}));
    // Each row named by the record's own key.
    QVERIFY(keys.contains(QStringLiteral("straße")));
    QVERIFY(keys.contains(QStringLiteral("line one\n")));
    QVERIFY(keys.contains(QStringLiteral("\ttab first")));
    QCOMPARE(gradebook(course.path), kBefore);
}

void TestReviewAnswerKeys::everyEditReachesTheScores_data()
{
    QTest::addColumn<QByteArray>("nl");
    QTest::addColumn<QByteArray>("br");
    QTest::addColumn<QString>("edit");    // "tick", "typed" or "points"
    QTest::addColumn<QString>("row");     // the row as the teacher reads it
    QTest::addColumn<QString>("typed");   // what she types for "typed"
    QTest::addColumn<QStringList>("remotes"); // the voters whose score changes
    QTest::addColumn<QString>("score");   // to this

    const QList<QPair<QByteArray, QByteArray>> forms{{"\n", "&#10;"}, {"\r\n", "&#13;&#10;"}};
    // "Straße" and "STRASSE" are one answer, shown in one row.
    const QStringList strasse{"#0000000C", "#0000000D"};
    const QList<QPair<QStringList, QStringList>> answers{
        {{"STRAßE", "Straße"}, strasse}, {{"GROß", "groß"}, {"#0000000E"}}, {{"ﬁLE", "ﬁle"}, {"#0000000F"}},
        {{"LINE ONE", "line one"}, {"#00000010"}}, {{"TAB FIRST", "Tab first"}, {"#00000011"}},
        {{"CARRIAGE", "carriage"}, {"#00000012"}}, {{"I\u0307STANBUL", "\u0130stanbul"}, {"#00000013"}}};
    for (const auto &form : forms) {
        const QString name = form.first == "\n" ? QStringLiteral("LF") : QStringLiteral("CRLF");
        for (const auto &a : answers) {
            const QString row = a.first.at(0);
            const QString tag = name + QLatin1Char(' ') + row;
            QTest::newRow(qPrintable(tag + " tick")) << form.first << form.second << "tick" << row << QString()
                                                     << a.second << "1.50";
            QTest::newRow(qPrintable(tag + " typed")) << form.first << form.second << "typed" << row << a.first.at(1)
                                                      << a.second << "1.50";
            QTest::newRow(qPrintable(tag + " points")) << form.first << form.second << "points" << row
                                                       << QString() << a.second << "2.25";
        }
        QTest::newRow(qPrintable(name + " STRASSE typed")) << form.first << form.second << "typed" << "STRAßE"
                                                           << "STRASSE" << strasse << "1.50";
    }
}

void TestReviewAnswerKeys::everyEditReachesTheScores()
{
    QFETCH(QByteArray, nl);
    QFETCH(QByteArray, br);
    QFETCH(QString, edit);
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QStringList, remotes);
    QFETCH(QString, score);

    Course course(shortAnswerRecord(nl, br));
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    const SessionReviewModel::Question question = model.question();
    const QString key = rowKeyOf(question, row);
    QVERIFY2(!key.isEmpty(), qPrintable(row));
    QStringList rowKeys;
    QStringList ticked;
    for (const SessionReviewModel::ResponseRow &r : question.rows) {
        rowKeys << r.key;
        if (r.correct)
            ticked << r.key;
    }
    QCOMPARE(ticked.size(), 1); // PARIS

    SessionReviewModel::EditResult result = SessionReviewModel::EditResult::Invalid;
    if (edit == QLatin1String("tick")) {
        result = model.storeCorrectAnswers(model.answersFromTicks(ticked + QStringList(key), rowKeys));
    } else if (edit == QLatin1String("typed")) {
        // As the field takes it: the answers shown, then one more typed.
        const QString text = model.normalizeTyped(question.answerText + QLatin1Char(',') + typed);
        QVERIFY(SessionReviewModel::namesRow(text.split(QLatin1Char(',')), key));
        result = model.storeCorrectAnswers(SessionReviewModel::typedAnswers(text));
    } else {
        result = model.storePoints(key, QLocale().toString(2.25));
    }
    QCOMPARE(result, SessionReviewModel::EditResult::Stored);
    QVERIFY(model.refusal().isEmpty());

    // The review shows it ...
    for (const SessionReviewModel::ResponseRow &r : model.question().rows) {
        if (r.key == key) {
            QCOMPARE(r.pointsText, score);
            QCOMPARE(r.correct, edit != QLatin1String("points"));
        }
    }
    // ... and the gradebook, from the file: those voters alone changed.
    Scores expected = kBefore;
    for (const QString &remote : remotes)
        expected[remote] = score;
    QCOMPARE(gradebook(course.path), expected);
}

void TestReviewAnswerKeys::correctAnswerOfAnEarlierVersionKeepsItsScores()
{
    // An earlier review stored the capitals of "straße" and gave its points
    // to the "strasse" row only.
    QByteArray bytes = shortAnswerRecord("\n", "&#10;");
    bytes.replace("cans=\"Paris\"", "cans=\"PARIS|STRASSE\"");
    bytes.replace("respLS=\"strasse\" respCP=\"1,0.50\"", "respLS=\"strasse\" respCP=\"1,1.50\"");
    Course course(bytes);
    Scores before = kBefore;
    before["#0000000D"] = "1.50";
    QCOMPARE(gradebook(course.path), before);

    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    const SessionReviewModel::Question question = model.question();
    QStringList ticked;
    QStringList rowKeys;
    for (const SessionReviewModel::ResponseRow &r : question.rows) {
        rowKeys << r.key;
        if (r.correct)
            ticked << r.text;
    }
    // What scores as correct is what is ticked: "STRASSE" is the answer of
    // the row "STRAßE" too.
    QCOMPARE(ticked, QStringList({"PARIS", "STRAßE"}));

    // Storing the ticks as shown changes no one's points: the record reads
    // as the earlier version scored it ...
    QStringList keys;
    for (const SessionReviewModel::ResponseRow &r : question.rows) {
        if (r.correct)
            keys << r.key;
    }
    QCOMPARE(model.storeCorrectAnswers(model.answersFromTicks(keys, rowKeys)), SessionReviewModel::EditResult::Stored);
    QCOMPARE(gradebook(course.path), before);
    // ... and points given to the row reach every voter of the answer.
    QCOMPARE(model.storePoints(rowKeyOf(model.question(), "STRAßE"), "1.5"), SessionReviewModel::EditResult::Stored);
    before["#0000000C"] = "1.50";
    QCOMPARE(gradebook(course.path), before);
}

void TestReviewAnswerKeys::rowsOfTheShortAnswerCutTakePoints_data()
{
    QTest::addColumn<QByteArray>("nl");
    QTest::addColumn<QByteArray>("br");
    QTest::newRow("LF") << QByteArray("\n") << QByteArray("&#10;");
    QTest::newRow("CRLF") << QByteArray("\r\n") << QByteArray("&#13;&#10;");
}

void TestReviewAnswerKeys::rowsOfTheShortAnswerCutTakePoints()
{
    QFETCH(QByteArray, nl);
    QFETCH(QByteArray, br);
    // Cut to 9 characters, "Line one" and its line break (CRLF too: one
    // line break is one character).
    QByteArray bytes = "<ssn ssnn=\"Cut\" perf=\"-1\" part=\"0\" minrep=\"0\">" + nl
                       + " <p qn=\"Text\" idx=\"1\" qType=\"AN\" isDel=\"N\" cans=\"\" anspt=\"1\" anypt=\"0.5\">" + nl
                       + "  <respLs>" + nl
                       + "   <respR respLS=\"line one" + br + "line two\" respCP=\"1,0.50\" respS=\"x\"/>" + nl
                       + "   <respR respLS=\"line one" + br + "other\" respCP=\"1,0.50\" respS=\"y\"/>" + nl
                       + "  </respLs>" + nl
                       + "  <v id=\"#0000000A\" lto=\"\" ans=\"Line one" + br + "line two\" att=\"1\" tm=\"1\"/>" + nl
                       + "  <v id=\"#0000000B\" lto=\"\" ans=\"Line one" + br + "other\" att=\"1\" tm=\"1\"/>" + nl
                       + " </p>" + nl + "</ssn>" + nl;
    Course course(bytes);
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    QCOMPARE(model.storeSignificant(9), SessionReviewModel::EditResult::Stored);
    const SessionReviewModel::Question question = model.question();
    QCOMPARE(question.rows.size(), 1);
    QCOMPARE(question.rows.at(0).text, QString("LINE ONE"));
    QCOMPARE(question.rows.at(0).votes, 2.0);

    QCOMPARE(model.storeCorrectAnswers(model.answersFromTicks({question.rows.at(0).key}, {question.rows.at(0).key})),
             SessionReviewModel::EditResult::Stored);
    QCOMPARE(gradebook(course.path), Scores({{"#0000000A", "1.50"}, {"#0000000B", "1.50"}}));
    QCOMPARE(model.storePoints(question.rows.at(0).key, "3"), SessionReviewModel::EditResult::Stored);
    QCOMPARE(gradebook(course.path), Scores({{"#0000000A", "3.00"}, {"#0000000B", "3.00"}}));
}

namespace {

void addRecordForms()
{
    QTest::addColumn<QByteArray>("nl");
    QTest::addColumn<QByteArray>("encoding");
}

const QList<QPair<QByteArray, QByteArray>> kForms{
    {"\n", "UTF-8"}, {"\r\n", "UTF-8"}, {"\r\n", "ISO-8859-1"}};

QString formName(const QPair<QByteArray, QByteArray> &form)
{
    return QString::fromLatin1(form.first == "\n" ? "LF " : "CRLF ") + QString::fromLatin1(form.second);
}

} // namespace

void TestReviewAnswerKeys::answerHoldingTheListSeparatorIsRefusedUnwritten_data()
{
    addRecordForms();
    QTest::addColumn<QString>("edit"); // "tick" or "typed"
    for (const auto &form : kForms) {
        for (const QString edit : {"tick", "typed"})
            QTest::newRow(qPrintable(formName(form) + QLatin1Char(' ') + edit)) << form.first << form.second << edit;
    }
}

void TestReviewAnswerKeys::answerHoldingTheListSeparatorIsRefusedUnwritten()
{
    QFETCH(QByteArray, nl);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, edit);
    // Stored as "PARIS|A|B", the answer "a|b" would read back as the answers
    // "A" and "B", and the next tick would give the "b" voter its points.
    Course course(recordBytes(shortAnswerBody("Paris",
                                              {{"a|b", "1", "0.50"}, {"b", "1", "0.50"}, {"paris", "1", "3.00"},
                                               {"straße", "1", "0.50"}},
                                              {{"#0000000A", "Paris"}, {"#0000000B", "A|b"}, {"#0000000C", "b"},
                                               {"#0000000D", "Straße"}}),
                              nl, encoding));
    const Scores before{{"#0000000A", "3.00"}, {"#0000000B", "0.50"}, {"#0000000C", "0.50"}, {"#0000000D", "0.50"}};
    QCOMPARE(gradebook(course.path), before);
    const QByteArray bytes = fileBytes(course.record);

    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    QStringList rowKeys;
    for (const SessionReviewModel::ResponseRow &r : model.question().rows)
        rowKeys << r.key;
    const QString separated = rowKeyOf(model.question(), "A|B");
    QCOMPARE(separated, QString("a|b"));

    const SessionReviewModel::EditResult result =
        edit == QLatin1String("tick")
            ? model.storeCorrectAnswers(model.answersFromTicks({"paris", separated}, rowKeys))
            : model.storeCorrectAnswers(SessionReviewModel::typedAnswers(model.normalizeTyped("Paris,a|b")));
    QCOMPARE(result, SessionReviewModel::EditResult::Refused);
    QVERIFY(model.refusal().contains(QStringLiteral("\"A|B\"")));
    QVERIFY(model.refusal().contains(QStringLiteral("\"|\"")));
    QCOMPARE(fileBytes(course.record), bytes);
    QCOMPARE(gradebook(course.path), before);

    // A later tick changes its own voter's score alone ...
    QCOMPARE(model.storeCorrectAnswers(model.answersFromTicks({"paris", "straße"}, rowKeys)),
             SessionReviewModel::EditResult::Stored);
    Scores after = before;
    after["#0000000D"] = "1.50";
    QCOMPARE(gradebook(course.path), after);
    // ... and the row takes points, which the record can hold.
    QCOMPARE(model.storePoints(separated, "2"), SessionReviewModel::EditResult::Stored);
    after["#0000000B"] = "2.00";
    QCOMPARE(gradebook(course.path), after);
}

void TestReviewAnswerKeys::typedAnswersKeepCommas_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("plain") << "PARIS,X" << QStringList({"PARIS", "X"});
    QTest::newRow("quoted comma") << "PARIS,\"X,Y\"" << QStringList({"PARIS", "X,Y"});
    QTest::newRow("blanks around quotes") << " \"X,Y\" ,Z" << QStringList({"X,Y ", "Z"});
    QTest::newRow("doubled quote") << "\"SAY \"\"HI\"\", BOB\",B" << QStringList({"SAY \"HI\", BOB", "B"});
    QTest::newRow("quote inside") << "SAY \"HI\",B" << QStringList({"SAY \"HI\"", "B"});
    QTest::newRow("still open") << "A,\"X,Y" << QStringList({"A", "X,Y"});
    QTest::newRow("empty parts") << ",A,,A," << QStringList({"A"});
    QTest::newRow("tab kept") << "\tA\t,B" << QStringList({"\tA\t", "B"});
}

void TestReviewAnswerKeys::typedAnswersKeepCommas()
{
    QFETCH(QString, text);
    QFETCH(QStringList, answers);
    QCOMPARE(SessionReviewModel::typedAnswers(text), answers);
    // What the field shows for them gives them back whole.
    QCOMPARE(SessionReviewModel::typedAnswers(SessionReviewModel::typedText(answers)), answers);
}

void TestReviewAnswerKeys::answerHoldingACommaSurvivesTyping_data()
{
    addRecordForms();
    QTest::addColumn<QString>("type");
    for (const auto &form : kForms) {
        for (const QString type : {"AN", "LA"})
            QTest::newRow(qPrintable(formName(form) + QLatin1Char(' ') + type)) << form.first << form.second << type;
    }
}

void TestReviewAnswerKeys::answerHoldingACommaSurvivesTyping()
{
    QFETCH(QByteArray, nl);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, type);
    QString body = shortAnswerBody("Paris",
                                   {{"paris", "1", "1.50"}, {"x,y", "1", "0.50"}, {"groß", "1", "0.50"},
                                    {"\"quoted\"", "1", "0.50"}},
                                   {{"#0000000A", "Paris"}, {"#0000000B", "x,y"}, {"#0000000C", "Groß"},
                                    {"#0000000D", "\"Quoted\""}});
    body.replace("\"quoted\"", "&quot;quoted&quot;").replace("\"Quoted\"", "&quot;Quoted&quot;");
    body.replace("qType=\"AN\"", "qType=\"" + type + "\"");
    Course course(recordBytes(body, nl, encoding));
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    QStringList rowKeys;
    for (const SessionReviewModel::ResponseRow &r : model.question().rows)
        rowKeys << r.key;

    // Ticked, "x,y" is a correct answer ...
    QCOMPARE(model.storeCorrectAnswers(model.answersFromTicks({"paris", "x,y"}, rowKeys)),
             SessionReviewModel::EditResult::Stored);
    Scores expected{{"#0000000A", "1.50"}, {"#0000000B", "1.50"}, {"#0000000C", "0.50"}, {"#0000000D", "0.50"}};
    QCOMPARE(gradebook(course.path), expected);
    // ... which the field shows whole, and a typed answer added keeps it.
    const QString shown = model.question().answerText;
    QVERIFY2(shown.contains(QStringLiteral("\"X,Y\"")) || shown.contains(QStringLiteral("\"x,y\"")), qPrintable(shown));
    QCOMPARE(model.storeCorrectAnswers(SessionReviewModel::typedAnswers(model.normalizeTyped(shown + ",groß"))),
             SessionReviewModel::EditResult::Stored);
    expected["#0000000C"] = "1.50";
    QCOMPARE(gradebook(course.path), expected);
    // Typed, an answer in quotes marks its row; one that begins with a quote
    // is quoted in its turn and stays whole.
    QCOMPARE(model.storeCorrectAnswers(SessionReviewModel::typedAnswers(
                 model.normalizeTyped(model.question().answerText + ",\"\"\"quoted\"\"\""))),
             SessionReviewModel::EditResult::Stored);
    expected["#0000000D"] = "1.50";
    QCOMPARE(gradebook(course.path), expected);
    QCOMPARE(SessionReviewModel::typedAnswers(model.question().answerText).size(), 4);
    QCOMPARE(model.storeCorrectAnswers(SessionReviewModel::typedAnswers(model.question().answerText)),
             SessionReviewModel::EditResult::Stored);
    QCOMPARE(gradebook(course.path), expected);
}

void TestReviewAnswerKeys::cutAndKeyNameTheSameAnswerForEveryCharacter()
{
    // Cut the answer or its lower case, as a response row names it: the same
    // answer, for every character, the letters whose lower case is longer
    // ("İ") among them. (A key may be longer still: "ß" folds to "ss", so
    // keys themselves are never cut.)
    const auto lower = [](const QString &text) {
        return text.normalized(QString::NormalizationForm_C).trimmed().toLower();
    };
    int checked = 0;
    for (uint c = 1; c <= 0x10FFFF; ++c) {
        if (QChar::isSurrogate(c)
            || (QChar::toLower(c) == c && QChar::toUpper(c) == c && QChar::category(c) != QChar::Letter_Uppercase))
            continue;
        const QString one = QString::fromUcs4(&c, 1);
        const QString answer = one + QStringLiteral("x") + one + QStringLiteral("\u0301y");
        for (int n = 1; n <= 4; ++n) {
            const QString cut = SessionRecord::answerKey(SessionRecord::cutAnswer(answer, n));
            if (cut != SessionRecord::answerKey(SessionRecord::cutAnswer(lower(answer), n)))
                QFAIL(qPrintable(QStringLiteral("U+%1 cut to %2").arg(c, 4, 16, QLatin1Char('0')).arg(n)));
        }
        ++checked;
    }
    QVERIFY(checked > 2000);
    QCOMPARE(SessionRecord::cutAnswer(QStringLiteral("\t\u0130stanbul\r"), 3), QStringLiteral("\u0130st"));
    QCOMPARE(SessionRecord::answerKey(QStringLiteral("\u0130st")), QStringLiteral("i\u0307st"));
    QCOMPARE(SessionRecord::cutAnswer(QStringLiteral("i\u0307stanbul"), 1), QStringLiteral("i\u0307"));
}

void TestReviewAnswerKeys::shortAnswerCutKeepsEveryVoterInTheRowShown_data()
{
    addRecordForms();
    QTest::addColumn<int>("n");
    for (const auto &form : kForms) {
        for (int n : {1, 3, 5, 16})
            QTest::newRow(qPrintable(formName(form) + QStringLiteral(" to %1").arg(n))) << form.first << form.second << n;
    }
}

void TestReviewAnswerKeys::shortAnswerCutKeepsEveryVoterInTheRowShown()
{
    QFETCH(QByteArray, nl);
    QFETCH(QByteArray, encoding);
    QFETCH(int, n);
    const QString capitalI = QStringLiteral("\u0130");
    const QString dottedI = QStringLiteral("i\u0307");
    Course course(recordBytes(
        shortAnswerBody(capitalI + "stanbul",
                        {{dottedI + "stanbul", "2", "1.50"}, {"istanbul", "1", "0.50"}, {"straße", "1", "0.50"},
                         {"strasse", "1", "0.50"}, {"\uFB01le", "1", "0.50"}, {dottedI + "zmir", "1", "0.50"}},
                        {{"#0000000A", capitalI + "stanbul"}, {"#0000000B", capitalI + "STANBUL"},
                         {"#0000000C", "Istanbul"}, {"#0000000D", "Straße"}, {"#0000000E", "STRASSE"},
                         {"#0000000F", "\uFB01le"}, {"#00000010", "&#9;" + capitalI + "zmir&#13;"}}),
        nl, encoding));
    const Scores before{{"#0000000A", "1.50"}, {"#0000000B", "1.50"}, {"#0000000C", "0.50"}, {"#0000000D", "0.50"},
                        {"#0000000E", "0.50"}, {"#0000000F", "0.50"}, {"#00000010", "0.50"}};
    QCOMPARE(gradebook(course.path), before);

    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    QCOMPARE(model.storeSignificant(n), SessionReviewModel::EditResult::Stored);

    // Every voter is in a row the review shows, and scores its points.
    const SessionReviewModel::Question question = model.question();
    double votes = 0;
    for (const SessionReviewModel::ResponseRow &row : question.rows)
        votes += row.votes;
    QCOMPARE(votes, 7.0);
    const QHash<QString, QString> answers = model.session()->getVotingDetailsForQuestion(1);
    const Scores scores = gradebook(course.path);
    QCOMPARE(scores.size(), 7);
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        const SessionReviewModel::ResponseRow *shown = nullptr;
        for (const SessionReviewModel::ResponseRow &row : question.rows) {
            if (SessionRecord::answerKey(row.key) == SessionRecord::answerKey(it.value()))
                shown = &row;
        }
        QVERIFY2(shown, qPrintable(it.value()));
        QCOMPARE(scores.value(it.key()), shown->pointsText);
    }
    // The "İstanbul" voters keep their correct answer, whatever its length.
    QCOMPARE(scores.value("#0000000A"), QString("1.50"));
    QCOMPARE(scores.value("#0000000B"), QString("1.50"));
    QVERIFY(model.question().rows.size() >= 4);
    // Back to 16: every answer whole again, every score as before (a cut
    // that made two answers one gave them one row's points for good).
    if (n >= 3 && n != 16) {
        QCOMPARE(model.storeSignificant(16), SessionReviewModel::EditResult::Stored);
        QCOMPARE(gradebook(course.path), before);
    }
}

QTEST_GUILESS_MAIN(TestReviewAnswerKeys)
#include "tst_reviewanswerkeys.moc"
