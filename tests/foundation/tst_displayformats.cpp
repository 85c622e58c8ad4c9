// Dates, times and numbers in the interface language's forms.
#include "foundation/displayformats.h"

#include <QDateTime>
#include <QLocale>
#include <QtTest>

// Both tests set the default locale and then call a function that takes none, so the result shows
// whether the function follows the default.
class TestDisplayFormats : public QObject
{
    Q_OBJECT
private slots:
    // The default locale is shared by the whole process, so it is put back after each row.
    void cleanup() { QLocale::setDefault(QLocale::system()); }
    void dateTimeInTheInterfaceLanguage_data();
    void dateTimeInTheInterfaceLanguage();
    void cNumbersInTheInterfaceLanguage_data();
    void cNumbersInTheInterfaceLanguage();
};

// The times cover the padding rules: minutes keep two digits (14:05 gives 2:05 PM), while the day
// has no leading zero ("4 de março").
void TestDisplayFormats::dateTimeInTheInterfaceLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("shown");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    // English month order in Portuguese and "10:0 AM" were what the session lists showed.
    QTest::newRow("English morning") << english << QDateTime(QDate(2026, 1, 26), QTime(10, 0))
                                     << "January 26, 2026, 10:00 AM";
    QTest::newRow("English five past two") << english << QDateTime(QDate(2026, 3, 14), QTime(14, 5))
                                           << "March 14, 2026, 2:05 PM";
    QTest::newRow("Portuguese morning") << portuguese << QDateTime(QDate(2026, 1, 26), QTime(10, 0))
                                        << "26 de janeiro de 2026, 10:00";
    QTest::newRow("Portuguese afternoon") << portuguese << QDateTime(QDate(2026, 3, 4), QTime(14, 5))
                                          << "4 de março de 2026, 14:05";
}

void TestDisplayFormats::dateTimeInTheInterfaceLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, when);
    QFETCH(QString, shown);
    // Must come before the call below, which reads the default locale.
    QLocale::setDefault(locale);
    QCOMPARE(DisplayFormats::dateTime(when), shown);
}

// Only the decimal sign may change: "15.00" becomes "15,00" and keeps both zeros, which converting
// to a number and back could lose.
void TestDisplayFormats::cNumbersInTheInterfaceLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    QTest::newRow("two decimals") << portuguese << "15.00" << "15,00";
    QTest::newRow("negative") << portuguese << "-0.5" << "-0,5";
    QTest::newRow("whole") << portuguese << "7" << "7";
    QTest::newRow("English keeps its point") << english << "15.00" << "15.00";
    // Text that isn't a number with a decimal point comes back unchanged, and so does empty text.
    QTest::newRow("not a number") << portuguese << "N/A" << "N/A";
    QTest::newRow("already with a comma") << portuguese << "1,5" << "1,5";
    QTest::newRow("empty") << portuguese << "" << "";
}

void TestDisplayFormats::cNumbersInTheInterfaceLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QLocale::setDefault(locale);
    QCOMPARE(DisplayFormats::fromCNumber(text), shown);
}

// Formatting needs no windows, so a core application is enough.
QTEST_GUILESS_MAIN(TestDisplayFormats)
#include "tst_displayformats.moc"
