/*
 * Runs a roll call: hands codes to students, collects the letters each remote keys and turns a
 * completed code into a registration. Initializing must come before students are inserted, or
 * there are no codes to hand out; matching the file's registrations with codes needs both the file
 * and the students in place. Votes then change the registrations and report to the event sink.
 * Writing out compares the registrations with the state last loaded or written, so only
 * differences reach the file.
 */
#include "registration/rollcallmodel.h"

#include "registration/registrationlines.h"
#include "registration/remoteidfilehandler.h"
#include "registration/rollcallcodes.h"
#include "session/ivoteevents.h"

#include <QRegularExpression>

RollCallModel::RollCallModel(IVoteEvents *events, QObject *parent)
    : QObject(parent)
    , m_events(events)
{
}

RollCallModel::~RollCallModel()
{
    // A virtual call in a destructor stays in this class: an override in a derived class doesn't
    // run here.
    clearData();
}

void RollCallModel::initialize(unsigned int rosterSize)
{
    // Held across all the steps, so a vote never meets a half-filled or unshuffled list. The steps
    // lock again on the same thread, which is why the mutex has to be recursive. Codes are
    // appended to the list, so it must have been emptied with clearData before a second run.
    Lock locker(&m_mutex);
    m_codeLength = RollCallCodes::codeLength(rosterSize);
    unsigned int length = m_codeLength;
    createCodes(length);
    shuffleCodes();
    m_nextCodeIndex = 0;
}

void RollCallModel::createCodes(unsigned int &length)
{
    Lock locker(&m_mutex);
    for (const QString &code : RollCallCodes::createCodes(length))
        validateCode(code, length);
}

bool RollCallModel::validateCode(const QString &code, unsigned int length)
{
    Lock locker(&m_mutex);
    if (unsigned(code.size()) != length || !RollCallCodes::isValidCode(code))
        return false;
    m_codes.append(code);
    return true;
}

void RollCallModel::shuffleCodes()
{
    Lock locker(&m_mutex);
    RollCallCodes::shuffle(m_codes, RollCallCodes::processGenerator());
}

QString RollCallModel::insertStudent(CardData &card, bool &alreadyRegistered)
{
    Lock locker(&m_mutex);
    // Past the end of the list value() gives an empty string: the student still joins the roster,
    // but without a code. A student inserted twice uses up two codes; both lead to the student,
    // while codeOf gives the later one.
    const QString code = m_codes.value(int(m_nextCodeIndex));
    ++m_nextCodeIndex;
    card.setCode(code);
    const QString key = card.getId().toLower();
    if (!code.isEmpty()) {
        m_codeToStudent.insert(code, card.getId());
        m_studentToCode.insert(key, code);
    }
    // Must be asked before the insert below, which would make the answer always true.
    alreadyRegistered = m_students.contains(key);
    m_students.insert(key, card);
    m_roster.insert(key);
    return code;
}

void RollCallModel::loadRegisteredStudents(const QString &coursePath)
{
    // Exactly 8 digits: 12-digit records enter neither map, so writing out sees no change in them
    // and leaves their lines alone.
    static const QRegularExpression valid(QStringLiteral("\\A\"#[0-9A-F]{8,8}\",\".+\"\\z"));
    QStringList lines;
    // The file is read before the mutex is taken, so votes don't wait for the disk.
    if (!RegistrationLines::readText(RegistrationLines::remoteIdFile(coursePath), &lines))
        return;
    Lock locker(&m_mutex);
    for (const QString &line : qAsConst(lines)) {
        if (!valid.match(line).hasMatch())
            continue;
        QStringList parts = line.split(QLatin1Char(','));
        for (QString &part : parts)
            part.remove(QLatin1Char('"'));
        // Without quotes the first part is "#0A1B2C3D"; the last 8 characters drop the "#".
        const QString remote = parts.at(0).right(8);
        const QString student = parts.value(1);
        if (student.isEmpty())
            continue;
        // An empty card marks the student as known, so a later insertStudent reports
        // alreadyRegistered. A card already there is kept.
        if (!m_students.contains(student.toLower()))
            m_students.insert(student.toLower(), CardData());
        // When the file lists a remote twice, the later line wins. Both maps get the same entry,
        // so loading alone leaves nothing to write.
        m_registrations.insert(remote, student);
        m_loaded.insert(remote, student);
    }
}

void RollCallModel::checkAlreadyRegistered()
{
    Lock locker(&m_mutex);
    // preRegisterRemote may insert into m_registrations, so the loop walks a copy.
    const QMap<QString, QString> snapshot = m_registrations;
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        const auto code = m_studentToCode.constFind(it.value().toLower());
        if (code != m_studentToCode.constEnd())
            preRegisterRemote(code.value(), it.key());
    }
}

void RollCallModel::preRegisterRemote(const QString &code, const QString &remoteID)
{
    Lock locker(&m_mutex);
    const auto student = m_codeToStudent.constFind(code);
    if (student == m_codeToStudent.constEnd())
        return;
    // The file's spelling stays when it names the same student.
    if (m_registrations.value(remoteID).toLower() != student.value().toLower())
        m_registrations.insert(remoteID, student.value());
    if (m_events)
        m_events->registerRemote(code, remoteID);
    m_letterBuffers.remove(remoteID);
}

