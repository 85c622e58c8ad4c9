#ifndef WEBVOTES_H
#define WEBVOTES_H

#include <QMap>
#include <QObject>
#include <QString>

class IVoteSessionMutators;

// The answer filter of one poll: the service lists every web vote again in each
// fetch, so only an answer that is new or changed for its web clicker ID becomes
// a vote of the poll. Used only on the collector thread that holds the web base's lock.
class WebVotes : public QObject
{
    Q_OBJECT
public:
    explicit WebVotes(IVoteSessionMutators* poll);

    void insertVote(const QString& answer, const QString& webClickerId);

    IVoteSessionMutators* poll() const { return m_poll; }

private:
    IVoteSessionMutators* m_poll;
    QMap<QString, QString> m_lastAnswers;
    unsigned char m_packetCounter = 0;
};

#endif // WEBVOTES_H
