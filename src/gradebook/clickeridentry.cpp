/*
 * Sorts a typed ID by its length, 8 or 12 characters, and runs the format test before the caller's
 * questions, returning at the first check that decides.
 */
#include "gradebook/clickeridentry.h"

#include "registration/tallyvoxremoteidvalidator.h"

ClickerIdEntry::Verdict ClickerIdEntry::judge(const QString &typed, const Question &isAssigned,
                                              const Question &isWebRegistered)
{
    const QString id = typed.toUpper();
    if (id.size() == 8) {
        if (!tallyvoxRemoteIDValidator::checkSum(id))
            return Verdict::Invalid;
        return isAssigned && isAssigned(id) ? Verdict::DuplicateRemote : Verdict::Accepted;
    }
    if (id.size() == 12 && tallyvoxRemoteIDValidator::isWebClickerId(id)) {
        if (isAssigned && isAssigned(id))
            return Verdict::DuplicateWebId;
        // Without a web question a 12-digit ID ends as Invalid, whereas a missing isAssigned
        // counts as "not assigned".
        return isWebRegistered && isWebRegistered(id) ? Verdict::Accepted : Verdict::Invalid;
    }
    return Verdict::Invalid;
}
