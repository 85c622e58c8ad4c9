#include "gradebook/sessionreviewmodel.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "records/sessionrecord.h"
#include "reviewrecordfixture.h"

#include <QLocale>
#include <QtTest>

namespace {

using namespace reviewfixture;

const QList<QPair<QByteArray, QString>> kLineEnds{{"\n", QStringLiteral("LF")}, {"\r\n", QStringLiteral("CRLF")}};

const QString kComposed = QStringLiteral("Caf\u00e9");
const QString kDecomposed = QStringLiteral("Cafe\u0301");

} // namespace

// Answers are one answer under full case folding ("STRASSE" is "Straße",
// "ΛΌΓΟΣ" is "λόγος", "µ" is "μ"), and a record of an earlier version
// scores as that version scored it: a vote takes the row of its own text.
class TestReviewCaseFolding : public QObject
{
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale::c()); }
    void keysFoldCaseFully_data();
    void keysFoldCaseFully();
    void earlierRecordScoresAsItDid_data();
    void earlierRecordScoresAsItDid();
    void earlierCorrectAnswerInCapitalsStaysCorrect_data();
    void earlierCorrectAnswerInCapitalsStaysCorrect();
    void answerTypedInCapitalsReachesItsVoters_data();
    void answerTypedInCapitalsReachesItsVoters();
};

void TestReviewCaseFolding::keysFoldCaseFully_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("sharp s") << "Straße" << "STRASSE" << true;
    QTest::newRow("capital sharp s") << QStringLiteral("STRA\u1e9eE") << "strasse" << true;
    QTest::newRow("final sigma") << "λόγος" << "ΛΌΓΟΣ" << true;
    QTest::newRow("micro sign") << QStringLiteral("5 \u00b5m") << QStringLiteral("5 \u03bcM") << true;
    QTest::newRow("ligature") << "ﬁle" << "FILE" << true;
    QTest::newRow("dotted capital I") << QStringLiteral("\u0130stanbul") << QStringLiteral("i\u0307stanbul") << true;
    QTest::newRow("composed and decomposed") << kComposed << kDecomposed.toUpper() << true;
    QTest::newRow("dotless i is its own letter") << "ılık" << "ILIK" << false;
    QTest::newRow("accent kept") << "Café" << "Cafe" << false;
}

void TestReviewCaseFolding::keysFoldCaseFully()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(SessionRecord::answerKey(a) == SessionRecord::answerKey(b), same);
    QCOMPARE(clsSession::answersMatch(a, b), same);
    // The review's capitals name the answer they stand for.
    QCOMPARE(SessionRecord::answerKey(SessionRecord::answerShown(a)), SessionRecord::answerKey(a));
}

void TestReviewCaseFolding::earlierRecordScoresAsItDid_data()
{
    QTest::addColumn<QByteArray>("nl");
    for (const auto &end : kLineEnds)
        QTest::newRow(qPrintable(end.second)) << end.first;
}

// An earlier version kept "Café" typed composed and decomposed in two rows,
// and scored each vote by the row of its own text; one key for both took
// the first row's points for every vote.
void TestReviewCaseFolding::earlierRecordScoresAsItDid()
{
    QFETCH(QByteArray, nl);
    Course course(recordBytes(shortAnswerBody(kComposed,
                                              {{kDecomposed.toLower(), "1", "0.50"},
                                               {kComposed.toLower(), "2", "1.50"},
                                               {"straße", "1", "0.50"},
                                               {"strasse", "1", "1.50"}},
                                              {{"#0000000A", kComposed}, {"#0000000B", kDecomposed},
                                               {"#0000000C", kComposed.toUpper()}, {"#0000000D", "Straße"},
                                               {"#0000000E", "STRASSE"}}),
                              nl, "UTF-8"));
    const Scores earlier{{"#0000000A", "1.50"}, {"#0000000B", "0.50"}, {"#0000000C", "1.50"},
                         {"#0000000D", "0.50"}, {"#0000000E", "1.50"}};
    QCOMPARE(gradebook(course.path), earlier);

    // The review shows what each voter earns, and opening it changes nothing.
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    clsSession *session = lectures.sessionList.first();
    QCOMPARE(session->pointsOfAnswer(1, kComposed), 1.5);
    QCOMPARE(session->pointsOfAnswer(1, kDecomposed), 0.5);
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    QCOMPARE(gradebook(course.path), earlier);
}

void TestReviewCaseFolding::earlierCorrectAnswerInCapitalsStaysCorrect_data()
{
    QTest::addColumn<QByteArray>("nl");
    QTest::addColumn<QString>("correct"); // "cans" as an earlier version stored it
    QTest::addColumn<QString>("answer");  // its voters' answer
    for (const auto &end : kLineEnds) {
        QTest::newRow(qPrintable(end.second + " final sigma")) << end.first << "ΛΌΓΟΣ" << "λόγος";
        QTest::newRow(qPrintable(end.second + " micro sign")) << end.first << QStringLiteral("5 \u00b5M") << QStringLiteral("5 \u03bcm");
    }
}

