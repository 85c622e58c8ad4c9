/*
 * Rebuilds a class session from the newest record in a course's data folder, and can take that
 * rebuild back. checkForResumeFromXML picks and reads the record, sets the session name, has
 * parseAllParamsPerQ fill the process's maps and the stack's tallies, then updates the stack and
 * marks the resume pending with a snapshot of its polls. The pending state ends either in
 * resumedSessionOpened, which leaves the polls in place, or in discardPendingResume, which empties
 * stack and process and restores the earlier name. A settings change that moves to another course
 * leads to the discard as well.
 */
#include "session/resumesessionparser.h"

#include "foundation/logging.h"
#include "foundation/workingfolder.h"
#include "platform/filesystem.h"
#include "records/clssession.h"
#include "records/sessionrecord.h"
#include "session/resumedrecord.h"
#include "session/ivotesessionstack.h"
#include "session/votesessionstackprocess.h"
#include "settings/tallyvoxsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

const QString ResumeSessionParser::dataFolder = QStringLiteral("SessionData");
// A file name wildcard that has to fit the whole name: L2403051430.xml matches, a name with
// anything before the "L" or between the digits and ".xml" does not.
const QString ResumeSessionParser::recordPattern = QStringLiteral("L[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9].xml");

namespace {

// A remote ID as the class session keeps it: the stored clicker ID without
// its "#" ("#0012AB34" gives 0012AB34). A web voter's ID (a 12-digit web
// clicker ID, a student ID) stays whole, or the voter would come back as a
// second one.
QString remoteIdOf(const QString &clickerId)
{
    // Outer blanks go first, so that a "#" behind them is found at the start.
    QString id = clickerId.simplified();
    while (id.startsWith(QLatin1Char('#')))
        id.remove(0, 1);
    return id;
}

// Reads with the C locale, so "2.5" is 2.5 whatever the user's decimal sign is; empty or
// unreadable text gives 0.
float floatOf(const QString &text)
{
    bool ok = false;
    const float value = QLocale::c().toFloat(text, &ok);
    return ok ? value : 0.0f;
}

// Gives a course folder one spelling, because the pending course and the current one are compared
// as plain text.
QString canonicalCourse(const QString &coursePath)
{
    return QDir::cleanPath(WorkingFolder::resolve(coursePath));
}

} // namespace

