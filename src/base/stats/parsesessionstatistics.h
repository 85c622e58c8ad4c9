#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

// Reads a class session's vote history (".hex": the HID base's raw input
// reports as hex text, one per line, with the acknowledgements of start-poll
// and stop-poll) once, at construction, and derives how many votes were
// received, counted, received after polling stopped, and where the base's
// vote sequence numbers jumped. Nothing is written; a missing or unreadable
// file gives zeros.
class ParseSessionStatistics : public QObject
{
    Q_OBJECT

public:
    // The third argument plays no part in the figures.
    ParseSessionStatistics(const QString &sessionName, const QString &filePath, const QString &unused,
                           QObject *parent = nullptr);

    // Classifies one line: a start marker sets polling and empties
    // countedRemotes, a stop marker clears polling, a vote report fills
    // sequenceNumbers (in order, without repeats) and countedBySequence.
    // True only for a vote report. sequenceNumbers is emptied first for any
    // line that is not empty.
    static bool checkVoteDataRecord(const QString &line, bool &polling, QMap<int, bool> &countedBySequence,
                                    QList<int> &sequenceNumbers, QMap<quint32, bool> &countedRemotes);

    // The seven figures, as texts.
    QString sessionName() const { return m_sessionName; }
    QString totalLossesOfVotes() const { return m_totalLossesOfVotes; }
    QString lostSequenceNumbers() const { return m_lostSequenceNumbers; }
    QString totalCountedVotes() const { return m_totalCountedVotes; }
    QString totalReceivedVotesAfterPollingStopped() const { return m_totalReceivedAfterPollingStopped; }
    QString totalReceivedVotes() const { return m_totalReceivedVotes; }
    QString historyFile() const { return m_historyFile; }

private:
    void parse(const QString &filePath);

    QString m_sessionName;
    QString m_totalLossesOfVotes;
    QString m_lostSequenceNumbers;
    QString m_totalCountedVotes;
    QString m_totalReceivedAfterPollingStopped;
    QString m_totalReceivedVotes;
    QString m_historyFile;
};
