#include "records/clssession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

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

} // namespace

class TestClsSession : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void questionsOfARecord();
    void absentQuestionGivesTheDefaults();
    void responsesAndVotersOfARecord();
    void imagePathsFollowTheRecordName();
    void unreadableFilesLoadNothing_data();
    void unreadableFilesLoadNothing();
    void normalizeClicker_data();
    void normalizeClicker();
    void voteLabel_data();
    void voteLabel();

private:
    QString write(const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestClsSession::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Chem/SessionData")));
}

QString TestClsSession::write(const QByteArray &bytes)
{
    const QString path = m_dir->filePath(QStringLiteral("Chem/SessionData/L2601011000.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void TestClsSession::questionsOfARecord()
{
    clsSession session(0, write(kRecord), m_dir->filePath("Chem"), QStringLiteral("L2601011000.xml"));
    QVERIFY2(session.isLoaded(), qPrintable(session.loadError()));
    QCOMPARE(session.questionCount(), 2);

    QStringList params;
    QStringList correct;
    QVERIFY(session.getAllParamsPerQ(1, params, correct));
    QCOMPARE(params, (QStringList{"N", "1", "", "Question 1", "", "10:01:00", "10:00:00", "16", "N", "N", "MC", ""}));
    // Both correct answers of a multiple-choice question survive.
    QCOMPARE(correct, (QStringList{"A", "C"}));

    QVERIFY(session.getAllParamsPerQ(2, params, correct));
    QCOMPARE(params, (QStringList{"", "1", "", "Question 2", "", "10:03:00", "10:02:00", "3", "Y", "Y", "nu", ""}));
    QCOMPARE(correct, (QStringList{"4", "2"}));
}

void TestClsSession::absentQuestionGivesTheDefaults()
{
    clsSession session(0, write(kRecord), m_dir->filePath("Chem"), QStringLiteral("L2601011000.xml"));
    QStringList params{"stale"};
    QStringList correct{"stale"};
    QVERIFY(session.getAllParamsPerQ(7, params, correct));
    QCOMPARE(params, (QStringList{"N", "", "", "", "", "", "", "", "N", "N", "MC", ""}));
    QVERIFY(correct.isEmpty());
}

void TestClsSession::responsesAndVotersOfARecord()
{
    clsSession session(0, write(kRecord), m_dir->filePath("Chem"), QStringLiteral("L2601011000.xml"));
    const auto choice = session.responseTable.value(1);
    QCOMPARE(choice.keys().size(), 3);
    QCOMPARE(choice.value("b").value(clsSession::responses_VoteCount), QStringLiteral("2"));
    QCOMPARE(choice.value("b").value(clsSession::responses_Percentage), QStringLiteral("66.6667"));
    QCOMPARE(choice.value("c").value(clsSession::responses_Percentage), QStringLiteral("0.00"));
    const auto numeric = session.responseTable.value(2);
    QCOMPARE(numeric.value("7").value(clsSession::responses_VoteCount), QStringLiteral("3"));
    QCOMPARE(numeric.value("7").value(clsSession::responses_Points), QStringLiteral("0"));

    const QMap<QString, QStringList> voters = session.votesByQuestion.value(1);
    QCOMPARE(voters.keys(), (QList<QString>{"#0000000A", "#0000001B"}));
    QCOMPARE(voters.value("#0000000A"),
             (QStringList{"B", "A", "#0000000A", "0.50", "4.25", "2", "1.00", "", "4.5"}));
    QCOMPARE(voters.value("#0000001B").value(clsSession::VoterClickerId), QStringLiteral("1B"));
    QCOMPARE(session.getLoanClicker(), (QHash<QString, QString>{{"1B", "Doe, Ann"}}));
}

void TestClsSession::imagePathsFollowTheRecordName()
{
    clsSession session(0, write(kRecord), m_dir->filePath("Chem"), QStringLiteral("L2601011000.xml"));
    QCOMPARE(session.questionTable.value(2).value(clsSession::question_chartImage).value(0),
             m_dir->filePath("Chem/Images/L2601011000_C2.jpg"));
    QCOMPARE(session.questionTable.value(2).value(clsSession::question_desktopImage).value(0),
             m_dir->filePath("Chem/Images/L2601011000_Q2.jpg"));
}

void TestClsSession::unreadableFilesLoadNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("truncated") << QByteArray(kRecord).left(300) << true;
    QTest::newRow("other root") << QByteArray("<AppSettings/>") << true;
}

void TestClsSession::unreadableFilesLoadNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, create);
    const QString path = create ? write(bytes) : m_dir->filePath("Chem/SessionData/L2601011000.xml");
    clsSession session(3, path, m_dir->filePath("Chem"), QStringLiteral("L2601011000.xml"));
    QVERIFY(!session.isLoaded());
    QVERIFY(!session.loadError().isEmpty());
    QCOMPARE(session.questionCount(), 0);
    QVERIFY(session.getLoanClicker().isEmpty());
    QCOMPARE(session.getSessionDisplayName(), QStringLiteral("Session 3"));
}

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

QTEST_GUILESS_MAIN(TestClsSession)
#include "tst_clssession.moc"
