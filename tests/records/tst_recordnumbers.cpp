#include "records/clssession.h"
#include "records/sessionrecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

// A record's numbers are read by one rule, whatever the interface language
// and the system locale: the same record scores the same on every machine.
// The system locales are tried in child processes of this program, since a
// process takes its locale once, at start.
namespace {

const char *const childFlag = "--score-under-this-locale";

// Numbers as other tools and decimal-comma machines write them: "part" 2,5,
// the cap 1,000 (one point: Ann's 3.00 is capped to 1), "anypt" 0,5, and the
// answers of a numeric question with a decimal comma.
const QByteArray kRecord =
    "<ssn part=\"2,5\" perf=\"1,000\" minrep=\"1\">\n"
    " <p idx=\"1\" qType=\"MC\" cans=\"B\" anspt=\"0,5\" anypt=\"0,5\" resp_a=\"1,0.50\" resp_b=\"1,3.00\">\n"
    "  <v id=\"#0000000A\" lto=\"Ann\" ans=\"B\"/>\n"
    "  <v id=\"#0000000B\" ans=\"A\"/>\n"
    " </p>\n"
    " <p idx=\"2\" qType=\"NU\" sig=\"8\" cans=\"3,14159\" anspt=\"0\" anypt=\"0\">\n"
    "  <respLs><respR respLS=\"3,14159\" respCP=\"1,0.00\" respS=\"3,14159\"/>"
    "<respR respLS=\"3.14\" respCP=\"1,0.00\" respS=\"3.14\"/></respLs>\n"
    "  <v id=\"#0000000A\" ans=\"3,14159\"/>\n"
    "  <v id=\"#0000000B\" ans=\"3.14\"/>\n"
    " </p>\n"
    "</ssn>\n";

// What one process makes of the record under each interface language: the
// figures, then the answers of the numeric question cut to 3 digits.
QStringList scoreEverywhere(const QString &folder)
{
    QStringList lines;
    for (const char *language : {"en_US", "pt_BR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(language)));
        const QString path = folder + QStringLiteral("/Chem/SessionData/L2601011000.xml");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(kRecord) != kRecord.size())
            return {QStringLiteral("cannot write the record")};
        file.close();
        clsSession session(1, path, folder + QStringLiteral("/Chem"), QStringLiteral("L2601011000.xml"));
        lines << QStringLiteral("Ann %1 B %2 participation %3 possible %4")
                     .arg(session.getParticipant_Score("#0000000A"))
                     .arg(session.getParticipant_Score("#0000000B"))
                     .arg(session.getParticipationPoints())
                     .arg(session.getPointsPossible());
        if (!session.setSigCharacters(2, 3))
            return {QStringLiteral("the cut failed: ") + session.editError()};
        lines << QStringList(session.getResponses(2).keys()).join(QLatin1Char(' ')) + QStringLiteral(" correct ")
                     + session.getCorrectAnswer(2).join(QLatin1Char('|'));
    }
    return lines;
}

} // namespace

class TestRecordNumbers : public QObject
{
    Q_OBJECT
private slots:
    void theRule_data();
    void theRule();
    void whatTheProgramWritesReadsAsBefore();
    void aRecordScoresTheSameUnderEveryLocale();
};

void TestRecordNumbers::theRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("number");

    // The C locale's form, as this program writes it.
    QTest::newRow("point") << "2.5" << 2.5 << true;
    QTest::newRow("blanks, sign, exponent") << " -1.5e2 " << -150.0 << true;
    QTest::newRow("lone point of three digits") << "1.000" << 1.0 << true;
    // A lone separator is the decimal point, a comma as much as a point:
    // "1,000" is one, not a thousand.
    QTest::newRow("decimal comma") << "2,5" << 2.5 << true;
    QTest::newRow("decimal comma below one") << "0,5" << 0.5 << true;
    QTest::newRow("lone comma of three digits") << "1,000" << 1.0 << true;
    QTest::newRow("negative decimal comma") << "-0,50" << -0.5 << true;
    // A separator that recurs groups thousands; with both kinds, the last is
    // the decimal point and the other groups.
    QTest::newRow("grouping points") << "1.000.000" << 1e6 << true;
    QTest::newRow("grouping commas") << "1,000,000" << 1e6 << true;
    QTest::newRow("points grouping, decimal comma") << "1.000,5" << 1000.5 << true;
    QTest::newRow("commas grouping, decimal point") << "1,000.5" << 1000.5 << true;
    QTest::newRow("negative, grouped") << "-12.345.678,25" << -12345678.25 << true;
    // Anything else is no number, and counts 0.
    QTest::newRow("groups of two") << "1.00,5" << 0.0 << false;
    QTest::newRow("group after the decimal point") << "1,5.000" << 0.0 << false;
    QTest::newRow("two decimal commas") << "1.000,5,5" << 0.0 << false;
    QTest::newRow("irregular grouping") << "12,34,567" << 0.0 << false;
    QTest::newRow("not a number") << "abc" << 0.0 << false;
    QTest::newRow("blank") << " " << 0.0 << false;
    QTest::newRow("NaN") << "nan" << 0.0 << false;
    QTest::newRow("infinite") << "-inf" << 0.0 << false;
}

void TestRecordNumbers::theRule()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(bool, number);
    for (const char *language : {"en_US", "pt_BR", "de_DE", "C"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(language)));
        bool ok = !number;
        QCOMPARE(SessionRecord::number(text, &ok), value);
        QCOMPARE(ok, number);
    }
    QLocale::setDefault(QLocale::c());
}

void TestRecordNumbers::whatTheProgramWritesReadsAsBefore()
{
    // Points with two decimals and counts, as the edits and the writer put
    // them in the C locale, read back exactly under any interface language.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    for (int cents = -250000; cents <= 250000; cents += 37) {
        const double value = cents / 100.0;
        const QString text = QLocale::c().toString(value, 'f', 2);
        QCOMPARE(SessionRecord::number(text), QLocale::c().toDouble(text));
        QCOMPARE(SessionRecord::number(QString::number(value, 'g', 6)), QString::number(value, 'g', 6).toDouble());
        QCOMPARE(SessionRecord::number(QString::number(cents)), double(cents));
    }
    QLocale::setDefault(QLocale::c());
}

void TestRecordNumbers::aRecordScoresTheSameUnderEveryLocale()
{
    // Ann: 3.00 capped to 1, and 2.5 for taking part; B: 0.5 and 2.5. The
    // decimal-comma answer cuts like the other one.
    const QStringList expected{"Ann 3.5 B 3 participation 2.5 possible 3.5", "3.14 correct 3.14",
                               "Ann 3.5 B 3 participation 2.5 possible 3.5", "3.14 correct 3.14"};
    for (const char *locale : {"C", "de_DE.UTF-8", "pt_BR.UTF-8"}) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Chem/SessionData")));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(childFlag), dir.path()});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        const QString system = lines.takeFirst();
        if (std::strcmp(locale, "C") != 0 && system.endsWith(QLatin1Char('.')))
            QSKIP(qPrintable(QStringLiteral("the locale %1 is not installed").arg(QLatin1String(locale))));
        QCOMPARE(lines, expected);
    }
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], childFlag) == 0) {
        QCoreApplication app(argc, argv);
        // The system locale's decimal point first, so the parent knows the
        // locale was there.
        QTextStream out(stdout);
        out << QLocale::system().name() << ' ' << QLocale::system().decimalPoint() << '\n';
        for (const QString &line : scoreEverywhere(QString::fromLocal8Bit(argv[2])))
            out << line << '\n';
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestRecordNumbers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recordnumbers.moc"
