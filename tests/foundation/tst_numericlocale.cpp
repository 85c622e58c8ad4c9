#include "foundation/numericlocale.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// How the C library writes one and a half, as a report's stylesheet engine
// writes a number.
QByteArray oneAndAHalf()
{
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    return QByteArray(text);
}

bool haveLocale(const char *name)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const bool found = std::setlocale(LC_NUMERIC, name) != nullptr;
    std::setlocale(LC_NUMERIC, before.c_str());
    return found;
}

} // namespace

// The process's number conventions on a desktop with a decimal comma: each
// kind of application object is made in a run of this program under
// LC_ALL=de_DE.UTF-8, as a German desktop starts the program.
class TestNumericLocale : public QObject
{
    Q_OBJECT
private slots:
    void applicationObjectKeepsThePoint_data();
    void applicationObjectKeepsThePoint();
    void threadScopeWritesThePointWhateverTheProcessSetting();
};

void TestNumericLocale::applicationObjectKeepsThePoint_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("QCoreApplication") << QStringLiteral("core");
    QTest::newRow("QGuiApplication") << QStringLiteral("gui");
    QTest::newRow("QApplication") << QStringLiteral("widgets");
}

void TestNumericLocale::applicationObjectKeepsThePoint()
{
    QFETCH(QString, kind);
    if (!haveLocale("de_DE.UTF-8"))
        QSKIP("de_DE.UTF-8 is not generated (scripts/install-deps.sh generates it)");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--application"), kind});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    // Numbers with a point; text still read in the desktop's encoding; and
    // the interface's QLocale still the desktop's.
    QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("1.5 C de_DE.UTF-8 de_DE"));
}

void TestNumericLocale::threadScopeWritesThePointWhateverTheProcessSetting()
{
    if (!haveLocale("de_DE.UTF-8"))
        QSKIP("de_DE.UTF-8 is not generated (scripts/install-deps.sh generates it)");
    // As if a library had set the desktop's locale again after start-up.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    QCOMPARE(oneAndAHalf(), QByteArray("1,5"));
    QVERIFY(!NumericLocale::isC());
    QByteArray onWorker, afterScope;
    std::thread worker([&] {
        {
            NumericLocale::ThreadScope scope;
            onWorker = oneAndAHalf();
        }
        afterScope = oneAndAHalf();
    });
    worker.join();
    const QByteArray onMain = oneAndAHalf();
    NumericLocale::keepC();
    QCOMPARE(onWorker, QByteArray("1.5"));
    QCOMPARE(afterScope, QByteArray("1,5"));
    QCOMPARE(onMain, QByteArray("1,5"));
    QVERIFY(NumericLocale::isC());
}

int main(int argc, char **argv)
{
    // The child: makes one application object, then says what the C library
    // and QLocale use.
    if (argc == 3 && std::strcmp(argv[1], "--application") == 0) {
        const QByteArray kind(argv[2]);
        std::unique_ptr<QCoreApplication> app;
        if (kind == "core")
            app.reset(new QCoreApplication(argc, argv));
        else if (kind == "gui")
            app.reset(new QGuiApplication(argc, argv));
        else
            app.reset(new QApplication(argc, argv));
        std::printf("%s %s %s %s\n", oneAndAHalf().constData(), std::setlocale(LC_NUMERIC, nullptr),
                    std::setlocale(LC_CTYPE, nullptr), qPrintable(QLocale::system().name()));
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestNumericLocale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_numericlocale.moc"
