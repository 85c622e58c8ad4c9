/*
 * Works out the cells and running sums for one table row in one session. The caller first sets the
 * lectures and registrations, then asks session by session with the same two sums, and
 * StudentScore does the scoring itself.
 */
#include "reports/dlpointsdata.h"

#include "records/clslectures.h"
#include "records/clssession.h"
#include "records/studentscore.h"
#include "registration/remoteidfilehandler.h"

const QString DLPointsData::absenceText = QStringLiteral("Ab");

DLPointsData::DLPointsData(QObject *parent)
    : QObject(parent)
{
}

// Both pointers are borrowed and have to stay valid while points are being asked for.
void DLPointsData::setMemberVariables(clsLectures *lectures, const RemoteIDFileHandler *registrations)
{
    m_lectures = lectures;
    m_registrations = registrations;
}

QString DLPointsData::format(double value)
{
    // Files are read by other programs: always the C form, whatever the language.
    return QString::number(value, 'f', 2);
}

// With lectures present, session must be a valid index into sessionList; it is not checked. An
// absent row leaves both sums as they were.
QString DLPointsData::getStudentSessionPoints(const QString &name, const QString &studentId,
                                              const QString &remoteId, const QString &other,
                                              int session, double &performanceSum,
                                              double &participationSum, QString &performanceText,
                                              QString &participationText) const
{
    if (!m_lectures || m_lectures->sessionList.isEmpty()) {
        performanceText = participationText = format(0);
        return format(0);
    }
    const clsSession &s = *m_lectures->sessionList.at(session);
    const bool studentRow = !name.isEmpty() || !studentId.isEmpty();
    // Leaves the two texts and the sums untouched, unlike the other exits.
    if (studentRow && !other.isEmpty())
        return QString();

    StudentScore score;
    if (studentRow) {
        QStringList registered;
        if (m_registrations)
            m_registrations->checkStudentAlreadyHasRemote(studentId, registered);
        // Without registrations the list stays empty and the student ID alone identifies the row.
        score = StudentScore::ofStudent(s, registered, studentId);
    } else {
        score = StudentScore::ofRemote(s, remoteId);
    }
    if (!score.voted()) {
        performanceText = participationText = absenceText;
        return absenceText;
    }
    // Adds the unrounded values: three sessions of 0.333 show "0.33" each, yet their sum formats
    // as "1.00".
    performanceSum += score.performance;
    participationSum += score.participation;
    performanceText = format(score.performance);
    participationText = format(score.participation);
    return format(score.total());
}