void RollCallModel::insertVote(QString remoteID, QString answer)
{
    Lock locker(&m_mutex);
    QString buffer;
    const auto it = m_letterBuffers.constFind(remoteID);
    if (it != m_letterBuffers.constEnd()) {
        // No valid code has two equal neighbours, so "DD" can't be part of one. It works in
        // mid-code too: "AD" followed by "D" takes the registration back and empties the buffer.
        if (checkForDeletion(it.value(), answer)) {
            unregisterLocked(remoteID);
            return;
        }
        // With length 3, "ABC" and then "E" become "BCE": a remote can recover from a wrong letter
        // by simply keying the whole code again.
        buffer = it.value() + answer;
        // Before the codes exist (voting starts before the window fills the
        // model) the letters are only collected.
        if (m_codeLength > 0 && unsigned(buffer.size()) > m_codeLength)
            buffer = buffer.right(int(m_codeLength));
    } else {
        buffer = answer;
    }
    m_letterBuffers.insert(remoteID, buffer);
    // The list also holds codes no student was given; registerRemoteLocked ignores those and the
    // letters stay in the buffer.
    if (m_codes.contains(buffer))
        registerRemoteLocked(buffer, remoteID);
}

void RollCallModel::registerRemote(const QString &code, const QString &remoteID)
{
    Lock locker(&m_mutex);
    registerRemoteLocked(code, remoteID);
}

// The caller holds the mutex. Removals are reported before the new registration: if R1 belongs to
// S1 and R2 to S2, and R1 keys S2's code, the sink hears R1 removed, R2 removed, then R1
// registered to S2. S1 is left without a remote.
void RollCallModel::registerRemoteLocked(const QString &code, const QString &remoteID)
{
    const auto it = m_codeToStudent.constFind(code);
    if (it == m_codeToStudent.constEnd())
        return;
    const QString student = it.value();
    const auto owner = m_registrations.constFind(remoteID);
    if (owner != m_registrations.constEnd() && owner.value().toLower() == student.toLower()) {
        // Keyed again on a remote the student already holds: taking it back
        // would then take the student's other remote as the "previous" one.
        m_letterBuffers.remove(remoteID);
        return;
    }
    if (owner != m_registrations.constEnd())
        unregisterLocked(remoteID);
    for (auto r = m_registrations.cbegin(); r != m_registrations.cend(); ++r) {
        if (r.value().toLower() == student.toLower()) {
            // A copy: the entry (and its key) goes before the sink hears of it.
            const QString previous = r.key();
            // The removal also invalidates r, so the loop must not go on after it.
            unregisterLocked(previous); // only the first: the file may give several
            break;
        }
    }
    m_registrations.insert(remoteID, student);
    if (m_events)
        m_events->registerRemote(code, remoteID);
    m_letterBuffers.remove(remoteID);
}

void RollCallModel::unregister(QString remoteID)
{
    Lock locker(&m_mutex);
    unregisterLocked(remoteID);
}

void RollCallModel::unregisterLocked(const QString &remoteID)
{
    // remoteID must not refer into the maps: the entry is removed below.
    m_letterBuffers.remove(remoteID);
    // The sink hears only of a registration that existed; for an unknown remote just the letters
    // are dropped.
    if (m_registrations.remove(remoteID) > 0 && m_events)
        m_events->unregisterRemote(remoteID);
}

bool RollCallModel::checkForDeletion(const QString &buffer, const QString &answer) const
{
    return !buffer.isEmpty() && buffer.endsWith(QLatin1Char('D')) && answer.startsWith(QLatin1Char('D'));
}

bool RollCallModel::checkCode(const QString &text) const
{
    Lock locker(&m_mutex);
    return m_codes.contains(text);
}

bool RollCallModel::writeOutData(const QString &coursePath, QString *error)
{
    Lock locker(&m_mutex);
    // The mutex stays held during the write, so no vote can slip in between the comparison and the
    // new baseline.
    if (!applyRegistrationChanges(coursePath, m_loaded, m_registrations, error))
        return false;
    // A second call now finds nothing to write. After a failure the old baseline stays, so the
    // next call tries the same changes again.
    m_loaded = m_registrations;
    return true;
}

void RollCallModel::clearData()
{
    Lock locker(&m_mutex);
    m_students.clear();
    m_codes.clear();
    m_letterBuffers.clear();
    m_codeToStudent.clear();
    m_studentToCode.clear();
    m_registrations.clear();
    // Has to go together with m_registrations: a baseline left behind would make the next write
    // treat each loaded remote as taken back and drop its record.
    m_loaded.clear();
    m_roster.clear();
}

unsigned int RollCallModel::getCodeLength() const
{
    Lock locker(&m_mutex);
    return m_codeLength;
}

unsigned int RollCallModel::getNumberOfStudents() const
{
    Lock locker(&m_mutex);
    return unsigned(m_roster.size());
}

unsigned int RollCallModel::getNumberOfRegisteredStudents() const
{
    Lock locker(&m_mutex);
    // Lower-casing folds spellings: "Ab1" from the file and "AB1" from the roster count as one
    // student.
    QSet<QString> registered;
    for (const QString &student : m_registrations)
        if (m_roster.contains(student.toLower()))
            registered.insert(student.toLower());
    return unsigned(registered.size());
}

QStringList RollCallModel::codes() const
{
    Lock locker(&m_mutex);
    return m_codes;
}

QString RollCallModel::codeOf(const QString &studentId) const
{
    Lock locker(&m_mutex);
    return m_studentToCode.value(studentId.toLower());
}

QString RollCallModel::letterBuffer(const QString &remoteID) const
{
    Lock locker(&m_mutex);
    return m_letterBuffers.value(remoteID);
}

QMap<QString, QString> RollCallModel::registrations() const
{
    // The caller gets a copy made under the lock and can read it while votes go on changing the
    // model.
    Lock locker(&m_mutex);
    return m_registrations;
}
