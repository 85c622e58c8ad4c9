/*
 * Turns a course's loaded sessions and registrations into the display texts of the gradebook
 * table. Course and session figures come from the lectures object and its sessions, a student's
 * from StudentScore, and points() and percent() format both. The three row functions pick a figure
 * by column, while studentRow() and getStudentCourseAverage() run getStudentSessionPoints() over
 * the sessions and build totals from the sums it adds up. The object keeps two pointers and no
 * cache, so each figure is worked out anew at every call.
 */
#include "gradebook/gradebookfigures.h"

#include "records/clslectures.h"
#include "records/clssession.h"
#include "records/studentscore.h"
#include "registration/remoteidfilehandler.h"

#include <QCoreApplication>
#include <QLocale>

// Read at each use: the language is applied after the program starts.
QString GradebookFigures::absenceText()
{
    return QCoreApplication::translate("GradebookFigures", "Ab", "absent: no vote in the session");
}

QString GradebookFigures::viewText()
{
    return QCoreApplication::translate("GradebookFigures", "View", "opens the session's review");
}

namespace {
QString possiblePointsText()
{
    return QCoreApplication::translate("GradebookFigures", "Possible Points");
}
QString averagePointsText()
{
    return QCoreApplication::translate("GradebookFigures", "Average Points");
}
QString averagePercentText()
{
    return QCoreApplication::translate("GradebookFigures", "Average %");
}
} // namespace

GradebookFigures::GradebookFigures(const clsLectures *lectures, const RemoteIDFileHandler *registrations)
    : m_lectures(lectures)
    , m_registrations(registrations)
{
}

QString GradebookFigures::points(double value)
{
    // The decimal separator follows the default locale: 2.5 gives "2.50" in an English locale and
    // "2,50" in a German one.
    return QLocale().toString(value, 'f', 2);
}

QString GradebookFigures::percent(double value)
{
    // Rounds to a whole number, so 66.67 becomes "67%". The sign is appended directly, whatever
    // the locale.
    return QLocale().toString(value, 'f', 0) + QLatin1Char('%');
}

int GradebookFigures::sessionCount() const
{
    // With no lectures the count is 0, which keeps the loops and range checks below from
    // dereferencing the null pointer.
    return m_lectures ? m_lectures->sessionList.size() : 0;
}

QStringList GradebookFigures::getHorizontalHeaderLabelsSession() const
{
    QStringList labels;
    for (int k = 0; k < sessionCount(); ++k) {
        const clsSession *s = m_lectures->sessionList.at(k);
        // Each label has two lines, the session's name above its date, and every session adds one
        // label, so label k belongs to session k.
        labels << s->getSessionDisplayName() + QLatin1Char('\n')
                      + (s->isLoaded() ? s->getSessionDate() : unreadableText());
    }
    return labels;
}

QString GradebookFigures::unreadableText()
{
    return QCoreApplication::translate("GradebookFigures", "Unreadable record");
}

QString GradebookFigures::unreadableReason(const clsSession &session)
{
    // Both values go into one arg() call, so a "%2" inside a file name is not taken for a
    // placeholder, as it would be with chained calls.
    return QCoreApplication::translate("GradebookFigures", "%1 cannot be read: %2")
        .arg(session.fileName, session.loadError());
}

QStringList GradebookFigures::headerToolTips() const
{
    QStringList tips;
    for (int k = 0; k < sessionCount(); ++k) {
        const clsSession *s = m_lectures->sessionList.at(k);
        // A readable session still adds an empty string; leaving it out would shift the tips of
        // the sessions after it.
        tips << (s->isLoaded() ? QString() : unreadableReason(*s));
    }
    return tips;
}

QString GradebookFigures::getPossiblePointsCourseTotal() const
{
    // Without lectures the figure is formatted as zero rather than left blank; the other course
    // figures below do the same.
    return points(m_lectures ? m_lectures->getPointsPossible_forCourse() : 0);
}
QString GradebookFigures::getPossiblePointsPerformanceTotal() const
{
    return points(m_lectures ? m_lectures->getPerformanceTotal_forCourse() : 0);
}
QString GradebookFigures::getPossiblePointsParticipationTotal() const
{
    return points(m_lectures ? m_lectures->getParticipationTotal_forCourse() : 0);
}
QString GradebookFigures::getPossiblePointsSession(const QString &, int k) const
{
    // The range check comes first because at() requires a valid index; a session outside the list
    // gives an empty cell. The name argument is not used.
    return k >= 0 && k < sessionCount() ? points(m_lectures->sessionList.at(k)->getPointsPossible()) : QString();
}
QString GradebookFigures::getAveragePointsCourseTotal() const
{
    return points(m_lectures ? m_lectures->getAveragePoints_forCourse() : 0);
}
QString GradebookFigures::getAveragePointsPerformanceTotal() const
{
    return points(m_lectures ? m_lectures->getAveragePerformanceTotal_forCourse() : 0);
}
QString GradebookFigures::getAveragePointsParticipationTotal() const
{
    return points(m_lectures ? m_lectures->getAverageParticipationTotal_forCourse() : 0);
}
QString GradebookFigures::getAveragePointsSession(const QString &, int k) const
{
    return k >= 0 && k < sessionCount() ? points(m_lectures->sessionList.at(k)->getSessionAverage()) : QString();
}
QString GradebookFigures::getAveragePercentCourseTotal() const
{
    return percent(m_lectures ? m_lectures->getCourseTotalPercentage_forCourse() : 0);
}
QString GradebookFigures::getAveragePercentPerformanceTotal() const
{
    return percent(m_lectures ? m_lectures->getPerformanceToalPercentage_forCourse() : 0);
}
QString GradebookFigures::getAveragePercentParticipationTotal() const
{
    return percent(m_lectures ? m_lectures->getParticipationTotalPercentage_forCourse() : 0);
}
QString GradebookFigures::getAveragePercentSession(const QString &, int k) const
{
    return k >= 0 && k < sessionCount() ? percent(m_lectures->sessionList.at(k)->getSessionPercentage()) : QString();
}

