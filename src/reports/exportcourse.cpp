#include "reports/exportcourse.h"

#include "records/clslectures.h"
#include "records/clssession.h"
#include "registration/remoteidfilehandler.h"
#include "registration/removedclickerid.h"
#include "roster/lmsmanagement.h"

#include <QSet>

namespace {
struct Owned
{
    std::unique_ptr<clsLectures> lectures;
    std::unique_ptr<RemoteIDFileHandler> registrations;
};
} // namespace

ExportCourse ExportCourse::load(const QString &coursePath, unsigned int lmsType)
{
    auto owned = std::make_shared<Owned>();
    owned->lectures = std::make_unique<clsLectures>(coursePath);
    owned->lectures->loadSessions();
    owned->registrations = std::make_unique<RemoteIDFileHandler>();
    owned->registrations->loadRegisteredStudents(coursePath);

    ExportCourse course;
    course.lectures = owned->lectures.get();
    course.registrations = owned->registrations.get();
    course.lmsType = lmsType;

    LMSManagement::updateLoanClickerStudentList(coursePath, lmsType);
    course.roster = LMSManagement::getLoanClickerStudentsList();

    QSet<QString> rosterIds;
    for (const LMSEntry &entry : qAsConst(course.roster))
        rosterIds.insert(entry.nickname.toLower());

    for (auto it = course.lectures->loanClickerMap.cbegin(); it != course.lectures->loanClickerMap.cend(); ++it) {
        QStringList &remotes = course.loans[it.value()];
        const QString remote = clsSession::normalizeClicker(it.key()).mid(1);
        if (!remotes.contains(remote))
            remotes.append(remote);
    }

    RemovedClickerID removedFile;
    const QMap<QString, QString> removed = removedFile.loadRemovedClickerID(coursePath);
    for (const QString &key : qAsConst(course.lectures->uniqueLectureClickerIDList)) {
        const QString normalised = clsSession::normalizeClicker(key);
        if (removed.contains(normalised))
            continue;
        const QString bare = normalised.mid(1);
        const QString owner = course.registrations->remoteToStudent.value(bare);
        if (!owner.isEmpty() && rosterIds.contains(owner))
            continue;
        if (!course.lectures->isClickerNotLoaned(normalised))
            continue;
        course.unregisteredRemotes.append(normalised);
    }
    course.owned = owned;
    return course;
}
