/*
 * Both lookups reduce to a set of remote keys, which figure() hands to the session for points and
 * participation. Loans take precedence over registration: ofStudent drops a registered remote lent
 * to someone else and adds those lent to the student, and ofRemote gives no points to a lent
 * remote.
 */
#include "records/studentscore.h"

#include "records/clssession.h"
#include "records/sessionrecord.h"

#include <QSet>

namespace {
StudentScore figure(const clsSession &session, const QSet<QString> &keys)
{
    StudentScore score;
    if (!session.isLoaded()) {
        score.state = StudentScore::Unreadable;
        return score;
    }
    if (session.figureOf(keys, &score.performance, &score.participation))
        score.state = StudentScore::Voted;
    return score;
}
} // namespace

StudentScore StudentScore::ofStudent(const clsSession &session, const QStringList &registered,
                                     const QString &studentId)
{
    const QString student = studentId.trimmed().toLower();
    const QHash<QString, QString> loans = session.getLoanClicker();
    QSet<QString> keys;
    for (const QString &id : registered) {
        const QString key = SessionRecord::remoteKey(id);
        const auto lent = loans.constFind(key);
        if (lent == loans.cend() || lent.value().trimmed().toLower() == student)
            keys.insert(key);
    }
    for (auto it = loans.cbegin(); it != loans.cend(); ++it) {
        if (it.value().trimmed().toLower() == student)
            keys.insert(it.key());
    }
    return figure(session, keys);
}

StudentScore StudentScore::ofRemote(const clsSession &session, const QString &remote)
{
    const QString key = SessionRecord::remoteKey(remote);
    // A lent remote is Absent in a loaded session, but an unloaded session goes through figure()
    // so that the state comes out as Unreadable instead.
    if (session.getLoanClicker().contains(key))
        return session.isLoaded() ? StudentScore() : figure(session, {});
    return figure(session, {key});
}
