#include "registration/rollcallcountdown.h"

RollCallCountdown::RollCallCountdown(int secondsPerPage)
    : m_perPage(secondsPerPage)
    , m_left(secondsPerPage)
{
}

RollCallCountdown::Step RollCallCountdown::tick(unsigned int registeredStudents,
                                                unsigned int rosterStudents)
{
    if (m_left >= 1) {
        --m_left;
        return Step::None;
    }
    if (registeredStudents < rosterStudents) {
        m_left = m_perPage;
        return Step::NextPage;
    }
    m_left = 0;
    return Step::Finish;
}

QString RollCallCountdown::groupText(int lastStudentIndex, int studentsToShow, int boardSize)
{
    // A window smaller than one card has no cells.
    if (boardSize <= 0)
        return QStringLiteral("0/0");
    // Whole boards: 30 students on a board of 30 are one group, not two.
    const int group = lastStudentIndex / boardSize + 1;
    const int groups = qMax((studentsToShow + boardSize - 1) / boardSize, group);
    return QStringLiteral("%1/%2").arg(group).arg(groups);
}