// Earlier versions compared a vote with the correct answer without regard
// to case, folding "Σ" and "ς" alike; lower case does not.
void TestReviewCaseFolding::earlierCorrectAnswerInCapitalsStaysCorrect()
{
    QFETCH(QByteArray, nl);
    QFETCH(QString, correct);
    QFETCH(QString, answer);
    Course course(recordBytes(shortAnswerBody(correct, {{answer, "2", "1.50"}, {"μῦθος", "1", "0.50"}},
                                              {{"#0000000A", answer}, {"#0000000B", answer.toUpper()},
                                               {"#0000000C", "μῦθος"}}),
                              nl, "UTF-8"));
    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    clsSession *session = lectures.sessionList.first();
    QVERIFY(session->getIsCorrectResponse(1, answer));
    const QHash<QString, QStringList> figures = session->questionTable.value(1);
    QCOMPARE(figures.value(clsSession::question_correctResponseCount), QStringList("2"));
    QCOMPARE(figures.value(clsSession::question_inCorrectResponseCount), QStringList("1"));

    // The review ticks its row, and a scoring edit keeps its voters' points.
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    QCOMPARE(model.question().rows.size(), 2);
    for (const SessionReviewModel::ResponseRow &row : model.question().rows)
        QCOMPARE(row.correct, row.key == SessionRecord::answerKey(answer) || row.key == answer);
    QVERIFY(session->setSessionScoring(1, 0.5, QStringLiteral("at least one question"), 0, -1));
    QCOMPARE(gradebook(course.path), Scores({{"#0000000A", "1.50"}, {"#0000000B", "1.50"}, {"#0000000C", "0.50"}}));
}

void TestReviewCaseFolding::answerTypedInCapitalsReachesItsVoters_data()
{
    QTest::addColumn<QByteArray>("nl");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("remotes"); // whose score goes to 1.50
    const QStringList strasse{"#0000000B", "#0000000C"};
    const QStringList logos{"#0000000D"};
    for (const auto &end : kLineEnds) {
        QTest::newRow(qPrintable(end.second + " Straße")) << end.first << "Straße" << strasse;
        QTest::newRow(qPrintable(end.second + " STRASSE")) << end.first << "STRASSE" << strasse;
        QTest::newRow(qPrintable(end.second + " λόγος")) << end.first << "λόγος" << logos;
        QTest::newRow(qPrintable(end.second + " ΛΌΓΟΣ")) << end.first << "ΛΌΓΟΣ" << logos;
        QTest::newRow(qPrintable(end.second + " micro sign")) << end.first << QStringLiteral("\u00b5") << QStringList{"#0000000E"};
    }
}

// What she types in the review's field, as the field shows it, gives the
// voters of that answer the correct answer's points, whatever its case.
void TestReviewCaseFolding::answerTypedInCapitalsReachesItsVoters()
{
    QFETCH(QByteArray, nl);
    QFETCH(QString, typed);
    QFETCH(QStringList, remotes);
    Course course(recordBytes(shortAnswerBody("Paris",
                                              {{"paris", "1", "1.50"}, {"straße", "2", "0.50"}, {"λόγος", "1", "0.50"},
                                               {QStringLiteral("\u03bc"), "1", "0.50"}},
                                              {{"#0000000A", "Paris"}, {"#0000000B", "Straße"},
                                               {"#0000000C", "STRAßE"}, {"#0000000D", "λόγος"},
                                               {"#0000000E", QStringLiteral("\u039c")}}),
                              nl, "UTF-8"));
    Scores expected{{"#0000000A", "1.50"}, {"#0000000B", "0.50"}, {"#0000000C", "0.50"},
                    {"#0000000D", "0.50"}, {"#0000000E", "0.50"}};
    QCOMPARE(gradebook(course.path), expected);

    clsLectures lectures(course.path);
    QVERIFY(lectures.loadSessions());
    SessionReviewModel model;
    model.open(&lectures, 0, course.path);
    const QString text = model.normalizeTyped(model.question().answerText + QLatin1Char(',') + typed);
    QCOMPARE(model.storeCorrectAnswers(SessionReviewModel::typedAnswers(text)), SessionReviewModel::EditResult::Stored);
    QVERIFY(model.refusal().isEmpty());
    for (const QString &remote : remotes)
        expected[remote] = QStringLiteral("1.50");
    QCOMPARE(gradebook(course.path), expected);
}

QTEST_GUILESS_MAIN(TestReviewCaseFolding)
#include "tst_reviewcasefolding.moc"
