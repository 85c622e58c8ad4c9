/*
 * Reads one sample roster per LMS format and compares the parsed students and the number of
 * skipped lines with fixed lists. fixtureRows() copies a sample into a temporary course folder
 * under the file name its type requires, fills the shared static list from it and flattens the
 * entries to text. The last test reads the Canvas sample through a manager object instead, whose
 * entries leave out the extra field.
 */
#include "roster/lmsmanagement.h"
#include "support/testdata.h"

#include <QtTest>

// Each format's fixture, read through the shared roster list, as the gradebook
// reads a course's roster.
class TestRosterFormats : public QObject
{
    Q_OBJECT
private slots:
    void fixtureRows_data();
    void fixtureRows();
    void managerRowsHaveNoExtra();
};

using Rows = QStringList; // "id|first|surname|extra"

void TestRosterFormats::fixtureRows_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<QString>("fixture");
    // Rows is another name for QStringList, so Qt's test data can carry it without registering a
    // new type.
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("skipped");

    // Joining four fields gives three separators, so an entry without an extra value ends in "|".
    // Order matters too, since the lists are compared whole.
    QTest::newRow("General") << 1u << "roster.txt"
                             << Rows{"nhalvik|Nora|Halvik|42", "sobrien|Seán|O'Brien, Jr.|",
                                     "alundberg|Åsa|Lund-Berg|", "tmbeki|Thabo|Mbeki|"}
                             << 1;
    // Two students share the name Nora Halvik and are kept apart by their IDs.
    QTest::newRow("Angel") << 2u << "gradebook.csv"
                           << Rows{"nhalvik|Nora|Halvik|", "nhalvik2|Nora|Halvik|",
                                   "sobrien|Seán|O'Brien|", "alundberg|Åsa|Lund-Berg|"}
                           << 1;
    QTest::newRow("Blackboard") << 3u << "gb_export.csv"
                                << Rows{"nhalvik|Nora|Halvik|", "sobrien|Seán|O'Brien|",
                                        "alundberg|Åsa|Lund-Berg|", "jdoe|John|Doe, Jr.|"}
                                << 1;
    // Same type as the row above and so the same file name in the course folder. The two forms can
    // be told apart only by their contents.
    QTest::newRow("Blackboard older form") << 3u << "gb_export_older.csv"
                                           << Rows{"nhalvik|Nora|Halvik|", "sobrien|Seán|O'Brien|",
                                                   "alundberg|Åsa|Lund-Berg|"}
                                           << 1;
    // A student with a single name, Cher, gets it as the surname and has an empty first name.
    QTest::newRow("Canvas") << 4u << "roster_canvas.csv"
                            << Rows{"nhalvik|Nora|Halvik|12345", "S99|Seán|O'Brien|12346",
                                    "alundberg|Åsa|Lund-Berg|12347", "jdoe|John|Doe, Jr.|12348",
                                    "cher||Cher|12349"}
                            << 1;
    // The "#" in front of these IDs is kept as part of the nickname.
    QTest::newRow("Desire2Learn") << 5u << "gradesexport.csv"
                                  << Rows{"#nhalvik|Nora|Halvik|", "#sobrien|Seán|O'Brien|",
                                          "#alundberg|Åsa|Lund-Berg, Dr.|"}
                                  << 0;
    QTest::newRow("Moodle") << 6u << "MoodleRoster.txt"
                            << Rows{"nhalvik@example.edu|Nora|Halvik|7", "sobrien@example.edu|Seán|O'Brien|8",
                                    "alundberg@example.edu|Åsa|Lund-Berg|9"}
                            << 0;
    QTest::newRow("Sakai") << 7u << "sakaigradebook.csv"
                           << Rows{"nhalvik|Nora|Halvik|77", "sobrien|Seán|O'Brien|78",
                                   "alundberg|Åsa|Lund-Berg|79"}
                           << 1;
}

void TestRosterFormats::fixtureRows()
{
    QFETCH(uint, type);
    QFETCH(QString, fixture);
    QFETCH(Rows, rows);
    QFETCH(int, skipped);

    QTemporaryDir course;
    QVERIFY(course.isValid());
    const QString source = TALLYVOX_FINDTESTDATA(QStringLiteral("data/") + fixture);
    QVERIFY(!source.isEmpty());
    // The copy takes the name that the type dictates, because the reader below is given only the
    // folder and the type.
    QVERIFY(QFile::copy(source, LMSManagement::rosterFilePath(type, course.path())));

    // The list is static and outlives a data row. Comparing it whole also shows that this call
    // replaces the students of the row before.
    LMSManagement::updateLoanClickerStudentList(course.path(), type);
    Rows got;
    for (const LMSEntry &e : LMSManagement::getLoanClickerStudentsList())
        got << QStringList{e.nickname, e.name, e.surname, e.extra}.join(QLatin1Char('|'));
    QCOMPARE(got, rows);
    QCOMPARE(LMSManagement::getLoanClickerSkippedLines().size(), skipped);
}

void TestRosterFormats::managerRowsHaveNoExtra()
{
    QTemporaryDir course;
    QVERIFY(QFile::copy(TALLYVOX_FINDTESTDATA("data/roster_canvas.csv"),
                        LMSManagement::rosterFilePath(4, course.path())));
    // The test owns the manager and deletes it at the end.
    LMSManagement *manager = LMSManagement::factory(4, course.path());
    QVERIFY(manager);
    QCOMPARE(manager->getStudentsList().size(), 5);
    QCOMPARE(manager->getStudentsList().first().nickname, QStringLiteral("nhalvik"));
    // The shared list gives 12345 for this same student, as the Canvas row above expects.
    QVERIFY(manager->getStudentsList().first().extra.isEmpty());
    QCOMPARE(manager->getSkippedLines(), QStringList{QStringLiteral("line 8: no student ID")});
    delete manager;
}

QTEST_GUILESS_MAIN(TestRosterFormats)
#include "tst_rosterformats.moc"
