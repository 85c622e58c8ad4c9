#include "reports/dlpointsdata.h"

#include "records/clslectures.h"
#include "records/clssession.h"
#include "registration/remoteidfilehandler.h"

const QString DLPointsData::absenceText = QStringLiteral("Ab");

DLPointsData::DLPointsData(QObject *parent)
    : QObject(parent)
{
}

void DLPointsData::setMemberVariables(clsLectures *lectures, const RemoteIDFileHandler *registrations,
                                      const QMap<QString, QStringList> &loans)
{
    m_lectures = lectures;
    m_registrations = registrations;
    m_loans = loans;
}

QString DLPointsData::format(double value)
{
    // Files are read by other programs: always the C form, whatever the language.
    return QString::number(value, 'f', 2);
}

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
    const clsSession *s = m_lectures->sessionList.at(session);
    const bool studentRow = !name.isEmpty() || !studentId.isEmpty();
    if (studentRow && !other.isEmpty())
        return QString();

    QStringList ids;
    if (studentRow) {
        QStringList registered;
        const bool known = m_registrations && m_registrations->checkStudentAlreadyHasRemote(studentId, registered);
        if (known || m_loans.contains(studentId)) {
            ids = registered + m_loans.value(studentId);
            for (QString &id : ids)
                id = clsSession::normalizeClicker(id);
            ids.removeDuplicates();
        }
    } else {
        ids << remoteId;
    }

    double total = 0, performance = 0, participation = 0;
    bool present = false;
    for (const QString &id : qAsConst(ids)) {
        bool notFound = false;
        const double score = s->getParticipant_Score(id, &notFound);
        if (notFound)
            continue;
        present = true;
        total += score;
        performance += s->getParticipant_PerfPoints(id);
        participation += s->getParticipant_PartPoints(id);
    }
    if (!present) {
        performanceText = participationText = absenceText;
        return absenceText;
    }
    performanceSum += performance;
    participationSum += participation;
    performanceText = format(performance);
    participationText = format(participation);
    return format(total);
}
