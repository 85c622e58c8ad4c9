/*
 * Builds an ExportCourse from a course folder: it loads the sessions and registrations, takes the
 * roster, and from these derives each borrower's remotes and the remotes that voted but belong to
 * nobody on the roster. The derived lists read the loaded records, so loading comes first. The raw
 * pointers in the result point into a shared Owned, which every copy of the result keeps alive.
 */
#include "reports/exportcourse.h"

#include "records/clslectures.h"
#include "records/clssession.h"
#include "registration/remoteidfilehandler.h"
#include "registration/removedclickerid.h"
#include "roster/lmsmanagement.h"

#include <QSet>

#include <algorithm>

namespace {
// Held through a shared_ptr<void>, which still destroys it as an Owned because make_shared fixed
// the deleter.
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
    owned->lectures->storeSessionNames();
    owned->registrations = std::make_unique<RemoteIDFileHandler>();
    owned->registrations->loadRegisteredStudents(coursePath);

    ExportCourse course;
    course.lectures = owned->lectures.get();
    course.registrations = owned->registrations.get();
    course.lmsType = lmsType;

    // The update has to precede the read, which takes no course path and returns the list held at
    // that moment.
    LMSManagement::updateLoanClickerStudentList(coursePath, lmsType);
    course.roster = LMSManagement::getLoanClickerStudentsList();

    // The owner found below is looked up unchanged, so registrations must supply it in lower case
    // to match.
    QSet<QString> rosterIds;
    for (const LMSEntry &entry : qAsConst(course.roster))
        rosterIds.insert(entry.nickname.toLower());

    // Every borrower of every session, oldest session first: a remote lent to
    // two students in two sessions is each one's remote, as their scores are.
    const QList<clsSession *> &sessions = course.lectures->sessionList;
    for (auto session = sessions.crbegin(); session != sessions.crend(); ++session) {
        if (!(*session)->isLoaded())
            continue;
        const QHash<QString, QString> lent = (*session)->getLoanClicker();
        // A QHash has no stable order; sorting gives a borrower's remotes the same order on every
        // run.
        QStringList keys = lent.keys();
        std::sort(keys.begin(), keys.end());
        for (const QString &key : qAsConst(keys)) {
            // Keyed as the scores compare IDs: a loan written in the roster's
            // spelling (AbC01) is the loan of the student the tables key as abc01.
            QStringList &remotes = course.loans[lent.value(key).trimmed().toLower()];
            // mid(1) drops the leading "#", the form loans uses; unregisteredRemotes keeps it.
            const QString remote = clsSession::normalizeClicker(key).mid(1);
            if (!remotes.contains(remote))
                remotes.append(remote);
        }
    }

    RemovedClickerID removedFile;
    const QMap<QString, QString> removed = removedFile.loadRemovedClickerID(coursePath);
    // A remote is listed only if it was not removed, has no owner on the roster and was not lent.
    // One registered to a student who has left the roster is therefore listed.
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
