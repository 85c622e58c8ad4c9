#pragma once

#include <QString>
#include <QTemporaryDir>

// The one course of stored sessions that the gradebook, report, export and
// LMS tests share, so that their figures agree by construction. A test gets
// its own copy in a temporary folder:
//
//   FixtureCourse course;
//   QVERIFY(course.isValid());
//   clsLectures lectures(course.coursePath());
//
// The course "Biology" holds roster.txt (General roster: surname, first name,
// student ID) and SessionData with RemoteID.csv and these records, newest
// first as a course lists them:
//
//   L2602021000.xml  corrupt (cut off): loads as an unreadable session
//   L2601261000.xml  hand-made: a deleted question, answers in lower case,
//                    remote IDs in short and lower-case forms
//   L2601191000.xml  written by the program: points capped at 2.5
//   L2601121000.xml  written by the program: "A|C" correct, numeric and
//                    short-answer polls, an anonymous poll, remote 0000000D
//                    lent to dpark, remote 1A2B3C4D registered to no one
//   xL2601051000.xml a deleted session: never listed
//
// Roster: Halvik Nora nhalvik, Kent Bruno bkent, Moreau Chloe cmoreau, Park
// Dana dpark, Pires Elisa epires. RemoteID.csv: 0000000A nhalvik, 0000000B
// bkent, 0000000C cmoreau, 0000000E epires, 1234567890AB dpark (never voted).
//
// Figures, pinned in tests/records/tst_fixturecourse.cpp (sessions oldest
// first; the corrupt one counts nothing):
//
//   session            points possible  performance  participation
//   L2601121000             7              5             2
//   L2601191000             3.5            2.5 (cap)     1
//   L2601261000             5              4             1
//   course                 15.5           11.5           4
//
//   remote     per session        course total  performance  participation
//   0000000A   7.0  3.5  5.0          15.5          11.5           4
//   0000000B   5.5  3.0  5.0          13.5           9.5           4
//   0000000C   4.0  2.0  2.0           8.0           4.0           4
//   0000000D   5.0   -    -            5.0           3.0           2  (dpark's loan)
//   0000000E    -   3.5  3.5           7.0           5.0           2
//   1A2B3C4D   0.5  2.5   -            3.0           2.0           1  (no one's)
//
// Six remotes scored: average performance 35 / 6, participation 17 / 6.
// The anonymous poll's answers earn its any-answer points (0.5), which are
// all it adds to the points possible.
class FixtureCourse
{
public:
    static const char *const courseName; // "Biology"

    // Copies the course into a new temporary folder.
    FixtureCourse();

    bool isValid() const { return m_valid; }
    // <temporary folder>/Biology
    QString coursePath() const;
    // <temporary folder>/Biology/SessionData/<name>
    QString sessionDataFile(const QString &name) const;
    // The folder the copies come from (tests/support/data/fixturecourse).
    static QString sourcePath();

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