QString GradebookFigures::getPossiblePointsContent(int column, const QString &text, int session) const
{
    // Columns 0 to 4 ignore the session index. From column 5 on it picks the record, and the
    // caller derives it as column minus 5, so column 7 shows session 2.
    switch (column) {
    case 0: return possiblePointsText();
    case 1: return QString();
    case 2: return getPossiblePointsCourseTotal();
    case 3: return getPossiblePointsPerformanceTotal();
    case 4: return getPossiblePointsParticipationTotal();
    default: return getPossiblePointsSession(text, session);
    }
}

QString GradebookFigures::getAveragePointsContent(int column, const QString &text, int session) const
{
    switch (column) {
    case 0: return averagePointsText();
    case 1: return QString();
    case 2: return getAveragePointsCourseTotal();
    case 3: return getAveragePointsPerformanceTotal();
    case 4: return getAveragePointsParticipationTotal();
    default: return getAveragePointsSession(text, session);
    }
}

QString GradebookFigures::getAveragePercentContent(int column, const QString &text, int session) const
{
    switch (column) {
    case 0: return averagePercentText();
    case 1: return QString();
    case 2: return getAveragePercentCourseTotal();
    case 3: return getAveragePercentPerformanceTotal();
    case 4: return getAveragePercentParticipationTotal();
    default: return getAveragePercentSession(text, session);
    }
}

QString GradebookFigures::getStudentSessionPoints(const QString &name, const QString &studentID,
                                                  const QString &remoteID, const QString &,
                                                  int k, double &performance,
                                                  double &participation) const
{
    // An index outside the list reads as an absence and leaves both sums untouched.
    if (k < 0 || k >= sessionCount())
        return absenceText();
    const clsSession &session = *m_lectures->sessionList.at(k);
    StudentScore score;
    // With neither name nor student ID the row is an unregistered remote, scored by its own ID
    // alone. Otherwise the remotes registered to the student are looked up and scored together
    // with the student ID.
    if (name.isEmpty() && studentID.isEmpty()) {
        score = StudentScore::ofRemote(session, remoteID);
    } else {
        QStringList registered;
        // The lookup takes the ID in lower case, the spelling used for registrations. Without
        // registrations the list stays empty and the score rests on the student ID.
        if (m_registrations)
            m_registrations->checkStudentAlreadyHasRemote(studentID.toLower(), registered);
        score = StudentScore::ofStudent(session, registered, studentID);
    }
    // Absence differs from a zero score: a student who voted but earned nothing gets a formatted
    // 0, one who did not vote gets the absence text and adds nothing to the sums.
    if (!score.voted())
        return absenceText();
    performance += score.performance;
    participation += score.participation;
    return points(score.total());
}

QString GradebookFigures::getStudentCourseAverage(const QString &name, const QString &studentID,
                                                  const QString &remoteID, const QString &extra) const
{
    // The sums must start at zero, because each call below adds to them. The cell texts it returns
    // are dropped here.
    double performance = 0;
    double participation = 0;
    for (int k = 0; k < sessionCount(); ++k)
        getStudentSessionPoints(name, studentID, remoteID, extra, k, performance, participation);
    const double possible = m_lectures ? m_lectures->getPointsPossible_forCourse() : 0;
    const double total = performance + participation;
    // With performance 12, participation 3 and 20 points possible, 15 / 20 * 100 gives 75%. The
    // test on possible prevents a division by zero, and a total of zero or less shows as 0%.
    return percent(total > 0 && possible > 0 ? total / possible * 100.0 : 0);
}

QStringList GradebookFigures::studentRow(const QString &name, const QString &studentID,
                                         const QString &remoteID) const
{
    const int sessions = sessionCount();
    QStringList row;
    row.reserve(sessions + 5);
    // The first non-empty of name, student ID and remote ID becomes the caption, so an
    // unregistered remote is shown by its ID.
    row << (!name.isEmpty() ? name : !studentID.isEmpty() ? studentID : remoteID);
    // Placeholders for columns 1 to 4: their values depend on sums that the session loop has yet
    // to build, and the session cells must start at index 5.
    row << QString() << QString() << QString() << QString();
    double performance = 0;
    double participation = 0;
    for (int k = 0; k < sessions; ++k)
        row << getStudentSessionPoints(name, studentID, remoteID, QString(), k, performance, participation);
    const double possible = m_lectures ? m_lectures->getPointsPossible_forCourse() : 0;
    const double total = performance + participation;
    // The same formula as in getStudentCourseAverage(), applied to the sums already at hand, which
    // saves a second pass over the sessions. Change both together, or the two averages will
    // differ.
    row[1] = percent(total > 0 && possible > 0 ? total / possible * 100.0 : 0);
    row[2] = points(total);
    row[3] = points(performance);
    row[4] = points(participation);
    return row;
}
