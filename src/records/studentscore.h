#pragma once

#include <QString>
#include <QStringList>

class clsSession;

// The one place a student's figure in a stored session comes from: the
// gradebook, the workbooks, the LMS grade files and the upload all take it
// from here, as numbers. The rules, each kept here once:
// - A remote counts for the student it was lent to in that session (its own
//   "lto"), and only for that student there; in every other session it
//   counts for the student it is registered to.
// - A student with several remotes counts once per question (the most points
//   any of them earned there) and once for participation, so a figure never
//   exceeds the session's points possible; the session's cap applies.
// - An unreadable record is no session: no figure, nothing to any total.
// Any thread that owns the session.
struct StudentScore
{
    enum State { Absent, Voted, Unreadable };

    State state = Absent;
    double performance = 0;
    double participation = 0;

    bool voted() const { return state == Voted; }
    double total() const { return performance + participation; }

    // A roster student: the remotes registered to the student (any ID form)
    // and the student ID (loans name it without regard to case).
    static StudentScore ofStudent(const clsSession &session, const QStringList &registered,
                                  const QString &studentId);
    // A remote registered to no roster student; absent where it was lent.
    static StudentScore ofRemote(const clsSession &session, const QString &remote);
};
