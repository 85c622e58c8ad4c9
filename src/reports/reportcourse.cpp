/*
 * Joins a course's registrations with its roster into lookup maps, and computes the course figures
 * of a remote when they are first asked for. The constructor fills the maps once. Later figure
 * requests share one cache behind a lock, which lets several threads use a const course.
 */
#include "reports/reportcourse.h"

#include "records/clslectures.h"
#include "registration/remoteidfilehandler.h"

ReportCourse::ReportCourse(ExportCourse course)
    : m_course(std::move(course))
{
    if (m_course.registrations) {
        clickerIDMap = m_course.registrations->remoteToStudent;
        studentInfo = m_course.registrations->studentCards;
    }
    // The roster comes second, so its card replaces a registration card under the same lower-cased
    // ID.
    for (const LMSEntry &entry : qAsConst(m_course.roster)) {
        const QString id = entry.nickname.toLower();
        studentInfo.insert(id, CardData(entry.name, entry.surname, entry.nickname));
        QStringList remotes;
        if (m_course.registrations && m_course.registrations->checkStudentAlreadyHasRemote(id, remotes)
            && !remotes.isEmpty())
            studentClickerIDList.insert(id, remotes);
    }
}

ReportCourse::RemoteFigures ReportCourse::figures(const QString &remote) const
{
    // Held through the computation too, so two threads asking for one remote compute it once.
    std::lock_guard<std::mutex> lock(m_figuresLock);
    auto it = m_figures.constFind(remote);
    if (it != m_figures.cend())
        return it.value();
    RemoteFigures f;
    if (const clsLectures *lectures = m_course.lectures) {
        f.courseTotal = lectures->getParticipant_CourseTotal(remote);
        f.performanceTotal = lectures->getParticipant_PerformanceTotal(remote);
        f.participationTotal = lectures->getParticipant_PartipationTotal(remote);
        f.courseAverageTotal = lectures->getParticipant_CourseAverageTotal(remote);
    }
    return m_figures.insert(remote, f).value();
}
