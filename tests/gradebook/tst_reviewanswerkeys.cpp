#include "gradebook/gradebookmodel.h"
#include "gradebook/loadsessionsthread.h"
#include "gradebook/sessionreviewmodel.h"
#include "records/clslectures.h"
#include "records/clssession.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Scores = QMap<QString, QString>; // remote -> the gradebook's cell

// A short-answer question whose responses are spelt as students spell
// them: letters whose capitals are longer ("ß", "ﬁ"), a look-alike
// ("STRASSE"), and texts that begin or end with a line break, tab or CR.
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
           + row("carriage&#13;", "Carriage&#13;", "1,0.50")
           + "  </respLs>" + nl
           + vote("0000000A", "Paris", "1.50") + vote("0000000B", "PARIS", "1.50")
           + vote("0000000C", "Straße", "0.50") + vote("0000000D", "STRASSE", "0.50")
           + vote("0000000E", "groß", "0.50") + vote("0000000F", "ﬁle", "0.50")
           + vote("00000010", "Line one" + br, "0.50") + vote("00000011", "&#9;Tab first", "0.50")
           + vote("00000012", "Carriage&#13;", "0.50")
           + " </p>" + nl + "</ssn>" + nl;
}

const Scores kBefore{{"#0000000A", "1.50"}, {"#0000000B", "1.50"}, {"#0000000C", "0.50"},
                     {"#0000000D", "0.50"}, {"#0000000E", "0.50"}, {"#0000000F", "0.50"},
                     {"#00000010", "0.50"}, {"#00000011", "0.50"}, {"#00000012", "0.50"}};

struct Course
{
    QTemporaryDir dir;
    QString path;
    QString record;
    explicit Course(const QByteArray &bytes)
    {
        path = dir.filePath(QStringLiteral("Words (1)"));
        QDir().mkpath(path + QStringLiteral("/SessionData"));
        record = path + QStringLiteral("/SessionData/L2603011000.xml");
        QFile file(record);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
};

// What the gradebook shows for each remote, read afresh from the course's
// files: the last cell of its row is the session's.
Scores gradebook(const QString &coursePath)
{
    GradebookModel model;
    model.prepare(coursePath, 1);
    LoadSessionsThread loader(model.pendingLectures(), nullptr);
    bool finished = false;
    QObject::connect(&loader, &QThread::finished, &loader, [&finished] { finished = true; }, Qt::QueuedConnection);
    loader.start();
    if (!QTest::qWaitFor([&finished] { return finished; }, 10000) || !loader.completed())
        return {};
    model.commit();
    Scores scores;
    for (const GradebookModel::Row &row : model.rows()) {
        if (row.kind == GradebookModel::UnregisteredRow)
            scores.insert(row.cells.value(0), row.cells.last());
    }
    return scores;
}

QString rowKeyOf(const SessionReviewModel::Question &question, const QString &shown)
{
    for (const SessionReviewModel::ResponseRow &row : question.rows) {
        if (row.text == shown)
            return row.key;
    }
    return QString();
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
    QCOMPARE(shown, QStringList({"CARRIAGE", "GROß", "LINE ONE", "PARIS", "STRASSE", "STRAßE", "TAB FIRST", "ﬁLE"}));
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
    QTest::addColumn<QString>("remote");  // the voter whose score changes
    QTest::addColumn<QString>("score");   // to this

    const QList<QPair<QByteArray, QByteArray>> forms{{"\n", "&#10;"}, {"\r\n", "&#13;&#10;"}};
    const QList<QStringList> answers{
        {"STRAßE", "Straße", "#0000000C"}, {"GROß", "groß", "#0000000E"}, {"ﬁLE", "ﬁle", "#0000000F"},
        {"LINE ONE", "line one", "#00000010"}, {"TAB FIRST", "Tab first", "#00000011"},
        {"CARRIAGE", "carriage", "#00000012"}, {"STRASSE", "strasse", "#0000000D"}};
    for (const auto &form : forms) {
        const QString name = form.first == "\n" ? QStringLiteral("LF") : QStringLiteral("CRLF");
        for (const QStringList &a : answers) {
            const QString tag = name + QLatin1Char(' ') + a.at(0);
            QTest::newRow(qPrintable(tag + " tick")) << form.first << form.second << "tick" << a.at(0) << QString()
                                                     << a.at(2) << "1.50";
            QTest::newRow(qPrintable(tag + " typed")) << form.first << form.second << "typed" << a.at(0) << a.at(1)
                                                      << a.at(2) << "1.50";
            QTest::newRow(qPrintable(tag + " points")) << form.first << form.second << "points" << a.at(0)
                                                       << QString() << a.at(2) << "2.25";
        }
    }
}

void TestReviewAnswerKeys::everyEditReachesTheScores()
{
    QFETCH(QByteArray, nl);
    QFETCH(QByteArray, br);
    QFETCH(QString, edit);
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QString, remote);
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
    // ... and the gradebook, from the file: that voter alone changed.
    Scores expected = kBefore;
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
    // What scores as correct is what is ticked.
    QCOMPARE(ticked, QStringList({"PARIS", "STRASSE"}));

    // Ticking "straße" now reaches it, and leaves the earlier tick.
    QStringList keys;
    for (const SessionReviewModel::ResponseRow &r : question.rows) {
        if (r.correct || r.text == QStringLiteral("STRAßE"))
            keys << r.key;
    }
    QCOMPARE(model.storeCorrectAnswers(model.answersFromTicks(keys, rowKeys)), SessionReviewModel::EditResult::Stored);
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
    // Cut to 9 characters, "Line one" and its line break (CRLF: and its CR).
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
    QCOMPARE(model.storeSignificant(br.size() > 5 ? 10 : 9), SessionReviewModel::EditResult::Stored);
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

QTEST_GUILESS_MAIN(TestReviewAnswerKeys)
#include "tst_reviewanswerkeys.moc"
