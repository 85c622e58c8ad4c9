/*
 * Runs the state machine of an upload. After reset has loaded the writes, each state change goes
 * through moveTo, which checks it against allowed and then updates the entry, the counts, the two
 * due lists and the pause timer together. nextToSend picks an index, sent marks it under way, and
 * its answer settles it, starts a read-back or pauses it. Paused writes come back through dueAgain
 * or dueToReadAlone, or are closed by settleWaits. outcome folds state and flags into the report's
 * three results.
 */
#include "lms/scorewritequeue.h"

#include <QTimer>

void ScoreWriteQueue::reset(const QList<QStringList> &writes)
{
    // Timers of the previous run go first: one firing later would act on an index that now means
    // another write. They are deleted at once, so reset must not run inside the timeout of one of
    // them.
    for (const QPointer<QTimer> &pause : qAsConst(m_pauses))
        delete pause.data();
    m_pauses.clear();
    m_reasons.clear();
    m_entries = QVector<Entry>(writes.size());
    for (int i = 0; i < writes.size(); ++i)
        m_entries[i].write = writes.at(i);
    std::fill(std::begin(m_counts), std::end(m_counts), 0);
    m_counts[int(State::Waiting)] = writes.size();
    m_dueAgain.clear();
    m_dueAlone.clear();
    // No index is -1, so aloneUnderWay is false until a write leaves DueAlone.
    m_alone = -1;
    m_aloneIn = State::Waiting;
    m_nextNew = 0;
}

// The argument as matters only where DueAlone is the source or the target; the other transitions
// ignore it.
bool ScoreWriteQueue::allowed(State from, State to, DueAloneAs as)
{
    const bool read = as == DueAloneAs::Read;
    switch (from) {
    case State::Waiting:
        return to == State::UnderWay;
    // A cancel reads what the LMS holds of one that may be held instead of sending it again.
    case State::DueAgain:
        return to == State::UnderWay || to == State::NotSent || to == State::Unconfirmed || to == State::ReadingBack;
    case State::UnderWay:
        return to == State::Confirmed || to == State::Refused || to == State::NotSent || to == State::Unconfirmed
               || to == State::ReadingBack || to == State::PausedToResend;
    // Found absent after it was sent again: it goes again alone.
    case State::ReadingBack:
        return to == State::Confirmed || to == State::Unconfirmed || to == State::NotSent
               || to == State::PausedToReadBack || (to == State::DueAlone && !read);
    case State::PausedToReadBack:
        return to == State::ReadingBack || to == State::Unconfirmed || (to == State::DueAlone && read);
    case State::PausedToResend:
        return to == State::DueAgain || (to == State::DueAlone && !read) || to == State::NotSent
               || to == State::Unconfirmed || to == State::ReadingBack;
    // A read due alone may not become NotSent, because the write did go out once; a resend may.
    case State::DueAlone:
        return to == State::ReadingBack || to == State::Unconfirmed
               || (!read && (to == State::UnderWay || to == State::NotSent));
    case State::Confirmed:
    case State::Refused:
    case State::NotSent:
    case State::Unconfirmed:
        // Settled: the report counts it as it is.
        return false;
    }
    return false;
}

bool ScoreWriteQueue::move(int index, State to)
{
    return moveTo(index, to);
}

// ReadingBack has no transition to DueAgain, so after a read found the write absent noteSentAgain
// must come before this call, or the move is refused.
bool ScoreWriteQueue::dueAgain(int index)
{
    // From its pause, or from the read that found it absent.
    if (contains(index) && m_entries.at(index).sentAgain)
        return moveTo(index, State::DueAlone, DueAloneAs::Resend);
    return moveTo(index, State::DueAgain);
}

bool ScoreWriteQueue::dueToReadAlone(int index)
{
    return moveTo(index, State::DueAlone, DueAloneAs::Read);
}

