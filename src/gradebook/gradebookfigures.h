#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class clsLectures;
class clsSession;
class RemoteIDFileHandler;

// The text of every gradebook cell, from a course's loaded sessions and its
// registrations; the window writes the results into its table. Numbers go
// through the default locale: points with 2 decimals, percentages with none
// and "%". Session k is entry k of the lectures' session list (column k + 5).
//
// A student's cell is the student's figure in that session (StudentScore,
// the one source every output shares). The course average is the row's course total over the course's
// points possible, so it includes loaned points exactly as the total does.
// Main thread, after the load; neither object may change while in use.
class GradebookFigures
{
public:
    static QString absenceText(); // "Ab", in the interface language
    static QString viewText();    // "View", the cell that opens a session's review

    GradebookFigures(const clsLectures *lectures, const RemoteIDFileHandler *registrations);

    static QString points(double value);
    static QString percent(double value);

    // An unreadable record's column says so in place of its date, and its
    // tool tip gives the reason; readable columns have no tool tip.
    QStringList getHorizontalHeaderLabelsSession() const;
    QStringList headerToolTips() const;
    static QString unreadableText(); // "Unreadable record"
    // Why a session's record cannot be read ("<file> cannot be read: <error>").
    static QString unreadableReason(const clsSession &session);

    QString getPossiblePointsCourseTotal() const;
    QString getPossiblePointsPerformanceTotal() const;
    QString getPossiblePointsParticipationTotal() const;
    QString getPossiblePointsSession(const QString &name, int k) const;
    QString getAveragePointsCourseTotal() const;
    QString getAveragePointsPerformanceTotal() const;
    QString getAveragePointsParticipationTotal() const;
    QString getAveragePointsSession(const QString &name, int k) const;
    QString getAveragePercentCourseTotal() const;
    QString getAveragePercentPerformanceTotal() const;
    QString getAveragePercentParticipationTotal() const;
    QString getAveragePercentSession(const QString &name, int k) const;

    // Cells of rows 1 to 3 by column: the caption, "", the course figures,
    // then session figures.
    QString getPossiblePointsContent(int column, const QString &text, int session) const;
    QString getAveragePointsContent(int column, const QString &text, int session) const;
    QString getAveragePercentContent(int column, const QString &text, int session) const;

    // A roster student has a name or a student ID (lower case); an
    // unregistered remote has neither and its ID as the records spell it.
    QString getStudentCourseAverage(const QString &name, const QString &studentID,
                                    const QString &remoteID, const QString &extra) const;
    // Adds the student's points in session k to the two sums.
    QString getStudentSessionPoints(const QString &name, const QString &studentID,
                                    const QString &remoteID, const QString &extra, int k,
                                    double &performance, double &participation) const;

    // A whole student row: name, course average, course, performance and
    // participation totals, then one cell per session.
    QStringList studentRow(const QString &name, const QString &studentID,
                           const QString &remoteID) const;

private:
    int sessionCount() const;

    const clsLectures *m_lectures;
    const RemoteIDFileHandler *m_registrations;
};
