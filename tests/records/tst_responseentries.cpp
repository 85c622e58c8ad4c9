#include "records/clssession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <cstring>
#include <memory>

// The points a choice question's response entries give, whatever the letter
// case of their attributes and whatever order the DOM writes them back in.
//
// A record's attributes come back from an edit in the DOM's hash order, which
// QT_HASH_SEED chooses per process; so each case runs in child processes of
// this program under several seeds, and every child must print the same.
namespace {

const char *const childFlag = "--edit-and-score";

// Two remotes answer A and B; B is correct. The entries are resp_A to resp_C
// when upper, else resp_a to resp_c.
QByteArray record(bool upper)
{
    const auto name = [upper](char letter) {
        return QStringLiteral("resp_") + QChar(upper ? letter - 'a' + 'A' : letter);
    };
    return QStringLiteral("<ssn part=\"1\" perf=\"-1\" minrep=\"1\">\n"
                          " <p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"1\" anypt=\"0.5\" %1=\"1,0.50\" "
                          "%2=\"1,1.50\" %3=\"0,0.50\">\n"
                          "  <v id=\"#0000000A\" ans=\"A\"/>\n"
                          "  <v id=\"#0000000B\" ans=\"B\"/>\n"
                          " </p>\n"
                          "</ssn>\n")
        .arg(name('a'), name('b'), name('c'))
        .toUtf8();
}

// The child: edits the record at path as the review window does and prints
// the figures after each edit, in the C form.
int editAndScore(const QString &path)
{
    QTextStream out(stdout);
    clsSession session(1, path, QFileInfo(path).absolutePath(), QFileInfo(path).fileName());
    const auto print = [&](const char *step) {
        out << step;
        for (const char *remote : {"#0000000A", "#0000000B"})
            out << ' ' << QString::number(session.getParticipant_Score(QString::fromLatin1(remote)), 'f', 2);
        out << ' ' << QString::number(session.getPointsPossible(), 'f', 2) << '\n';
    };
    print("read");
    if (!session.setCorrectAnswer(1, {{QStringLiteral("A"), -1}}))
        return 2;
    print("correct-A");
    if (!session.setResponsePoints(1, QStringLiteral("b"), 0.25))
        return 2;
    print("points-B");
    if (!session.setCorrectAnswer(1, {{QStringLiteral("B"), -1}}))
        return 2;
    print("correct-B");
    if (!session.setSessionScoring(2, 0.5, QStringLiteral("at least one question"), 1, 0))
        return 2;
    print("scoring");
    return 0;
}

} // namespace

class TestResponseEntries : public QObject
{
    Q_OBJECT
private slots:
    void sameFiguresUnderEveryHashSeed_data();
    void sameFiguresUnderEveryHashSeed();
    void twoSpellingsOfOneEntry_data();
    void twoSpellingsOfOneEntry();

private:
    QString run(const QByteArray &bytes, int seed);
};

QString TestResponseEntries::run(const QByteArray &bytes, int seed)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return QStringLiteral("<no folder>");
    const QString path = dir.filePath(QStringLiteral("L2601011000.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QStringLiteral("<not written>");
    file.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_HASH_SEED"), QString::number(seed));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(childFlag), path});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return QStringLiteral("<child failed: %1>").arg(QString::fromUtf8(child.readAllStandardError()));
    return QString::fromUtf8(child.readAllStandardOutput());
}

void TestResponseEntries::sameFiguresUnderEveryHashSeed_data()
{
    QTest::addColumn<bool>("upper");
    QTest::newRow("resp_a") << false;
    QTest::newRow("resp_A") << true;
}

void TestResponseEntries::sameFiguresUnderEveryHashSeed()
{
    QFETCH(bool, upper);
    // A and B are each worth 1.50 when correct, 0.50 when not; "points-B"
    // sets the wrong B to 0.25 and "correct-B" makes it correct again
    // (anspt 1 + anypt 0.5); the scoring edit gives 2 + 0.5 and 0.5.
    // Participation 1 on top of each.
    const QString expected = QStringLiteral("read 1.50 2.50 2.50\n"
                                            "correct-A 2.50 1.50 2.50\n"
                                            "points-B 2.50 1.25 2.50\n"
                                            "correct-B 1.50 2.50 2.50\n"
                                            "scoring 1.50 3.50 3.50\n");
    for (int seed : {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144}) {
        const QString figures = run(record(upper), seed);
        QVERIFY2(figures == expected, qPrintable(QStringLiteral("QT_HASH_SEED=%1:\n%2").arg(seed).arg(figures)));
    }
}

void TestResponseEntries::twoSpellingsOfOneEntry_data()
{
    // A record that an earlier version left with two spellings of one entry,
    // written in either order; the answer of remote #A, its points as read,
    // the entry an edit of its points to 1.25 leaves. The lower-case
    // spelling, which that version's edit wrote, counts; without one, the
    // first spelling in name order. The edit keeps that entry's points and
    // the votes of both.
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<double>("read");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("resp_A, resp_a") << QByteArray("resp_A=\"1,0.50\" resp_a=\"0,1.50\"") << QByteArray("A") << 1.5
                                    << QByteArray("resp_a=\"1,1.25\"");
    QTest::newRow("resp_a, resp_A") << QByteArray("resp_a=\"0,1.50\" resp_A=\"1,0.50\"") << QByteArray("A") << 1.5
                                    << QByteArray("resp_a=\"1,1.25\"");
    QTest::newRow("resp_aB, resp_Ab") << QByteArray("resp_aB=\"2,1.50\" resp_Ab=\"1,0.50\"") << QByteArray("AB") << 0.5
                                      << QByteArray("resp_Ab=\"3,1.25\"");
    QTest::newRow("resp_Ab, resp_aB") << QByteArray("resp_Ab=\"1,0.50\" resp_aB=\"2,1.50\"") << QByteArray("ab") << 0.5
                                      << QByteArray("resp_Ab=\"3,1.25\"");
}

void TestResponseEntries::twoSpellingsOfOneEntry()
{
    QFETCH(QByteArray, attributes);
    QFETCH(QByteArray, answer);
    QFETCH(double, read);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("L2601011000.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<ssn part=\"0\" minrep=\"0\"><p idx=\"1\" qType=\"MC\" cans=\"A\" anspt=\"1\" anypt=\"0.5\" " + attributes
               + "><v id=\"#A\" ans=\"" + answer + "\"/></p></ssn>");
    file.close();
    clsSession session(1, path, dir.path(), QStringLiteral("L2601011000.xml"));
    QCOMPARE(session.getParticipant_Score(QStringLiteral("#A")), read);
    // An edit leaves one entry, with the votes of both.
    QVERIFY(session.setResponsePoints(1, QString::fromLatin1(answer).toLower(), 1.25));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    file.close();
    QCOMPARE(after.count("resp_"), 1);
    QVERIFY2(after.contains(written), after.constData());
    QCOMPARE(session.getParticipant_Score(QStringLiteral("#A")), 1.25);
    // The response table lists that entry with both counts.
    const QString entry = QString::fromLatin1(written).section(QLatin1Char('='), 0, 0).mid(5);
    const double votes = QString::fromLatin1(written).section(QLatin1Char('"'), 1, 1).section(QLatin1Char(','), 0, 0).toDouble();
    QCOMPARE(session.getResponses(1).value(entry).value(clsSession::responses_VoteCount), votes);
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], childFlag) == 0) {
        QCoreApplication app(argc, argv);
        return editAndScore(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestResponseEntries test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_responseentries.moc"
