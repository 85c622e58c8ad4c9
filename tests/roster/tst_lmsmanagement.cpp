/*
 * Checks the static lookups that tie an LMS code to its key, display name and roster file name,
 * and the way back from key to code. The data tables fix the results for known, unknown and
 * out-of-range input, and the last test feeds one lookup's result into the other.
 */
#include "roster/lmsmanagement.h"

#include <QtTest>

class TestLMSManagement : public QObject
{
    Q_OBJECT
private slots:
    void computeType_data();
    void computeType();
    void lookups_data();
    void lookups();
    void everyKeyRoundTrips();
};

void TestLMSManagement::computeType_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<uint>("code");
    QTest::newRow("General") << "General" << 1u;
    QTest::newRow("ANGEL") << "ANGEL" << 2u;
    QTest::newRow("BB80") << "BB80" << 3u;
    QTest::newRow("CANVAS") << "CANVAS" << 4u;
    QTest::newRow("D2L") << "D2L" << 5u;
    QTest::newRow("Moodle") << "Moodle" << 6u;
    QTest::newRow("SAKAI") << "SAKAI" << 7u;
    // Code 0 has an empty key too, as lookups_data() shows, yet the answer is 8, the first code
    // after the seven names.
    QTest::newRow("empty is the first empty slot") << "" << 8u;
    // Keys match exactly, case and spaces included. A key that fits nowhere gets 3, the code of
    // BB80, as in this row and those below.
    QTest::newRow("Angel other case") << "Angel" << 3u;
    QTest::newRow("bb80 lower case") << "bb80" << 3u;
    QTest::newRow("MOODLE upper case") << "MOODLE" << 3u;
    QTest::newRow("display name") << "Blackboard Learn" << 3u;
    QTest::newRow("padded") << " General" << 3u;
    QTest::newRow("BB73") << "BB73" << 3u;
}

void TestLMSManagement::computeType()
{
    QFETCH(QString, key);
    QFETCH(uint, code);
    QCOMPARE(LMSManagement::computeType(key), code);
}

void TestLMSManagement::lookups_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("longName");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("0") << 0u << "" << "" << "";
    QTest::newRow("1") << 1u << "General" << "General" << "roster.txt";
    QTest::newRow("3") << 3u << "BB80" << "Blackboard Learn" << "gb_export.csv";
    QTest::newRow("4") << 4u << "CANVAS" << "Canvas" << "roster_canvas.csv";
    QTest::newRow("5") << 5u << "D2L" << "Desire2Learn" << "gradesexport.csv";
    QTest::newRow("7") << 7u << "SAKAI" << "Sakai" << "sakaigradebook.csv";
    QTest::newRow("8") << 8u << "" << "" << "";
    QTest::newRow("9") << 9u << "" << "" << "";
    QTest::newRow("10") << 10u << "" << "" << "";
    // An out-of-range code gives empty texts, up to the largest 32-bit value.
    QTest::newRow("huge") << 0xFFFFFFFFu << "" << "" << "";
}

void TestLMSManagement::lookups()
{
    QFETCH(uint, code);
    QFETCH(QString, key);
    QFETCH(QString, longName);
    QFETCH(QString, fileName);
    QCOMPARE(LMSManagement::convertToQString(code), key);
    QCOMPARE(LMSManagement::convertToLongQString(code), longName);
    QCOMPARE(LMSManagement::getFileName(code), fileName);
}

void TestLMSManagement::everyKeyRoundTrips()
{
    // Runs from 1 to 7 because the empty key does not round trip: codes 0, 9 and 10 convert to an
    // empty string, which computeType() turns into 8.
    for (LMSManagement::LMSType code = 1; code <= 7; ++code)
        QCOMPARE(LMSManagement::computeType(LMSManagement::convertToQString(code)), code);
    QCOMPARE(LMSManagement::LMSMoodleExportFileDelimiter, QStringLiteral("\t"));
    QCOMPARE(LMSManagement::LMSD2LExportFileDelimiter, QStringLiteral(","));
}

QTEST_GUILESS_MAIN(TestLMSManagement)
#include "tst_lmsmanagement.moc"