ResumeSessionParser::ResumeSessionParser(TallyvoxSettings *settings, VoteSessionStackProcess *process,
                                         IVoteSessionStack *stack, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_process(process)
    , m_stack(stack)
{
    if (m_settings)
        connect(m_settings, &TallyvoxSettings::settingsUpdatedSignal, this, &ResumeSessionParser::onSettingsUpdated);
}

QString ResumeSessionParser::retrieveSessionNameFromXML(const QString &filePath)
{
    // For a path ending in "/L2403051430.xml" the last 15 characters are the file name and the
    // first 11 of those are "L2403051430". The length is not checked, so callers pass a path whose
    // name fits recordPattern.
    return filePath.right(15).left(11);
}

QString ResumeSessionParser::newestRecord(const QString &folder)
{
    QStringList names = FileSystem::listFolder(folder, {recordPattern}, QDir::Files | QDir::CaseSensitive, QDir::NoSort);
    // The pattern fixes the length, so text order is time order.
    std::sort(names.begin(), names.end());
    return names.isEmpty() ? QString() : names.last();
}

bool ResumeSessionParser::checkForResumeFromXML(QString coursePath, QMap<QString, QString> &loans)
{
    // Cleared before the first return, so that the flag tells of this call and not of an earlier
    // one.
    m_lastRecordDamaged = false;
    if (!m_process || !m_stack || coursePath.trimmed().isEmpty())
        return false;
    // A resume asked for again replaces the one still waiting.
    discardPendingResume();
    // Has to come after the discard: the polls and questions of a resume just replaced would
    // otherwise count as an open class session.
    if (!m_stack->voteSessions.isEmpty() || m_stack->hasCurrentVoteSession() || !m_process->questions.isEmpty()) {
        logError(QtWarningMsg, QStringLiteral("ResumeSessionParser::checkForResumeFromXML(): a class session is "
                                              "open; nothing is resumed"));
        return false;
    }

    const QString folder = canonicalCourse(coursePath) + QLatin1Char('/') + dataFolder + QLatin1Char('/');
    const QString name = newestRecord(folder);
    if (name.isEmpty())
        return false;
    const QString path = folder + name;
    QFile file(path);
    // A file that cannot be opened ends here with m_lastRecordDamaged still false; the flag is for
    // a record that was read but did not load.
    if (!FileSystem::openOnceBack(&file, QIODevice::ReadOnly)) {
        logError(QtWarningMsg, QStringLiteral("ResumeSessionParser::checkForResumeFromXML(): cannot open %1: %2")
                                   .arg(path, file.errorString()));
        return false;
    }
    file.close();

    // One reading of the file gives both the replay and the texts written
    // back: the record may change on disk meanwhile.
    QByteArray bytes;
    SessionRecord stored = SessionRecord::read(path, &bytes);
    auto resumed = std::make_shared<ResumedRecord>();
    // Texts and parsed questions are paired by index alone, so their counts must agree. With 5
    // texts against 4 questions carried is false: the replay still takes place, but no
    // ResumedRecord is handed to the process.
    const bool carried = stored.loaded && ResumedRecord::fromBytes(bytes, resumed.get())
                         && resumed->questions.size() == stored.questions.size();
    if (carried) {
        resumed->requirement = stored.hasRequirement ? stored.requirement : QString();
        resumed->minimumReplies = stored.minimumReplies;
        for (int q = 0; q < stored.questions.size(); ++q) {
            const SessionRecord::Question &question = stored.questions.at(q);
            if (!question.isDeleted())
                ++resumed->undeletedQuestions;
            resumed->questions[q].stored = std::max(0, question.idx);
        }
        // The replay asks the questions their numbers find, in record
        // order, as polls 1, 2, ... (parseAllParamsPerQ).
        const QVector<int> numbered = stored.numberedQuestions();
        // If numbered holds 0 and 2, questions[0] becomes poll 1 and questions[2] poll 2, while
        // questions[1] keeps number 0, meaning not replayed. The k + 1 here must stay in step with
        // the numbering in parseAllParamsPerQ.
        for (int k = 0; k < numbered.size(); ++k)
            resumed->questions[numbered.at(k)].number = unsigned(k + 1);
    }
    // stored is moved away here, so whatever the carried record needs from it has to be copied
    // above this line.
    clsSession record(0, std::move(stored), path, coursePath, name);
    if (carried && record.getPollCount() > 0) {
        resumed->hasScoring = true;
        resumed->correctPoints = float(record.getCorrectAnswerPoints());
        resumed->anyPoints = float(record.getPointsForResponding());
        resumed->participationPoints = float(record.getParticipationPoints());
        resumed->cap = float(record.getCapSessionPoints());
    }
    // A record that cannot be read must not lend its name to the new class
    // session: the session's first export would replace the stored record.
    if (!record.isLoaded() || record.questionCount() == 0) {
        logError(QtWarningMsg, QStringLiteral("ResumeSessionParser::checkForResumeFromXML(): %1 holds no readable "
                                              "session (%2); it is left as it is")
                                   .arg(path, record.isLoaded() ? QStringLiteral("no question") : record.loadError()));
        // A record that loads but has no question is refused too, without being reported as
        // damaged.
        m_lastRecordDamaged = !record.isLoaded();
        return false;
    }

    // Kept for discardPendingResume, so it must be read before the next step overwrites the name.
    // The refusals above all come before this point, while the record has not yet touched the
    // session.
    m_sessionNameBefore = m_settings ? m_settings->getSessionName() : QString();
    if (m_settings)
        m_settings->setSessionName(retrieveSessionNameFromXML(path));
    parseAllParamsPerQ(record, loans);
    const int questionCount = m_process->questions.size();
    // The question map was empty at the start and is filled from 1 without gaps, so its size is
    // also the last poll number.
    for (int n = 1; n <= questionCount; ++n) {
        if (m_process->remoteAnswers.value(unsigned(n)).isEmpty())
            m_process->remoteAnswers.insert(unsigned(n), QMap<QString, RemoteAnswerRecord>());
    }
    // Needs the maps filled above, and the snapshot of voteSessions below must be taken after it,
    // or it would hold no polls to compare with later.
    m_process->updateStack();
    if (carried) {
        for (ResumedRecord::Question &question : resumed->questions) {
            if (question.number)
                question.replayed = m_process->questions.value(question.number);
        }
        // Handed over only once it is completely filled, since it is shared read-only from then
        // on.
        m_process->resumed = resumed;
    } else {
        logError(QtWarningMsg, QStringLiteral("ResumeSessionParser::checkForResumeFromXML(): the questions of %1 "
                                              "were not found in its text; they are written from the polls")
                                   .arg(path));
    }

    // Kept only for comparison: discardPendingResume uses it to tell whether the stack still holds
    // these very polls.
    m_resumedPolls = m_stack->voteSessions;
    // Set only after the replay has finished. While it is false onSettingsUpdated returns at once,
    // so the session name set above cannot start a discard halfway through.
    m_pending = true;
    m_pendingCourse = canonicalCourse(coursePath);
    return true;
}

bool ResumeSessionParser::parseAllParamsPerQ(clsSession &record, QMap<QString, QString> &loans)
{
    // Loans go through the same remoteIdOf as the voters below, so that a lent remote and its
    // votes are found under one ID.
    const QHash<QString, QString> lent = record.getAllLoans();
    for (auto it = lent.cbegin(); it != lent.cend(); ++it)
        loans.insert(remoteIdOf(it.key()), it.value());

    // The record's own questions by their stored numbers, asked again as
    // polls 1, 2, ... in record order; a number the record lacks is never
    // asked as an empty question.
    const QList<int> stored = record.questionNumbers();
    // Stored numbers 2, 5 and 6 become polls 1, 2 and 3: n is for asking the record, number for
    // the keys in the process.
    for (int k = 0; k < stored.size(); ++k) {
        const int n = stored.at(k);
        const unsigned int number = unsigned(k + 1);
        QStringList params;
        QStringList correct;
        record.getAllParamsPerQ(n, params, correct);

        QuestionRecord question;
        // value() gives an empty text past the end of the list, so a short list leaves blank
        // fields and a precision of 0 instead of failing.
        question.stopTime = params.value(5);
        question.startTime = params.value(6);
        question.precision = params.value(7).toUInt();
        question.anonymous = params.value(8) == QLatin1String("Y");
        question.deleted = record.isQuestionDeleted(n);
        question.voteModeInitials = params.value(10).trimmed().toUpper();
        // Correct answers "A" and "C" are kept as the one text "A|C".
        question.correctAnswers = correct.join(QLatin1Char('|'));
        m_process->questions.insert(number, question);
        const bool numeric = question.voteModeInitials.compare(QLatin1String("NU"), Qt::CaseInsensitive) == 0;
        // Takes the place of an anonymous voter's answer: a digit where the question is numeric, a
        // letter otherwise.
        const QString placeholder = numeric ? QStringLiteral("0") : QStringLiteral("A");

        QMap<QString, int> counts = m_process->answerCounts.value(number);
        QMap<QString, int> perAnswer;
        QMap<QString, RemoteAnswerRecord> remotes = m_process->remoteAnswers.value(number);

        // An anonymous question's voter rows carry only a placeholder answer;
        // its chart comes from the response counts the record keeps.
        if (question.anonymous) {
            const QHash<QString, QHash<QString, QString>> responses = record.responseTable.value(n);
            for (auto it = responses.cbegin(); it != responses.cend(); ++it) {
                const int count = it.value().value(clsSession::responses_VoteCount).toInt();
                // Text that is not a number converts to 0 and is passed over here as well.
                if (count <= 0)
                    continue;
                // Numeric, "AN" and "LA" answers keep the case they were stored in; for the other
                // modes a stored "b" is counted as "B".
                const QString answer = numeric || question.voteModeInitials == QLatin1String("AN")
                                               || question.voteModeInitials == QLatin1String("LA")
                                           ? it.key()
                                           : it.key().toUpper();
                counts.insert(answer, count);
                m_stack->countedAnswerTally[answer] += count;
            }
        }

        const QMap<QString, QStringList> voters = record.votersOfQuestion(n);
        for (auto it = voters.cbegin(); it != voters.cend(); ++it) {
            const QStringList &row = it.value();
            const QString remoteId = remoteIdOf(row.value(clsSession::VoterClickerId));
            const QString answer = row.value(clsSession::VoterFinalAnswer);

            if (!question.anonymous) {
                // A running count per answer within this question: the third voter with "B" gives
                // 3, which replaces the 2 in counts, so the last voter leaves the total.
                const int seen = ++perAnswer[answer];
                if (row.value(clsSession::VoterScore).isEmpty())
                    m_stack->answerTally.insert(answer, 0);
                else
                    m_stack->countedAnswerTally.insert(answer, 0);
                ++m_stack->answerTally[answer];
                counts.insert(answer, seen);
            }

            m_stack->remoteTally.insert(remoteId, 0);
            // A voter listed without an answer stays known to remoteTally, but gets no vote in the
            // replay.
            if (answer.isEmpty())
                continue;
            ++m_stack->remoteTally[remoteId];
            RemoteAnswerRecord remote;
            remote.remoteId = remoteId;
            // An anonymous question gets the placeholder for both first and final answer, while
            // times and attempts are still taken from the row.
            remote.finalAnswer = question.anonymous ? placeholder : answer;
            remote.finalAnswerTime = floatOf(row.value(clsSession::VoterFinalAnswerTime));
            remote.attempts = row.value(clsSession::VoterAttempts).toInt();
            remote.firstAnswer = question.anonymous ? placeholder : row.value(clsSession::VoterFirstResponse);
            remote.firstAnswerTime = floatOf(row.value(clsSession::VoterFirstResponseTime));
            // Keyed by remote, so a further row with the same ID replaces the one before it.
            remotes.insert(remoteId, remote);
        }
        // counts and remotes are local copies; without these two inserts nothing gathered for the
        // question would reach the process.
        m_process->answerCounts.insert(number, counts);
        m_process->remoteAnswers.insert(number, remotes);
    }
    return true;
}

// Leaves a pending resume as it is; dropping one takes discardPendingResume.
void ResumeSessionParser::cleanInternalState()
{
    m_legacyColumnCount = 0;
}

// Forgets the bookkeeping only: stack, process and session name stay as the resume made them, and
// a later discard then does nothing.
void ResumeSessionParser::resumedSessionOpened()
{
    m_pending = false;
    m_pendingCourse.clear();
    m_sessionNameBefore.clear();
    m_resumedPolls.clear();
}

void ResumeSessionParser::discardPendingResume()
{
    if (!m_pending)
        return;
    // Polls other than the resumed ones: the class session went on (or
    // ended) with them, and what it holds now is not the resume's to drop.
    if (!m_stack || m_stack->voteSessions != m_resumedPolls) {
        resumedSessionOpened();
        return;
    }
    // The flag goes first, so that onSettingsUpdated, should the changes below reach it, returns
    // at once instead of entering this method again. The poll pointers are likewise let go before
    // the stack is emptied. m_sessionNameBefore has to last until the name is restored.
    m_pending = false;
    m_pendingCourse.clear();
    m_resumedPolls.clear();
    if (m_stack)
        m_stack->reInit();
    if (m_process)
        m_process->reInit();
    if (m_settings)
        m_settings->setSessionName(m_sessionNameBefore);
    m_sessionNameBefore.clear();
}

void ResumeSessionParser::onSettingsUpdated(bool)
{
    if (!m_pending || !m_settings)
        return;
    // Brought to the same form as m_pendingCourse, so another spelling of the same folder is not
    // taken for a change of course.
    const QString current = canonicalCourse(m_settings->getCurrentCoursePath());
    if (current == m_pendingCourse)
        return;
    // Whether the old folder still exists tells the two cases apart. Going from Math1 to Math2
    // with Math1 still on disk is another course, and the resume is dropped; with Math1 gone it
    // counts as renamed, and Math2 becomes the pending course.
    if (QFileInfo::exists(m_pendingCourse)) {
        discardPendingResume();
        return;
    }
    // Renamed: the resumed record went along with its course.
    m_pendingCourse = current;
}
