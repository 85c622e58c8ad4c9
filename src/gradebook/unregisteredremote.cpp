/*
 * Turns the clicked table text into a remote ID once, at construction, and uses that ID both to
 * register the remote and to remove its votes. The writing is left to RemoteIDFileHandler and
 * clsLectures. Failures come back as false, with a text in *error when the caller passed one.
 */
#include "gradebook/unregisteredremote.h"

#include "records/clslectures.h"
#include "records/sessionrecord.h"
#include "registration/remoteidfilehandler.h"

#include <QCoreApplication>
#include <QFileInfo>

QString UnregisteredRemote::remoteIdOf(const QString &clicked)
{
    // The key the records are matched by, as the row shows it: cutting a
    // longer ID down would name, and remove, another remote.
    return SessionRecord::remoteKey(clicked).mid(1);
}

QList<UnregisteredRemote::Student> UnregisteredRemote::students(const QStringList &displayNames,
                                                                const QStringList &studentIds)
{
    QList<Student> list;
    // Names and IDs are paired by index and the longer list's tail is dropped: three names and two
    // IDs give two students.
    const int n = qMin(displayNames.size(), studentIds.size());
    for (int i = 0; i < n; ++i)
        list << Student{displayNames.at(i), studentIds.at(i)};
    return list;
}

UnregisteredRemote::UnregisteredRemote(const QString &clicked, RemoteIDFileHandler *registrations,
                                       clsLectures *lectures)
    : m_remoteId(remoteIdOf(clicked))
    , m_registrations(registrations)
    , m_lectures(lectures)
{
}

bool UnregisteredRemote::assign(const QString &coursePath, const QString &studentId, QString *error)
{
    if (!m_registrations) {
        if (error)
            *error = QCoreApplication::translate("UnregisteredClicker", "The registrations are not loaded.");
        return false;
    }
    return m_registrations->appendRemoteID(coursePath, m_remoteId, studentId, error);
}

bool UnregisteredRemote::removeVotes(QString *error)
{
    // Without lectures there are no votes to take out, so this counts as success.
    if (!m_lectures)
        return true;
    QString record;
    // On failure the text names the record by its file name only, without the folder.
    if (m_lectures->removeClickerID(m_remoteId, &record))
        return true;
    if (error)
        *error = QCoreApplication::translate("UnregisteredClicker", "The session record %1 could not be written.")
                     .arg(QFileInfo(record).fileName());
    return false;
}
