#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QTimer;

// The score writes of one REST upload run, each with the one state it is in.
// A write moves only through the transitions of move(); anything else (a late
// answer for a write a cancel has settled, say) is refused and changes
// nothing. Whatever moment a run ends at, every write counts in exactly one
// outcome, so the report's figures and rows are a function of this queue.
// Main thread only.
class ScoreWriteQueue
{
public:
    // One byte each, as the counters below: a run holds an entry per score.
    enum class State : quint8 {
        Waiting,         // not sent yet
        UnderWay,        // on the channel
        Confirmed,       // the LMS confirmed it
        Refused,         // the LMS refused it for what it said
        NotSent,         // never reached the LMS (refused unread, dropped, stopped)
        Unconfirmed,     // may be in the LMS: sent, and no answer confirmed it
        ReadingBack,     // its answer was lost: what the LMS holds is being read
        PausedToReadBack, // the LMS could not be reached to read it: read again after a pause
        PausedToResend,   // refused unread (or maybe so): sent again, or read back, after a pause
        DueAgain,         // to go again before the next new write
        // To go alone, before anything else, once nothing is under way and
        // the kept connections are closed: sent again after a read found it
        // absent, or read again after a read that met no answer.
        DueAlone,
    };
    // What a write due alone goes as.
    enum class DueAloneAs : quint8 { Resend, Read };
    // What the report says of a write.
    enum class Outcome { Sent, NotSent, Unconfirmed };
    // How a write read back lost its answer: its connection closed first (or
    // what it read there may have been another request's answer); a
    // gateway answered 502 or 503 (before or after the LMS had it); another
    // way (a 504, an informational answer only). PastDeadline: lost closed or
    // at a gateway, and read once its own deadline had passed, when the LMS
    // could no longer be carrying it out.
    enum class LostAnswer : quint8 { Closed, Gateway, PastDeadline, Other };

    // Ordered so that it packs: half a million of them in a large course.
    struct Entry
    {
        // Grade item id, student ID, score, grade item name.
        QStringList write;
        // When it was last sent, on the queue's clock.
        qint64 sentMs = 0;
        // The LMS's clock then, as its answers before told it (invalid: none had).
        QDateTime lmsClockAtSend;
        // Of a write read back (ReadingBack, PausedToReadBack): the failure
        // the run stops with should the reads not settle it.
        QString failureText;
        int failureCode = 0;
        // Read along with another write, whose read answers for both (a
        // cancel's reads, one per scope): its index; -1 when read on its own.
        int readWith = -1;
        // Refusals unread met (a few at most).
        quint16 refusalsMet = 0;
        // Of a write read back: the reads made before this one.
        quint16 reads = 0;
        State state = State::Waiting;
        // Of a write read back: how its answer was lost.
        LostAnswer lost = LostAnswer::Other;
        // Of a write due alone: whether it is sent again or read again.
        DueAloneAs dueAloneAs = DueAloneAs::Resend;
        // Whether it was sent again after a read-back found it absent.
        bool sentAgain = false;
        // An earlier copy may have been carried out (a write that may go
        // twice, sent again after no answer): not sent again, it is unconfirmed.
        bool mayBeHeld = false;
        // Of a write read back: the reads that found it absent while the LMS
        // could still carry it out.
        quint8 absentEarly = 0;
    };

    void reset(const QList<QStringList> &writes);
    int size() const { return m_entries.size(); }
    const Entry &at(int index) const { return m_entries.at(index); }
    bool contains(int index) const { return index >= 0 && index < m_entries.size(); }
    State state(int index) const { return contains(index) ? m_entries.at(index).state : State::Waiting; }
    bool is(int index, State state) const { return contains(index) && m_entries.at(index).state == state; }

