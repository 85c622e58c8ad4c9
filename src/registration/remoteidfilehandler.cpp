/*
 * Keeps a course's remote registrations in two maps, remote to student and student to remotes, and
 * stores them as lines of RemoteID.csv. There are two ways to change the file. Append, delete and
 * replace edit it directly and leave the maps alone. writeOutData compares remoteToStudent with
 * m_loaded, the state at the last load or successful save, and replaces the lines of the remotes
 * that differ. Loaded student IDs are in lower case, and lookups have to use the same form.
 */
#include "registration/remoteidfilehandler.h"

#include "registration/registrationlines.h"

#include <QRegularExpression>
#include <QSet>

const QString RemoteIDFileHandler::fileName = QStringLiteral("RemoteID.csv");

namespace {

// For 1A2B3C4D this gives "#1A2B3C4D", with the quotes and the comma. They tie the match to a
// complete ID field, so a 12-digit ID that contains these 8 digits is not hit.
QString needleFor(const QString &remoteId)
{
    return QStringLiteral("\"#") + remoteId + QStringLiteral("\",");
}

// The remote ID of a line that starts as a record does ("#<ID>",), a
// byte-order mark before it allowed; empty otherwise.
QString recordRemote(const QByteArray &line)
{
    const int start = line.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (!line.mid(start).startsWith("\"#"))
        return QString();
    // In "#1A2B3C4D","s1" the search finds the closing quote at 10, and 10 - 0 - 2 leaves the 8
    // digits. After a byte-order mark start is 3 and the quote is at 13, which again gives 8.
    const int end = line.indexOf("\",", start + 2);
    return end < 0 ? QString() : QString::fromUtf8(line.mid(start + 2, end - start - 2));
}

QString diskError(const QString &reason)
{
    return reason.isEmpty() ? QStringLiteral("Error writing to disk") : reason;
}

} // namespace

RemoteIDFileHandler::RemoteIDFileHandler(QObject *parent)
    : QObject(parent)
{
}

RemoteIDFileHandler::~RemoteIDFileHandler()
{
    clearAllData();
}

// Adds to the maps without emptying them, so clearRemoteIDData has to run before another course is
// loaded. A file that cannot be opened leaves them as they were.
void RemoteIDFileHandler::loadRegisteredStudents(const QString &coursePath)
{
    static const QRegularExpression valid(QStringLiteral("\\A\"#[0-9A-F]{8,12}\",\".+\"\\z"));
    QStringList lines;
    if (!RegistrationLines::readText(RegistrationLines::remoteIdFile(coursePath), &lines))
        return;
    for (const QString &line : qAsConst(lines)) {
        if (!valid.match(line).hasMatch())
            continue;
        QStringList parts = line.split(QLatin1Char(','));
        for (QString &part : parts)
            part.remove(QLatin1Char('"'));
        const QString &first = parts.at(0);
        // The field still starts with #. An 8-digit ID makes 9 characters and keeps the last 8; a
        // 12-digit ID makes 13 and keeps the last 12.
        const QString remote = first.size() >= 12 ? first.right(12) : first.right(8);
        const QString student = parts.value(1).toLower();
        if (student.isEmpty())
            continue; // "" after a comma in the student field
        // A later line for the same remote replaces the earlier owner. m_loaded gets the same
        // entry, so saving straight after a load finds nothing to change.
        remoteToStudent.insert(remote, student);
        m_loaded.insert(remote, student);
        QStringList &remotes = studentToRemotes[student];
        if (!remotes.contains(remote))
            remotes.append(remote);
    }
}

void RemoteIDFileHandler::clearAllData()
{
    studentCards.clear();
    clearRemoteIDData();
}

void RemoteIDFileHandler::clearRemoteIDData()
{
    remoteToStudent.clear();
    studentToRemotes.clear();
    m_loaded.clear();
}

QString RemoteIDFileHandler::insertStudent(CardData &card)
{
    // The lower-case key matches the student IDs held in remoteToStudent, which
    // checkAlreadyRegistered uses to find the card.
    studentCards.insert(card.getId().toLower(), card);
    return card.getCode();
}

bool RemoteIDFileHandler::checkAlreadyRegistered(const QString &remoteId, const QString &studentId,
                                                 bool &sameStudent, CardData &owner) const
{
    sameStudent = false;
    const auto it = remoteToStudent.constFind(remoteId);
    if (it == remoteToStudent.constEnd())
        return false;
    // An exact comparison, so studentId must be in lower case to match a loaded owner. When the
    // owner has no card, the result is still true and the caller's owner stays untouched.
    sameStudent = it.value() == studentId;
    const auto card = studentCards.constFind(it.value());
    if (card != studentCards.constEnd())
        owner = card.value();
    return true;
}

bool RemoteIDFileHandler::ifClickerIDAlreadyRegistered(const QString &remoteId,
                                                       const QString &studentId, bool &sameStudent,
                                                       CardData &owner) const
{
    return checkAlreadyRegistered(remoteId, studentId, sameStudent, owner);
}

bool RemoteIDFileHandler::checkStudentAlreadyHasRemote(const QString &studentId,
                                                       QStringList &remotes) const
{
    const auto it = studentToRemotes.constFind(studentId);
    if (it == studentToRemotes.constEnd())
        return false;
    remotes = it.value();
    return true;
}