namespace {

const char *stateName(ScoreWriteQueue::State state)
{
    using State = ScoreWriteQueue::State;
    switch (state) {
    case State::Waiting: return "Waiting";
    case State::UnderWay: return "UnderWay";
    case State::Confirmed: return "Confirmed";
    case State::Refused: return "Refused";
    case State::NotSent: return "NotSent";
    case State::Unconfirmed: return "Unconfirmed";
    case State::ReadingBack: return "ReadingBack";
    case State::PausedToReadBack: return "PausedToReadBack";
    case State::PausedToResend: return "PausedToResend";
    case State::DueAgain: return "DueAgain";
    case State::DueAlone: return "DueAlone";
    }
    return "?";
}

} // namespace

bool ScoreWriteQueue::moveTo(int index, State to, std::optional<DueAloneAs> alone)
{
    const bool known = contains(index);
    const State from = known ? m_entries.at(index).state : State::Waiting;
    // On leaving DueAlone the entry itself says what was due, whatever the caller passed.
    const DueAloneAs as = from == State::DueAlone ? m_entries.at(index).dueAloneAs
                                                  : alone.value_or(DueAloneAs::Resend);
    // Into DueAlone only with what goes said.
    if (!known || (to == State::DueAlone && !alone) || !allowed(from, to, as)) {
        qWarning("ScoreWriteQueue: refused to move write %d of %d from %s%s to %s%s", index, int(m_entries.size()),
                 known ? stateName(from) : "nowhere",
                 from == State::DueAlone ? (as == DueAloneAs::Read ? " (a read)" : " (a resend)") : "", stateName(to),
                 to == State::DueAlone && alone ? (*alone == DueAloneAs::Read ? " (a read)" : " (a resend)") : "");
        return false;
    }
    Entry &entry = m_entries[index];
    if (entry.state == State::DueAgain)
        m_dueAgain.removeOne(index);
    // Remembered only when the write really goes out or is read; one settled straight from
    // DueAlone leaves the previous record alone.
    if (entry.state == State::DueAlone) {
        m_dueAlone.removeOne(index);
        if (to == State::UnderWay || to == State::ReadingBack) {
            m_alone = index;
            m_aloneIn = to;
        }
    }
    // Its pause is over, or no longer wanted: a timeout already due must
    // not move it again before the timer is gone.
    endPause(index, true);
    // Both counts change with the state, so their sum stays equal to size().
    --m_counts[int(entry.state)];
    entry.state = to;
    ++m_counts[int(to)];
    if (to == State::DueAgain)
        m_dueAgain << index;
    if (to == State::DueAlone) {
        entry.dueAloneAs = *alone;
        m_dueAlone << index;
    }
    // The cursor steps only when its own write goes out, so new writes must be sent in index
    // order. A resend has an index below it and leaves it where it is.
    if (index == m_nextNew && to == State::UnderWay)
        ++m_nextNew;
    return true;
}

// Taking the pointer out of the hash first means a second call finds nothing. later is for calls
// that may come from the timer's own timeout, where deleting it at once would destroy an object
// still emitting its signal.
void ScoreWriteQueue::endPause(int index, bool later)
{
    const QPointer<QTimer> pause = m_pauses.take(index);
    if (!pause)
        return;
    if (later) {
        pause->stop();
        pause->deleteLater();
    } else {
        delete pause.data();
    }
}

// With writes 0 to 2 sent and 1 due again, this gives 1 until sent() takes it off the list, then
// 3. It doesn't look at writes due alone; nextAlone has to be asked first.
int ScoreWriteQueue::nextToSend() const
{
    if (!m_dueAgain.isEmpty())
        return m_dueAgain.first();
    return m_nextNew < m_entries.size() ? m_nextNew : -1;
}

void ScoreWriteQueue::sent(int index, qint64 nowMs, const QDateTime &lmsClock)
{
    // Times are stored only if the move was accepted, so a refused call can't overwrite those of
    // the real sending.
    if (move(index, State::UnderWay)) {
        m_entries[index].sentMs = nowMs;
        m_entries[index].lmsClockAtSend = lmsClock;
    }
}

