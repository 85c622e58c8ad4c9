/*
 * Works out vote figures from a history file in a single pass. parse() reads it line by line and
 * has checkVoteDataRecord() decode and classify each one. The polling flag and the set of remotes
 * already counted live in parse() and are passed by reference, so a marker on one line affects the
 * votes on later ones. Lines must therefore be handled in file order. The totals are turned into
 * texts once, at the end.
 */
#include "base/stats/parsesessionstatistics.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>

#include <set>

namespace {

const QString kHistorySuffix = QStringLiteral(".hex");

// Pairs up hex digits and skips all other characters, so "01 11 aa" and "0111AA" give the same
// three bytes. An odd digit at the end is dropped.
QByteArray decodeHexLine(const QString &line)
{
    QByteArray bytes;
    bytes.reserve(line.size() / 2);
    int high = -1;
    for (const QChar c : line) {
        int value = -1;
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9')
            value = u - '0';
        else if (u >= 'a' && u <= 'f')
            value = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            value = u - 'A' + 10;
        if (value < 0)
            continue;
        if (high < 0) {
            high = value;
        } else {
            bytes.append(static_cast<char>((high << 4) | value));
            high = -1;
        }
    }
    return bytes;
}

// A byte beyond the decoded line reads as 0.
int byteAt(const QByteArray &bytes, int index)
{
    return index >= 0 && index < bytes.size() ? static_cast<unsigned char>(bytes.at(index)) : 0;
}

bool startsWith(const QByteArray &bytes, int b0, int b1, int b2)
{
    return byteAt(bytes, 0) == b0 && byteAt(bytes, 1) == b1 && byteAt(bytes, 2) == b2;
}

} // namespace

ParseSessionStatistics::ParseSessionStatistics(const QString &sessionName, const QString &filePath,
                                               const QString &unused, QObject *parent)
    : QObject(parent)
{
    Q_UNUSED(unused);
    // Only a trailing ".hex" is the file's extension; one inside the name stays.
    m_sessionName = sessionName.endsWith(kHistorySuffix) ? sessionName.left(sessionName.size() - kHistorySuffix.size())
                                                         : sessionName;
    m_historyFile = filePath;
    parse(filePath);
}

bool ParseSessionStatistics::checkVoteDataRecord(const QString &line, bool &polling,
                                                 QMap<int, bool> &countedBySequence, QList<int> &sequenceNumbers,
                                                 QMap<quint32, bool> &countedRemotes)
{
    if (line.isEmpty())
        return false;
    sequenceNumbers.clear();
    const QByteArray bytes = decodeHexLine(line);
    if (bytes.size() < 4)
        return false;
    if (startsWith(bytes, 0x01, 0x11, 0xAA)) {
        polling = true;
        // Each remote can be counted again in the new poll.
        countedRemotes.clear();
        return false;
    }
    if (startsWith(bytes, 0x01, 0x12, 0xAA)) {
        polling = false;
        return false;
    }
    // Byte 3 is the payload length and the records start at byte 4. A report shorter than it
    // announces is rejected, while extra bytes at the end are ignored.
    const int payload = byteAt(bytes, 3);
    if (byteAt(bytes, 0) != 0x02 || byteAt(bytes, 1) != 0x30 || bytes.size() < payload + 4)
        return false;
    // A report that holds nothing but one answer F carries no vote.
    if (payload == 5 && byteAt(bytes, 4) == 0x86)
        return false;

    // A record is five bytes: the answer, three of remote id and the sequence number. In 02 30 00
    // 05 81 5A 10 20 07 the payload is 5, so there is one record, from remote 5A1020 with sequence
    // 7.
    for (int record = 0; record < payload / 5; ++record) {
        const int at = 4 + record * 5;
        const quint32 remoteId = (static_cast<quint32>(byteAt(bytes, at + 1)) << 16)
                | (static_cast<quint32>(byteAt(bytes, at + 2)) << 8) | static_cast<quint32>(byteAt(bytes, at + 3));
        const int sequence = byteAt(bytes, at + 4);
        if (!sequenceNumbers.contains(sequence))
            sequenceNumbers.append(sequence);
        // Only a remote's first vote in a running poll counts; repeats and votes outside a poll
        // are marked false. When records in one report share a sequence number, the last one
        // decides its mark.
        if (polling && !countedRemotes.contains(remoteId)) {
            countedBySequence.insert(sequence, true);
            countedRemotes.insert(remoteId, true);
        } else {
            countedBySequence.insert(sequence, false);
        }
    }
    return true;
}