QString RemoteIDFileHandler::recordProblem(const QString &remoteId, const QString &studentId)
{
    // Letters must be upper case: 1A2B3C4D passes, 1a2b3c4d does not.
    static const QRegularExpression remote(QStringLiteral("\\A(?:[0-9A-F]{8}|[0-9A-F]{12})\\z"));
    if (!remote.match(remoteId).hasMatch())
        return tr("The remote ID %1 is not 8 or 12 hexadecimal digits.").arg(remoteId);
    if (studentId.isEmpty())
        return tr("The student ID is empty.");
    // record() writes the ID between quotes without escaping, so a quote would end the field early
    // and a line break would split the record. simplified() keeps the message on one line.
    if (studentId.contains(QLatin1Char('"')) || studentId.contains(QLatin1Char('\n'))
        || studentId.contains(QLatin1Char('\r')))
        return tr("The student ID %1 holds a double quote or a line break, which the "
                  "registration file cannot store.")
            .arg(studentId.simplified());
    return QString();
}

QString RemoteIDFileHandler::record(const QString &remoteId, const QString &studentId)
{
    return QStringLiteral("\"#%1\",\"%2\"").arg(remoteId, studentId);
}

// Does not look for an existing record of the remote; the replacing method below is the one that
// removes it first.
bool RemoteIDFileHandler::appendRemoteID(const QString &coursePath, const QString &remoteId,
                                         const QString &studentId, QString *error)
{
    const QString problem = recordProblem(remoteId, studentId);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    QString reason;
    if (RegistrationLines::append(RegistrationLines::remoteIdFile(coursePath),
                                  record(remoteId, studentId), &reason))
        return true;
    if (error)
        *error = diskError(reason);
    return false;
}

bool RemoteIDFileHandler::deleteExistingRemoteID(const QString &coursePath, const QString &remoteId,
                                                 const QString &studentId, QString *error)
{
    Q_UNUSED(studentId) // every record of the remote goes
    QString reason;
    if (RegistrationLines::rewriteWithout(RegistrationLines::remoteIdFile(coursePath),
                                          needleFor(remoteId), QString(), &reason))
        return true;
    if (error)
        *error = diskError(reason);
    return false;
}

bool RemoteIDFileHandler::deleteExistingRemoteIDAndAppendNewRemoteID(const QString &coursePath,
                                                                     const QString &remoteId,
                                                                     const QString &studentId,
                                                                     QString *error)
{
    const QString problem = recordProblem(remoteId, studentId);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    QString reason;
    // Removal and addition share one write, so a failure cannot leave the remote with its old
    // record gone and the new one missing.
    if (RegistrationLines::rewriteWithout(RegistrationLines::remoteIdFile(coursePath),
                                          needleFor(remoteId), record(remoteId, studentId),
                                          &reason))
        return true;
    if (error)
        *error = diskError(reason);
    return false;
}

bool RemoteIDFileHandler::writeOutData(const QString &coursePath, QString *error)
{
    if (!applyRegistrationChanges(coursePath, m_loaded, remoteToStudent, error))
        return false;
    // Moved forward after a successful write; after a failure the old state stays, and the next
    // save works out the same changes again.
    m_loaded = remoteToStudent;
    return true;
}

bool applyRegistrationChanges(const QString &coursePath, const QMap<QString, QString> &before,
                              const QMap<QString, QString> &after, QString *error)
{
    // Equal maps leave the file untouched, and it need not even exist.
    if (before == after)
        return true;
    // changed holds the remotes whose lines must go, added the records to write. If before has
    // 11111111 for s1 and 22222222 for s2, and after has 11111111 for s3, both remotes are in
    // changed and added gets one record, 11111111 for s3.
    QSet<QString> changed;
    QStringList added;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()) || after.value(it.key()) != it.value())
            changed.insert(it.key());
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.contains(it.key()) && before.value(it.key()) == it.value())
            continue;
        // Checked before the file is read or written, so one bad entry refuses the whole change.
        // Unchanged entries skip the check.
        const QString problem = RemoteIDFileHandler::recordProblem(it.key(), it.value());
        if (!problem.isEmpty()) {
            if (error)
                *error = problem;
            return false;
        }
        // A new remote is listed too, so that a line the file already holds for it is replaced and
        // not doubled.
        changed.insert(it.key());
        added.append(RemoteIDFileHandler::record(it.key(), it.value()));
    }

    const QString path = RegistrationLines::remoteIdFile(coursePath);
    QList<QByteArray> lines;
    // A missing file is accepted and counts as having no lines; the write then creates it.
    if (RegistrationLines::readRaw(path, &lines) == RegistrationLines::RawRead::Unreadable) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QList<QByteArray> kept;
    for (const QByteArray &line : qAsConst(lines)) {
        // A line that is no record yields an empty ID, which is not in changed unless a map has an
        // empty key, so such lines are kept as they are.
        if (!changed.contains(recordRemote(line)))
            kept.append(line);
    }
    // New records go to the end in order of remote ID, the order in which QMap iterates; a
    // reassigned remote therefore moves from its old place.
    for (const QString &line : qAsConst(added))
        kept.append(line.toUtf8());
    QString reason;
    if (RegistrationLines::writeRaw(path, kept, &reason))
        return true;
    if (error)
        *error = diskError(reason);
    return false;
}
