#pragma once

#include <QString>

// The roll-call window's countdown: seconds per page of cards, counted down
// once a second; at zero the next page comes while a roster student is
// still unregistered, otherwise the roll call ends. Main thread.
class RollCallCountdown
{
public:
    enum class Step { None, NextPage, Finish };

    explicit RollCallCountdown(int secondsPerPage = 30);

    void setSecondsPerPage(int seconds) { m_perPage = seconds; }
    int secondsPerPage() const { return m_perPage; }
    int secondsLeft() const { return m_left; }
    void restart() { m_left = m_perPage; }
    // By hand (the window's +20 / -20 buttons); may go below 0.
    void add(int seconds) { m_left += seconds; }
    Step tick(unsigned int registeredStudents, unsigned int rosterStudents);

    // The group counter: the page's first student's group out of the
    // boards the unregistered students fill, "0/0" for a board without a
    // cell.
    static QString groupText(int lastStudentIndex, int studentsToShow, int boardSize);

private:
    int m_perPage;
    int m_left;
};
