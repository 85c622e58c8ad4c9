/*
 * Checks how a stored course pick of the form "id|name" is split, labelled and looked up in a
 * course list, and how list rows map to codes and back. Each _data method fills a table and the
 * method of the same name runs once per row of it, so a new case is one more line there. The
 * checks call static functions with literals; no dialog or server takes part.
 */
#include "lmssync/lmscoursepick.h"
#include "lmssync/lmsrostersource.h"

#include <QtTest>

// The stored course pick and the settings page's list rules.
class TestLmsCoursePick : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void listed_data();
    void listed();
    void rows();
};

void TestLmsCoursePick::read_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<QString>("label");
    QTest::newRow("id and name") << "42|42-Biology" << "42" << "42-Biology" << true << "42-Biology";
    QTest::newRow("blanks around the id") << " 42 | Bio " << "42" << " Bio " << true << " Bio ";
    QTest::newRow("ends in bar") << "17|" << "17" << "" << false << "";
    QTest::newRow("no bar") << "17" << "17" << "17" << false << "17";
    // The name ends at the second bar: "5|A|B" gives "A", not "A|B".
    QTest::newRow("bar in the name") << "5|A|B" << "5" << "A" << true << "A";
    QTest::newRow("empty") << "" << "" << "" << false << "[No Course Selected]";
    // The text keeps its three blanks but the trimmed id is empty, and that alone brings the
    // placeholder label.
    QTest::newRow("blank") << "   " << "" << "   " << false << "[No Course Selected]";
}

void TestLmsCoursePick::read()
{
    QFETCH(QString, stored);
    QFETCH(QString, id);
    QFETCH(QString, text);
    QFETCH(bool, hasText);
    QFETCH(QString, label);
    QCOMPARE(LmsCoursePick::courseId(stored), id);
    QCOMPARE(LmsCoursePick::courseText(stored), text);
    QCOMPARE(LmsCoursePick::hasCourseText(stored), hasText);
    QCOMPARE(LmsRosterSource::courseLabel(stored), label);
}

void TestLmsCoursePick::listed_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("listed");
    QTest::newRow("listed") << "17|Chem" << true;
    QTest::newRow("trimmed id") << " 17 |Chem" << true;
    // The list's key is " 8 ", so the keys are trimmed for the comparison as well as the stored
    // id.
    QTest::newRow("key with blanks in the list") << "8|Eight" << true;
    QTest::newRow("not listed") << "18|Chem" << false;
    QTest::newRow("case matters") << "ab|x" << false;
    // The list holds an empty key, which a trimmed blank id would equal; it must still count as
    // not listed.
    QTest::newRow("blank id") << " |x" << false;
}

void TestLmsCoursePick::listed()
{
    QFETCH(QString, stored);
    QFETCH(bool, listed);
    const QMap<QString, QString> courses{{"17", "Chem"}, {" 8 ", "Eight"}, {"AB", "x"}, {"", "none"}};
    QCOMPARE(LmsCoursePick::isListed(stored, courses), listed);
    QCOMPARE(LmsCoursePick::compose(QStringLiteral("42"), QStringLiteral("42-Biology")), QStringLiteral("42|42-Biology"));
}

void TestLmsCoursePick::rows()
{
    // Row 0 stands for code 1; codes 2 to 7 equal their rows.
    QCOMPARE(LmsRosterSource::rowToCode(0), 1);
    QCOMPARE(LmsRosterSource::codeToRow(1), 0);
    for (int code = 2; code <= 7; ++code) {
        QCOMPARE(LmsRosterSource::codeToRow(code), code);
        QCOMPARE(LmsRosterSource::rowToCode(code), code);
    }
    // An emptied list reports -1, passed on as it is.
    QCOMPARE(LmsRosterSource::rowToCode(-1), -1);
}

QTEST_APPLESS_MAIN(TestLmsCoursePick)
#include "tst_lmscoursepick.moc"