void ScoreWriteQueue::refuse(int index, const QString &reason)
{
    if (move(index, State::Refused))
        m_reasons.insert(index, reason);
}

// Call this after the move into the paused state: moveTo ends any pause the write has, so a timer
// set earlier would be stopped by that move. A timer already set for the index is deleted.
void ScoreWriteQueue::setPause(int index, QTimer *timer)
{
    if (contains(index)) {
        endPause(index, false);
        m_pauses.insert(index, timer);
    }
}

bool ScoreWriteQueue::settleWaits()
{
    bool settled = false;
    for (int i = 0; i < m_entries.size(); ++i) {
        switch (m_entries.at(i).state) {
        case State::PausedToReadBack:
            // Deleted at once, so the endPause inside move finds nothing left to do. This must not
            // run from the timeout of one of these timers.
            endPause(i, false);
            move(i, State::Unconfirmed);
            break;
        case State::PausedToResend:
            endPause(i, false);
            move(i, m_entries.at(i).mayBeHeld ? State::Unconfirmed : State::NotSent);
            break;
        case State::DueAgain:
            move(i, m_entries.at(i).mayBeHeld ? State::Unconfirmed : State::NotSent);
            break;
        case State::DueAlone:
            // Asking outcome keeps the final state equal to what the report would have said
            // already, and avoids NotSent for a read, which allowed refuses.
            move(i, outcome(m_entries.at(i)) == Outcome::Unconfirmed ? State::Unconfirmed : State::NotSent);
            break;
        // New writes, those on the channel or being read, and settled ones stay as they are and
        // don't make the result true.
        default:
            continue;
        }
        settled = true;
    }
    return settled;
}

ScoreWriteQueue::Outcome ScoreWriteQueue::outcome(const Entry &entry)
{
    switch (entry.state) {
    case State::Confirmed:
        return Outcome::Sent;
    case State::UnderWay:
    case State::Unconfirmed:
    case State::ReadingBack:
    case State::PausedToReadBack:
        // Sent, and nothing says the LMS did not carry it out.
        return Outcome::Unconfirmed;
    case State::DueAlone:
        // A read due again: sent, and no read has told.
        if (entry.dueAloneAs == DueAloneAs::Read)
            return Outcome::Unconfirmed;
        Q_FALLTHROUGH();
    case State::PausedToResend:
    case State::DueAgain:
        // A write waiting to go again counts as NotSent only if no earlier copy may have been
        // carried out; with mayBeHeld set it is Unconfirmed.
        return entry.mayBeHeld ? Outcome::Unconfirmed : Outcome::NotSent;
    case State::Waiting:
    case State::Refused:
    case State::NotSent:
        break;
    }
    return Outcome::NotSent;
}

// Walks the entries because m_counts can't answer this: writes in one state, such as DueAgain, may
// differ in outcome by their flags.
int ScoreWriteQueue::count(Outcome wanted) const
{
    int total = 0;
    for (const Entry &entry : m_entries)
        total += outcome(entry) == wanted ? 1 : 0;
    return total;
}

bool ScoreWriteQueue::hasOpenWrites() const
{
    // Waiting is left out: a new write moves only when someone sends it.
    return unsettled() > 0 || count(State::PausedToReadBack) > 0 || count(State::PausedToResend) > 0
           || count(State::DueAgain) > 0 || count(State::DueAlone) > 0;
}

QList<QStringList> ScoreWriteQueue::writesOf(Outcome wanted) const
{
    QList<QStringList> rows;
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries.at(i);
        if (outcome(entry) != wanted)
            continue;
        // Refused writes come out under NotSent. Cutting the row to four texts keeps the reason in
        // fifth place even if the write carried more.
        rows << (entry.state == State::Refused ? entry.write.mid(0, 4) + QStringList{m_reasons.value(i)} : entry.write);
    }
    return rows;
}
