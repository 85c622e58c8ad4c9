#include "registration/rosterfilestudents.h"
#include "support/testdata.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The roll call and the loaner dialog list a course's roster of any LMS
// type through the roster parsers.
class TestRosterFileStudents : public QObject
{
    Q_OBJECT

private slots:
    void canvasExport();
    void missingFile_data();
    void missingFile();
};

void TestRosterFileStudents::canvasExport()
{
    QTemporaryDir course;
    QVERIFY(QFile::copy(TALLYVOX_FINDTESTDATA("../roster/data/roster_canvas.csv"),
                        course.filePath(QStringLiteral("roster_canvas.csv"))));
    RosterFileStudents reader;
    const RosterStudents roster = reader.studentsOf(course.path(), 4);
    QVERIFY(roster.found);
    QVERIFY(roster.students.size() >= 3);
    // A quoted "Surname, First" stays one cell; the SIS Login ID stands in for an empty SIS User ID.
    QCOMPARE(roster.students.at(0).getSurname(), QStringLiteral("Halvik"));
    QCOMPARE(roster.students.at(0).getName(), QStringLiteral("Nora"));
    QCOMPARE(roster.students.at(0).getId(), QStringLiteral("nhalvik"));
    QCOMPARE(roster.students.at(1).getId(), QStringLiteral("S99"));
    QCOMPARE(roster.students.at(2).getSurname(), QStringLiteral("Lund-Berg"));
}

void TestRosterFileStudents::missingFile_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<bool>("found");
    QTest::newRow("General: no students yet") << 1u << true;
    QTest::newRow("Canvas: file not found") << 4u << false;
}

void TestRosterFileStudents::missingFile()
{
    QFETCH(uint, type);
    QFETCH(bool, found);
    QTemporaryDir course;
    RosterFileStudents reader;
    const RosterStudents roster = reader.studentsOf(course.path(), type);
    QCOMPARE(roster.found, found);
    QVERIFY(roster.students.isEmpty());
}

QTEST_GUILESS_MAIN(TestRosterFileStudents)
#include "tst_rosterfilestudents.moc"
