#pragma once

#include "lms/lmsintegrator.h"

#include <QString>
#include <QStringList>

#include <functional>

// The header of a score table: the student columns, then "k_Total" for
// sessions 1..sessions.
inline QStringList scoreTableHeader(int sessions)
{
    QStringList header{"Last Name", "First Name", "Student ID", "Remote ID"};
    for (int k = 1; k <= sessions; ++k)
        header << QStringLiteral("%1_Total").arg(k);
    return header;
}

// The tables of the large upload runs: students S1..Sn (remote IDs R1..Rn,
// last names as users type them) and one column "k_Total" a session, named
// "Lecture k" and worth 10 points, each cell what score(student, session)
// gives (both 1-based).
inline ScoreTable lectureScores(int students, int sessions, const std::function<QString(int, int)> &score)
{
    ScoreTable table;
    table.insert(0, scoreTableHeader(sessions));
    for (int i = 1; i <= students; ++i) {
        QStringList row{QStringLiteral("=Doe, \"%1\"").arg(i), QStringLiteral("Jane"), QStringLiteral("S%1").arg(i),
                        QStringLiteral("R%1").arg(i)};
        for (int k = 1; k <= sessions; ++k)
            row << score(i, k);
        table.insert(i, row);
    }
    return table;
}

inline UploadSessionTable lectureSessions(int sessions)
{
    UploadSessionTable table;
    for (int k = 1; k <= sessions; ++k)
        table.insert(k, {QStringLiteral("10.00"), QStringLiteral("Lecture %1").arg(k), QStringLiteral("6.00"),
                         QStringLiteral("4.00")});
    return table;
}

// One figure a student, in a column of its own turn; the other columns hold
// 0.00, which stays home though the LMS holds a score there.
inline ScoreTable oneScoreAStudent(int students, int sessions)
{
    return lectureScores(students, sessions, [sessions](int student, int session) {
        return session == student % sessions + 1 ? QStringLiteral("2.50") : QStringLiteral("0.00");
    });
}