void ParseSessionStatistics::parse(const QString &filePath)
{
    qint64 losses = 0;
    qint64 counted = 0;
    qint64 afterPolling = 0;
    qint64 received = 0;
    std::set<QString> lostPairs;

    QFile file(filePath);
    if (!filePath.isEmpty() && file.open(QIODevice::ReadOnly)) {
        // Votes ahead of the first start marker are thus treated as received after polling.
        bool polling = false;
        bool earlierVoteReport = false;
        int previousSequence = 0;
        QString previousLine;
        QMap<quint32, bool> countedRemotes;
        QList<int> sequenceNumbers;
        qint64 lineNumber = 0;
        while (!file.atEnd()) {
            QByteArray raw = file.readLine();
            ++lineNumber;
            if (raw.endsWith('\n'))
                raw.chop(1);
            // Taken off after the line feed, so both LF and CRLF endings work.
            if (raw.endsWith('\r'))
                raw.chop(1);
            const QString line = QString::fromUtf8(raw);

            // Fresh for each line, whereas countedRemotes has to last for the whole poll.
            QMap<int, bool> countedBySequence;
            if (checkVoteDataRecord(line, polling, countedBySequence, sequenceNumbers, countedRemotes)) {
                for (const int sequence : qAsConst(sequenceNumbers)) {
                    if (countedBySequence.value(sequence))
                        ++counted;
                    // The sequence is one byte, so 0 properly follows 255. A repeated number is no
                    // jump either.
                    const bool inOrder = sequence == previousSequence || sequence == previousSequence + 1
                            || (previousSequence == 255 && sequence == 0);
                    // Nothing is compared until one whole report has been read, as
                    // previousSequence means nothing before that. A line identical to the one
                    // before it is exempt: a report with 7 and 8 sent twice would otherwise show a
                    // jump from 8 back to 7.
                    if (earlierVoteReport && !inOrder && line != previousLine) {
                        // Counts jumps, not missing numbers: 7 followed by 12 adds one loss and
                        // the pair (7,12).
                        ++losses;
                        lostPairs.insert(QStringLiteral("(%1,%2)").arg(previousSequence).arg(sequence));
                        qDebug().noquote() << QStringLiteral("ParseSessionStatistics(): loss of vote "
                                                             "--lastSequenceNumber=%1, sequenceNumber=%2, "
                                                             "rawLineNum=%3")
                                                      .arg(previousSequence)
                                                      .arg(sequence)
                                                      .arg(lineNumber);
                    }
                    if (!polling)
                        ++afterPolling;
                    previousSequence = sequence;
                }
                // Adds the distinct sequence numbers of the report, not its records.
                received += sequenceNumbers.size();
                earlierVoteReport = true;
            }
            previousLine = line;
        }
    }

    m_totalLossesOfVotes = QString::number(losses);
    QString pairs;
    // The set drops repeated pairs, so there may be fewer pairs than losses. They come in text
    // order: " (10,12), (7,9)," has 10 ahead of 7.
    for (const QString &pair : lostPairs)
        pairs += QLatin1Char(' ') + pair + QLatin1Char(',');
    m_lostSequenceNumbers = pairs;
    m_totalCountedVotes = QString::number(counted);
    m_totalReceivedAfterPollingStopped = QString::number(afterPolling);
    m_totalReceivedVotes = QString::number(received);
}