    // Moves a write to another state when that is one of its transitions;
    // false, nothing changed, otherwise. DueAlone is reached through dueAgain
    // and dueToReadAlone only, which say what goes. Every move takes the one
    // checked path: a refused one is a fault of its caller, logged as a
    // warning ("ScoreWriteQueue: ...") that the tests take for a failure.
    bool move(int index, State to);
    // The transitions. Of a write due alone (leaving DueAlone, or going
    // there), as tells what goes: a read that met no answer is read again
    // alone, and leaves as a read, or unconfirmed: it never becomes a write
    // to send again, nor one surely not in the LMS; a write found absent
    // goes again alone.
    static bool allowed(State from, State to, DueAloneAs as = DueAloneAs::Resend);
    // Its pause over, or found absent and to be sent again (sentAgain noted):
    // due alone when it was sent again after a read found it absent, else
    // due again.
    bool dueAgain(int index);
    // Its pause over, a write whose last read met no answer is read again alone.
    bool dueToReadAlone(int index);

    // The write due alone that goes first; -1 when none.
    int nextAlone() const { return m_dueAlone.isEmpty() ? -1 : m_dueAlone.first(); }
    // Whether the write that left DueAlone last is still where it went (on
    // the channel, or being read): nothing else goes meanwhile.
    bool aloneUnderWay() const { return is(m_alone, m_aloneIn); }
    // The next write to send, none due alone: one due again first, then the
    // next new one; -1 when none.
    int nextToSend() const;
    // Marks it under way at the time given.
    void sent(int index, qint64 nowMs, const QDateTime &lmsClock = QDateTime());
    void refuse(int index, const QString &reason);
    void setPause(int index, QTimer *timer);
    void noteRefusalMet(int index) { ++m_entries[index].refusalsMet; }
    void noteSentAgain(int index) { m_entries[index].sentAgain = true; }
    void noteMayBeHeld(int index) { m_entries[index].mayBeHeld = true; }
    void noteReadBack(int index, LostAnswer lost, int reads)
    {
        m_entries[index].lost = lost;
        m_entries[index].reads = quint16(reads);
    }
    void noteAbsentEarly(int index, int count) { m_entries[index].absentEarly = quint8(count); }
    void noteReadWith(int index, int other) { m_entries[index].readWith = other; }
    void noteFailure(int index, int code, const QString &text)
    {
        m_entries[index].failureCode = code;
        m_entries[index].failureText = text;
    }

    // Writes waiting out a pause or due again are settled: those that were to
    // go again are not sent (unconfirmed when an earlier copy may have been
    // carried out), those to be read again stay unconfirmed. Their
    // timers are deleted. New writes are left waiting (not sent). True when
    // any was settled.
    bool settleWaits();

    static Outcome outcome(const Entry &entry);
    int count(State state) const { return m_counts[int(state)]; }
    int count(Outcome outcome) const;
    // Writes on the channel or being read back: the run is not over before
    // they are answered.
    int unsettled() const { return count(State::UnderWay) + count(State::ReadingBack); }
    // Writes that may still change state by themselves: unsettled, paused or due again.
    bool hasOpenWrites() const;
    // Every write answered: confirmed or refused for what it said.
    bool allAnswered() const { return count(State::Confirmed) + count(State::Refused) == size(); }
    // The writes of that outcome; a refused one carries its reason as a fifth text.
    QList<QStringList> writesOf(Outcome outcome) const;

private:
    // The one path of every move. alone: what goes, for a move into DueAlone
    // (none: the move does not say, and is refused).
    bool moveTo(int index, State to, std::optional<DueAloneAs> alone = std::nullopt);

    // Deletes the pause of a write, if any; stopped and let go later when
    // its timeout may be under way.
    void endPause(int index, bool later);

    QVector<Entry> m_entries;
    // The pauses of the writes in a Paused* state, by index: few at a time.
    QHash<int, QPointer<QTimer>> m_pauses;
    // The LMS's reason for refusing a write (Refused), by index.
    QHash<int, QString> m_reasons;
    // Writes per state, kept as they move: asked after every answer.
    int m_counts[int(State::DueAlone) + 1] = {};
    QList<int> m_dueAgain;
    QList<int> m_dueAlone;
    // The write that left DueAlone last, and the state it went to.
    int m_alone = -1;
    State m_aloneIn = State::Waiting;
    int m_nextNew = 0;
};
